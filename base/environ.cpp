/*
 * Keeps preferences as a name-ordered map of texts, loaded from and saved to a file of name and
 * value token pairs. It also keeps a map from each name to a list of plain function-pointer
 * callbacks, which setPreference runs whenever it stores that name. Loading reads each token
 * through VwValue after peeking for a quote, and unescapes quoted tokens. Saving writes one pair
 * per line: the name as a bare word when it can be one, the value always quoted and escaped. An
 * indexed list is one preference under "name[sub]", its items joined by '|'.
 */
#include "base/environ.h"

#include "base/character_table.h"
#include "base/file_utils.h"
#include "base/output_stream.h"
#include "base/path.h"
#include "base/safe_file.h"
#include "base/trace_scope.h"
#include "base/value.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

const char* const kPreferenceFile = "conf/pref.ini";

// Texts in the preference file are quoted with three escapes, so that any
// name or value reads back as it was: "\\" a backslash, "\"" a quote and
// "\n" a line feed. Any other backslash is read as it stands.
std::string escapeForFile(const std::string& text) {
    // The escaping is one pass, so the backslash added before a quote is not doubled again: a"b
    // becomes a\"b, not a\\"b.
    return VwReplaceCharacters(text, {{'\\', "\\\\"}, {'"', "\\\""}, {'\n', "\\n"}});
}

std::string unescapeFromFile(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Only the three escapes written by escapeForFile are undone; a backslash before any other
        // character, or at the very end, is kept, so \t stays two characters.
        if (text[i] == '\\' && (next == '\\' || next == '"' || next == 'n')) {
            plain += next == 'n' ? '\n' : next;
            // Skipping the escaped character makes the three characters backslash, backslash, n
            // read back as a backslash followed by a plain n.
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::string quotedForFile(const std::string& text) { return "\"" + escapeForFile(text) + "\""; }

// Names are written as plain words unless a word could not hold them.
std::string nameForFile(const std::string& name) {
    // Whitespace would end the word early and a quote or backslash would be read as quoting, so
    // such names are written quoted.
    const bool plainWord = name.find_first_of(" \t\r\n\v\f\"\\") == std::string::npos;
    return plainWord ? name : quotedForFile(name);
}

// One token of the file: a quoted text, unescaped, or a plain word.
bool readFileToken(std::istream& is, std::string& text) {
    is >> std::ws;
    // The quote is checked before VwValue consumes the token, since only quoted tokens carry
    // escapes.
    const bool quoted = is.peek() == '"';
    VwValue token;
    is >> token;
    text = quoted ? unescapeFromFile(token.asString()) : token.asString();
    // The stream state after the read is returned, and it ends the loading loop at end of input or
    // on a failed read.
    return static_cast<bool>(is);
}

void logSetLine(const std::string& name, const std::string& value, int line) {
    VwFileLine(vwout(), __FILE__, line)
        << "id=\"" << name << "\" value=\"" << value << "\" " << vwendl;
}

void logIdLine(const std::string& name, int line) {
    VwFileLine(vwout(), __FILE__, line) << "id=\"" << name << "\" " << vwendl;
}

using ListenerLists = std::map<std::string, std::list<KyxPreferenceCallback>>;

// Logs the name, and reports a name without a list of listeners.
std::list<KyxPreferenceCallback>* listenersOf(ListenerLists& lists, const std::string& name,
                                              int line) {
    // The name is logged even when it has no listener list.
    logIdLine(name, line);
    const auto list = lists.find(name);
    if (list != lists.end()) return &list->second;
    VwFileLine(vwerr(), __FILE__, line) << "No listener for preference." << vwendl;
    return nullptr;
}

std::string joinItems(const std::list<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) {
        // Bars go only between items: {"a","b"} gives "a|b", and an empty list gives the empty
        // text.
        if (!joined.empty()) joined += '|';
        joined += item;
    }
    return joined;
}

std::list<std::string> splitItems(const std::string& joined) {
    std::list<std::string> items;
    size_t start = 0;
    for (size_t bar; (bar = joined.find('|', start)) != std::string::npos; start = bar + 1) {
        items.push_back(joined.substr(start, bar - start));
    }
    // The tail after the last bar is always added, so "a|" gives "a" and an empty item, and the
    // empty text gives one empty item rather than none.
    items.push_back(joined.substr(start));
    return items;
}

std::string currentDirectoryText() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // Gives the empty text when the working directory cannot be read.
    return error ? std::string() : current.string();
}

}  // namespace

