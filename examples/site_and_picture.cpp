// Opens a timeline database, a GEDCOM file (extension "ged") or a native
// file, writes its web site into OUTPUT/web (the database's page and every
// page that a written page links to, with the style sheet and the header and
// footer frames that the pages name) and draws its event view into
// OUTPUT/events.png: a ruler over the years of its events, one named bar for
// each event that stands on its own and one for each person, over the
// person's life events.
//
//   site_and_picture FILE OUTPUT
//
// The words of the pages' headings and the names of life events come from the
// English dictionary and the property definitions in the example's "config"
// folder. FILE and OUTPUT are paths or file:// URLs of this machine. No
// output may be FILE itself: it is refused before it is written.
#include "base/folder_making.h"
#include "base/safe_file.h"
#include "base/safe_file_batch.h"
#include "dates/calendar.h"
#include "dates/dictionary_repository.h"
#include "dates/multi_lang_label.h"
#include "examples/path_argument.h"
#include "timeline/devices/cairo_device.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/html_links.h"
#include "timeline/storage/html_mapper.h"
#include "timeline/storage/html_page_names.h"
#include "timeline/storage/repository.h"
#include "timeline/views/event_table.h"
#include "timeline/views/event_table_grid.h"
#include "timeline/views/event_table_items.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/group.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/time_scale.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"
#include "timeline/views/view_width.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRulerHeight = 44;
constexpr int kRowHeight = 20;
// Room on the right for the name of a bar that ends near the last year; a
// longer name goes before its bar.
constexpr int kNameMargin = 160;
constexpr int kBlackPen = 10;
constexpr int kTextFont = 1002;

// Where the example keeps its dictionary and property definitions.
const fs::path kConfigFolder = URDAL_EXAMPLE_CONFIG_FOLDER;

// The pages are written in English, with the words of the example's
// dictionary; life events are named by its property definitions, and GEDCOM
// names are read without the slashes around surnames.
void setUpEnglish(const fs::path& output) {
    ZuvApplication& application = *ZuvApplication::getInstance(0);
    const int english = ZuvGetLanguageId("en", true);
    application.setCurrentLanguage(english);
    // The dictionary is read from the "config" folder of the home folder.
    application.setHomeDirectory(kConfigFolder.parent_path().string());
    ZuvDictionaryRepository::instance()->loadLanguage(english);
    application.setHomeDirectory(output.string());
    ZuvPropertyManager::instance()->read((kConfigFolder / "definitions.xml").string());
    ZuvGuiContext::getInstance()->getWorkspace().getViews()["main"][0].setProperty("gedcom.snames",
                                                                                   "false");
}

// The picture counts its years in the Gregorian calendar.
const ZuvCalendar* pictureCalendar() { return ZuvCalendar::find("gregorian"); }

// The first and the last year that the database's events reach.
struct YearSpan {
    int first = INT_MAX;
    int last = INT_MIN;
};

YearSpan spanOfEvents(const ZuvDatabaseInstance& database) {
    YearSpan span;
    for (const auto& [lid, event] : database.getEvents()) {
        // A date of another calendar counts by its day: the year number of
        // a republican date is no year of the picture's.
        EventTime when = std::as_const(*event).getWhen();
        if (!when.isValid()) continue;
        when.setCalendar(pictureCalendar(), true);
        span.first = std::min(span.first, when.getStart(ZuvTimeUnit::YEAR).getYear());
        span.last = std::max(span.last, when.getEnd(ZuvTimeUnit::YEAR).getYear());
    }
    return span;
}

// A ruler of decades split into years for a few decades, else of centuries
// split into decades, each sub-division wide enough for its label.
struct Ruler {
    const GTimeUnit* timeUnit;
    ZuvTimeUnit divisionUnit;
    ZuvTimeUnit subDivisionUnit;
    int subDivisionWidth;
    int first;
    int divisions;

