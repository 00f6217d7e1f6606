#pragma once

#include "base/value.h"

#include <string>

// TIFF field types: their names ("NONE" for an unknown type) and sizes in bytes
// (-1 where a value has no fixed size or is not read).
std::string ZuvExifTypeName(int type);
int ZuvExifTypeSize(int type);

// The optional process-wide tag dictionary: per tag, code -1 holds the tag's
// name, code -2 its unit and any other code the label of that value. Without
// it tags are named "code " and their number, units are empty and values stay
// numbers.
std::string ZuvExifTagName(int tag);
std::string ZuvExifTagUnit(int tag);
VwValue ZuvExifValueLabel(int tag, int value);
// Strip offsets, their byte counts and the EXIF sub-directory pointer: their
// numbers say nothing about the picture.
bool ZuvExifIsSkippedTag(int tag);

// Reads "tag code value" triples (the value a quoted text or one word) into a
// new dictionary; does nothing while a dictionary exists. An empty path gives
// an empty dictionary.
void ZuvExifLoadTagDictionary(const std::string& path);
void ZuvExifFreeTagDictionary();
