/*
 * Implements the gated log streams and their process-wide set-up. Each VwOstream gathers a
 * thread's text in its pending_ map under the single outputLock, and vwendl or vwflush moves that
 * text whole to the VwOstreamTarget, which may rotate a circular file after each ended line. The
 * three global streams live in a never-destroyed IoModule. vwout, vwerr and vwlog read its atomic
 * pointers and, when none is published, take the guard and run setUp with defaults. VwIoInit runs
 * setUp with the caller's options, and VwIoTerminate unpublishes the streams, deletes them, then
 * closes the files the module owns.
 */
#include "base/output_stream.h"

#include "base/text_transcoding.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

namespace {

// Pairs a level's printed name with its value for VwLevelFromName.
struct LevelName {
    const char* name;
    VwLevel level;
};

// Scanned in order with an exact comparison, so "error" or "Debug" find nothing and fall back to
// VwLevelSilent.
constexpr LevelName kLevelNames[] = {
    {"SILENT", VwLevelSilent},       {"ERROR", VwLevelError},
    {"WARNING", VwLevelWarning},     {"APP0", VwLevelApp0},
    {"APP1", VwLevelApp1},           {"INTERNAL0", VwLevelInternal0},
    {"INTERNAL1", VwLevelInternal1}, {"INTERNAL2", VwLevelInternal2},
    {"INTERNAL3", VwLevelInternal3}, {"DEBUG", VwLevelDebug},
};

// One lock for every stream: two streams may share a target (vwout and vwlog
// on standard output, or one file given to both), and a line goes out whole.
// Never destroyed: code that runs during static destruction may still log.
std::mutex& outputLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// A null target falls back to std::cout, so the destructor, writePending and getStream never write
// through a null pointer.
std::ostream& orStandardOutput(std::ostream* stream) { return stream ? *stream : std::cout; }

// The three streams of one set-up; `err` may be `out` itself.
struct IoStreams {
    VwOstream* out = nullptr;
    VwOstream* err = nullptr;
    VwOstream* log = nullptr;
};

// The process-wide set-up of the three streams. Any thread may log at any
// time, so the streams are published only once they are fully set up, and
// setting up or tearing down is one thread's at a time.
struct IoModule {
    std::mutex guard;
    std::atomic<VwOstream*> out{nullptr};
    std::atomic<VwOstream*> err{nullptr};
    std::atomic<VwOstream*> log{nullptr};
    bool initialized = false;  // under the guard
    // Read and written without the guard; one flag serves every category.
    std::atomic<bool> traced{false};
    // Owns every log file opened by setUp. The streams keep only raw pointers to these files, so
    // the files may be dropped only after the streams that use them are deleted.
    std::vector<std::unique_ptr<std::ofstream>> files;  // under the guard
};

// Never destroyed: code that runs during static destruction may still log.
IoModule& ioModule() {
    static IoModule* module = new IoModule;
    return *module;
}

// A file that fails to open is still kept and returned; std::ofstream's failed state then drops
// every write to it.
std::ofstream* openLogFile(IoModule& module, const std::string& name) {
    module.files.push_back(std::make_unique<std::ofstream>(name, std::ios::out | std::ios::trunc));
    return module.files.back().get();
}

// setThreshold re-runs update: with the default level VwLevelApp0 (10), 100 >= 10, so the stream
// stays active.
void raiseToDebug(VwOstream& stream) {
    stream.activate();
    stream.setThreshold(VwLevelDebug);
}

void raiseAllToDebug(const IoStreams& streams) {
    for (VwOstream* stream : {streams.out, streams.err, streams.log}) raiseToDebug(*stream);
}

// Writes to an err stream that is still inactive unless debug raised it, and that still has the
// default std::cout target, so these reports appear only in debug set-ups.
void reportIncompatibleOptions(VwOstream& err, bool use_std_stream, bool vwerr_is_vwout,
                               const std::string& vwout_file, const std::string& vwerr_file) {
    if (use_std_stream && (!vwout_file.empty() || !vwerr_file.empty())) {
        VwFileLine(err, __FILE__, __LINE__)
            << "use_std_stream and vwout_file/vwerr_file are incompatible." << vwendl;
    }
    if (vwerr_is_vwout && !vwerr_file.empty()) {
        VwFileLine(err, __FILE__, __LINE__)
            << "vwerr_is_vwout and vwerr_file are incompatible." << vwendl;
    }
}

// err's own stream is deleted and err becomes the same object as out; VwIoTerminate must then
// delete that object only once.
void shareErrorWithOutput(IoStreams& streams) {
    delete streams.err;
    streams.err = streams.out;
}

void placeOnStandardStreams(IoStreams& streams, bool vwerr_is_vwout) {
    streams.out->setStream(&std::cout);
    if (vwerr_is_vwout) {
        shareErrorWithOutput(streams);
    } else {
        streams.err->setStream(&std::cerr);
    }
}

std::string orDefault(const std::string& name, const char* defaultName) {
    return name.empty() ? defaultName : name;
}

// Each file is opened with truncation, so a set-up on files starts with empty logs. On the
// standard-stream path vwlog is never placed and keeps the default std::cout target.
void placeOnFiles(IoModule& module, IoStreams& streams, bool vwerr_is_vwout,
                  const std::string& vwout_file, const std::string& vwerr_file,
                  const std::string& vwlog_file) {
    streams.out->setStream(openLogFile(module, orDefault(vwout_file, "vwout.log")));
    if (vwerr_is_vwout) {
        shareErrorWithOutput(streams);
    } else {
        streams.err->setStream(openLogFile(module, orDefault(vwerr_file, "vwerr.log")));
    }
    streams.log->setStream(openLogFile(module, orDefault(vwlog_file, "vwlog.log")));
}

// The set-up of VwIoInit on a module not yet set up; the guard is held.
void setUp(IoModule& module, bool use_std_stream, bool vwerr_is_vwout,
           const std::string& vwout_file, const std::string& vwerr_file,
           const std::string& vwlog_file, bool debug) {
    // Fresh streams are inactive, with level and threshold VwLevelApp0 and target std::cout.
    IoStreams streams{new VwOstream, new VwOstream, new VwOstream};
    // Raised before the incompatibility report, so that the report is written in debug set-ups.
    if (debug) raiseAllToDebug(streams);
    reportIncompatibleOptions(*streams.err, use_std_stream, vwerr_is_vwout, vwout_file, vwerr_file);
    if (use_std_stream) {
        placeOnStandardStreams(streams, vwerr_is_vwout);
    } else {
        placeOnFiles(module, streams, vwerr_is_vwout, vwout_file, vwerr_file, vwlog_file);
    }
    // Raised again because err may now be out itself and every stream has its final target;
    // activate reads the target.
    if (debug) raiseAllToDebug(streams);
    // Written only if out is active, which without debug it is not.
    VwFileLine(*streams.out, __FILE__, __LINE__) << " VWIO initialized." << vwendl;
    // Each pointer is published with a release store after every set-up step, so a reader that
    // acquires it sees a fully set-up stream. initialized is set last and is read only under the
    // guard.
    module.log.store(streams.log, std::memory_order_release);
    module.out.store(streams.out, std::memory_order_release);
    module.err.store(streams.err, std::memory_order_release);
    module.initialized = true;
}

// The stream, set up with the defaults when the streams are not set up.
VwOstream& streamOrDefault(std::atomic<VwOstream*> IoModule::*which) {
    IoModule& module = ioModule();
    // Fast path: no lock once the streams are published.
    if (VwOstream* stream = (module.*which).load(std::memory_order_acquire)) {
        return *stream;
    }
    // Slow path: a racing VwIoInit or another first caller may have set the streams up meanwhile,
    // so initialized is checked again under the guard.
    std::lock_guard<std::mutex> lock(module.guard);
    // Defaults: standard streams, err shared with out, no debug, so the three streams stay
    // inactive.
    if (!module.initialized) setUp(module, true, true, "", "", "", false);
    // A relaxed load suffices, because the store happened under this same guard.
    return *(module.*which).load(std::memory_order_relaxed);
}

}  // namespace