    int yearsPerDivision() const { return divisionUnit == ZuvTimeUnit::DECADE ? 10 : 100; }
    int divisionWidth() const { return 10 * subDivisionWidth; }
    int width() const { return divisions * divisionWidth(); }
    int last() const { return first + divisions * yearsPerDivision() - 1; }
    // The part of the ruler from its division `from`, `count` divisions long.
    Ruler slice(int from, int count) const {
        Ruler part = *this;
        part.first += from * yearsPerDivision();
        part.divisions = count;
        return part;
    }
};

// Decades and centuries run from their year 1 (1801 to 1900).
Ruler rulerFrom(const GTimeUnit* timeUnit, ZuvTimeUnit divisionUnit, int subDivisionWidth,
                const YearSpan& span) {
    const int years = divisionUnit == ZuvTimeUnit::DECADE ? 10 : 100;
    const int first = span.first - 1 - (((span.first - 1) % years) + years) % years + 1;
    return {timeUnit,         divisionUnit, timeUnit->getSubDivisionUnit(),
            subDivisionWidth, first,        (span.last - first) / years + 1};
}

Ruler rulerOver(const YearSpan& span) {
    constexpr int kMostDecades = 8;
    const Ruler decades = rulerFrom(GTimeUnit::decadeByYear(), ZuvTimeUnit::DECADE, 20, span);
    if (decades.divisions <= kMostDecades) return decades;
    return rulerFrom(GTimeUnit::centuryByDecade(), ZuvTimeUnit::CENTURY, 30, span);
}

GEventTableParams tableParams(const Ruler& ruler, const ZuvOVCache& cache, const ZuvEventTree& tree,
                              int width) {
    GEventTableParams params;
    params.cache = &cache;
    params.tree = &tree;
    params.rowCount = tree.countVisible();
    // Formatted in place: GCC 12 warns wrongly about concatenated strings here.
    char range[32];
    std::snprintf(range, sizeof range, "[%d;%d]", ruler.first, ruler.last());
    params.range = EventTime(range);
    params.timeUnit = ruler.timeUnit;
    params.subDivisionUnit = ruler.subDivisionUnit;
    params.subDivisionWidth = ruler.subDivisionWidth;
    params.rowHeight = kRowHeight;
    params.lateX = width;
    params.calendar = pictureCalendar();
    return params;
}

// The dated events that the person aggregates.
std::vector<const ZuvObject*> lifeEventsOf(const ZuvObject& person) {
    std::vector<const ZuvObject*> events;
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(person.getOId())) {
        if (reference.getKind() != ZUV_REF_EVENT || !reference.isAggregation()) continue;
        const ZuvObject* event = reference.getObject();
        if (event != nullptr && std::as_const(*event).getWhen().isValid()) events.push_back(event);
    }
    return events;
}

// The persons with dated life events, by name; persons are kept under their
// object type (ZUV_PERSON is the kind of their identifiers).
std::vector<ZuvObject*> personsWithLifeEvents(const ZuvDatabaseInstance& database) {
    const int language = ZuvApplication::getInstance(0)->getCurrentLanguage();
    std::vector<ZuvObject*> persons;
    for (const auto& [lid, person] : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
        if (!lifeEventsOf(*person).empty()) persons.push_back(person);
    }
    std::stable_sort(persons.begin(), persons.end(), [language](auto* a, auto* b) {
        return a->getDisplayName(language) < b->getDisplayName(language);
    });
    return persons;
}

