// The launcher reads a commands file that users edit, and the output of the
// programs it starts. The first byte picks the reader. A commands file gives
// commands whose names are words; a program's output (after the results text,
// split at the first zero byte) sets every variable, and nothing else.
#include "filemanager/launcher.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void readCommands(const std::string& content) {
    const FuzzScratchFolder folder("launcher_fuzzer");
    fuzzWriteFile("app.ini", content);
    KyxLauncher launcher("app.ini");
    for (const auto& [name, command] : launcher.getAllCommands()) {
        if (name.empty() || name.find_first_of(" \t\n") != std::string::npos) std::abort();
        if (command.getName() != name) std::abort();
    }
}

void readResults(const std::string& input) {
    const std::size_t split = input.find('\0');
    const std::string results = input.substr(0, split);
    const std::string output = split == std::string::npos ? "" : input.substr(split + 1);
    KyxLaunchArguments arguments{{"entry", "e"}};
    KyxReadLaunchResults(results, output, arguments);
    for (std::size_t dollar = results.find('$'); dollar != std::string::npos;
         dollar = results.find('$', dollar + 1)) {
        const std::size_t end = results.find_first_of(" \t", dollar + 1);
        const std::string name =
            results.substr(dollar + 1, end == std::string::npos ? end : end - dollar - 1);
        if (arguments.count(name) == 0) std::abort();
        if (end == std::string::npos) break;
        dollar = end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        readCommands(text);
    } else {
        readResults(text);
    }
    return 0;
}
