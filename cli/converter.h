#pragma once

#include "cli/block_writer.h"
#include "cli/converter_options.h"
#include "dates/day_pattern.h"
#include "dates/time_format.h"

#include <memory>
#include <string>
#include <string_view>

class BlockWordReader;

// The converter's exit status: every date converted, an error reported, or
// the usage text written.
enum class ConverterExit { Converted = 0, Error = 1, Usage = 2 };

// One run of the converter over a date text, a Julian day number or the
// words of an input file, to standard output or to an output file. The
// patterns are compiled once, and every date goes through buffers that the
// run keeps, so a date costs no allocation.
class ConverterRun {
  public:
    ConverterRun(std::string programName, ConverterOptions options);
    ~ConverterRun();
    ConverterExit run();

  private:
    enum class Conversion { Converted, InvalidInput, BeforeFirstDay, OutOfRange };

    ConverterExit fail(const std::string& message, bool emptyLineFirst);
    ConverterExit failInput();
    ConverterExit failOutput();
    std::unique_ptr<BlockWordReader> openInput();
    bool openOutput();
    ConverterExit convertWords(BlockWordReader& input);
    ConverterExit convertAndWrite(std::string_view text);
    Conversion convert(std::string_view text);
    // Numeric day patterns go from year-month-day to year-month-day through
    // the day number, without a date value.
    Conversion convertDays(std::string_view text);
    void writeDate();
    ConverterExit finish();

    std::string programName_;
    ConverterOptions options_;
    ZuvCompiledFormat inputFormat_;
    ZuvCompiledFormat outputFormat_;
    ZuvDayPattern inputDays_;
    ZuvDayPattern outputDays_;
    bool byDays_;
    // What goes before and after each date on standard output.
    std::string prefix_;
    std::string suffix_;
    BlockWriter console_;
    std::unique_ptr<BlockWriter> outputFile_;
    BlockWriter* output_;
    std::wstring wideText_;
    std::string dateText_;
    ZuvDayDate dayDate_{};
    std::string outputCalendarName_;
};

// Reads the command line (the program name first) and runs the converter.
ConverterExit runConverterCommand(int argc, char** argv);
