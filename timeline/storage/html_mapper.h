#pragma once

#include "timeline/model/identifiers.h"

#include <string>

class GView;
class VwSafeFileBatch;
class ZuvFilter;
class ZuvHtmlLinkList;
class ZuvOVCache;

// What the front end asks the web export for: the page of an object, of a
// database (kind DB) or, with a filter and no object, a table of the events
// the filter selects. An event view, when given, is drawn into a picture
// beside the page with a clickable map of its areas. A site of many pages
// gives a batch: each page then waits in it, and the batch's commit puts every
// page in place at the cost of one disk sync.
struct ZuvHtmlPageRequest {
    ZuvUIdent ident;
    GView* view = nullptr;
    ZuvFilter* filter = nullptr;
    ZuvHtmlLinkList* links = nullptr;
    VwSafeFileBatch* batch = nullptr;
};

// Writes pages of the open databases for a web browser into the export's
// folder. It holds no state between calls; the front end calls it, nothing
// inside the system does.
class ZuvHtmlMapper {
  public:
    // The page of the request. A database that is not open throws the integer
    // 0; an object that cannot be found writes nothing; a page that cannot be
    // written is reported. A batch that has failed gets no more pages.
    void doMapping(const ZuvHtmlPageRequest& request);
    // The rows of one timeline view as SIMILE Timeline data, in a file beside
    // the page with the extension "xml", and the page that shows them; true
    // when both were written.
    bool doMappingSimile(const std::string& pageFile, const ZuvOVCache& cache);
};

// The SIMILE data file of the view's rows; false after a reported failure.
bool ZuvSimileWriteData(const std::string& dataFile, const ZuvOVCache& cache);
