/*
 * Loads a word table from a file and answers texts by key and language. The table is emptied
 * before the file is checked, so a missing file leaves it empty.
 */
#include "dates/dictionary.h"

#include "base/file_utils.h"
#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "dates/dictionary_reader.h"

bool ZuvDictionary::load(const std::string& path) {
    VwTraceScope trace("ZuvDictionary::load", __FILE__, __LINE__, 10);
    vwout() << "fname=\"" << path << "\" " << vwendl;
    clear();
    if (!VwFileExists(path)) {
        vwout() << "Cannot open dictionary: \"" << path << "\"" << vwendl;
        return false;
    }
    return ZuvReadDictionaryFile(path, *this);
}

void ZuvDictionary::add(int languageId, const std::string& key, const std::wstring& text) {
    words[key].setText(text, languageId);
}

const std::wstring& ZuvDictionary::get(const std::string& key, int languageId) const {
    static const std::wstring empty;
    const auto found = words.find(key);
    // An unknown key answers a static empty text, so the returned reference stays valid after the
    // call.
    return found != words.end() ? found->second.getText(languageId, true) : empty;
}
