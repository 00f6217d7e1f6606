#pragma once

#include "timeline/storage/navigation.h"

#include <map>
#include <string>
#include <vector>

// Fills named URL templates, in which "$1", "$2", ... stand for the arguments.
// Opening the URL is left to a navigation of the front end that derives from
// this one.
class ZuvHtmlNavigation : public ZuvNavigation {
  public:
    // A name that already has a template keeps it.
    void addUrl(const std::string& shortName, const std::string& urlTemplate) override;
    // Fills the template of the name and opens the URL; always true.
    bool navigate(const std::string& shortName, const std::vector<std::string>& arguments) override;
    // Opens nothing here.
    bool openUrl(const std::string& url) override;
    std::map<std::string, std::string>& getUrls() override { return urls; }

  private:
    std::map<std::string, std::string> urls;
};

// The template with each marker "$n" (the longest run of digits) replaced by
// argument n, encoded as a URL component; markers without an argument stay.
// Inserted text is never scanned again.
std::string ZuvFillUrlTemplate(const std::string& urlTemplate,
                               const std::vector<std::string>& arguments);
