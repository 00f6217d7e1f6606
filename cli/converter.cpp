/*
 * Converts dates, either the one input text or each blank-separated word of an input file, from
 * the input calendar and format to the output calendar and format. It writes the result to
 * standard output or to an output file. When both formats handle day dates, a date goes through
 * its day number straight into the writer's buffer; otherwise it is parsed into a time, passed
 * through its Julian day and formatted as wide text. The first failure writes one message to
 * standard error and ends the run. A successful run ends by flushing and closing in finish().
 */
#include "cli/converter.h"

#include "base/file_identity.h"
#include "base/text_transcoding.h"
#include "base/xml_environment.h"
#include "cli/block_word_reader.h"
#include "dates/calendar.h"
#include "dates/time_parser.h"
#include "dates/time_value.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <utility>

namespace {

// Lets pure ASCII text be narrowed byte by byte without transcoding; a negative wide character
// counts as non-ASCII.
bool isAscii(const std::wstring& text) {
    for (wchar_t character : text) {
        if (character < 0 || character >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

// byDays_ is chosen once here, so every word of a run takes the same path.
ConverterRun::ConverterRun(std::string programName, ConverterOptions options)
    : programName_(std::move(programName)),
      options_(std::move(options)),
      inputFormat_(options_.jdnMode ? "JDN" : options_.inputFormat),
      outputFormat_(options_.outputFormat),
      inputDays_(inputFormat_),
      outputDays_(outputFormat_),
      byDays_(options_.inputCalendar != nullptr && inputDays_.canRead() && outputDays_.canWrite()),
      console_(STDOUT_FILENO, false),
      output_(&console_),
      outputCalendarName_(options_.outputCalendar->getName()) {
    // The options' format is rewritten too, so that error messages name the JDN format.
    if (options_.jdnMode) options_.inputFormat = "JDN";
    // The prefix and suffix are written only around dates on the console, never into an output
    // file.
    if (options_.prefix) prefix_ = options_.outputFormat + "(" + outputCalendarName_ + "): ";
    if (options_.banner) suffix_ = std::string("\n\n") + kConverterBanner + "\n";
}

ConverterRun::~ConverterRun() = default;

// The console is flushed before the message, so that dates already converted appear ahead of the
// error; emptyLineFirst ends the current output line first. An output file is closed, and any
// error of that close is ignored.
ConverterExit ConverterRun::fail(const std::string& message, bool emptyLineFirst) {
    if (emptyLineFirst) console_.write('\n');
    console_.flush();
    std::cerr << programName_ << ": error - " << message << "\n";
    std::cerr.flush();
    if (outputFile_) outputFile_->close();
    return ConverterExit::Error;
}

ConverterExit ConverterRun::failInput() {
    return fail("Input file " + options_.inputFileName + " does not exist.", false);
}

ConverterExit ConverterRun::failOutput() {
    if (outputFile_) {
        return fail("Output file " + options_.outputFileName + " cannot be written.", false);
    }
    return fail("Standard output cannot be written.", false);
}

// The reader owns the descriptor from here on, so returning null for a directory closes the
// descriptor.
std::unique_ptr<BlockWordReader> ConverterRun::openInput() {
    const int descriptor = ::open(options_.inputFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    auto reader = std::make_unique<BlockWordReader>(descriptor);
    // A directory opens, but its words cannot be read.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) return nullptr;
    return reader;
}

bool ConverterRun::openOutput() {
    // An empty name keeps the output on the console.
    if (options_.outputFileName.empty()) return true;
    const int descriptor =
        ::open(options_.outputFileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return false;
    outputFile_ = std::make_unique<BlockWriter>(descriptor, true);
    output_ = outputFile_.get();
    return true;
}

ConverterExit ConverterRun::run() {
    // The input is checked before the output file is created, so that a
    // mistyped input name leaves no empty file behind.
    std::unique_ptr<BlockWordReader> input;
    // With no input file, options_.inputText is converted as the single date.
    if (!options_.inputFileName.empty()) {
        input = openInput();
        if (!input) return failInput();
        // Opening the output truncates it, which would destroy the input before it was read.
        if (!options_.outputFileName.empty() &&
            VwIsSameFile(options_.inputFileName, options_.outputFileName)) {
            return fail("Input file " + options_.inputFileName + " is also the output file.",
                        false);
        }
    }
    if (!openOutput()) {
        return fail("Output file " + options_.outputFileName + " cannot be written.", false);
    }
    const ConverterExit status = input ? convertWords(*input) : convertAndWrite(options_.inputText);
    return status == ConverterExit::Converted ? finish() : status;
}

// Each word is followed by a newline, except a last word that ends the file with no blank after
// it. For "a b\n" the output is two dates each ending in a newline; for "a b" the second date has
// no newline.
ConverterExit ConverterRun::convertWords(BlockWordReader& input) {
    std::string_view word;
    for (;;) {
        switch (input.next(word)) {
            case BlockWordReader::Status::End:
                return ConverterExit::Converted;
            case BlockWordReader::Status::Failed:
                return failInput();
            case BlockWordReader::Status::TooLong:
                // A word too long to gather is reported as an invalid date, not as a read error.
                return fail("Invalid input date format: " + options_.inputFormat + ".", true);
            case BlockWordReader::Status::Word:
                break;
        }
        if (ConverterExit status = convertAndWrite(word); status != ConverterExit::Converted) {
            return status;
        }
        if (input.endedAtWord()) return ConverterExit::Converted;
        output_->write('\n');
        // Checking after each line stops a long input as soon as the output fails.
        if (output_->hasFailed()) return failOutput();
    }
}

ConverterExit ConverterRun::convertAndWrite(std::string_view text) {
    switch (convert(text)) {
        case Conversion::InvalidInput:
            return fail("Invalid input date format: " + options_.inputFormat + ".", true);
        case Conversion::BeforeFirstDay:
            // A date before the first day is named against the input calendar, and a date out of
            // range against the output calendar.
            return fail("Date " + std::string(text) + " cannot be expressed in the " +
                            options_.inputCalendar->getName() + " calendar.",
                        true);
        case Conversion::OutOfRange:
            return fail("Date " + std::string(text) + " cannot be expressed in the " +
                            outputCalendarName_ + " calendar.",
                        true);
        case Conversion::Converted:
            break;
    }
    writeDate();
    return ConverterExit::Converted;
}

ConverterRun::Conversion ConverterRun::convert(std::string_view text) {
    if (byDays_) return convertDays(text);
    ZuvTime date(0, 0, ZuvTimePrecision::NONE, ZuvTimeModifier::MOD_NONE, options_.inputCalendar);
    ZuvTimeParser parser(text, &date);
    inputFormat_.run(parser);
    if (!date.isValid()) {
        return parser.refusedBeforeFirstDay() ? Conversion::BeforeFirstDay
                                              : Conversion::InvalidInput;
    }
    // The parsed date's own calendar gives the Julian day, then the output calendar turns that day
    // back into a date.
    const double julianDay = static_cast<double>(date.getCalendar()->toJulianDay(date));
    const ZuvTime converted = options_.outputCalendar->fromJulianDay(julianDay);
    if (!converted.isValid()) return Conversion::OutOfRange;
    wideText_.clear();
    converted.format(outputFormat_, wideText_);
    dateText_.clear();
    // wideText_ and dateText_ are members, so their storage is reused from word to word.
    if (isAscii(wideText_)) {
        dateText_.append(wideText_.begin(), wideText_.end());
    } else {
        dateText_ = VwWideToLocal(wideText_);
    }
    return Conversion::Converted;
}

// The day date is read straight from the text, and its day number is checked against the input
// calendar's first day. The output date is left in dayDate_ for writeDate.
ConverterRun::Conversion ConverterRun::convertDays(std::string_view text) {
    const ZuvCalendar& input = *options_.inputCalendar;
    ZuvDayDate date{};
    if (!inputDays_.read(text, input, date)) return Conversion::InvalidInput;
    const int64_t dayNumber = input.dayNumberOf(date);
    if (input.isBeforeFirstDay(dayNumber)) return Conversion::BeforeFirstDay;
    return options_.outputCalendar->dateOfDayNumber(dayNumber, dayDate_) ? Conversion::Converted
                                                                         : Conversion::OutOfRange;
}

void ConverterRun::writeDate() {
    const bool console = output_ == &console_;
    if (console) output_->write(prefix_);
    if (byDays_) {
        // The writer hands out room for the longest text the format can write; the end pointer
        // that the format returns marks how much was used.
        output_->commit(outputDays_.write(dayDate_, output_->room(outputDays_.longest())));
    } else {
        output_->write(dateText_);
    }
    if (console) output_->write(suffix_);
}

ConverterExit ConverterRun::finish() {
    // The console is flushed even when the dates went to a file, and a failed close of the file
    // fails the run.
    if (!console_.flush()) return failOutput();
    if (outputFile_ && !outputFile_->close()) return failOutput();
    return ConverterExit::Converted;
}

// The XML environment and its UTF-8 transcoder frame every path through the command, including
// errors and usage.
ConverterExit runConverterCommand(int argc, char** argv) {
    VwXmlInitialize();
    VwXmlCreateUtf8Transcoder();
    // Arguments arrive as UTF-8 here, so their transcoding is the identity.
    const std::string programName = argc > 0 ? argv[0] : "";
    ArgumentTable arguments;
    for (int i = 1; i < argc; ++i) arguments[i - 1] = argv[i];

    ConverterOptions options;
    const OptionError error = readConverterOptions(arguments, options);
    ConverterExit status = ConverterExit::Converted;
    if (error.kind == OptionError::UnsupportedCalendar) {
        // A blank line on standard output comes first, as fail() does for errors found while
        // converting.
        std::cout << "\n" << std::flush;
        std::cerr << programName << ": error - Not supported calendar: " << error.text << ".\n";
        status = ConverterExit::Error;
    } else if (error.kind == OptionError::UnknownArgument) {
        std::cout << "\n" << std::flush;
        std::cerr << programName << ": error - Unknown argument: " << error.text << "\n";
        status = ConverterExit::Error;
    } else if (needsUsage(options)) {
        printUsage(programName, arguments, std::cerr);
        status = ConverterExit::Usage;
    } else {
        // The run is a temporary, so it is destroyed at the end of this statement, before the
        // transcoder is released.
        status = ConverterRun(programName, std::move(options)).run();
    }
    VwXmlReleaseUtf8Transcoder();
    VwXmlTerminate();
    return status;
}
