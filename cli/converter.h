#pragma once

#include "cli/converter_options.h"

#include <fstream>
#include <string>

// The converter's exit status: every date converted, an error reported, or
// the usage text written.
enum class ConverterExit { Converted = 0, Error = 1, Usage = 2 };

// One run of the converter over a date text, a Julian day number or the
// words of an input file, to standard output or to an output file.
class ConverterRun {
  public:
    ConverterRun(std::string programName, ConverterOptions options);
    ConverterExit run();

  private:
    enum class Conversion { Converted, InvalidInput, OutOfRange };

    ConverterExit fail(const std::string& message, bool emptyLineFirst);
    bool openOutput();
    ConverterExit convertInputFile();
    ConverterExit convertAndWrite(const std::string& text);
    Conversion convert(const std::string& text, std::string& dateText) const;
    void writeDate(const std::string& dateText);
    ConverterExit finish();

    std::string programName_;
    ConverterOptions options_;
    std::ofstream outputFile_;
    std::ostream* output_;
    std::string outputCalendarName_;
};

// Reads the command line (the program name first) and runs the converter.
ConverterExit runConverterCommand(int argc, char** argv);
