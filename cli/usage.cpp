/*
 * Builds the usage line, the list of supported calendar names, the default format and the banner
 * into one string. It then writes that string with one stream insertion, so the whole text reaches
 * the stream in a single piece.
 */
#include "cli/usage.h"

const char* const kConverterBanner =
    "UR-DAL Calendar 0.3.0 - https://urdal.example.org\n"
    "Copyright (C) the UR-DAL Calendar authors. Free to use, copy and share.\n"
    "contact: calendar@urdal.example.org";

void printUsage(const std::string& programName, const ArgumentTable&, std::ostream& out) {
    std::string text = programName;
    text +=
        " (-jdn <jdn>|-input <input-date>|-input-file <input file>) -input-calendar "
        "<input-calendar> -output-calendar <output-calendar> [-input-format <input-format>] ";
    text += "[-output-file <output-file-name>]";
    text += "[-output-format <output-format>] [-no-copyright] [-no-format]\n";
    text += "\n";
    text += "Supported calendars are: julian, gregorian, indian, french\n";
    text += "Default date format: ADYYYY-MM-DD\n";
    text += "\n";
    text += kConverterBanner;
    text += "\n";
    out << text << "\n";
}
