#pragma once

#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/notifications.h"
#include "timeline/model/object.h"
#include "timeline/model/object_folder.h"
#include "timeline/storage/gedcom_import.h"
#include "timeline/storage/gedcom_reader.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

// What the benchmarks of edits in an imported family tree share: a thread
// CPU clock, as the machine is shared, the import, and edits posted one batch
// each, as a front end posts them.

inline double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

inline ZuvApplication& application() { return *ZuvApplication::getInstance(0); }

inline int importFile(const char* path) {
    std::ifstream input(path, std::ios::binary);
    check(input.good(), "the GEDCOM file cannot be read");
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase(path);
    ZuvGedcomImportHandler handler(group.getDatabase(dbid), false, nullptr);
    ZuvGedcomReader(handler, input, path).read();
    return dbid;
}

// The import leaves persons without a time: each gets the span of the events
// it holds, as a front end sizes them, so that each person is a dated row.
inline void sizePersons(ZuvDatabaseInstance& database) {
    for (const auto& [lid, person] : database.getFolder(ZUV_TYPE_PERSON).getObjects()) {
        person->setAutoSize(true, false);
        person->autoSize(false, false);
    }
}

inline void dispatchAlone(int op, const ZuvUIdent& id, const ZuvUIdent& pid) {
    application().postAndDispatch(ZuvNotification(op, id, pid, false), nullptr);
}
