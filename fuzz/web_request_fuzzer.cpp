// Page names and request modes come with requests from outside the system;
// link lists turn data into markup.
#include "base/markup_escape.h"
#include "timeline/model/identifiers.h"
#include "timeline/storage/html_links.h"
#include "timeline/storage/html_page_names.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ZuvUIdent ident = ZuvHtmlParsePageName(text);
    // Whatever parses names a page that parses back to the same object.
    if (ident != ZuvUIdent() && ZuvHtmlParsePageName(ZuvHtmlPageName(ident, "odump")) != ident) {
        std::abort();
    }
    const std::size_t half = text.size() / 2;
    ZuvHtmlLinkList links;
    links.add(ZuvHtmlLink(text.substr(0, half), text.substr(half)));
    links.add(ZuvHtmlLink(text.substr(half / 2, half), "page.htm"));
    const std::string html = links.linkText(text, {});
    // Data never brings its own markup: every "<" is one of the links'.
    std::size_t tags = 0;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        ++tags;
    }
    if (tags % 2 != 0) std::abort();
    return 0;
}
