#pragma once

#include "base/path.h"

#include <map>
#include <ostream>
#include <string>

// The directories that the file manager watches, each with whether its
// sub-directories are watched too, kept in "./conf/<name>.fpm". A plain value.
class KyxPathMap {
  public:
    using Paths = std::map<KyxPath, bool>;

    // A map without file and without directories.
    KyxPathMap() = default;
    // The map of that name, read from its file.
    explicit KyxPathMap(const std::string& mapName);

    // "./conf/<name>.fpm"; empty for the empty name.
    static std::string getFileName(const std::string& mapName);
    // The text between the file name's last separator and its first ".fpm".
    static std::string getMapName(const std::string& fileName);

    // Reads the file again: each directory with "Yes" (recursive) or "No".
    void reset();
    // Writes the file anew, through a new file renamed over the old one.
    void save() const;

    bool isRecursive(const std::string& path) const;
    bool holds(const std::string& path) const;
    void add(const std::string& path, bool recursive);
    void remove(const std::string& path);
    // False, leaving `paths` alone, for a map without file.
    bool getPaths(Paths& paths) const;
    bool hasFile() const { return !file_.empty(); }
    const std::string& getFile() const { return file_; }
    void clear() { paths_.clear(); }

    void dump(std::ostream& os) const;

  private:
    std::string file_;
    Paths paths_;
};
