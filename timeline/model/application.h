#pragma once

#include "dates/dates_context.h"
#include "timeline/model/database_group.h"

#include <string>

class ZuvInternetSession;

// The root of the timeline model. Application objects live in a process-wide
// registry by key; every caller uses key 0. The languages and the home
// directory of the object under key 0 are those the dates library reads.
class ZuvApplication {
  public:
    // The object under the key, made on first use by whichever thread asks
    // first; never null.
    static ZuvApplication* getInstance(int key);

    int getCurrentLanguage() const { return dates.getCurrentLanguage(); }
    int getDefaultLanguage() const { return dates.getDefaultLanguage(); }
    // Swaps the dictionaries as ZuvDictionaryRepository::changeCurrentLanguage
    // does, and logs the new language.
    void setCurrentLanguage(int languageId);
    void setDefaultLanguage(int languageId);

    // Every open database.
    ZuvDatabaseGroup& getDatabaseGroup() { return databaseGroup; }

    std::string getHomeDirectory() const { return dates.getHomeDirectory(); }
    void setHomeDirectory(const std::string& directory) { dates.setHomeDirectory(directory); }

    // The front end's session (not owned); answers the previous one.
    ZuvInternetSession* setInternetSession(ZuvInternetSession* session);
    // Reports "Internet session not initialized." and throws the integer 0
    // when the front end gave none.
    ZuvInternetSession* getInternetSession() const;

  private:
    explicit ZuvApplication(int key);

    ZuvDatabaseGroup databaseGroup;
    // The languages and home directory of an object under another key.
    ZuvDatesContext ownDates;
    ZuvDatesContext& dates;
    ZuvInternetSession* internetSession = nullptr;
};
