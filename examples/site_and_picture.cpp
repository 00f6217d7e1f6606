// Opens a timeline database, a GEDCOM file (extension "ged") or a native
// file, writes its web site into OUTPUT/web/tmp (the database's page and one
// page for each event) and draws its event view into OUTPUT/events.png: a
// ruler over the events' decades and under it one bar for each event that
// stands on its own, with the events it holds.
//
//   site_and_picture FILE OUTPUT
#include "dates/calendar.h"
#include "timeline/devices/cairo_device.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/storage/html_links.h"
#include "timeline/storage/html_mapper.h"
#include "timeline/storage/html_page_names.h"
#include "timeline/storage/repository.h"
#include "timeline/views/event_table.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/overview_cache.h"
#include "timeline/views/time_scale.h"
#include "timeline/views/time_unit.h"
#include "timeline/views/view.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace {

constexpr int kDecadeWidth = 100;
constexpr int kRulerHeight = 40;
constexpr int kRowHeight = 20;

// The first and the last year that the database's events reach.
struct YearSpan {
    int first = INT_MAX;
    int last = INT_MIN;
};

YearSpan spanOfEvents(const ZuvDatabaseInstance& database) {
    YearSpan span;
    for (const auto& [lid, event] : database.getEvents()) {
        const EventTime& when = std::as_const(*event).getWhen();
        if (!when.isValid()) continue;
        span.first = std::min(span.first, when.getStart(ZuvTimeUnit::YEAR).getYear());
        span.last = std::max(span.last, when.getEnd(ZuvTimeUnit::YEAR).getYear());
    }
    return span;
}

// The ruler, then one row for each event of the tree as a bar, over whole
// decades. The cache gives the view's settings.
bool drawEventView(const ZuvOVCache& cache, const ZuvEventTree& tree, const YearSpan& span,
                   const std::string& file) {
    const int firstDecade = span.first - ((span.first % 10) + 10) % 10;
    const int decades = (span.last - firstDecade) / 10 + 1;
    const int width = decades * kDecadeWidth;
    const int rows = tree.countVisible();
    const int height = kRulerHeight + kRowHeight * (rows + 1);
    GView view(GPoint(width, height), new GCairoDevice(width, height));
    view.createFont(GFontDescriptor("----swiss.sans+10+5"), 1002);

    const GFontDescriptor font("----swiss.sans+8+4");
    auto* ruler =
        new GTimeScale({kRulerHeight, width, kDecadeWidth, 10, 10, 0}, ZuvColor(255, 255, 200),
                       false, false, GTimeUnit::decadeByYear(), ZuvTimeUnit::DECADE, font, font);
    ruler->setFirstDivision(ZuvTime(firstDecade, ZuvTimeModifier::MOD_NONE));
    view.addChild(ruler, GPoint(0, 0), true);

    GEventTableParams params;
    params.cache = &cache;
    params.tree = &tree;
    params.rowCount = rows;
    // Formatted in place: GCC 12 warns wrongly about concatenated strings here.
    char range[32];
    std::snprintf(range, sizeof range, "[%d;%d]", firstDecade, firstDecade + 10 * decades - 1);
    params.range = EventTime(range);
    params.timeUnit = GTimeUnit::decadeByYear();
    params.subDivisionUnit = ZuvTimeUnit::YEAR;
    params.subDivisionWidth = kDecadeWidth / 10;
    params.rowHeight = kRowHeight;
    params.lateX = width;
    params.style = 0;
    params.calendar = ZuvCalendar::find("gregorian");
    view.addChild(new GEventTable(params), GPoint(0, kRulerHeight), true);
    view.render();
    return view.save(file, GCairoDevice::kPngFormat);
}

// The database's page, then one page for each of its events.
void writeSite(const ZuvDatabaseInstance& database, int dbid) {
    ZuvHtmlLinkList links;
    ZuvHtmlMapper mapper;
    mapper.doMapping({ZuvUIdent(dbid, 0, ZUV_DB), nullptr, nullptr, &links});
    for (const auto& [lid, event] : database.getEvents())
        mapper.doMapping({event->getOId(), nullptr, nullptr, &links});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE OUTPUT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = argv[2];
    std::filesystem::create_directories(output);
    ZuvApplication::getInstance(0)->setHomeDirectory(output.string());
    GTimeUnit::createUnits();

    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase(argv[1]);
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    database.setPath(argv[1]);
    // Failures are reported through the message sink (standard error).
    if (!ZuvRepository::getInstance()->read(database, nullptr)) return 1;
    std::printf("%zu events read from %s\n", database.getEvents().size(), argv[1]);

    writeSite(database, dbid);
    std::printf("web site: %s\n", ZuvHtmlPagePath(ZuvUIdent(dbid, 0, ZUV_DB), "").c_str());

    // The rows are the dated events that no other object holds: a GEDCOM
    // file's events belong to its persons, whose own rows have no date.
    const ZuvOVCache cache(ZuvViewKey("example", 1));
    const ZuvEventTree events(database);
    const YearSpan span = spanOfEvents(database);
    if (events.countVisible() == 0 || span.first > span.last) {
        std::printf("no dated event stands on its own: no picture drawn\n");
        return 0;
    }
    const std::string picture = (output / "events.png").string();
    const bool drawn = drawEventView(cache, events, span, picture);
    GCairoDevice::releaseFontCaches();
    if (!drawn) {
        std::fprintf(stderr, "cannot write %s\n", picture.c_str());
        return 1;
    }
    std::printf("event view: %s\n", picture.c_str());
    return 0;
}
