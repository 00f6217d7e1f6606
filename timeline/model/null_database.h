#pragma once

#include "timeline/model/database_instance.h"

#include <string>

class ZuvEvent;

// Answers for the current database while none is: an empty database (id 0)
// that ignores every change made through it.
class ZuvNullDatabase : public ZuvDatabaseInstance {
  public:
    // The one null database, built before main.
    static ZuvNullDatabase& instance();

    void setUri(const std::string&) override {}
    void setPath(const std::string&) override {}
    int addEvent(ZuvEvent&) override { return 0; }
    void removeEvent(int) override {}
    void setEvent(int, const ZuvEvent&) override {}
    void setModified() override {}
    void setSaved() override {}

  private:
    ZuvNullDatabase() = default;
};
