// The file manager's own files are read back from disk, where anything may
// have changed them: entry repositories (text and record files), path maps
// and entry properties. The first byte picks the reader; the repository's two
// files are split at the first zero byte. What was read is written again and
// must read back the same.
#include "filemanager/entry_property.h"
#include "filemanager/entry_repository.h"
#include "filemanager/path_map.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A folder of its own, on a memory file system when there is one: the
// writers flush their files to disk.
void enterScratchFolder() {
    static const bool entered = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/fm-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        std::filesystem::current_path(pattern);
        std::filesystem::create_directory("conf");
        // The path map reports bad lines on standard output as well.
        std::cout.rdbuf(nullptr);
        return true;
    }();
    (void)entered;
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
    writeFile("r.txt", text);
    writeFile("r.data", records);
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
    writeFile("conf/m.fpm", content);
    const KyxPathMap map("m");
    map.save();
    const KyxPathMap again("m");
    if (pairsOf(again) != pairsOf(map)) std::abort();
}

void readProperties(const std::string& content) {
    writeFile("p.prp", content);
    KyxEntryProperty registry;
    registry.load("p");
    registry.save("p");
    const std::string saved = readFile("p.prp");
    KyxEntryProperty again;
    again.load("p");
    again.save("p");
    if (readFile("p.prp") != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    enterScratchFolder();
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
