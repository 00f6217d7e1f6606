// Builds a database of events, writes it as a native file, reads the file
// back through the repository and saves it there, as a user saves, timing
// each in the same run. Prints what it wrote and read, so that no pass can be
// optimised away.
#include "arguments.h"
#include "stopwatch.h"

#include "dates/event_time.h"
#include "dates/multi_lang_label.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/event.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// Events with two names, a comment, a date or an interval, a property, and
// every tenth one aggregating the nine after it.
void fill(ZuvDatabaseInstance& database, int count) {
    const int english = ZuvGetLanguageId("en", false);
    const int french = ZuvGetLanguageId("fr", false);
    for (int i = 1; i <= count; ++i) {
        ZuvEvent event;
        event.setOId(ZuvUIdent(database.getDbid(), i, ZUV_EVENT));
        event.setName(english, L"Event " + std::to_wstring(i));
        event.setName(french, L"Événement " + std::to_wstring(i));
        event.setComment(english, L"A comment on event " + std::to_wstring(i) + L" & more");
        const std::string year = std::to_string(1500 + i % 500);
        event.setWhen(i % 2 ? EventTime(year + "-03-" + std::to_string(1 + i % 28))
                            : EventTime("[" + year + ";" + std::to_string(1510 + i % 500) + "]"));
        event.getProperties().set(
            "note", ZuvPropertyValue(VwValue("note " + year), false, true, false), true);
        database.addEvent(event);
    }
    for (int holder = 1; holder <= count; holder += 10) {
        for (int target = holder + 1; target < holder + 10 && target <= count; ++target) {
            ZuvReference reference(database.getUri(), ZUV_REF_EVENT, target, ZUV_AGG);
            database.addReference(ZuvLocalIdent(holder, ZUV_EVENT), reference, false);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "native_write_bench EVENTS FILE", 2, 2);
    const int count = arguments.wholeNumber(1, "EVENTS", 0);
    const std::string path = arguments.operand(2, "FILE");
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();

    const int written = group.addDatabase("bench");
    ZuvDatabaseInstance& source = group.getDatabase(written);
    fill(source, count);
    auto start = BenchClock::now();
    if (!ZuvWriteDatabase(source, false, path)) return 1;
    const double writeMs = millisecondsSince(start);
    group.removeDatabase(written, false);

    const int read = group.addDatabase("reading");
    ZuvDatabaseInstance& target = group.getDatabase(read);
    target.setPath(path);
    start = BenchClock::now();
    if (!ZuvRepository::getInstance()->read(target, nullptr)) return 1;
    const double readMs = millisecondsSince(start);

    // A user's save over the file it was read from: the write and every step
    // around it (the new file, the backup, the renames, the folder's sync).
    start = BenchClock::now();
    if (!ZuvRepository::getInstance()->write(target, "UDX", false, "")) return 1;
    const double saveMs = millisecondsSince(start);

    std::printf("events %d, file %ju bytes, read back %d events\n", count,
                static_cast<uintmax_t>(std::filesystem::file_size(path)), target.getEventCount());
    std::printf("write %.0f ms\nread %.0f ms\nsave %.0f ms\n", writeMs, readMs, saveMs);
    return target.getEventCount() == count ? 0 : 1;
}
