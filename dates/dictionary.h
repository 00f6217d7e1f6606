#pragma once

#include "dates/multi_lang_label.h"

#include <map>
#include <string>
#include <utility>

// The word table of one language: each key word with its texts by language id.
class ZuvDictionary {
  public:
    ZuvDictionary() = default;
    explicit ZuvDictionary(std::string name) : name(std::move(name)) {}

    const std::string& getName() const { return name; }

    // Reads a dictionary file in place of the words held. False, with a line on
    // vwout, for a missing file; a malformed one is reported by the parse
    // driver and keeps what was read before the fault.
    bool load(const std::string& path);
    void add(int languageId, const std::string& key, const std::wstring& text);
    // The key's text in exactly that language (0: the current language), or
    // the empty text.
    const std::wstring& get(const std::string& key, int languageId) const;
    void clear() { words.clear(); }

  private:
    std::string name;
    std::map<std::string, ZuvMultiLangLabel> words;
};
