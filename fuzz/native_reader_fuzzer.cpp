// Native database files come from anywhere, in every version the readers know.
// They are read as the repository reads them (the database, its GIS part, its
// property definitions and its workspace in one parse); a read that fails
// ends with a report naming the file; whatever was read is written in the
// current version and must read back as the same model, and so again for
// what was read back; then each relation's ties are those a walk finds, and
// deleting the relations one by one takes every tie of each along.
#include "base/xml_parse.h"
#include "fuzz/fuzz_support.h"
#include "timeline/model/database_group.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/database_file_reader.h"
#include "timeline/storage/native_writer.h"
#include "timeline/support/model_dump.h"
#include "timeline/support/relation_lookup_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr char kDocumentName[] = "fuzz.udx";

// Keeps the last error reported.
class LastErrorSink : public SilentSink {
  public:
    void error(const std::string& message, int) override { last = message; }

    std::string last;
};

// Follows what the file made of each object: names through links, parents,
// references and their targets, so that a dangling pointer or an endless
// walk over a cycle shows.
void walk(ZuvDatabaseInstance& database, ZuvObject& object) {
    object.getName(0);
    object.getRoot();
    object.getLinkedObject();
    for (const ZuvReference& reference : database.getReferences(object.getLocalOId())) {
        reference.getObject();
        reference.getRelation(database.getDbid());
    }
    database.collectReferences(object.getLocalOId(), 0, false, true);
}

template <typename Visit>
void forEachObject(ZuvDatabaseInstance& database, const Visit& visit) {
    for (const auto& [lid, event] : database.getEvents()) visit(*event);
    for (const auto& [lid, media] : database.getMObjectDatabase().getObjects()) visit(*media);
    for (const auto& [lid, location] : database.getLocationDatabase().getLocations()) {
        visit(*location);
    }
    for (const auto& [type, folder] : database.getFolders()) {
        for (const auto& [lid, object] : folder.getObjects()) visit(*object);
    }
}

// A database of its own for each read: what one read leaves behind cannot
// stand in for what the next one lost.
class ScratchDatabase {
  public:
    ScratchDatabase() : dbid_(ZuvGetDatabaseGroup().addDatabase("fuzz")) {}
    ~ScratchDatabase() { ZuvGetDatabaseGroup().removeDatabase(dbid_, false); }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    ZuvDatabaseInstance& get() { return ZuvGetDatabaseGroup().getDatabase(dbid_); }

    bool read(std::string_view content) {
        get().clear();
        ZuvPropertyManager definitions;
        ZuvDatabaseFileReadHandlerFactory factory(definitions);
        // As the repository: a file with a part that failed is not opened.
        return VwXmlParseMemory(content, kDocumentName, &get(), factory, nullptr, true) &&
               factory.failedParts().empty();
    }

  private:
    int dbid_;
};

// One generation: the database read, then written and closed, so that what
// is read back from the file meets no open database of the same name.
struct Generation {
    std::string dump;
    std::string written;
};

std::optional<Generation> writeAndClose(std::unique_ptr<ScratchDatabase> database) {
    static const std::string path = fuzzScratchPath("native_reader_fuzzer", "udx");
    // A text that XML cannot carry is a reported failure of the write.
    if (!ZuvWriteDatabase(database->get(), false, path)) return std::nullopt;
    return Generation{fuzzDumpDatabase(database->get()), fuzzReadFile(path)};
}

std::unique_ptr<ScratchDatabase> readBack(const Generation& generation) {
    auto database = std::make_unique<ScratchDatabase>();
    if (!database->read(generation.written)) {
        fuzzCheckSame("The written file", "a file that reads", generation.written);
    }
    return database;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LastErrorSink sink;
    VwSetMessageSink(&sink);
    sink.last.clear();
    auto database = std::make_unique<ScratchDatabase>();
    const bool complete =
        database->read(std::string_view(reinterpret_cast<const char*>(data), size));
    forEachObject(database->get(), [&](ZuvObject& object) { walk(database->get(), object); });
    if (!complete) {
        fuzzCheckSame("The start of the failed read's last report", kDocumentName,
                      sink.last.substr(0, sizeof kDocumentName - 1));
        return 0;
    }
    const std::optional<Generation> first = writeAndClose(std::move(database));
    if (!first) return 0;
    const std::optional<Generation> second = writeAndClose(readBack(*first));
    if (!second)
        fuzzCheckSame("The model read back", "a model that can be written", first->written);
    fuzzCheckSame("The models", first->dump, second->dump);
    const std::unique_ptr<ScratchDatabase> third = readBack(*second);
    fuzzCheckSame("The models read back twice", second->dump, fuzzDumpDatabase(third->get()));
    // Every relation's ties are found whatever its link names, and go with it.
    fuzzCheckSame("The relations' lookups and deletions", "",
                  urdal::test::relationLookupFaults(third->get(), size));
    return 0;
}
