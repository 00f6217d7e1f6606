// Picture files come from anywhere: their EXIF directory is untrusted.
#include "timeline/model/picture_metadata.h"
#include "timeline/model/picture_stream_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Only a crash or sanitizer report counts; every result is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    ZuvExifReader reader("");
    ZuvJpegReader(&stream).read(&reader);
    // Each listed key is looked up again, exercising value decoding as well.
    for (const auto& [key, value] : reader.getValues()) reader.getValue(key);
    return 0;
}
