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

    // What the streams received, the calling thread's unfinished line included.
    std::string text() const {
        flushThisThread();
        return captured_.str();
    }
    void clear() {
        flushThisThread();
        captured_.str({});
    }

  private:
    // A stream keeps a thread's text until the thread ends its line or flushes.
    static void flushThisThread() {
        for (VwOstream* stream : {&vwout(), &vwerr(), &vwlog()}) *stream << vwflush;
    }

    std::ostringstream captured_;
};

}  // namespace urdal::test
