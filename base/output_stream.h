#pragma once

#include <atomic>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>

// Message levels and thresholds: a stream writes while its message level is at
// most its threshold.
enum VwLevel : int {
    VwLevelSilent = 0,
    VwLevelError = 1,
    VwLevelWarning = 2,
    VwLevelApp0 = 10,
    VwLevelApp1 = 11,
    VwLevelInternal0 = 20,
    VwLevelInternal1 = 21,
    VwLevelInternal2 = 22,
    VwLevelInternal3 = 23,
    VwLevelDebug = 100,
};

// The level of an exact, case-sensitive level name ("ERROR", "APP0", "DEBUG"...);
// any other text is VwLevelSilent.
int VwLevelFromName(const std::string& name);

// Where a VwOstream writes: a standard stream, or a circular file that is moved
// aside to "<name>.old" once it holds its maximum number of lines.
class VwOstreamTarget {
  public:
    VwOstreamTarget();
    ~VwOstreamTarget();
    VwOstreamTarget(const VwOstreamTarget&) = delete;
    VwOstreamTarget& operator=(const VwOstreamTarget&) = delete;

    std::ostream* getStream() const { return stream_; }
    void setStream(std::ostream* stream) { stream_ = stream; }

    // Starts writing to a fresh file of that name, the previous one moved aside.
    void setCircular(int maxLineCount, const std::string& fileName);
    void unsetCircular() { circular_ = false; }

    // Counts one ended line; a circular file that reached its maximum is rotated.
    void countLine();

  private:
    void reopenCircularFile();

    std::ostream* stream_;
    std::unique_ptr<std::ofstream> circularFile_;
    std::string fileName_;
    bool circular_ = false;
    int lineCount_ = 0;
    int maxLineCount_ = 10000;
};

// A gated output stream: every write is skipped while the stream is inactive.
// Any thread may write: what a thread writes is gathered until it ends the
// line (or flushes), and the line goes to the target whole, under a lock that
// all streams share, so that lines from several threads never mix.
class VwOstream {
  public:
    using Manipulator = VwOstream& (*)(VwOstream&);
    using FormatManipulator = std::ios_base& (*)(std::ios_base&);

    VwOstream() = default;
    // Writes what any thread left without a line end, so that nothing written
    // is lost: a target given by the caller must outlive the stream.
    ~VwOstream();
    VwOstream(const VwOstream&) = delete;
    VwOstream& operator=(const VwOstream&) = delete;

    VwOstream& operator<<(const std::string& text);
    VwOstream& operator<<(const char* text);
    // Wide text is written as local (UTF-8) text: a standard stream takes one kind only.
    VwOstream& operator<<(const wchar_t* text);
    VwOstream& operator<<(char character);
    VwOstream& operator<<(const void* pointer);
    VwOstream& operator<<(long value);
    VwOstream& operator<<(unsigned long value);
    VwOstream& operator<<(int value);
    VwOstream& operator<<(unsigned int value);
    VwOstream& operator<<(double value);
    VwOstream& operator<<(float value);
    VwOstream& operator<<(Manipulator manipulator);
    VwOstream& operator<<(FormatManipulator manipulator);
    VwOstream& write(const char* text, std::streamsize count);

    // A null stream leaves the target without one: the stream then stays inactive.
    void setStream(std::ostream* stream);
    // Writing to it directly bypasses the lock and the gathered lines.
    std::ostream& getStream() const;

    void activate();
    void deactivate() { active_ = false; }
    bool isActive() const { return active_; }
    void setLevel(int level);
    int getLevel() const { return level_; }
    void setThreshold(int threshold);
    int getThreshold() const { return threshold_; }
    // Inactive when the threshold is below the message level, else as activate().
    void update();

    void setCircular(int maxLineCount, const std::string& fileName);
    void unsetCircular();

  private:
    friend VwOstream& vwendl(VwOstream& stream);
    friend VwOstream& vwflush(VwOstream& stream);

    template <typename T>
    VwOstream& put(const T& value);
    // Writes the calling thread's gathered text, with a line end when asked, and
    // flushes the target.
    void writePending(bool endLine);

    std::atomic<bool> active_{false};
    std::atomic<int> level_{VwLevelApp0};
    std::atomic<int> threshold_{VwLevelApp0};
    // Both under the shared output lock.
    VwOstreamTarget target_;
    std::unordered_map<std::thread::id, std::ostringstream> pending_;
};

VwOstream& operator<<(VwOstream& stream, const bool& value);

// Ends the line, flushes, and counts the line for a circular file.
VwOstream& vwendl(VwOstream& stream);
VwOstream& vwflush(VwOstream& stream);
// Writes "ERROR: ".
VwOstream& vwerrprefix(VwOstream& stream);

// The source-position prefix of a log line: "[" file "," line "] ".
VwOstream& VwFileLine(VwOstream& stream, const char* file, int line);

// The three process-wide streams. Unless VwIoInit ran, the first call sets them
// up on standard output (vwerr being vwout), inactive.
VwOstream& vwout();
VwOstream& vwerr();
VwOstream& vwlog();

// Sets the streams up once, on the standard streams or on files ("vwout.log",
// "vwerr.log", "vwlog.log" for empty names); debug makes all three active with
// threshold VwLevelDebug.
void VwIoInit(bool use_std_stream, bool vwerr_is_vwout, const std::string& vwout_file,
              const std::string& vwerr_file, const std::string& vwlog_file, bool debug);
// Closes the files and deletes the streams; the next use sets them up again.
void VwIoTerminate();
// Activates or deactivates the three streams, setting them up when needed.
void VwIoActivate(bool active);

// One switch for detailed tracing; the category is not consulted.
void VwIoSetTraced(bool traced);
bool VwIoIsTraced(const std::string& category);
