// The page frame, the database's properties, pictures and image maps.
#include "timeline/storage/html_fragments.h"

#include "base/markup_escape.h"
#include "base/text_transcoding.h"
#include "timeline/model/application.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/media_object.h"
#include "timeline/storage/html_page_names.h"
#include "timeline/storage/html_text.h"
#include "timeline/views/view.h"

using namespace ZuvHtmlText;

namespace {

// The target of the Home link in the standard bar.
constexpr const char* kMakerHomePage = "https://www.sorbek-software.com/";

}  // namespace

// Every page starts with this prolog, through ZuvHtmlWriteHead.
void ZuvHtmlWriteProlog(std::ostream& page) {
    page << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\n"
         << "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n";
}

void ZuvHtmlWriteHead(std::ostream& page, const ZuvObject* object) {
    ZuvHtmlWriteProlog(page);
    page << "<html>\n<head>\n"
         << "<meta http-equiv=\"content-type\" content=\"text/html;charset=utf-8\">\n";
    // A null object gives a page without a title. The name comes from displayName, which is
    // written here without further escaping.
    if (object != nullptr) page << "<title>Display Event " << displayName(*object) << "</title>\n";
    // The stylesheet and header frame are relative to the page's folder, so the "common" and "en"
    // folders must sit beside that folder.
    page << "<link rel=\"stylesheet\" type=\"text/css\" href=\"../common/commonstyle.css\">\n"
         << "</head>\n<body>\n"
         << "<iframe class=\"header\" src=\"../en/header.html\" frameborder=\"0\" "
            "scrolling=\"no\"></iframe>\n";
}

void ZuvHtmlWriteFoot(std::ostream& page) {
    // This closes the body and html opened by ZuvHtmlWriteHead, so it must be the last thing
    // written to the page.
    page << "<iframe class=\"footer\" src=\"../en/footer.html\" frameborder=\"0\" "
            "scrolling=\"no\">\n"
         << "UR-DAL timeline pages </iframe>\n"
         << "</body>\n</html>\n";
}

void ZuvHtmlWriteStdBar(std::ostream& page) {
    page << "<div class=\"std std2\">\n<hr/>\n"
         << "<a class=\"hstd\" href=\"../en/legal/legal.html\">Legal</a> | <a class=\"hstd\" "
            "href=\""
         << kMakerHomePage << "\">Home</a> - UR-DAL\n"
         << "<hr/>\n</div>\n";
}

// Each property name and value is escaped as text, and the value is taken through its string form.
void ZuvHtmlWriteProperties(std::ostream& page, const ZuvDatabaseInstance& database) {
    page << "<div class=\"right floating-list\">\n";
    for (const auto& [name, value] : database.getProperties().getMap()) {
        page << "<li class=\"list1\"><b>" << VwEscapeMarkupText(name) << ": </b>"
             << VwEscapeMarkupText(value.getValue().asString()) << "</li>\n";
    }
    page << "</div>\n";
}

void ZuvHtmlWriteEventHeading(std::ostream& page, const ZuvObject& object) {
    // The name is taken in the application's current language and turned from wide text into local
    // text before escaping.
    const int languageId = ZuvApplication::getInstance(0)->getCurrentLanguage();
    const std::string name = VwWideToLocal(object.getName(languageId));
    // The name is escaped once for the anchor attribute "ev_<name>" and once for the heading text.
    // withBreaks runs after escaping, so what it inserts is not escaped.
    page << "<h2><a name=\"ev_" << VwEscapeMarkupAttribute(name) << "\"/>"
         << VwEscapeMarkupText(name) << " " << when(object) << "</h2>\n"
         << "<p>" << withBreaks(VwEscapeMarkupText(comment(object))) << "</p>\n";
}

// A reference member must be bound in the initializer list, so the null check lives inside the
// conditional expression.
ZuvHtmlAreaWriter::ZuvHtmlAreaWriter(std::ostream* page)
    : page(page != nullptr ? *page : throw 0) {}

// The depth argument is not used. Every area is a rectangle with the coordinates x1,y1,x2,y2.
void ZuvHtmlAreaWriter::area(int, const GPoint& topLeft, const GPoint& bottomRight,
                             const ZuvUIdent& ident, const std::wstring& altText,
                             const std::wstring& titleText) {
    // The href is the page name of the area's ident in the same folder, so every area links to
    // another page of the export.
    page << "<area shape=\"rect\" coords=\"" << topLeft.x() << "," << topLeft.y() << ","
         << bottomRight.x() << "," << bottomRight.y() << "\" alt=\""
         << VwEscapeMarkupAttribute(VwWideToLocal(altText)) << "\" title=\""
         << VwEscapeMarkupAttribute(VwWideToLocal(titleText)) << "\" href=\"./"
         << VwEscapeMarkupAttribute(ZuvHtmlPageName(ident, "")) << "\"/>\n";
}

void ZuvHtmlWriteImageMap(std::ostream& page, GView& view, const std::string& mapName) {
    // The name must match the "#" + mapName that ZuvHtmlWriteImage puts in usemap, or the picture
    // gets no areas.
    page << "<map id=\"evview\" name=\"" << VwEscapeMarkupAttribute(mapName) << "\">\n";
    ZuvHtmlAreaWriter writer(&page);
    // The walk starts at depth 0 from the origin. The writer adds one area element for each area
    // the view reports.
    view.visitAreas(0, GPoint(0, 0), writer);
    page << "</map>\n";
}

void ZuvHtmlWriteImage(std::ostream& page, const std::string& source, const std::string& mapName) {
    // The source goes through safeUrl, while the map name is escaped as an attribute.
    page << "</p>\n<img style=\"border: none;\" src=\"" << safeUrl(source) << "\" usemap=\"#"
         << VwEscapeMarkupAttribute(mapName) << "\"/>\n";
}

void ZuvHtmlWritePicture(std::ostream& page, const MObject& media, const std::string& side) {
    if (!media.isPicture()) return;
    std::string source;
    try {
        // The picture's path is read as path(true).
        source = media.path(true);
    } catch (int) {
        return;  // its database is gone: there is nothing to show
    }
    const std::string legend = comment(media);
    const std::string classText = legend.empty() ? "float: " + side + ";" : side + " legend";
    page << "<div class=\"" << classText << "\">\n"
         << "<img class=\"floating " << side << " legend\" src=\"" << safeUrl(source)
         << "\" title=\"\" />\n";
    // The legend paragraph is written only when the media has a comment.
    if (!legend.empty()) page << "<p class=\"legend\">" << VwEscapeMarkupText(legend) << "</p>\n";
    page << "</div>\n";
}
