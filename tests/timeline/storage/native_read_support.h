#pragma once

#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/repository.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/front_end.h"

#include <string>
#include <vector>

namespace urdal::test {

// Counts what a read tells its progress object.
class CountingProgress : public ZuvProgress {
  public:
    void step(int, int) override { ++steps; }
    void finished() override { ++finishes; }
    bool isCancelled() override { return false; }

    int steps = 0;
    int finishes = 0;
};

// A native file written into a folder of its own and read through the
// repository into a database open for the test.
class NativeRead {
  public:
    explicit NativeRead(const std::string& uri = "reading") : fixture(uri) {}

    bool read(const std::string& xml, const std::string& name = "db.udx") {
        database().setPath(folder.write(name, xml).string());
        return ZuvRepository::getInstance()->read(database(), &progress);
    }

    ZuvDatabaseInstance& database() const { return fixture.database(); }
    int dbid() const { return fixture.dbid(); }
    ZuvObject* object(int lid, int kind) const {
        return database().findObject(ZuvUIdent(dbid(), lid, kind));
    }

    TempDir folder;
    FixtureDatabase fixture;
    CapturingSink sink;
    CountingProgress progress;
};

// A version 1.4 database around the content.
inline std::string udx(const std::string& content, const std::string& version = "1.4") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database uname=\"u\" version=\"" +
           version + "\" ur-dal-version=\"1.1.5.4\">" + content + "</database>";
}

// The element `depth` times, each inside the one before.
inline std::string nested(int depth, const std::string& tag = "a") {
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
        open += "<" + tag + ">";
        close += "</" + tag + ">";
    }
    return open + close;
}

// One group of objects of the type.
inline std::string group(const std::string& type, const std::string& objects) {
    return "<group object-type-name=\"" + type + "\">" + objects + "</group>";
}

}  // namespace urdal::test
