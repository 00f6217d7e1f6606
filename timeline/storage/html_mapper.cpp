/*
 * Builds one web-export page in memory and writes it to the path named after the request's ident.
 * doMapping picks the kind of page: an object page with its comment, work list, links and
 * sub-event sections; a table of the events a filter selects; or the database page, which also
 * feeds the caller's link list with the top-level events. The head, an optional view picture with
 * its image map, and the foot are shared by all three. The finished text goes either into the
 * request's batch or straight to disk.
 */
#include "timeline/storage/html_mapper.h"

#include "base/folder_making.h"
#include "base/markup_escape.h"
#include "base/message_sink.h"
#include "base/safe_file.h"
#include "base/safe_file_batch.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/dictionary_repository.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/filters.h"
#include "timeline/model/media_object.h"
#include "timeline/model/object_sorting.h"
#include "timeline/model/property_class.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/html_fragments.h"
#include "timeline/storage/html_links.h"
#include "timeline/storage/html_page_names.h"
#include "timeline/storage/html_text.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/view.h"

#include <filesystem>
#include <sstream>
#include <utility>

using namespace ZuvHtmlText;

namespace {

// The picture format that the front end's device saves as PNG.
constexpr int kPngFormat = 3;

// The language is read anew on each call, so a page follows whatever language is current while it
// is written.
int currentLanguage() { return ZuvApplication::getInstance(0)->getCurrentLanguage(); }

std::string capitalisedWord(const char* word) {
    return VwEscapeMarkupText(VwWideToLocal(
        VwCapitalize(ZuvDictionaryRepository::instance()->translate(word, currentLanguage()))));
}

// Each non-empty line of the text is one paragraph. Blank lines only separate paragraphs and
// produce nothing.
std::vector<std::string> paragraphsOf(const std::string& text) {
    std::vector<std::string> paragraphs;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) paragraphs.push_back(line);
    }
    return paragraphs;
}

std::string switchSide(const std::string& side) { return side == "left" ? "right" : "left"; }

// Pictures are spread over the paragraphs, floating right and left in turn.
void writeComment(std::ostream& page, const ZuvObject& object, const ZuvHtmlLinkList& links) {
    const std::vector<std::string> paragraphs = paragraphsOf(comment(object));
    std::vector<MObject*> pictures;
    ZuvGetDatabaseGroup().getLinkedMObjects(object.getOId(), pictures);
    // The step spreads the pictures over the paragraphs. With 5 paragraphs and 2 pictures the step
    // is 2, so the pictures go before paragraphs 0 (right) and 2 (left). With 2 paragraphs and 5
    // pictures the step is 0, which is raised to 1. One picture then goes before each paragraph,
    // and the other 3 follow the text.
    std::size_t step = pictures.empty() ? 1 : paragraphs.size() / pictures.size();
    if (step == 0) step = 1;
    // The object's own name, in the current language, is excluded from linking, so it stays plain
    // text in its own comment.
    const std::list<std::string> ownName{VwWideToLocal(object.getName(currentLanguage()))};
    std::string side = "right";
    auto picture = pictures.begin();
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (picture != pictures.end() && i % step == 0) {
            ZuvHtmlWritePicture(page, **picture++, side);
            side = switchSide(side);
        }
        page << "<p class=\"std\">" << links.linkText(paragraphs[i], ownName) << "</p>\n";
    }
    // Pictures left over, including every picture when the comment has no paragraphs, are written
    // after the text. They keep alternating from the side where the loop stopped.
    for (; picture != pictures.end(); ++picture) {
        ZuvHtmlWritePicture(page, **picture, side);
        side = switchSide(side);
    }
}

void writeObjectPage(std::ostream& page, const ZuvObject& object, const ZuvHtmlLinkList& links) {
    page << "<h1>" << name(object);
    if (object.getWhen().isValid()) {
        page << " " << when(object) << " ("
             << VwEscapeMarkupText(object.getWhen().getCalendar()->getName()) << ")";
    }
    page << "</h1>\n";
    ZuvHtmlWriteInternalLinks(page, object);
    ZuvHtmlWriteWorkList(page, object);
    page << "<div class=\"std\" style=\"overflow: auto;\">\n";
    writeComment(page, object, links);
    page << "</div>\n";
    // Sub-event sections start at depth 2, below the page's h1 heading.
    ZuvHtmlWriteEventSections(page, object, 2, links);
}

