#pragma once

#include "filemanager/property.h"

#include <list>
#include <map>
#include <memory>
#include <string>

// The user properties of one file, by name.
class KyxFileProperties {
  public:
    // The property of that name becomes the one built from name and value;
    // an invalid name keeps an empty property under it.
    void set(const std::string& name, const std::string& value);
    // Adds the property under its name, unless one of that name is held.
    void add(const KyxProperty& property);
    void remove(const std::string& name);
    // The property held under that name, or null.
    const KyxProperty* get(const std::string& name) const;
    // Replaces the list with copies of the properties, in name order.
    void list(std::list<KyxProperty>& properties) const;
    void clear() { properties_.clear(); }

  private:
    friend class KyxEntryProperty;

    std::map<std::string, KyxProperty> properties_;
};

// The user properties of files, by file name, saved to "<name>.prp": a line
// "# " and the file name opens each file's properties, one line each, the
// name, a blank and the value. Texts that a word cannot hold are quoted.
class KyxEntryProperty {
  public:
    // The file's properties; made when absent and `create` is set, else null.
    // Null, after a message, for the empty file name.
    KyxFileProperties* getProperties(const std::string& fileName, bool create);
    void remove(const std::string& fileName);
    void clear() { files_.clear(); }

    // Writes the file anew, through a new file renamed over the old one.
    void save(const std::string& name) const;
    // Adds the file's properties, replacing those of the same names.
    void load(const std::string& name);

  private:
    std::map<std::string, std::unique_ptr<KyxFileProperties>> files_;
};
