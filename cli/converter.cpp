#include "cli/converter.h"

#include "base/text_transcoding.h"
#include "base/word_reader.h"
#include "base/xml_environment.h"
#include "dates/calendar.h"
#include "dates/time_value.h"

#include <filesystem>
#include <iostream>
#include <utility>

namespace {

bool sameFile(const std::string& first, const std::string& second) {
    std::error_code ignored;
    return std::filesystem::equivalent(first, second, ignored);
}

}  // namespace

ConverterRun::ConverterRun(std::string programName, ConverterOptions options)
    : programName_(std::move(programName)), options_(std::move(options)), output_(&std::cout) {}

ConverterExit ConverterRun::fail(const std::string& message, bool emptyLineFirst) {
    if (emptyLineFirst) std::cout << "\n";
    std::cout.flush();
    std::cerr << programName_ << ": error - " << message << "\n";
    std::cerr.flush();
    if (outputFile_.is_open()) outputFile_.close();
    return ConverterExit::Error;
}

bool ConverterRun::openOutput() {
    if (options_.outputFileName.empty()) return true;
    outputFile_.open(options_.outputFileName, std::ios::out | std::ios::trunc);
    output_ = &outputFile_;
    return outputFile_.is_open();
}

ConverterExit ConverterRun::run() {
    if (options_.jdnMode) options_.inputFormat = "JDN";
    outputCalendarName_ = options_.outputCalendar->getName();
    if (!options_.inputFileName.empty() && !options_.outputFileName.empty() &&
        sameFile(options_.inputFileName, options_.outputFileName)) {
        return fail("Input file " + options_.inputFileName + " is also the output file.", false);
    }
    if (!openOutput()) {
        return fail("Output file " + options_.outputFileName + " cannot be written.", false);
    }
    ConverterExit status =
        options_.inputFileName.empty() ? convertAndWrite(options_.inputText) : convertInputFile();
    return status == ConverterExit::Converted ? finish() : status;
}

ConverterExit ConverterRun::convertInputFile() {
    std::ifstream input(options_.inputFileName);
    if (!input.is_open()) {
        return fail("Input file " + options_.inputFileName + " does not exist.", false);
    }
    std::string word;
    // A word read successfully has always moved the read position, so the
    // stream's own state says when the words are exhausted; asking the file
    // for its position would cost two system calls a word.
    while (VwReadWord(input, word)) {
        if (ConverterExit status = convertAndWrite(word); status != ConverterExit::Converted) {
            return status;
        }
        if (input.eof()) break;
        *output_ << '\n';
    }
    return ConverterExit::Converted;
}

ConverterExit ConverterRun::convertAndWrite(const std::string& text) {
    std::string dateText;
    switch (convert(text, dateText)) {
        case Conversion::InvalidInput:
            return fail("Invalid input date format: " + options_.inputFormat + ".", true);
        case Conversion::OutOfRange:
            return fail("Date " + text + " cannot be expressed in the " + outputCalendarName_ +
                            " calendar.",
                        true);
        case Conversion::Converted:
            break;
    }
    writeDate(dateText);
    return ConverterExit::Converted;
}

ConverterRun::Conversion ConverterRun::convert(const std::string& text,
                                               std::string& dateText) const {
    ZuvTime date(text, options_.inputFormat, ZuvTimeModifier::MOD_NONE, options_.inputCalendar);
    if (!date.isValid()) return Conversion::InvalidInput;
    const double julianDay = static_cast<double>(date.getCalendar()->toJulianDay(date));
    ZuvTime converted = options_.outputCalendar->fromJulianDay(julianDay);
    if (!converted.isValid()) return Conversion::OutOfRange;
    dateText = VwWideToLocal(converted.format(options_.outputFormat));
    return Conversion::Converted;
}

void ConverterRun::writeDate(const std::string& dateText) {
    if (output_ != &std::cout) {
        *output_ << dateText;
        return;
    }
    std::string text;
    if (options_.prefix) {
        text += options_.outputFormat + "(" + outputCalendarName_ + "): ";
    }
    text += dateText;
    if (options_.banner) {
        text += "\n\n";
        text += kConverterBanner;
        text += "\n";
    }
    std::cout << text;
}

ConverterExit ConverterRun::finish() {
    std::cout.flush();
    if (outputFile_.is_open()) {
        outputFile_.close();
        if (outputFile_.fail()) {
            return fail("Output file " + options_.outputFileName + " cannot be written.", false);
        }
    }
    return ConverterExit::Converted;
}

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
        status = ConverterRun(programName, std::move(options)).run();
    }
    VwXmlReleaseUtf8Transcoder();
    VwXmlTerminate();
    return status;
}
