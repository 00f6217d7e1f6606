// Font texts are read from the view properties of workspace and database files.
#include "timeline/views/font_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const GFontDescriptor font(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = font.format();
    const GFontDescriptor again(written);
    // Whatever the text held, what is written reads back as the same font.
    if (!(again == font) || again.format() != written) std::abort();
    return 0;
}