std::string dayText(const ZuvTime& date, const char* pattern) {
    return VwEscapeMarkupText(VwWideToLocal(date.format(pattern)));
}

// The matched object's dates: the start, and the end when it is not one day.
std::string tableDates(const ZuvObject* matched) {
    // A null match or an invalid date gives an empty cell rather than a failure.
    if (matched == nullptr || !matched->getWhen().isValid()) return {};
    const EventTime& when = matched->getWhen();
    std::string dates = dayText(when.getStart(ZuvTimeUnit::DAY), "YYYY SSM. SDD");
    // A single date shows only its start. Any other type adds " to " and the end, both at day
    // precision.
    if (when.getType() != EventTime::kSingleDate) {
        dates += dayText(when.getEnd(ZuvTimeUnit::DAY), " to YYYY SSM. SDD");
    }
    return dates;
}

// A table needs the "sub-class" value that a basic filter names. Filters
// on sub-classes hold "class::<class>::<sub-class>": the name is the last part.
int tableSubClass(const ZuvFilter& filter) {
    const auto* basic = dynamic_cast<const ZuvBasicFilter*>(&filter);
    if (basic == nullptr) return 0;
    // For example, the pattern "class::event::war" gives "war" from after the last "::". A pattern
    // with no "::" is used whole.
    const std::string pattern = basic->getPattern().getText();
    const std::size_t lastPart = pattern.rfind("::");
    const std::string name = lastPart == std::string::npos ? pattern : pattern.substr(lastPart + 2);
    return ZuvPropertyManager::instance()
        ->getClasses()
        .getClass("sub-class")
        .getValueIdByName(name);
}

void writeTablePage(std::ostream& page, ZuvDatabaseInstance& database, ZuvFilter& filter) {
    ZuvObjectMap candidates;
    // The filter both selects the candidates and, through sortByDate, orders them into rows by
    // date.
    database.collectObjects(candidates, filter, true);
    ZuvOVCache::RowMap rows;
    ZuvOVCache::RowIndex rowIndex;
    ZuvOVCache::sortByDate(ZuvOVCache::Candidates(candidates.begin(), candidates.end()), {&filter},
                           rows, rowIndex, ZUV_SORT_COND_DATE);
    const int subClass = tableSubClass(filter);
    // Without a sub-class the table is not written at all. The page then holds only what the
    // caller puts around it.
    if (subClass == 0) return;
    const std::wstring heading = ZuvPropertyManager::instance()
                                     ->getClasses()
                                     .getClass("sub-class")
                                     .getValueNames(subClass)
                                     .getText(currentLanguage(), false);
    page << "<table class=\"evlist\" cellspacing=\"0\" border=\"1\">\n"
         << "<hr><th class=\"evlist\">#</th><th class=\"evlist\" style=\"text-align: left;\" "
            "nowrap=\"true\">"
         << text(VwCapitalize(heading))
         << "</th><th class=\"evlist\" style=\"text-align: left;\">Description</th></hr>\n";
    int number = 0;
    // Rows are numbered from 1 in date order, and the count line below uses the same number of
    // rows.
    for (const auto& [row, object] : rows) {
        page << "<tr><td>" << ++number << ".</td><td class=\"evlist\"  nowrap=\"true\">"
             << tableDates(filter.match(object, true)) << "</td><td class=\"evlist\"><b>"
             << displayName(*object) << "</b>";
        // std::as_const reads the date through the const interface, the same one that when() uses.
        if (std::as_const(*object).getWhen().isValid()) page << " " << when(*object);
        page << ": " << VwEscapeMarkupText(comment(*object)) << "</td></tr>\n";
    }
    page << "</table>\n<p><b>" << rows.size() << " events.</b></p>\n";
}

struct BookSection {
    int kind;
    const char* word;
};

// The sections appear in this order. Kinds that have no objects leave no heading.
constexpr BookSection kBookSections[] = {
    {ZUV_EVENT, "event"}, {ZUV_PERSON, "person"}, {ZUV_WORK, "work"}, {ZUV_LOCATION, "location"}};