std::string KyxMakePreferenceKey(const std::string& name, const std::string& sub) {
    // Nothing is escaped: "colors" with sub "3" gives "colors[3]".
    return name + "[" + sub + "]";
}

KyxEnviron::~KyxEnviron() {
    clearPreferences();
    clearAllChangeListener();
}

void KyxEnviron::defaultPreferences() {
    VwTraceScope trace("KyxEnviron::defaultPreferences", __FILE__, __LINE__, VwLevelApp0);
    std::string content;
    // A missing or unreadable file leaves the current preferences untouched.
    if (!VwReadRegularFile(KyxToNativeSeparators(kPreferenceFile), content)) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot open the preference file: " << kPreferenceFile << vwendl;
        return;
    }
    std::istringstream file(content);
    std::string name;
    std::string value;
    while (readFileToken(file, name)) {
        readFileToken(file, value);
        // The map is assigned directly, so no listener runs, and a name repeated in the file keeps
        // its last value.
        if (!name.empty()) preferences_[name] = value;
    }
}

bool KyxEnviron::savePreferences() const {
    std::string content;
    for (const auto& [name, value] : preferences_) {
        // The map's order writes the file sorted by name.
        content += nameForFile(name) + " " + quotedForFile(value) + "\n";
    }
    if (VwWriteFileSafely(KyxToNativeSeparators(kPreferenceFile), content)) return true;
    VwFileLine(vwerr(), __FILE__, __LINE__)
        << "Cannot save the preference file: " << kPreferenceFile << vwendl;
    return false;
}

bool KyxEnviron::hasPreference(const std::string& name) const {
    return preferences_.count(name) != 0;
}

bool KyxEnviron::hasPreference(const std::string& name, const std::string& sub) const {
    return hasPreference(KyxMakePreferenceKey(name, sub));
}

std::string KyxEnviron::getPreference(const std::string& name) const {
    const auto entry = preferences_.find(name);
    return entry == preferences_.end() ? std::string() : entry->second;
}

bool KyxEnviron::getPreferenceBool(const std::string& name) const {
    return VwValue(getPreference(name)).isTrue();
}

int KyxEnviron::getPreferenceInt(const std::string& name) const {
    return static_cast<int>(VwValue(getPreference(name)).toLong());
}

