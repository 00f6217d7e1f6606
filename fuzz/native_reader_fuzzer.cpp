// Native database files come from anywhere, in every version the readers know:
// read by the load dispatcher alone, and by the repository, which reads the GIS
// part, the property definitions and the workspace in the same parse.
#include "base/xml_parse.h"
#include "fuzz/fuzz_support.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/storage/database_load_dispatcher.h"
#include "timeline/storage/repository.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

const std::string& documentPath() {
    static const std::string path = fuzzScratchPath("native_reader_fuzzer", "udx");
    return path;
}

// Follows what the file made of each object: names through links, parents,
// references and their targets, so that a dangling pointer or an endless
// walk over a cycle shows.
void walk(ZuvDatabaseInstance& database, ZuvObject& object) {
    object.getName(0);
    object.getRoot();
    object.getLinkedObject();
    for (const ZuvReference& reference : database.getReferences(object.getLocalOId())) {
        reference.getObject();
        reference.getRelation();
    }
    database.collectReferences(object.getLocalOId(), 0, false, true);
}

void walkAll(ZuvDatabaseInstance& database) {
    for (const auto& [lid, event] : database.getEvents()) walk(database, *event);
    for (const auto& [lid, location] : database.getLocationDatabase().getLocations()) {
        walk(database, *location);
    }
    for (const auto& [type, folder] : database.getFolders()) {
        for (const auto& [lid, object] : folder.getObjects()) walk(database, *object);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentSink sink;
    VwSetMessageSink(&sink);
    {
        std::ofstream file(documentPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("fuzz");
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    ZuvDatabaseReadHandlerFactory factory;
    VwXmlParseFile(documentPath(), &database, factory, nullptr, true);
    walkAll(database);
    database.setPath(documentPath());
    ZuvRepository::getInstance()->read(database, nullptr);
    walkAll(database);
    group.removeDatabase(dbid, false);
    return 0;
}
