#pragma once

#include <list>
#include <map>
#include <ostream>
#include <string>

class KyxPath;

// Called with the new value text whenever its preference is set.
using KyxPreferenceCallback = void (*)(const std::string& value);

// The key of an indexed preference: "name[sub]".
std::string KyxMakePreferenceKey(const std::string& name, const std::string& sub);

// The user preferences, named texts read from and saved to "conf/pref.ini",
// with change listeners; and a few answers about the environment, built once
// and kept for the whole process. Not thread-safe: callers serialise.
class KyxEnviron {
  public:
    KyxEnviron() = default;
    ~KyxEnviron();
    KyxEnviron(const KyxEnviron&) = delete;
    KyxEnviron& operator=(const KyxEnviron&) = delete;

    // Adds the preferences of the file; those it does not name stay.
    void defaultPreferences();
    // Replaces the file by all preferences; false, with the old file kept, on failure.
    bool savePreferences() const;

    bool hasPreference(const std::string& name) const;
    bool hasPreference(const std::string& name, const std::string& sub) const;
    // The value, or the empty text.
    std::string getPreference(const std::string& name) const;
    // True for "true" and "TRUE" only.
    bool getPreferenceBool(const std::string& name) const;
    // The leading decimal number, or 0.
    int getPreferenceInt(const std::string& name) const;
    // The items of "name[sub]", stored joined by "|"; false when it is not set.
    bool getPreferenceSeq(const std::string& name, const std::string& sub,
                          std::list<std::string>& items) const;

    // Stores the value and calls the listeners of the name.
    void setPreference(const std::string& name, const std::string& value);
    void setPreference(const std::string& name, const char* value);
    void setPreference(const std::string& name, bool value);
    void setPreferenceSeq(const std::string& name, const std::string& sub,
                          const std::list<std::string>& items);
    void clearPreferences();

    void addChangeListener(const std::string& name, KyxPreferenceCallback callback);
    // Removes the first entry of the callback; an emptied list stays.
    void removeChangeListener(const std::string& name, KyxPreferenceCallback callback);
    void clearAllChangeListener();
    void fireChange(const std::string& name, const std::string& value);

    void dump(std::ostream& os) const;

    // "/".
    static const std::string& getPathSeparator();
    static const std::string& getEmptyFolderName();
    // "./conf/views".
    static const KyxPath& getViewsDirectory();
    // The working directory of the first call, however it changed since.
    static const KyxPath& getCurrentDir();
    // The name followed by ".prp".
    static std::string getPropertyFileName(const std::string& name);

  private:
    std::map<std::string, std::string> preferences_;
    std::map<std::string, std::list<KyxPreferenceCallback>> listeners_;
};
