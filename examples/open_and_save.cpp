// Opens a timeline database, a GEDCOM file (extension "ged") or a native
// file, lists its persons with their events, writes the first person's
// surname in capitals, saves the database natively into OUTPUT/NAME.udx and
// exports it as GEDCOM into OUTPUT/NAME.ged. FILE and OUTPUT are paths or
// file:// URLs of this machine. Neither output may be FILE itself: the
// export carries less than a GEDCOM file holds, and written over its input
// it would lose the rest.
//
//   open_and_save FILE OUTPUT
#include "examples/path_argument.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/repository.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

int language() { return ZuvApplication::getInstance(0)->getCurrentLanguage(); }

std::string nameOf(const ZuvObject& object) { return VwWideToLocal(object.getName(language())); }

// An event read from GEDCOM may have no name of its own; its sub-class
// ("birth", "death") says what it is.
std::string eventLabel(const ZuvObject& event) {
    const std::string name = nameOf(event);
    return name.empty() ? event.getProperties().getText("sub-class") : name;
}

// The person's name and the events it holds, on one line.
void printPerson(const ZuvObject& person) {
    std::printf("%s:", nameOf(person).c_str());
    const char* separator = " ";
    for (const ZuvReference& reference : ZuvGetDatabaseGroup().getReferences(person.getOId())) {
        if (reference.getKind() != ZUV_REF_EVENT || !reference.isAggregation()) continue;
        const ZuvObject* event = reference.getObject();
        if (event == nullptr) continue;
        std::printf("%s%s", separator, eventLabel(*event).c_str());
        if (std::as_const(*event).getWhen().isValid()) {
            std::printf(" %s", std::as_const(*event).getWhen().toString().c_str());
        }
        separator = ", ";
    }
    std::printf("\n");
}

// GEDCOM names hold the surname between slashes: "Marie /Durand/". The
// base library raises every letter that has a capital ("Hansdöttir" to
// "HANSDÖTTIR"), where the C library's would raise only ASCII letters.
void capitaliseSurname(ZuvObject& person) {
    std::wstring name = person.getName(language());
    const std::size_t first = name.find(L'/');
    const std::size_t last = name.rfind(L'/');
    if (first == std::wstring::npos || first == last) return;
    name.replace(first, last - first, VwToUpper(name.substr(first, last - first)));
    person.setName(language(), name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE OUTPUT\n", argv[0]);
        return 2;
    }
    const PathArgument input(argv[1]);
    const fs::path& file = input.path();
    const PathArgument output(argv[2]);
    if (!input.isLocal("read") || !output.makeFolder()) return 1;
    const std::string native = (output.path() / file.stem()).string() + ".udx";
    const std::string gedcom = (output.path() / file.stem()).string() + ".ged";
    if (!input.isNot(native) || !input.isNot(gedcom)) return 1;

    // A database is added to the group under a name, given the path of its
    // file, then read by the repository, which chooses the format by the
    // file's extension. Failures are reported on standard error.
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase(file.string());
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    database.setPath(file.string());
    if (!ZuvRepository::getInstance()->read(database, nullptr)) return 1;

    // Persons are kept in the folder of their object type, ZUV_TYPE_PERSON
    // (ZUV_PERSON is the kind of their identifiers, not a folder), by local id.
    const ZuvObjectTable& persons = database.getFolder(ZUV_TYPE_PERSON).getObjects();
    std::printf("persons in %s: %zu\n", file.c_str(), persons.size());
    for (const auto& [lid, person] : persons) printPerson(*person);
    if (persons.size() == 0) return 0;

    ZuvObject& first = *persons.begin()->second;
    const std::string before = nameOf(first);
    capitaliseSurname(first);
    database.setModified();
    std::printf("renamed %s to %s\n", before.c_str(), nameOf(first).c_str());

    // Both write a new file and rename it over the old one only when every
    // write succeeded.
    if (!ZuvRepository::getInstance()->write(database, "UDX", false, native)) return 1;
    std::printf("saved natively: %s\n", native.c_str());
    if (!ZuvExportGedcom(database, gedcom)) return 1;
    std::printf("exported as GEDCOM: %s\n", gedcom.c_str());
    return 0;
}
