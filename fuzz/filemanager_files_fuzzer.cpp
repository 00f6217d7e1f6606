// The file manager's own files are read back from disk, where anything may
// have changed them: entry repositories (text and record files), path maps
// and entry properties. The first byte picks the reader; the repository's two
// files are split at the first zero byte. What was read is written again and
// must read back the same.
#include "filemanager/entry_property.h"
#include "filemanager/entry_repository.h"
#include "filemanager/path_map.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Made once inside the scratch folder: the path maps live under "conf", and
// report bad lines on standard output as well.
void prepareScratchFolder() {
    static const bool prepared = [] {
        std::filesystem::create_directory("conf");
        std::cout.rdbuf(nullptr);
        return true;
    }();
    static_cast<void>(prepared);
}

std::vector<std::string> slotTexts(KyxEntryRepository& repository) {
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < repository.getEnd(); ++i) {
        const KyxEntry* entry = repository.getSlot(i);
        texts.push_back(entry->getFullName());
        for (int id = 1; id <= 13; ++id) texts.push_back(entry->getProperty(id));
        texts.push_back(entry->getDirectory().toString());
    }
    repository.restoreDirectories([&](std::uint32_t pathId, bool recursive) {
        texts.push_back(repository.getString(pathId) + (recursive ? "+" : "-"));
        repository.attachEntries(pathId,
                                 [&](KyxEntry* entry) { texts.push_back(entry->getName()); });
    });
    return texts;
}

void readRepository(const std::string& text, const std::string& records) {
    static KyxEntryRepository repository("r");
    fuzzWriteFile("r.txt", text);
    fuzzWriteFile("r.data", records);
    repository.load();
    const std::vector<std::string> first = slotTexts(repository);
    if (!repository.save()) std::abort();
    repository.load();
    if (slotTexts(repository) != first) std::abort();
    repository.createEntry("new", "/dir", true);
}

std::string pairsOf(const KyxPathMap& map) {
    std::ostringstream text;
    map.dump(text);
    return text.str();
}

void readPathMap(const std::string& content) {
    fuzzWriteFile("conf/m.fpm", content);
    const KyxPathMap map("m");
    map.save();
    const KyxPathMap again("m");
    if (pairsOf(again) != pairsOf(map)) std::abort();
}

void readProperties(const std::string& content) {
    fuzzWriteFile("p.prp", content);
    KyxEntryProperty registry;
    registry.load("p");
    registry.save("p");
    const std::string saved = fuzzReadFile("p.prp");
    KyxEntryProperty again;
    again.load("p");
    again.save("p");
    if (fuzzReadFile("p.prp") != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const FuzzScratchFolder folder("filemanager_files_fuzzer");
    prepareScratchFolder();
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            const size_t split = content.find('\0');
            readRepository(content.substr(0, split),
                           split == std::string::npos ? "" : content.substr(split + 1));
            break;
        }
        case 1:
            readPathMap(content);
            break;
        default:
            readProperties(content);
            break;
    }
    return 0;
}
