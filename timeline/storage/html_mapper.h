#pragma once

#include <string>

class ZuvOVCache;

// Writes pages of the open databases for a web browser. It holds no state
// between calls; the front end calls it, nothing inside the system does.
class ZuvHtmlMapper {
  public:
    // The rows of one timeline view as SIMILE Timeline data, in a file beside
    // the page with the extension "xml", and the page that shows them; true
    // when both were written.
    bool doMappingSimile(const std::string& pageFile, const ZuvOVCache& cache);
};

// The SIMILE data file of the view's rows; false after a reported failure.
bool ZuvSimileWriteData(const std::string& dataFile, const ZuvOVCache& cache);
