#pragma once

#include "base/output_stream.h"

#include <sstream>
#include <string>

namespace urdal::test {

// Sends the three default streams (one object: vwerr and vwlog are vwout's
// twins on standard output) into a string, active, while it lives.
class LogCapture {
  public:
    LogCapture() {
        VwIoTerminate();
        for (VwOstream* stream : {&vwout(), &vwerr(), &vwlog()}) {
            stream->setStream(&captured_);
            stream->activate();
        }
    }
    ~LogCapture() { VwIoTerminate(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const { return captured_.str(); }
    void clear() { captured_.str({}); }

  private:
    std::ostringstream captured_;
};

}  // namespace urdal::test
