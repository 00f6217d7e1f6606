// Criteria are typed by users and read from view and type files.
#include "filemanager/entry_property.h"
#include "filemanager/entry_repository.h"
#include "filemanager/filter.h"
#include "filemanager/filter_comparison.h"
#include "filemanager/filter_parser.h"
#include "filemanager/type_manager.h"
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A few files on disk, their entries, types and user properties, made once for the whole run.
struct Fixture {
    Fixture() {
        char pattern[] = "/tmp/urdal-filter-fuzz-XXXXXX";
        const std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
        const char* const files[][2] = {
            {"readme.txt", "Hello World\nsecond line\n"}, {"photo.jpg", "abc"}, {"Report", ""}};
        for (const auto& [name, content] : files) {
            std::ofstream(dir + "/" + name) << content;
            entries.push_back(repository.createEntry(name, dir, false));
            entries.back()->refresh();
        }
        const std::string typesFile = dir + "/type.ini";
        std::ofstream(typesFile) << "image \"$Ext = jpg or $Ext = png\"\n"
                                    "image.jpeg \"$Ext = jpg\"\n"
                                    "text \"$Name like *.txt\"\n";
        types.reset(typesFile);
        properties.getProperties("readme.txt", true)->set("status", "Draft");
        properties.getProperties("Report", true)->set("tag", typesFile);
        KyxSetUserPropertyRegistry(&properties);
    }

    KyxEntryRepository repository{"fuzz"};
    KyxTypeManager types;
    KyxEntryProperty properties;
    std::vector<KyxEntry*> entries;
};

// The filter written and read back: the same text, the same result for every
// entry, and so for the copies of its tree.
void checkRoundTrip(const KyxFilter& filter, const std::vector<KyxEntry*>& entries) {
    const std::string written = filter.toString();
    const KyxFilter again(written);
    fuzzCheckSame("The texts written", written, again.toString());
    const KyxCriterionPtr copy = KyxFilterparse(written)->clone();
    for (const KyxEntry* entry : entries) {
        const bool holds = filter.evaluate(*entry);
        if (again.evaluate(*entry) != holds || copy->evaluate(*entry) != holds) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const KyxFilter filter(text);
    const KyxTypeNode type("fuzz", text);
    for (const KyxEntry* entry : fixture.entries) type.matches(*entry);
    if (filter.getCriterion() != nullptr) checkRoundTrip(filter, fixture.entries);
    return 0;
}
