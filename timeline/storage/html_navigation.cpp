/*
 * Keeps named URL templates and opens them filled with arguments. addUrl stores a template under a
 * short name. navigate logs the name, fills the template through ZuvFillUrlTemplate and hands the
 * result to the virtual openUrl, which opens nothing in this class. An unknown name does nothing
 * and still returns true.
 */
#include "timeline/storage/html_navigation.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "base/url.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void ZuvHtmlNavigation::addUrl(const std::string& shortName, const std::string& urlTemplate) {
    urls.emplace(shortName, urlTemplate);
}

bool ZuvHtmlNavigation::navigate(const std::string& shortName,
                                 const std::vector<std::string>& arguments) {
    // The scope traces the call for its whole length.
    VwTraceScope trace("\"ZuvHtmlNavigation::navigate\"", __FILE__, __LINE__, 100);
    vwout() << "url_short_name"
            << "=\"" << shortName << "\" " << vwendl;
    const auto found = urls.find(shortName);
    // An unknown name is not treated as a failure: nothing opens, and the caller still gets true.
    if (found == urls.end()) return true;
    // The result of openUrl is ignored.
    openUrl(ZuvFillUrlTemplate(found->second, arguments));
    return true;
}

bool ZuvHtmlNavigation::openUrl(const std::string&) { return false; }

std::string ZuvFillUrlTemplate(const std::string& urlTemplate,
                               const std::vector<std::string>& arguments) {
    std::string url;
    url.reserve(urlTemplate.size());
    for (std::size_t at = 0; at < urlTemplate.size();) {
        std::size_t end = at + 1;
        // Only a '$' extends the piece over the digits that follow it. Any other character is a
        // piece of one character with no digits, so it is copied unchanged.
        if (urlTemplate[at] == '$') {
            while (end < urlTemplate.size() && isDigit(urlTemplate[end])) ++end;
        }
        const std::string digits = urlTemplate.substr(at + 1, end - at - 1);
        // Longer numbers than any argument list can hold are no marker.
        const std::size_t number = !digits.empty() && digits.size() < 9 ? std::stoul(digits) : 0;
        // For example, "q=$2" with two arguments puts the encoded second argument after "q=".
        // "$0", "$3" with two arguments, and a '$' alone are all copied as written.
        if (number >= 1 && number <= arguments.size()) {
            url += KyxPercentEncodeComponent(arguments[number - 1]);
        } else {
            url.append(urlTemplate, at, end - at);
        }
        at = end;
    }
    return url;
}
