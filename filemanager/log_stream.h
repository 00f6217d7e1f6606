#pragma once

#include <mutex>
#include <ostream>
#include <string>

// The core's plain log stream: standard output until it is redirected to a
// file. A writer holds the stream's lock from its creation to the end of the
// statement that made it, so lines written from several threads never mix:
//     KyxLog() << "Updating the pool of physical directories." << std::endl;
class KyxLogWriter {
  public:
    KyxLogWriter();
    KyxLogWriter(const KyxLogWriter&) = delete;
    KyxLogWriter& operator=(const KyxLogWriter&) = delete;

    template <typename T>
    KyxLogWriter& operator<<(const T& value) {
        stream_ << value;
        return *this;
    }
    KyxLogWriter& operator<<(std::ostream& (*manipulator)(std::ostream&));

  private:
    std::unique_lock<std::recursive_mutex> lock_;
    std::ostream& stream_;
};

KyxLogWriter KyxLog();

// Restores standard output, then writes to a new file of that name (an
// existing one is truncated). A file that cannot be created swallows the lines.
void KyxRedirectLog(const std::string& fileName);
// Closes the file and returns to standard output; nothing when not redirected.
void KyxRestoreLog();
