#pragma once

#include "timeline/model/database_group.h"

#include <string>

class ZuvInternetSession;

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

    // The front end's session (not owned); answers the previous one.
    ZuvInternetSession* setInternetSession(ZuvInternetSession* session);
    // Reports "Internet session not initialized." and throws the integer 0
    // when the front end gave none.
    ZuvInternetSession* getInternetSession() const;

  private:
    ZuvApplication();

    ZuvDatabaseGroup databaseGroup;
    std::string homeDirectory;
    ZuvInternetSession* internetSession = nullptr;
    int currentLanguage;
    int defaultLanguage;
};
