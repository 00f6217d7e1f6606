#include "base/message_sink.h"

#include "base/text_transcoding.h"

#include <atomic>
#include <iostream>

namespace {

VwConsoleMessageSink defaultSink;
// Null until a sink is asked for or installed; any thread may do either.
std::atomic<VwMessageSink*> currentSink{nullptr};

// One write a line, so that lines from several threads never mix.
void writeLine(std::ostream& stream, const std::string& line) {
    stream << line + '\n' << std::flush;
}

// Only a lower-case "y" is yes; end of input is no.
bool readYes() {
    char answer = 0;
    if (!(std::cin >> answer)) return false;
    return answer == 'y';
}

void prompt() { std::cerr << "(y/n): " << std::flush; }

}  // namespace

void VwConsoleMessageSink::info(const std::string& message, int) { writeLine(std::cout, message); }

void VwConsoleMessageSink::warning(const std::string& message, int) {
    writeLine(std::cerr, message);
}

void VwConsoleMessageSink::error(const std::string& message, int code) { warning(message, code); }

bool VwConsoleMessageSink::ask(const std::wstring& question, int, const char*, int) {
    // Standard error stays a narrow stream: a wide write would be lost on it.
    writeLine(std::cerr, VwWideToLocal(question));
    prompt();
    return readYes();
}

bool VwConsoleMessageSink::ask(const std::wstring& question, int code) {
    const char none = 0;
    return ask(question, 0, &none, code);
}

bool VwConsoleMessageSink::ask(const std::string& question, int) {
    writeLine(std::cerr, question);
    prompt();
    return readYes();
}

VwMessageSink* VwGetMessageSink() {
    VwMessageSink* sink = currentSink.load();
    if (sink == nullptr && currentSink.compare_exchange_strong(sink, &defaultSink)) {
        return &defaultSink;
    }
    return sink;
}

VwMessageSink* VwSetMessageSink(VwMessageSink* sink) { return currentSink.exchange(sink); }
