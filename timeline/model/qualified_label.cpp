/*
 * Splits a "Name (Qualifier)" label into its parts and joins them back, the name alone standing
 * for an empty qualifier.
 */
#include "timeline/model/qualified_label.h"

bool ZuvSplitQualifiedLabel(const std::wstring& label, std::wstring& qualifier,
                            std::wstring& name) {
    const std::size_t open = label.find(L" (");
    if (!label.empty() && label.back() == L')' && open != std::wstring::npos) {
        name = label.substr(0, open);
        // The qualifier drops " (" and the closing ")": "Ann (Jr)" has size 8, the split is at 3,
        // and substr(5, 2) gives "Jr".
        qualifier = label.substr(open + 2, label.size() - open - 3);
    } else {
        name = label;
        qualifier.clear();
    }
    return true;
}

std::wstring ZuvJoinQualifiedLabel(const std::wstring& qualifier, const std::wstring& name) {
    return qualifier.empty() ? name : name + L" (" + qualifier + L")";
}