// One row for each of the persons: a bar from the start of the first life
// event to the end of the last, with the person's name.
class PersonRows : public GGroup {
  public:
    PersonRows(std::span<ZuvObject* const> persons, const GEventTableGrid& grid,
               const ZuvOVCache& cache) {
        const int language = ZuvApplication::getInstance(0)->getCurrentLanguage();
        int row = 0;
        for (ZuvObject* person : persons) {
            int left = INT_MAX;
            int right = INT_MIN;
            for (const ZuvObject* event : lifeEventsOf(*person)) {
                const EventTime& when = std::as_const(*event).getWhen();
                left = std::min(left, grid.getItemX(when));
                right = std::max(right, grid.getItemX(when) + grid.getItemWidth(when));
            }
            const std::wstring name = person->getDisplayName(language);
            ZuvColor colour;
            cache.getObjectColor(person, colour);
            addChild(new GEventItem(kRowHeight + 1, right - left, 0, G_ITEM_PLAIN, person->getOId(),
                                    name, name, 0, -1, 0, colour, kBlackPen),
                     GPoint(left, row++ * kRowHeight + 2), true);
        }
    }
};

// The rows of the event view: the dated events that no other object holds,
// then the persons (a GEDCOM file's events belong to its persons).
struct ViewRows {
    const ZuvEventTree& events;
    std::vector<ZuvObject*> persons;

    int eventCount() const { return events.countVisible(); }
    int count() const { return eventCount() + static_cast<int>(persons.size()); }
};

// A page of the picture: a run of the ruler's divisions over a run of rows.
struct Page {
    Ruler ruler;
    int firstRow;
    int rowCount;

    int width() const { return ruler.width() + kNameMargin; }
    int height() const { return kRulerHeight + kRowHeight * (rowCount + 1); }
};

// The picture on one page when the device can draw it whole; else on pages of
// as many divisions and rows as the device can draw, each under its part of
// the ruler, down the rows and then across the years.
std::vector<Page> pagesOf(const Ruler& ruler, int rows) {
    const int divisionsPerPage =
        std::max(1, (GCairoDevice::kMaxSize - kNameMargin) / ruler.divisionWidth());
    const int rowsPerPage = (GCairoDevice::kMaxSize - kRulerHeight) / kRowHeight - 1;
    std::vector<Page> pages;
    for (int division = 0; division < ruler.divisions; division += divisionsPerPage) {
        const Ruler part =
            ruler.slice(division, std::min(divisionsPerPage, ruler.divisions - division));
        for (int row = 0; row == 0 || row < rows; row += rowsPerPage) {
            pages.push_back({part, row, std::min(rowsPerPage, rows - row)});
        }
    }
    return pages;
}

// The page's part of the ruler, and under it the page's rows: events first,
// then persons, in a view of the width. The cache gives the view's settings.
std::unique_ptr<GView> pageView(const ViewRows& rows, const ZuvOVCache& cache, const Page& page,
                                int width) {
    const Ruler& ruler = page.ruler;
    GEventTableParams params = tableParams(ruler, cache, rows.events, ruler.width());
    params.firstRow = std::min(page.firstRow, rows.eventCount());
    params.rowCount = std::clamp(rows.eventCount() - page.firstRow, 0, page.rowCount);
    const auto persons = std::span(rows.persons)
                             .subspan(std::max(page.firstRow - rows.eventCount(), 0),
                                      page.rowCount - params.rowCount);
    auto view = std::make_unique<GView>(GPoint(width, page.height()),
                                        new GCairoDevice(width, page.height()));
    view->createFont(GFontDescriptor("----swiss.sans+12+6"), kTextFont);

    const GFontDescriptor font("----swiss.sans+10+5");
    auto* scale = new GTimeScale({kRulerHeight, width, ruler.divisionWidth(), 20, 10, 0},
                                 ZuvColor(255, 255, 200), false, false, ruler.timeUnit,
                                 ruler.divisionUnit, font, font);
    scale->setFirstDivision(ZuvTime(ruler.first, ZuvTimeModifier::MOD_NONE));
    view->addChild(scale, GPoint(0, 0), true);
    // The rows of events above the page that reach into it are drawn from
    // above it: they must not cover the ruler.
    auto* table = new GEventTable(params);
    table->setClip(GRect(GPoint(0, kRulerHeight), GPoint(width, page.height())));
    view->addChild(table, GPoint(0, kRulerHeight), true);
    const GEventTableGrid grid(*ruler.timeUnit, ruler.subDivisionUnit, ruler.subDivisionWidth,
                               params.range);
    view->addChild(new PersonRows(persons, grid, cache),
                   GPoint(0, kRulerHeight + params.rowCount * kRowHeight), true);
    return view;
}

