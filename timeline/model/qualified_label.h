#pragma once

#include <string>

// "Name (Qualifier)" split at the first " (" when the label ends with ")";
// otherwise the whole label is the name. Always true.
bool ZuvSplitQualifiedLabel(const std::wstring& label, std::wstring& qualifier, std::wstring& name);
// The name alone for an empty qualifier.
std::wstring ZuvJoinQualifiedLabel(const std::wstring& qualifier, const std::wstring& name);
