#pragma once

#include <atomic>
#include <mutex>
#include <string>

// What the dates library needs to know of the program that uses it: the
// current and default languages of names and labels, and the home folder of
// the dictionaries. The program's application object sets it; the dates only
// read it. Languages may be read by any thread while another sets them.
class ZuvDatesContext {
  public:
    // The context the dates read, made on first use with the languages of
    // `reset`.
    static ZuvDatesContext& current();

    ZuvDatesContext();
    ZuvDatesContext(const ZuvDatesContext&) = delete;
    ZuvDatesContext& operator=(const ZuvDatesContext&) = delete;

    // French current and English default, by the ids those codes have now (0
    // while a code is not registered), and no home folder.
    void reset();

    int getCurrentLanguage() const { return currentLanguage.load(); }
    void setCurrentLanguage(int languageId) { currentLanguage.store(languageId); }
    int getDefaultLanguage() const { return defaultLanguage.load(); }
    void setDefaultLanguage(int languageId) { defaultLanguage.store(languageId); }

    std::string getHomeDirectory() const;
    void setHomeDirectory(const std::string& directory);

  private:
    std::atomic<int> currentLanguage;
    std::atomic<int> defaultLanguage;
    mutable std::mutex homeGuard;
    std::string homeDirectory;
};