// The page, widened where a name fits neither inside its bar nor beside it,
// so that the name lies whole after its bar, and where a label of the ruler
// would be cut at the widened edge, so that the label lies whole too.
bool drawPage(const ViewRows& rows, const ZuvOVCache& cache, const Page& page,
              const std::string& file) {
    std::unique_ptr<GView> view = pageView(rows, cache, page, page.width());
    const int width = GViewWidthForTexts(*view, GCairoDevice::kMaxSize);
    if (width > page.width()) {
        view.reset();
        view = pageView(rows, cache, page, width);
    }
    view->render();
    return view->save(file, GCairoDevice::kPngFormat);
}

// Draws one page into the file and says so, with what the page holds.
bool drawPicture(const PathArgument& input, const ViewRows& rows, const ZuvOVCache& cache,
                 const Page& page, const fs::path& file, const std::string& holding) {
    if (!input.isNot(file)) return false;
    if (!drawPage(rows, cache, page, file.string())) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("event view: %s%s\n", file.c_str(), holding.c_str());
    return true;
}

// Draws the event view into OUTPUT/events.png; a view larger than the device
// can draw goes on pages, OUTPUT/events-1.png and on, and the user is told
// why and what each page holds.
bool drawEventView(const PathArgument& input, ZuvDatabaseInstance& database, const YearSpan& span,
                   const fs::path& output) {
    const ZuvOVCache cache(ZuvViewKey("example", 1));
    const ZuvEventTree events(database);
    const ViewRows rows{events, personsWithLifeEvents(database)};
    const Ruler ruler = rulerOver(span);
    const std::vector<Page> pages = pagesOf(ruler, rows.count());
    if (pages.size() == 1)
        return drawPicture(input, rows, cache, pages[0], output / "events.png", "");

    const Page whole{ruler, 0, rows.count()};
    std::printf(
        "the event view is %d x %d pixels, larger than the %d pixels a picture may have "
        "each way: it is drawn on %zu pages\n",
        whole.width(), whole.height(), GCairoDevice::kMaxSize, pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        char holding[96];
        std::snprintf(holding, sizeof holding, " (rows %d to %d, years %d to %d)",
                      page.firstRow + 1, page.firstRow + page.rowCount, page.ruler.first,
                      page.ruler.last());
        const fs::path file = output / ("events-" + std::to_string(i + 1) + ".png");
        if (!drawPicture(input, rows, cache, page, file, holding)) return false;
    }
    return true;
}

// The identifier of a page that a written page links to ("./_ev_db1id3.htm");
// the null identifier for anything else. The export names its pages with an
// empty mode in front, that is "_" and the bare page name.
ZuvUIdent linkedPage(const std::string& link) {
    if (!link.starts_with("./_")) return {};
    return ZuvHtmlParsePageName(link.substr(3));
}

std::vector<ZuvUIdent> linkedPages(const std::string& page) {
    std::ifstream file(page);
    std::stringstream text;
    text << file.rdbuf();
    const std::string html = text.str();
    static const std::regex kLink("href=\"([^\"]*)\"");
    std::vector<ZuvUIdent> pages;
    for (auto match = std::sregex_iterator(html.begin(), html.end(), kLink);
         match != std::sregex_iterator(); ++match) {
        if (const ZuvUIdent ident = linkedPage((*match)[1]); ident.isValid())
            pages.push_back(ident);
    }
    return pages;
}

