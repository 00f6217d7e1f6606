#pragma once

#include <string>

class ZuvDictionary;

// Reads a dictionary file into the dictionary: "word" elements (key "label",
// language "lg", text "val") inside "dictionary", each with further "name"
// translations ("lg", "val"). True when the file was read without error; the
// words read before an error stay.
bool ZuvReadDictionaryFile(const std::string& path, ZuvDictionary& dictionary);
