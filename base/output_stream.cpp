#include "base/output_stream.h"

#include "base/text_transcoding.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

struct LevelName {
    const char* name;
    VwLevel level;
};

constexpr LevelName kLevelNames[] = {
    {"SILENT", VwLevelSilent},       {"ERROR", VwLevelError},
    {"WARNING", VwLevelWarning},     {"APP0", VwLevelApp0},
    {"APP1", VwLevelApp1},           {"INTERNAL0", VwLevelInternal0},
    {"INTERNAL1", VwLevelInternal1}, {"INTERNAL2", VwLevelInternal2},
    {"INTERNAL3", VwLevelInternal3}, {"DEBUG", VwLevelDebug},
};

// The process-wide set-up of the three streams.
struct IoModule {
    VwOstream* out = nullptr;
    VwOstream* err = nullptr;  // may be `out` itself
    VwOstream* log = nullptr;
    bool initialized = false;
    bool traced = false;
    std::vector<std::unique_ptr<std::ofstream>> files;
};

// Never destroyed: code that runs during static destruction may still log.
IoModule& ioModule() {
    static IoModule* module = new IoModule;
    return *module;
}

std::ofstream* openLogFile(const std::string& name) {
    IoModule& module = ioModule();
    module.files.push_back(std::make_unique<std::ofstream>(name, std::ios::out | std::ios::trunc));
    return module.files.back().get();
}

void raiseToDebug(VwOstream& stream) {
    stream.activate();
    stream.setThreshold(VwLevelDebug);
}

void raiseAllToDebug(IoModule& module) {
    for (VwOstream* stream : {module.out, module.err, module.log}) raiseToDebug(*stream);
}

void reportIncompatibleOptions(bool use_std_stream, bool vwerr_is_vwout,
                               const std::string& vwout_file, const std::string& vwerr_file) {
    if (use_std_stream && (!vwout_file.empty() || !vwerr_file.empty())) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "use_std_stream and vwout_file/vwerr_file are incompatible." << vwendl;
    }
    if (vwerr_is_vwout && !vwerr_file.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "vwerr_is_vwout and vwerr_file are incompatible." << vwendl;
    }
}

void shareErrorWithOutput(IoModule& module) {
    delete module.err;
    module.err = module.out;
}

void placeOnStandardStreams(IoModule& module, bool vwerr_is_vwout) {
    module.out->setStream(&std::cout);
    if (vwerr_is_vwout) {
        shareErrorWithOutput(module);
    } else {
        module.err->setStream(&std::cerr);
    }
}

std::string orDefault(const std::string& name, const char* defaultName) {
    return name.empty() ? defaultName : name;
}

void placeOnFiles(IoModule& module, bool vwerr_is_vwout, const std::string& vwout_file,
                  const std::string& vwerr_file, const std::string& vwlog_file) {
    module.out->setStream(openLogFile(orDefault(vwout_file, "vwout.log")));
    if (vwerr_is_vwout) {
        shareErrorWithOutput(module);
    } else {
        module.err->setStream(openLogFile(orDefault(vwerr_file, "vwerr.log")));
    }
    module.log->setStream(openLogFile(orDefault(vwlog_file, "vwlog.log")));
}

void setUpWithDefaults() { VwIoInit(true, true, "", "", "", false); }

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
    if (!circular_) return;
    if (++lineCount_ < maxLineCount_) return;
    reopenCircularFile();
    lineCount_ = 0;
}

void VwOstreamTarget::reopenCircularFile() {
    circularFile_.reset();
    // A failed move is of no consequence: the new file empties the old one.
    std::rename(fileName_.c_str(), (fileName_ + ".old").c_str());
    circularFile_ = std::make_unique<std::ofstream>(fileName_, std::ios::out | std::ios::trunc);
    stream_ = circularFile_.get();
}

template <typename T>
VwOstream& VwOstream::put(const T& value) {
    if (active_) getStream() << value;
    return *this;
}

VwOstream& VwOstream::operator<<(const std::string& text) { return put(text); }

