/*
 * Builds a new string one input character at a time, searching the table linearly for each; only
 * the first row for a character is ever used.
 */
#include "base/character_table.h"

#include <algorithm>

std::string VwReplaceCharacters(const std::string& text,
                                std::initializer_list<VwCharacterReplacement> table) {
    std::string replaced;
    for (char c : text) {
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [c](const auto& row) { return row.character == c; });
        if (entry == table.end()) {
            replaced += c;
        } else {
            replaced += entry->replacement;
        }
    }
    return replaced;
}