int VwLevelFromName(const std::string& name) {
    for (const LevelName& entry : kLevelNames) {
        if (name == entry.name) return entry.level;
    }
    return VwLevelSilent;
}

VwOstreamTarget::VwOstreamTarget() : stream_(&std::cout) {}

VwOstreamTarget::~VwOstreamTarget() = default;

void VwOstreamTarget::setCircular(int maxLineCount, const std::string& fileName) {
    fileName_ = fileName;
    circular_ = true;
    maxLineCount_ = maxLineCount;
    reopenCircularFile();
}

void VwOstreamTarget::countLine() {
    // unsetCircular only stops this counting; the target keeps writing to the last circular file.
    if (!circular_) return;
    // With a maximum of 3, the first two ended lines leave the count at 1 and 2. The third reaches
    // 3, rotates the file and resets the count to 0, so each file holds three lines.
    if (++lineCount_ < maxLineCount_) return;
    reopenCircularFile();
    lineCount_ = 0;
}

void VwOstreamTarget::reopenCircularFile() {
    // Closing first flushes the file before it is moved aside. stream_ points at nothing until the
    // new file is set, which is why callers hold the output lock.
    circularFile_.reset();
    // A failed move is of no consequence: the new file empties the old one.
    std::rename(fileName_.c_str(), (fileName_ + ".old").c_str());
    circularFile_ = std::make_unique<std::ofstream>(fileName_, std::ios::out | std::ios::trunc);
    stream_ = circularFile_.get();
}