VwOstream& VwOstream::operator<<(const char* text) { return text ? put(text) : *this; }

VwOstream& VwOstream::operator<<(const wchar_t* text) {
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
    return active_ ? manipulator(*this) : *this;
}

VwOstream& VwOstream::operator<<(FormatManipulator manipulator) { return put(manipulator); }

VwOstream& VwOstream::write(const char* text, std::streamsize count) {
    if (active_) getStream().write(text, count);
    return *this;
}

std::ostream& VwOstream::getStream() const {
    std::ostream* stream = target_.getStream();
    return stream ? *stream : std::cout;
}

void VwOstream::activate() { active_ = target_.getStream() != nullptr; }

void VwOstream::setLevel(int level) {
    level_ = level;
    update();
}

void VwOstream::setThreshold(int threshold) {
    threshold_ = threshold;
    update();
}

void VwOstream::update() {
    if (threshold_ < level_) {
        deactivate();
    } else {
        activate();
    }
}

void VwOstream::setCircular(int maxLineCount, const std::string& fileName) {
    if (fileName.empty()) {
        std::cerr << "VW(Ostream)::setCircular: Empty passed circular file name." << std::endl;
        return;
    }
    target_.setCircular(maxLineCount, fileName);
}

VwOstream& operator<<(VwOstream& stream, const bool& value) {
    return stream << (value ? "true" : "false");
}

VwOstream& vwendl(VwOstream& stream) {
    if (!stream.isActive()) return stream;
    stream.getStream() << '\n' << std::flush;
    stream.target_.countLine();
    return stream;
}

VwOstream& vwflush(VwOstream& stream) {
    if (stream.isActive()) stream.getStream().flush();
    return stream;
}

VwOstream& vwerrprefix(VwOstream& stream) { return stream << "ERROR: "; }

VwOstream& VwFileLine(VwOstream& stream, const char* file, int line) {
    return stream << "[" << file << "," << line << "] ";
}

VwOstream& vwout() {
    if (!ioModule().out) setUpWithDefaults();
    return *ioModule().out;
}

VwOstream& vwerr() {
    if (!ioModule().err) setUpWithDefaults();
    return *ioModule().err;
}

VwOstream& vwlog() {
    if (!ioModule().log) setUpWithDefaults();
    return *ioModule().log;
}

void VwIoInit(bool use_std_stream, bool vwerr_is_vwout, const std::string& vwout_file,
              const std::string& vwerr_file, const std::string& vwlog_file, bool debug) {
    IoModule& module = ioModule();
    if (module.initialized) {
        VwFileLine(vwout(), __FILE__, __LINE__) << " VWIO already initialized." << vwendl;
        return;
    }
    module.log = new VwOstream;
    module.out = new VwOstream;
    module.err = new VwOstream;
    if (debug) raiseAllToDebug(module);
    reportIncompatibleOptions(use_std_stream, vwerr_is_vwout, vwout_file, vwerr_file);
    if (use_std_stream) {
        placeOnStandardStreams(module, vwerr_is_vwout);
    } else {
        placeOnFiles(module, vwerr_is_vwout, vwout_file, vwerr_file, vwlog_file);
    }
    if (debug) raiseAllToDebug(module);
    VwFileLine(*module.out, __FILE__, __LINE__) << " VWIO initialized." << vwendl;
    module.initialized = true;
}

void VwIoTerminate() {
    IoModule& module = ioModule();
    if (!module.initialized) return;
    if (module.err != module.out) delete module.err;
    delete module.out;
    delete module.log;
    module.files.clear();
    module.out = module.err = module.log = nullptr;
    module.initialized = false;
}

void VwIoActivate(bool active) {
    if (!ioModule().out) setUpWithDefaults();
    IoModule& module = ioModule();
    for (VwOstream* stream : {module.out, module.err, module.log}) {
        if (active) {
            stream->activate();
        } else {
            stream->deactivate();
        }
    }
}

void VwIoSetTraced(bool traced) { ioModule().traced = traced; }

bool VwIoIsTraced(const std::string&) { return ioModule().traced; }
