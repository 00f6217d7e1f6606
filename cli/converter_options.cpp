/*
 * Turns the command-line arguments, held by position, into the options of one run and checks
 * whether they make a complete request. Each argument is matched in turn against the two calendar
 * options, a table of options whose value goes into a text field, and two flags. The first
 * argument that matches none of these ends the reading with an error.
 */
#include "cli/converter_options.h"

#include "dates/calendar.h"

#include <array>
#include <utility>

namespace {

using TextField = std::string ConverterOptions::*;

// Ties an option name to the text field of ConverterOptions that receives its value, so all of
// these options go through one branch of the loop.
struct TextOption {
    const char* name;
    TextField field;
};

constexpr std::array<TextOption, 6> kTextOptions{{
    {"-input", &ConverterOptions::inputText},
    {"-jdn", &ConverterOptions::inputText},
    {"-input-file", &ConverterOptions::inputFileName},
    {"-input-format", &ConverterOptions::inputFormat},
    {"-output-format", &ConverterOptions::outputFormat},
    {"-output-file", &ConverterOptions::outputFileName},
}};

const TextOption* findTextOption(const std::string& argument) {
    for (const TextOption& option : kTextOptions) {
        if (argument == option.name) return &option;
    }
    return nullptr;
}

}  // namespace

OptionError readConverterOptions(ArgumentTable& arguments, ConverterOptions& options) {
    // The size is read again at every step: taking the value of an option
    // that stands last adds an empty entry, which is then stepped over.
    for (int index = 0; index < static_cast<int>(arguments.size()); ++index) {
        const std::string argument = arguments[index];
        if (argument == "-input-calendar" || argument == "-output-calendar") {
            // An option that stands last takes the empty key, which no calendar matches, so the
            // reading ends with UnsupportedCalendar and an empty text.
            const std::string& key = arguments[++index];
            const ZuvCalendar* calendar = ZuvCalendar::find(key, nullptr);
            if (!calendar) return {OptionError::UnsupportedCalendar, key};
            (argument == "-input-calendar" ? options.inputCalendar : options.outputCalendar) =
                calendar;
        } else if (const TextOption* option = findTextOption(argument)) {
            // Both -input and -jdn write inputText, so the later of the two wins; -jdn also
            // switches on jdnMode, and nothing switches it off again.
            options.*(option->field) = arguments[++index];
            if (argument == "-jdn") options.jdnMode = true;
        } else if (argument == "-no-copyright") {
            options.banner = false;
        } else if (argument == "-no-format") {
            options.prefix = false;
        } else {
            return {OptionError::UnknownArgument, argument};
        }
    }
    // A JDN input format with no input calendar reads day numbers, as -jdn does, so the
    // input-calendar check in needsUsage is met.
    if (!options.inputCalendar && options.inputFormat == "JDN") options.jdnMode = true;
    return {};
}

bool needsUsage(const ConverterOptions& options) {
    return (!options.inputCalendar && !options.jdnMode) || !options.outputCalendar ||
           options.inputText.empty() == options.inputFileName.empty();
}