VwOstream::~VwOstream() {
    std::lock_guard lock(outputLock());
    std::ostream* target = target_.getStream();
    // Each thread's leftover text is written without a line end added.
    for (const auto& [thread, text] : pending_) {
        if (text.view().empty()) continue;
        orStandardOutput(target) << text.view() << std::flush;
    }
}

template <typename T>
VwOstream& VwOstream::put(const T& value) {
    // An inactive stream drops the write without taking the lock.
    if (!active_) return *this;
    std::lock_guard lock(outputLock());
    // operator[] creates the thread's buffer on its first write, and the buffer then lasts as long
    // as the stream.
    pending_[std::this_thread::get_id()] << value;
    return *this;
}

void VwOstream::writePending(bool endLine) {
    std::lock_guard lock(outputLock());
    std::ostream& out = orStandardOutput(target_.getStream());
    // A thread with no buffer yet writes only the line end, if asked, and the flush.
    const auto found = pending_.find(std::this_thread::get_id());
    if (found != pending_.end()) {
        out << found->second.view();
        // The text goes, the thread's format flags stay for its next lines.
        found->second.str({});
    }
    if (endLine) out << '\n';
    out.flush();
    // The line is counted only after it has been flushed to the current file, so a rotation moves
    // a file that already holds it. vwflush passes false and counts nothing.
    if (endLine) target_.countLine();
}

VwOstream& VwOstream::operator<<(const std::string& text) { return put(text); }

// A null C string writes nothing.
VwOstream& VwOstream::operator<<(const char* text) { return text ? put(text) : *this; }

VwOstream& VwOstream::operator<<(const wchar_t* text) {
    // Checked before the conversion, so an inactive stream skips the transcoding.
    if (!active_ || !text) return *this;
    return put(VwWideToLocal(text));
}

VwOstream& VwOstream::operator<<(char character) { return put(character); }
VwOstream& VwOstream::operator<<(const void* pointer) { return put(pointer); }
VwOstream& VwOstream::operator<<(long value) { return put(value); }
VwOstream& VwOstream::operator<<(unsigned long value) { return put(value); }
VwOstream& VwOstream::operator<<(int value) { return put(value); }
VwOstream& VwOstream::operator<<(unsigned int value) { return put(value); }
VwOstream& VwOstream::operator<<(double value) { return put(value); }
VwOstream& VwOstream::operator<<(float value) { return put(value); }

VwOstream& VwOstream::operator<<(Manipulator manipulator) {
    // A manipulator is not called at all while the stream is inactive.
    return active_ ? manipulator(*this) : *this;
}

// Applied to the calling thread's buffer, so std::hex, for example, lasts for that thread's later
// numbers on this stream only.
VwOstream& VwOstream::operator<<(FormatManipulator manipulator) { return put(manipulator); }

VwOstream& VwOstream::write(const char* text, std::streamsize count) {
    if (!active_) return *this;
    std::lock_guard lock(outputLock());
    pending_[std::this_thread::get_id()].write(text, count);
    return *this;
}

