#pragma once

#include <map>
#include <string>
#include <vector>

// Turns a short name and its arguments into a page and shows it. The
// application object holds navigations by kind.
class ZuvNavigation {
  public:
    virtual ~ZuvNavigation() = default;
    virtual void addUrl(const std::string& shortName, const std::string& urlTemplate) = 0;
    virtual bool navigate(const std::string& shortName,
                          const std::vector<std::string>& arguments) = 0;
    virtual bool openUrl(const std::string& url) = 0;
    virtual std::map<std::string, std::string>& getUrls() = 0;
};
