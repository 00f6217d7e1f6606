#pragma once

#include "base/message_sink.h"

#include <string>
#include <vector>

namespace urdal::test {

// Installed for the span of a test: collects the errors and the warnings that
// the code reports.
class CapturingSink : public VwMessageSink {
  public:
    CapturingSink() : previous_(VwSetMessageSink(this)) {}
    ~CapturingSink() override { VwSetMessageSink(previous_); }
    CapturingSink(const CapturingSink&) = delete;
    CapturingSink& operator=(const CapturingSink&) = delete;

    void info(const std::string&, int) override {}
    void warning(const std::string& message, int) override { warnings.push_back(message); }
    void error(const std::string& message, int) override { errors.push_back(message); }
    bool ask(const std::wstring&, int, const char*, int) override { return false; }
    bool ask(const std::wstring&, int) override { return false; }
    bool ask(const std::string&, int) override { return false; }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;

  private:
    VwMessageSink* previous_;
};

}  // namespace urdal::test
