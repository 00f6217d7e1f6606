// The rows of a timeline view for the SIMILE Timeline script library: a data
// file of events and the page that loads the library and the data.
#include "base/markup_escape.h"
#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/safe_file.h"
#include "base/text_transcoding.h"
#include "base/trace_scope.h"
#include "base/xml_document.h"
#include "base/xml_string.h"
#include "dates/calendar_registry.h"
#include "dates/language_registry.h"
#include "timeline/model/object.h"
#include "timeline/storage/html_fragments.h"
#include "timeline/storage/html_mapper.h"
#include "timeline/views/overview_cache.h"

#include <xercesc/dom/DOM.hpp>

#include <filesystem>
#include <sstream>
#include <utility>

XERCES_CPP_NAMESPACE_USE

namespace {

// Verbosity level passed to the trace scope of doMappingSimile.
constexpr int kTraceLevel = 100;
// Served over https, so that no one on the way can swap the script the page runs.
constexpr const char* kSimileLibrary = "https://simile.mit.edu/timeline/api/timeline-api.js";

// SIMILE reads Gregorian dates at midnight GMT, whatever calendar the object
// was dated in.
std::string simileDate(ZuvTime date) {
    // The date is taken by value, so this calendar change alters only the copy and the caller's
    // date keeps its own calendar.
    date.setCalendar(ZuvCalendarOfType(ZuvCalendarType::Gregorian), true);
    // The fixed time suffix puts every event date written to the data file on a day boundary.
    return VwWideToLocal(date.format("SSM DD YYYY")) + " 00:00:00 GMT";
}

// The library names its units as constants of Timeline.DateTime; a number
// there would be a syntax error that stops the whole page.
const char* simileUnitName(ZuvTimeUnit unit) {
    switch (unit) {
        case ZuvTimeUnit::SECOND:
            return "SECOND";
        case ZuvTimeUnit::MINUTE:
            return "MINUTE";
        case ZuvTimeUnit::HOUR:
            return "HOUR";
        case ZuvTimeUnit::DAY:
            return "DAY";
        case ZuvTimeUnit::MONTH:
            return "MONTH";
        case ZuvTimeUnit::DECADE:
        // FIFTY has no constant of its own in the library, so it is shown with decade intervals.
        case ZuvTimeUnit::FIFTY:
            return "DECADE";
        case ZuvTimeUnit::CENTURY:
            return "CENTURY";
        case ZuvTimeUnit::MILLENNIUM:
            return "MILLENNIUM";
        // YEAR, NONE and any value outside the listed enumerators all fall through to YEAR, so the
        // script always gets a defined constant.
        case ZuvTimeUnit::YEAR:
        case ZuvTimeUnit::NONE:
            break;
    }
    return "YEAR";
}

// The temporary Xerces strings live until the end of the full expression, which covers the call to
// setAttribute.
void setAttribute(DOMElement* element, const char* name, const std::wstring& value) {
    element->setAttribute(VwXmlChString(name).get(), VwWideToXmlCh(value).c_str());
}

// Adds one event element under the document's root. Its start and end are dates at day precision,
// its title is the name in the given language, and its text content is the comment in that
// language.
void appendEvent(DOMDocument* document, const ZuvObject& object, int languageId) {
    const EventTime& when = object.getWhen();
    DOMElement* event = document->createElement(u"event");
    setAttribute(event, "start", VwLocalToWide(simileDate(when.getStart(ZuvTimeUnit::DAY))));
    setAttribute(event, "end", VwLocalToWide(simileDate(when.getEnd(ZuvTimeUnit::DAY))));
    setAttribute(event, "title", object.getName(languageId));
    event->appendChild(
        document->createTextNode(VwWideToXmlCh(object.getComment(languageId)).c_str()));
    document->getDocumentElement()->appendChild(event);
}

// The upper band takes 70% of the height, with the overview's division unit at 100 pixels per
// interval and event text shown.
void writeFirstBand(std::ostream& page, const std::string& bandDate, ZuvTimeUnit unit) {
    page << "    Timeline.createBandInfo({\n"
         << "        eventSource:    eventSource,\n"
         << "        date:           \"" << bandDate << " 00:00:00 GMT\",\n"
         << "        width:          \"70%\", \n"
         << "        intervalUnit:   Timeline.DateTime." << simileUnitName(unit) << ", \n"
         << "        intervalPixels: 100\n"
         << "    }),\n";
}

// The lower band takes 30% of the height, with the time unit at 200 pixels per interval, shallower
// tracks and no event text. similePage syncs it to band 0.
void writeSecondBand(std::ostream& page, const std::string& bandDate, ZuvTimeUnit unit) {
    page << "    Timeline.createBandInfo({\n"
         << "\t  showEventText:  false,\n"
         << "        trackHeight:    0.5,\n"
         << "        trackGap:       0.2,\n"
         << "        eventSource:    eventSource,\n"
         << "        date:           \"" << bandDate << " 00:00:00 GMT\",\n"
         << "        width:          \"30%\",\n"
         << "        intervalUnit:   Timeline.DateTime." << simileUnitName(unit) << ",\n"
         << "        intervalPixels: 200\n"
         << "    })\n";
}

// The emitted handler debounces resizing. The first resize in a burst starts a 500 ms timer that
// lays the timeline out again. Later resizes are ignored while the timer id is still set.
void writeResizeHandler(std::ostream& page) {
    page << "var resizeTimerID = null;\n"
         << "function onResize() {\n"
         << "    if (resizeTimerID == null) {\n"
         << "        resizeTimerID = window.setTimeout(function() {\n"
         << "            resizeTimerID = null;\n"
         << "            tl.layout();\n"
         << "        }, 500);\n"
         << "    }\n"
         << "}\n";
}

// Builds the whole page as one string before anything is written. Both bands open at the day on
// which the cache's overall time range starts.
std::string similePage(const ZuvOVCache& cache, const std::string& dataFileName) {
    const std::string bandDate =
        simileDate(cache.getTimeRange(ZuvTimeUnit::NONE).getStart(ZuvTimeUnit::DAY));
    std::ostringstream page;
    ZuvHtmlWriteProlog(page);
    page << "<html>\n<head>\n"
         << "<script src=\"" << kSimileLibrary << "\" type=\"text/javascript\">\n"
         << "</script>\n</head>\n"
         << "<body onload=\"onLoad();\" onresize=\"onResize();\">\n"
         << "<script type=\"text/JavaScript\">\n<!--\n"
         << "var tl;\n"
         << "function onLoad() {\n"
         << "  var eventSource = new Timeline.DefaultEventSource();\n"
         << "  var bandInfos = [\n";
    writeFirstBand(page, bandDate, cache.getDivisionUnit());
    writeSecondBand(page, bandDate, cache.getTimeUnit());
    // syncWith = 0 makes the lower band scroll with the upper one, and highlight marks the upper
    // band's visible span on it.
    page << "  ];\n"
         << "  bandInfos[1].syncWith = 0;\n"
         << "  bandInfos[1].highlight = true;\n"
         << "\n"
         << "  tl = Timeline.create(document.getElementById(\"my-timeline\"), bandInfos);\n"
         << "  Timeline.loadXML(\"" << VwEscapeScriptString(dataFileName)
         << "\", function(xml, url) { eventSource.loadXML(xml, url); });\n"
         << "}\n"
         << "\n";
    writeResizeHandler(page);
    page << "//-->\n</script>\n"
         << "<div id=\"my-timeline\" style=\"height: 150px; border: 1px solid #aaa\"></div>\n"
         << "  </body>\n</html>\n";
    return page.str();
}

}  // namespace

