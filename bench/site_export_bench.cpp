// Opens a GEDCOM file and writes the web pages of its database and of every
// event, person, work and location in it, as a user exports a site, through
// one batch; prints the number of pages and the time of the export in
// milliseconds of wall time and of processor time, taken once in this fresh
// process.
//
//   site_export_bench IN.ged OUTPUT sync|nosync|each
//
// "nosync" answers every disk sync at once without syncing, here in the
// program and not in the export, so that the same export is timed without its
// syncs; "each" writes every page on its own, with a sync each.
#include "arguments.h"
#include "base/safe_file_batch.h"
#include "stopwatch.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/storage/html_links.h"
#include "timeline/storage/html_mapper.h"
#include "timeline/storage/repository.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool syncing = true;

double processorMillisecondsSince(std::clock_t start) {
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

std::vector<ZuvUIdent> pagesOf(ZuvDatabaseInstance& database, int dbid) {
    std::vector<ZuvUIdent> pages{ZuvUIdent(dbid, 0, ZUV_DB)};
    for (const int kind : {ZUV_EVENT, ZUV_PERSON, ZUV_WORK, ZUV_LOCATION}) {
        ZuvObjectMap objects;
        database.collectObjects(objects, kind, false);
        for (const auto& [ident, object] : objects) pages.push_back(object->getOId());
    }
    return pages;
}

}  // namespace

// The program's own sync calls stand in for the C library's, for every caller.
extern "C" int fsync(int descriptor) {
    return syncing ? static_cast<int>(::syscall(SYS_fsync, descriptor)) : 0;
}

extern "C" int fdatasync(int descriptor) {
    return syncing ? static_cast<int>(::syscall(SYS_fdatasync, descriptor)) : 0;
}

extern "C" int syncfs(int descriptor) {
    return syncing ? static_cast<int>(::syscall(SYS_syncfs, descriptor)) : 0;
}

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "site_export_bench IN.ged OUTPUT sync|nosync|each",
                                   3, 3);
    const char* in = arguments.operand(1, "IN.ged");
    const char* output = arguments.operand(2, "OUTPUT");
    enum Mode { kSync, kNoSync, kEach };
    const int mode = arguments.word(3, "mode", {"sync", "nosync", "each"});
    syncing = mode != kNoSync;
    ZuvApplication::getInstance(0)->setHomeDirectory(output);
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase(in);
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    database.setPath(in);
    if (!ZuvRepository::getInstance()->read(database, nullptr)) return 1;
    const std::vector<ZuvUIdent> pages = pagesOf(database, dbid);

    const BenchClock::time_point start = BenchClock::now();
    const std::clock_t processor = std::clock();
    ZuvHtmlLinkList links;
    ZuvHtmlMapper mapper;
    VwSafeFileBatch batch;
    VwSafeFileBatch* const through = mode == kEach ? nullptr : &batch;
    for (const ZuvUIdent& page : pages) mapper.doMapping({page, nullptr, nullptr, &links, through});
    if (!batch.commit()) return 1;
    std::printf("pages %zu\nexport %.0f %.0f\n", pages.size(), millisecondsSince(start),
                processorMillisecondsSince(processor));
    return 0;
}
