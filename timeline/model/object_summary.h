#pragma once

#include <ostream>

class ZuvObject;

// A short text about the object, in the current language: its name and the
// names of its parents, its event time, its age when the time is known, and
// its comment, ended by a NUL character. Nothing for a null object.
void ZuvWriteObjectSummary(const ZuvObject* object, std::wostream& stream);
