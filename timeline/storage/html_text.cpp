#include "timeline/storage/html_text.h"

#include "base/markup_escape.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "timeline/model/application.h"
#include "timeline/model/object.h"
#include "timeline/storage/html_page_names.h"

#include <algorithm>

namespace ZuvHtmlText {

namespace {

int currentLanguage() { return ZuvApplication::getInstance(0)->getCurrentLanguage(); }

// The white space that HTML folds away, the Unicode spaces, which draw no ink,
// and the slashes that only mark where a surname stands.
bool drawsNothing(wchar_t c) {
    if (c == L'/' || c == L' ' || (c >= L'\t' && c <= L'\r')) return true;
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string shownName(const ZuvObject& object, const std::wstring& name) {
    if (std::all_of(name.begin(), name.end(), drawsNothing)) return object.getOId().toString();
    return VwWideToLocal(name);
}

}  // namespace

std::string text(const std::wstring& wide) { return VwEscapeMarkupText(VwWideToLocal(wide)); }

std::string name(const ZuvObject& object) {
    return VwEscapeMarkupText(shownName(object, object.getName(currentLanguage())));
}

std::string displayName(const ZuvObject& object) {
    return VwEscapeMarkupText(shownName(object, object.getDisplayName(currentLanguage())));
}

std::string comment(const ZuvObject& object) {
    return VwWideToLocal(object.getComment(currentLanguage()));
}

std::string when(const ZuvObject& object) {
    return object.getWhen().isValid() ? VwEscapeMarkupText(object.getWhen().toString()) : "";
}

// The scheme is the one a browser reads, not KyxUrlScheme's: a link is safe
// by what the browser runs. A browser takes a scheme before a ":" that no "/"
// follows ("javascript:x", which KyxUrlScheme leaves to paths) and drops tabs
// and line feeds inside it ("java\tscript:x"). So the text before the first
// ":", unless a "/" comes first, is the scheme here, and only the schemes
// named below pass.
std::string safeUrl(const std::string& url) {
    const std::size_t colon = url.find(':');
    const std::size_t slash = url.find('/');
    // No scheme: a path relative to the page.
    if (colon == std::string::npos || (slash != std::string::npos && slash < colon)) {
        return VwEscapeMarkupAttribute(url);
    }
    const std::string scheme = VwToLower(url.substr(0, colon));
    const bool allowed = scheme == "http" || scheme == "https" || scheme == "file";
    return allowed ? VwEscapeMarkupAttribute(url) : "#";
}

std::string pageLink(const ZuvObject& object) {
    return "./" + VwEscapeMarkupAttribute(ZuvHtmlPageName(object.getOId(), ""));
}

std::string withBreaks(const std::string& html) { return VwReplaceAll(html, "\n", "<br/>\n"); }

}  // namespace ZuvHtmlText
