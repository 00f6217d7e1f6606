#pragma once

#include "timeline/model/database_group.h"

#include <string>

// The root of the timeline model. Application objects live in a process-wide
// registry by key; every caller uses key 0.
class ZuvApplication {
  public:
    // The object under the key, made on first use; never null.
    static ZuvApplication* getInstance(int key);

    int getCurrentLanguage() const { return currentLanguage; }
    int getDefaultLanguage() const { return defaultLanguage; }
    // Only a language other than the default one has its dictionary loaded:
    // the old current language's dictionary goes, the new one's is read. Id 0
    // stands for the default language.
    void setCurrentLanguage(int languageId);
    void setDefaultLanguage(int languageId);

    // Every open database.
    ZuvDatabaseGroup& getDatabaseGroup() { return databaseGroup; }

    std::string getHomeDirectory() const { return homeDirectory; }
    void setHomeDirectory(const std::string& directory) { homeDirectory = directory; }

  private:
    ZuvApplication();

    ZuvDatabaseGroup databaseGroup;
    std::string homeDirectory;
    int currentLanguage;
    int defaultLanguage;
};