// The database's page, then every page that a written page links to, until
// no link is new. The pages replace those of an earlier export all at once,
// with one disk sync, unless one of them is the input; false after a
// reported failure.
bool writePages(const PathArgument& input, int dbid) {
    ZuvHtmlLinkList links;
    ZuvHtmlMapper mapper;
    VwSafeFileBatch batch;
    std::set<ZuvUIdent> written;
    std::deque<ZuvUIdent> waiting{ZuvUIdent(dbid, 0, ZUV_DB)};
    while (!waiting.empty() && batch.isGood()) {
        const ZuvUIdent page = waiting.front();
        waiting.pop_front();
        if (!written.insert(page).second) continue;
        mapper.doMapping({page, nullptr, nullptr, &links, &batch});
        for (const ZuvUIdent& linked : linkedPages(batch.pendingFile(ZuvHtmlPagePath(page, "")))) {
            if (written.count(linked) == 0) waiting.push_back(linked);
        }
    }
    for (const ZuvUIdent& page : written) {
        if (!input.isNot(ZuvHtmlPagePath(page, ""))) return false;
    }
    return batch.commit();
}

// False, having said so, when the file cannot be written.
bool writeFile(const PathArgument& input, const fs::path& path, const std::string& text) {
    if (!input.isNot(path)) return false;
    // Made and written as the library writes: a link that another user
    // planted in a shared folder is not followed.
    if (VwMakeFoldersToWrite(path.parent_path().string()) &&
        VwWriteFileSafely(path.string(), text)) {
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

// A header or footer frame: a page of its own, in the site's style.
bool writeFrame(const PathArgument& input, const fs::path& path, const std::string& body) {
    return writeFile(input, path,
                     "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                     "<link rel=\"stylesheet\" type=\"text/css\" "
                     "href=\"../common/commonstyle.css\"></head>\n<body>" +
                         body + "</body></html>\n");
}

// What the pages expect around them: the style sheet and the header and
// footer frames, beside the folder of the pages.
bool writeSiteFrame(const PathArgument& input, const std::string& title) {
    const fs::path web = ZuvHtmlWebFolder();
    return writeFile(input, web / "common" / "commonstyle.css",
                     "body { font-family: sans-serif; margin: 1em 3em; }\n"
                     "iframe.header, iframe.footer { width: 100%; height: 3em; border: none; }\n"
                     ".floating-list { border: 1px solid #ccc; padding: 0.5em; }\n"
                     ".right { float: right; }\n.left { float: left; }\n"
                     "li.list1 { list-style: none; }\n") &&
           writeFrame(input, web / "en" / "header.html", "<b>" + title + "</b>") &&
           writeFrame(input, web / "en" / "footer.html",
                      "<small>Written by the site_and_picture example</small>");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE OUTPUT\n", argv[0]);
        return 2;
    }
    const PathArgument input(argv[1]);
    const PathArgument output(argv[2]);
    if (!input.isLocal("read") || !output.makeFolder()) return 1;
    setUpEnglish(output.path());
    GTimeUnit::createUnits();

    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase(argv[1]);
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    database.setPath(argv[1]);
    // Failures are reported through the message sink (standard error).
    if (!ZuvRepository::getInstance()->read(database, nullptr)) return 1;
    std::printf("%zu events read from %s\n", database.getEvents().size(), argv[1]);

    if (!writeSiteFrame(input, "Timeline pages")) return 1;
    if (!writePages(input, dbid)) return 1;
    std::printf("web site: %s\n", ZuvHtmlPagePath(ZuvUIdent(dbid, 0, ZUV_DB), "").c_str());

    const YearSpan span = spanOfEvents(database);
    if (span.first > span.last) {
        std::printf("no dated event: no picture drawn\n");
        return 0;
    }
    const bool drawn = drawEventView(input, database, span, output.path());
    GCairoDevice::releaseFontCaches();
    return drawn ? 0 : 1;
}