void writeDatabasePage(std::ostream& page, ZuvDatabaseInstance& database, ZuvHtmlLinkList* links) {
    // The top-level events go into the caller's list before the page is written. Object pages
    // mapped later with the same list then link to them. A null list skips this step.
    if (links != nullptr) links->addTopEvents(database);
    ZuvHtmlWriteProperties(page, database);
    // The book names itself by its URI below the heading, whatever its name.
    page << "<h1>" << text(database.getName(currentLanguage())) << " " << capitalisedWord("book")
         << "</h1>\n"
         << "<p class=\"std\"><span class=\"std2\" style=\"font-style: italic;\">"
         << VwEscapeMarkupText(database.getUri()) << ", ur-dal version: 1.2</span>\n";
    for (const BookSection& section : kBookSections) {
        ZuvObjectMap objects;
        database.collectObjects(objects, section.kind, true);
        if (objects.empty()) continue;
        std::list<ZuvObject*> sorted;
        if (section.kind == ZUV_EVENT) {
            // Events are sorted by date and the other kinds by name.
            ZuvSortObjectsByDate(objects, sorted);
        } else {
            ZuvSortObjectsByName(objects, sorted);
        }
        page << "<h2>" << capitalisedWord(section.word) << "(s):</h2>\n";
        ZuvHtmlWriteObjectTree(page, sorted);
    }
    page << "</p>\n";
}

bool makeTmpFolder() { return VwMakeFoldersToWrite(ZuvHtmlTmpFolder()); }

bool writePage(const std::string& path, const std::string& page, VwSafeFileBatch* batch) {
    // With a batch, the page only waits in the batch until its commit; without one, it is written
    // to disk at once.
    return batch != nullptr ? batch->write(path, page) : VwWriteFileSafely(path, page);
}

}  // namespace

void ZuvHtmlMapper::doMapping(const ZuvHtmlPageRequest& request) {
    // The batch has reported its failure, and its commit will answer it.
    if (request.batch != nullptr && !request.batch->isGood()) return;
    const ZuvUIdent& ident = request.ident;
    // The database is looked up even for object pages, because the table and database pages need
    // it.
    ZuvDatabaseInstance& database = ZuvGetDatabaseGroup().findDatabase(ident.getDbid());
    const std::string path = ZuvHtmlPagePath(ident, "");
    const ZuvObject* object = nullptr;
    // An invalid ident, or one of kind DB, leaves the object null, which selects the table or
    // database page below.
    if (ident.isValid() && ident.getKind() != ZUV_DB) {
        object = ZuvGetDatabaseGroup().findObject(ident);
        if (object == nullptr) return;
    }
    // An ident with no page name, or a temporary folder that cannot be made, is reported the same
    // way as a failed write.
    if (ZuvHtmlPageName(ident, "").empty() || !makeTmpFolder()) {
        VwGetMessageSink()->error("Cannot create file on local disk: " + path, 0);
        return;
    }
    std::ostringstream page;
    ZuvHtmlWriteHead(page, object);
    if (request.view != nullptr) {
        // The view is rendered before it is saved. The picture takes the page's path with ".png"
        // added, and the image tag below points at it by page name in the same folder.
        request.view->render();
        request.view->save(path + ".png", kPngFormat);
        ZuvHtmlWriteImageMap(page, *request.view, "evview");
        // Without the picture in the page its map would have nothing to click.
        ZuvHtmlWriteImage(page, "./" + ZuvHtmlPageName(ident, "") + ".png", "evview");
    }
    // The empty static list stands in when the request has none, so object and table pages always
    // have a list to read.
    static const ZuvHtmlLinkList noLinks;
    const ZuvHtmlLinkList& links = request.links != nullptr ? *request.links : noLinks;
    if (object != nullptr) {
        writeObjectPage(page, *object, links);
    } else if (request.filter != nullptr) {
        writeTablePage(page, database, *request.filter);
    } else {
        // Only the database page gets the request's own pointer, because it fills the list rather
        // than reading it.
        writeDatabasePage(page, database, request.links);
    }
    ZuvHtmlWriteFoot(page);
    // The page is written in one call only after the foot, so a failed lookup above never leaves a
    // partial file.
    if (!writePage(path, page.str(), request.batch)) {
        VwGetMessageSink()->error("Cannot create file on local disk: " + path, 0);
    }
}
