#pragma once

#include <istream>
#include <string>

class VwOstream;

// An object key: an id (the key is defined when it is not 0), a class id, and
// a serial that the key server hands out at run time.
class VwKey {
  public:
    VwKey() = default;
    explicit VwKey(int id, int classId = 0) : id_(id), classId_(classId) {}

    bool isDefined() const { return id_ != 0; }
    bool hasSerial() const { return serial_ != 0; }
    bool isNull() const { return !isDefined() && !hasSerial(); }

    int& getId() { return id_; }
    const int& getId() const { return id_; }
    int& getClassId() { return classId_; }
    const int& getClassId() const { return classId_; }
    int getSerial() const { return serial_; }
    void setSerial(int serial) { serial_ = serial; }
    // Takes a new serial from the key server.
    void assignSerial();

    // Defined keys compare by class id and id, others by serial alone.
    bool operator<(const VwKey& other) const;
    bool operator==(const VwKey& other) const;
    bool operator!=(const VwKey& other) const { return !(*this == other); }

    VwKey& operator++();
    // Raises the id and gives a key holding only the old id.
    VwKey operator++(int);

    // "class:id" with the class, the id alone without.
    std::string toString(bool withClass) const;
    // "class:id(serial)".
    std::string toFullString() const;

  private:
    int id_ = 0;
    int classId_ = 0;
    int serial_ = 0;
};

// Writes the id.
VwOstream& operator<<(VwOstream& os, const VwKey& key);
// Reads a word "class:id" or "id"; a part that is not a number leaves its field as it was.
std::istream& operator>>(std::istream& is, VwKey& key);
