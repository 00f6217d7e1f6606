/*
 * Reads the file's EXIF tags once, in the constructor, through a JPEG reader that stores them by
 * name; a file that cannot be opened leaves no values.
 */
#include "timeline/model/picture_metadata.h"

#include "timeline/model/picture_stream_reader.h"

#include <fstream>

ZuvExifReader::ZuvExifReader(const std::string& path) : path(path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return;
    ZuvJpegReader(&file).read(this);
}

const VwValue& ZuvExifReader::getValue(const std::string& name) const {
    static const VwValue empty;
    const auto found = values.find(name);
    return found == values.end() ? empty : found->second;
}

void ZuvExifReader::setValue(const std::string& name, const VwValue& value) {
    values[name] = value;
}
