// Identifier and colour texts are read from workspace and database files.
#include "timeline/model/color.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/palette.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ZuvUIdent ident(text);
    // Only an identifier of a kind other than ZUV_NONE must read back equal from its own text; one
    // of no kind is not checked.
    if (ident.getKind() != ZUV_NONE && ZuvUIdent(ident.toString()) != ident) std::abort();
    const ZuvColor color(text);
    if (color.isValid() && ZuvColor(color.toString()) != color) std::abort();
    // The second argument runs from 0 to 6: a ten-byte input gives 3.
    ZuvPalette palette(color, static_cast<int>(size % 7));
    palette.nextColor();
    return 0;
}