void VwOstream::setStream(std::ostream* stream) {
    std::lock_guard lock(outputLock());
    target_.setStream(stream);
}

std::ostream& VwOstream::getStream() const {
    std::lock_guard lock(outputLock());
    return orStandardOutput(target_.getStream());
}

void VwOstream::activate() {
    std::lock_guard lock(outputLock());
    // A stream without a target cannot become active.
    active_ = target_.getStream() != nullptr;
}

void VwOstream::setLevel(int level) {
    level_ = level;
    update();
}

void VwOstream::setThreshold(int threshold) {
    threshold_ = threshold;
    update();
}

void VwOstream::update() {
    // A threshold of VwLevelWarning (2) with level VwLevelApp0 (10) gives 2 < 10, so the stream is
    // inactive; a threshold of VwLevelDebug (100) activates it.
    if (threshold_ < level_) {
        deactivate();
    } else {
        activate();
    }
}

void VwOstream::setCircular(int maxLineCount, const std::string& fileName) {
    // An empty name is reported straight on std::cerr and leaves the target unchanged.
    if (fileName.empty()) {
        std::cerr << "VW(Ostream)::setCircular: Empty passed circular file name." << std::endl;
        return;
    }
    std::lock_guard lock(outputLock());
    target_.setCircular(maxLineCount, fileName);
}

void VwOstream::unsetCircular() {
    std::lock_guard lock(outputLock());
    target_.unsetCircular();
}

VwOstream& operator<<(VwOstream& stream, const bool& value) {
    return stream << (value ? "true" : "false");
}

VwOstream& vwendl(VwOstream& stream) {
    // An inactive stream keeps any gathered text for a later line end.
    if (stream.isActive()) stream.writePending(true);
    return stream;
}

VwOstream& vwflush(VwOstream& stream) {
    if (stream.isActive()) stream.writePending(false);
    return stream;
}

VwOstream& vwerrprefix(VwOstream& stream) { return stream << "ERROR: "; }

VwOstream& VwFileLine(VwOstream& stream, const char* file, int line) {
    // For example, "[base/path.cpp,42] ", with the file text exactly as given.
    return stream << "[" << file << "," << line << "] ";
}

VwOstream& vwout() { return streamOrDefault(&IoModule::out); }

VwOstream& vwerr() { return streamOrDefault(&IoModule::err); }

VwOstream& vwlog() { return streamOrDefault(&IoModule::log); }

void VwIoInit(bool use_std_stream, bool vwerr_is_vwout, const std::string& vwout_file,
              const std::string& vwerr_file, const std::string& vwlog_file, bool debug) {
    IoModule& module = ioModule();
    std::lock_guard<std::mutex> lock(module.guard);
    // initialized being true means the pointers are published, so vwout() takes its lock-free path
    // here and never waits on the guard this function already holds.
    if (module.initialized) {
        VwFileLine(vwout(), __FILE__, __LINE__) << " VWIO already initialized." << vwendl;
        return;
    }
    setUp(module, use_std_stream, vwerr_is_vwout, vwout_file, vwerr_file, vwlog_file, debug);
}

void VwIoTerminate() {
    IoModule& module = ioModule();
    std::lock_guard<std::mutex> lock(module.guard);
    if (!module.initialized) return;
    // The pointers are cleared first, so later callers take the slow path and wait on the guard;
    // once it is released they set up the defaults again.
    VwOstream* out = module.out.exchange(nullptr);
    VwOstream* err = module.err.exchange(nullptr);
    delete module.log.exchange(nullptr);
    // When err is out, the shared stream is deleted only once.
    if (err != out) delete err;
    delete out;
    // The files are closed after the streams, because the stream destructors write leftover text
    // into them.
    module.files.clear();
    module.initialized = false;
}

void VwIoActivate(bool active) {
    // vwerr() may be the same stream as vwout(); toggling one stream twice gives the same result.
    for (VwOstream* stream : {&vwout(), &vwerr(), &vwlog()}) {
        if (active) {
            stream->activate();
        } else {
            stream->deactivate();
        }
    }
}

void VwIoSetTraced(bool traced) { ioModule().traced = traced; }

bool VwIoIsTraced(const std::string&) { return ioModule().traced; }