// Writes every cached object with a valid date as an event under a "data" root, with names and
// comments in the language registered as "fr". Null and undated objects are skipped, so an empty
// cache still yields a file holding only the root. Returns false when the document could not be
// made or saving fails.
bool ZuvSimileWriteData(const std::string& dataFile, const ZuvOVCache& cache) {
    VwXmlDocument data("data");
    if (data.getDocument() == nullptr) return false;
    const int languageId = ZuvLanguageRegistry::instance()->getId("fr");
    for (const auto& [row, object] : cache.getObjects()) {
        // std::as_const makes the call use the const overload of getWhen.
        if (object != nullptr && std::as_const(*object).getWhen().isValid()) {
            appendEvent(data.getDocument(), *object, languageId);
        }
    }
    return data.save(dataFile);
}

bool ZuvHtmlMapper::doMappingSimile(const std::string& pageFile, const ZuvOVCache& cache) {
    VwTraceScope trace("\"ZuvHtmlMapper::doMappingSimile\"", __FILE__, __LINE__, kTraceLevel);
    vwout() << "ofile"
            << "=\"" << pageFile << "\" " << vwendl;
    if (pageFile.empty()) return false;
    // For example, "out/view.html" gives "out/view.xml". A page name already ending in .xml maps
    // to itself, which the next check catches.
    const std::filesystem::path dataFile = std::filesystem::path(pageFile).replace_extension("xml");
    // A page named like its data file would be overwritten by its own page.
    if (dataFile == std::filesystem::path(pageFile) || !ZuvSimileWriteData(dataFile, cache)) {
        vwerr() << "Cannot create simile sml data." << vwendl;
        return false;
    }
    // The page gets the data file's name without directories, so the page and the data file must
    // stay side by side.
    if (!VwWriteFileSafely(pageFile, similePage(cache, dataFile.filename().string()))) {
        VwGetMessageSink()->error("Cannot create file: " + pageFile, 0);
        return false;
    }
    return true;
}
