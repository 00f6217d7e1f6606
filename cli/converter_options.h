#pragma once

#include "cli/usage.h"

#include <string>

class ZuvCalendar;

// What the command line asks of one run, with the start values of every option.
struct ConverterOptions {
    const ZuvCalendar* inputCalendar = nullptr;
    const ZuvCalendar* outputCalendar = nullptr;
    std::string inputFormat = "ADYYYY-MM-DD";
    std::string outputFormat = "ADYYYY-MM-DD";
    std::string outputFileName;
    std::string inputFileName;
    std::string inputText;
    bool banner = true;
    bool prefix = true;
    bool jdnMode = false;
};

// Why the command line could not be read: an unsupported calendar key or an
// argument that is no option; `text` is the key or the argument.
struct OptionError {
    enum Kind { None, UnsupportedCalendar, UnknownArgument };
    Kind kind = None;
    std::string text;
};

// Reads the options in order; a later option overrides an earlier one, and
// every option but the two flags takes the next argument, whatever it holds.
OptionError readConverterOptions(ArgumentTable& arguments, ConverterOptions& options);

// True when the options leave no input, two inputs, or a calendar missing.
bool needsUsage(const ConverterOptions& options);