bool KyxEnviron::getPreferenceSeq(const std::string& name, const std::string& sub,
                                  std::list<std::string>& items) const {
    VwTraceScope trace("KyxEnviron::getPreferenceSeq", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "id=\"" << name << "\" key=\"" << sub << "\" " << vwendl;
    items.clear();
    const std::string key = KyxMakePreferenceKey(name, sub);
    // items was cleared first, so a missing key leaves it empty.
    if (!hasPreference(key)) return false;
    items = splitItems(getPreference(key));
    return true;
}

void KyxEnviron::setPreference(const std::string& name, const std::string& value) {
    VwTraceScope trace("KyxEnviron::setPreference", __FILE__, __LINE__, VwLevelApp0);
    logSetLine(name, value, __LINE__);
    // An empty name is logged, then refused, and no listener runs.
    if (name.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Null preference id" << vwendl;
        return;
    }
    preferences_[name] = value;
    // The value is stored before the listeners run, so a callback that reads the preference sees
    // the new value.
    fireChange(name, value);
}

void KyxEnviron::setPreference(const std::string& name, const char* value) {
    // A null pointer is stored as the empty text.
    setPreference(name, std::string(value ? value : ""));
}

void KyxEnviron::setPreference(const std::string& name, bool value) {
    VwTraceScope trace("KyxEnviron::setPreference", __FILE__, __LINE__, VwLevelApp0);
    // Stored as "true" or "false", which getPreferenceBool reads back.
    const std::string text = value ? "true" : "false";
    logSetLine(name, text, __LINE__);
    setPreference(name, text);
}

void KyxEnviron::setPreferenceSeq(const std::string& name, const std::string& sub,
                                  const std::list<std::string>& items) {
    // This goes through setPreference, so the listeners of "name[sub]" run, not those of the bare
    // name.
    setPreference(KyxMakePreferenceKey(name, sub), joinItems(items));
}

void KyxEnviron::clearPreferences() {
    VwTraceScope trace("KyxEnviron::clearPreferences", __FILE__, __LINE__, VwLevelApp0);
    // No listener is called for the cleared preferences.
    preferences_.clear();
}

void KyxEnviron::addChangeListener(const std::string& name, KyxPreferenceCallback callback) {
    VwTraceScope trace("KyxEnviron::addChangeListener", __FILE__, __LINE__, VwLevelApp0);
    logIdLine(name, __LINE__);
    // The same callback may be added twice, and is then called twice for each change.
    listeners_[name].push_back(callback);
}

void KyxEnviron::removeChangeListener(const std::string& name, KyxPreferenceCallback callback) {
    VwTraceScope trace("KyxEnviron::removeChangeListener", __FILE__, __LINE__, VwLevelApp0);
    std::list<KyxPreferenceCallback>* list = listenersOf(listeners_, name, __LINE__);
    if (!list) return;
    const auto entry = std::find(list->begin(), list->end(), callback);
    if (entry != list->end()) list->erase(entry);
}

void KyxEnviron::clearAllChangeListener() {
    VwTraceScope trace("KyxEnviron::clearAllChangeListener", __FILE__, __LINE__, VwLevelApp0);
    listeners_.clear();
}

void KyxEnviron::fireChange(const std::string& name, const std::string& value) {
    VwTraceScope trace("KyxEnviron::fireChange", __FILE__, __LINE__, VwLevelApp0);
    const std::list<KyxPreferenceCallback>* list = listenersOf(listeners_, name, __LINE__);
    if (!list) return;
    // A callback may change the listeners: call those of the moment it was set.
    const std::list<KyxPreferenceCallback> callbacks = *list;
    for (KyxPreferenceCallback callback : callbacks) callback(value);
}

void KyxEnviron::dump(std::ostream& os) const {
    os << "------------------ pdir pool -----------------------\n";
    os << "pref num: " << preferences_.size() << "\n";
    int number = 0;
    for (const auto& [name, value] : preferences_) {
        // The entries are numbered from 1, in name order.
        os << ++number << ") name: \"" << name << "\", value: \"" << value << "\"\n";
    }
    os << "cgt lst num: " << listeners_.size() << "\n";
    number = 0;
    for (const auto& [name, callbacks] : listeners_) {
        os << ++number << ") listener: " << name << ", lst_count: " << callbacks.size() << "\n";
    }
    os << "----------------------------------------------------\n";
}

const std::string& KyxEnviron::getPathSeparator() {
    static const std::string separator = "/";
    return separator;
}

const std::string& KyxEnviron::getEmptyFolderName() {
    static const std::string name = "<empty>";
    return name;
}

const KyxPath& KyxEnviron::getViewsDirectory() {
    static const KyxPath directory(KyxToNativeSeparators("./conf/views"), 0);
    return directory;
}

const KyxPath& KyxEnviron::getCurrentDir() {
    VwTraceScope trace("KyxEnviron::getCurrentDir", __FILE__, __LINE__, VwLevelApp0);
    vwout() << vwendl;
    // The path is read only when the first call reaches this line; every call logs the kept path.
    static const KyxPath directory(currentDirectoryText(), 0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "Returning path: " << directory << vwendl;
    return directory;
}

std::string KyxEnviron::getPropertyFileName(const std::string& name) { return name + ".prp"; }
