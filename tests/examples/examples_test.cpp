#include "base/url.h"
#include "support/one_day_in_every_calendar.h"
#include "support/run_program.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

// The most pixels a picture of the PNG device may have each way.
constexpr int kMostPixels = 32767;

// The width and height that a PNG file's header gives.
struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

PictureSize pictureSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto at = [&header](int offset) {
        return std::uint32_t(header[offset]) << 24 | std::uint32_t(header[offset + 1]) << 16 |
               std::uint32_t(header[offset + 2]) << 8 | std::uint32_t(header[offset + 3]);
    };
    return in ? PictureSize{at(16), at(20)} : PictureSize{};
}

// Whether a pixel of the picture's last columns, below its ruler of 44 rows,
// is dark: a name cut at the picture's right edge leaves its letters there.
bool inkInTheLastColumns(const fs::path& file, int columns) {
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        ADD_FAILURE() << "cannot read " << file;
        return true;
    }
    cairo_surface_flush(surface.get());
    const int width = cairo_image_surface_get_width(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 44; y < cairo_image_surface_get_height(surface.get()); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = width - columns; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            if (((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff) < 3 * 128) {
                return true;
            }
        }
    }
    return false;
}

// The first column from the left where a pixel of the row is dark; -1 when none is.
int firstInkColumn(const fs::path& file, int y) {
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        ADD_FAILURE() << "cannot read " << file;
        return -1;
    }
    cairo_surface_flush(surface.get());
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()) +
                                               y * cairo_image_surface_get_stride(surface.get()));
    for (int x = 0; x < cairo_image_surface_get_width(surface.get()); ++x) {
        const std::uint32_t pixel = row[x];
        if (((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff) < 3 * 128) return x;
    }
    return -1;
}

// A GEDCOM file of persons, each born in the year given for it.
std::string personsBorn(const std::vector<std::string>& years) {
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (std::size_t i = 0; i < years.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        text += "0 @I" + id + "@ INDI\n1 NAME Person" + id + " /Tall/\n1 BIRT\n2 DATE " + years[i] +
                "\n";
    }
    return text + "0 TRLR\n";
}

// The pages that site_and_picture says it drew, in its order.
std::vector<fs::path> pagesSaid(const std::string& out) {
    static const std::regex kPage("event view: (\\S+)");
    std::vector<fs::path> pages;
    for (auto match = std::sregex_iterator(out.begin(), out.end(), kPage);
         match != std::sregex_iterator(); ++match) {
        pages.emplace_back((*match)[1].str());
    }
    return pages;
}

// Runs site_and_picture on a GEDCOM file of the text, into OUTPUT "out",
// expecting success and each of the texts in what it prints; answers the
// pictures that it says it drew.
std::vector<fs::path> drawnPages(const TempDir& dir, const std::string& gedcom,
                                 const std::vector<std::string>& said) {
    const fs::path file = dir.write("persons.ged", gedcom);
    const ProgramResult result =
        runProgram(URDAL_SITE_AND_PICTURE, {file.string(), (dir.path() / "out").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const std::string& text : said) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text << " not in\n" << result.out;
    }
    return pagesSaid(result.out);
}

TEST(ExamplesTest, AnOutputFolderThatCannotBeMadeIsReported) {
    TempDir dir;
    const fs::path file = dir.write("file", "kept");
    const fs::path readOnly = dir.path() / "read-only";
    fs::create_directory(readOnly);
    chmod(readOnly.c_str(), 0555);
    const struct {
        const char* what;
        fs::path output;
        std::string said;
    } kCases[] = {
        {"an existing file", file, "cannot use " + file.string() + " as the output folder: "},
        {"a folder under a file", file / "sub",
         "cannot use " + (file / "sub").string() + " as the output folder: "},
        {"a folder under a read-only folder", readOnly / "sub",
         "cannot use " + (readOnly / "sub").string() + " as the output folder: "},
        {"an empty name", "", "cannot use an empty name as the output folder"},
    };
    for (const char* example : {URDAL_OPEN_AND_SAVE, URDAL_SITE_AND_PICTURE}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(example) + ", " + c.what);
            // The superuser writes anywhere.
            if (geteuid() == 0 && c.output.parent_path() == readOnly) continue;
            const ProgramResult result =
                runProgram(example, {sourcePath("examples/family.ged"), c.output.string()});
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
            EXPECT_EQ(dir.read("file"), "kept");
        }
    }
    chmod(readOnly.c_str(), 0755);
}

// A wrong number of arguments shows how to run the example, with status 2.
TEST(ExamplesTest, AWrongNumberOfArgumentsPrintsTheUsage) {
    const std::vector<std::string> kArgumentLists[] = {
        {}, {sourcePath("examples/family.ged")}, {sourcePath("examples/family.ged"), "a", "b"}};
    for (const char* example : {URDAL_OPEN_AND_SAVE, URDAL_SITE_AND_PICTURE}) {
        for (const std::vector<std::string>& arguments : kArgumentLists) {
            SCOPED_TRACE(std::string(example) + " with " + std::to_string(arguments.size()));
            const ProgramResult result = runProgram(example, arguments);
            EXPECT_EQ(result.status, 2);
            EXPECT_NE(result.err.find("usage: "), std::string::npos) << result.err;
            EXPECT_EQ(result.out, "");
        }
    }
}

// An output file that is the input file, however the two are named, is
// refused before it is written: the example ends with status 1 and says so,
// and the input keeps its content.
TEST(ExamplesTest, AnOutputFileThatIsTheInputFileIsRefused) {
    const struct {
        const char* example;
        const char* sample;
        const char* input;   // where the sample is put, under the folder
        const char* output;  // the output folder given, under the folder
        bool byUrl;          // the input given as a "file" URL
    } kCases[] = {
        {URDAL_OPEN_AND_SAVE, "family.ged", "g/family.ged", "g", false},
        {URDAL_OPEN_AND_SAVE, "history.udx", "g/history.udx", "g/.", false},
        {URDAL_OPEN_AND_SAVE, "family.ged", "g/family.ged", "link", false},
        {URDAL_OPEN_AND_SAVE, "family.ged", "g/family.ged", "g", true},
        {URDAL_OPEN_AND_SAVE, "history.udx", "my g/history.udx", "my g", true},
        {URDAL_SITE_AND_PICTURE, "history.udx", "g/web/common/commonstyle.css", "g", false},
        {URDAL_SITE_AND_PICTURE, "history.udx", "g/web/tmp/_db_db1id0.htm", "link", false},
        {URDAL_SITE_AND_PICTURE, "history.udx", "g/events.png", "g", false},
        {URDAL_SITE_AND_PICTURE, "history.udx", "my g/events.png", "my g", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.input + " " + c.output +
                     (c.byUrl ? " by URL" : ""));
        TempDir dir;
        const fs::path input = dir.path() / c.input;
        fs::create_directories(input.parent_path());
        fs::copy_file(sourcePath(std::string("examples/") + c.sample), input);
        fs::create_directory_symlink(dir.path() / "g", dir.path() / "link");
        const std::string content = dir.read(c.input);
        const std::string named = c.byUrl ? KyxPathToUrl(input.string(), '/') : input.string();
        const ProgramResult result =
            runProgram(c.example, {named, (dir.path() / c.output).string()}, "n\n");
        EXPECT_EQ(result.status, 1) << result.out << result.err;
        EXPECT_NE(result.err.find("Input file " + named + " is also the output file "),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(dir.read(c.input), content);
    }
}

// The names in the folder.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// An output folder given as a file URL is the folder it names, as the input's
// URL is the file it names: the outputs are compared with the input, made and
// written there, and never in a folder of the URL's text under the working
// folder. A URL of no folder of this machine is refused by name before
// anything is made.
TEST(ExamplesTest, AnOutputFolderGivenAsAUrlIsTheFolderItNames) {
    const struct {
        const char* example;
        const char* sample;
        const char* input;   // where the sample is put, under the folder
        const char* output;  // a file that the example writes into its folder
    } kExamples[] = {
        {URDAL_OPEN_AND_SAVE, "family.ged", "g/family.ged", "family.udx"},
        {URDAL_SITE_AND_PICTURE, "history.udx", "g/events.png", "web"},
    };
    enum class Outcome { kTheInputsFolder, kWritten, kNoLocalFolder };
    const struct {
        const char* what;
        std::string (*url)(const fs::path& folder);
        Outcome outcome;
        const char* writtenInto;  // the folder written, under the folder
    } kCases[] = {
        {"the input's folder", [](const fs::path& f) { return "file://" + (f / "g").string(); },
         Outcome::kTheInputsFolder, nullptr},
        {"the input's folder, coded, with dot names",
         [](const fs::path& f) { return "file://LocalHost/./.." + f.string() + "/%67/"; },
         Outcome::kTheInputsFolder, nullptr},
        {"another folder, with a blank",
         [](const fs::path& f) { return KyxPathToUrl((f / "my out").string(), '/'); },
         Outcome::kWritten, "my out"},
        {"another folder, with one slash",
         [](const fs::path& f) { return "file:" + (f / "out").string(); }, Outcome::kWritten,
         "out"},
        {"a web folder", [](const fs::path&) { return std::string("http://example.org/out"); },
         Outcome::kNoLocalFolder, nullptr},
        {"another host's folder",
         [](const fs::path& f) { return "file://otherhost" + (f / "out").string(); },
         Outcome::kNoLocalFolder, nullptr},
        {"a host that begins with a dot",
         [](const fs::path& f) { return "file://.elsewhere.example" + (f / "out").string(); },
         Outcome::kNoLocalFolder, nullptr},
    };
    for (const auto& e : kExamples) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(e.example) + " into " + c.what);
            TempDir dir;
            const fs::path input = dir.path() / e.input;
            fs::create_directories(input.parent_path());
            fs::copy_file(sourcePath(std::string("examples/") + e.sample), input);
            const std::string content = dir.read(e.input);
            const std::string url = c.url(dir.path());
            const ProgramResult result =
                runProgram(e.example, {input.string(), url}, "n\n", dir.path());
            std::set<std::string> expected = {"g"};
            switch (c.outcome) {
                case Outcome::kTheInputsFolder:
                    EXPECT_EQ(result.status, 1) << result.out << result.err;
                    EXPECT_NE(result.err.find("Input file " + input.string() +
                                              " is also the output file " + input.string()),
                              std::string::npos)
                        << result.err;
                    break;
                case Outcome::kWritten:
                    EXPECT_EQ(result.status, 0) << result.err;
                    EXPECT_TRUE(fs::exists(dir.path() / c.writtenInto / e.output));
                    expected.insert(c.writtenInto);
                    break;
                case Outcome::kNoLocalFolder:
                    EXPECT_EQ(result.status, 1) << result.err;
                    EXPECT_EQ(result.err,
                              "Cannot write into " + url + ": it names no local file\n");
                    EXPECT_EQ(result.out, "");
                    break;
            }
            EXPECT_EQ(dir.read(e.input), content);
            EXPECT_EQ(entriesOf(dir.path()), expected);
        }
    }
}

// A URL of a file that only a fetch could give, of another host's file, or
// a file URL of a relative path, is refused by name with status 1 before the
// output folder is made.
TEST(ExamplesTest, AnInputThatNamesNoLocalFileIsRefusedBeforeAnyOutput) {
    const std::string kNoLocalFile = "it names no local file";
    const std::pair<std::string, std::string> kUrls[] = {
        {"http://example.org/x.ged", kNoLocalFile},
        {"https://example.org/x.udx", kNoLocalFile},
        {"ftp://example.org/x.ged", kNoLocalFile},
        {"file://otherhost" + sourcePath("examples/family.ged"), kNoLocalFile},
        {"file://.elsewhere.example" + sourcePath("examples/family.ged"), kNoLocalFile},
        {"file:examples/family.ged",
         "its path does not begin with \"/\", as the path of a file URL must"}};
    for (const char* example : {URDAL_OPEN_AND_SAVE, URDAL_SITE_AND_PICTURE}) {
        for (const auto& [url, why] : kUrls) {
            SCOPED_TRACE(std::string(example) + " " + url);
            TempDir dir;
            const ProgramResult result =
                runProgram(example, {url, (dir.path() / "out").string()}, "", sourcePath(""));
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_EQ(result.err, "Cannot read " + url + ": " + why + "\n");
            EXPECT_EQ(result.out, "");
            EXPECT_FALSE(fs::exists(dir.path() / "out"));
        }
    }
}

// More persons than rows fit into the tallest picture: the view goes on
// pages of whole rows, each no taller than the limit, and the user is told
// the view's size and the limit.
TEST(ExamplesTest, AnEventViewTallerThanAPictureMayBeIsDrawnOnPages) {
    TempDir dir;
    // A ruler of 44 pixels, then 20 a row and a row's room below the last.
    const std::vector<fs::path> pages =
        drawnPages(dir, personsBorn(std::vector<std::string>(1640, "1900")),
                   {" x 32864 pixels, larger than the 32767 pixels a picture may have each way: "
                    "it is drawn on 2 pages",
                    "events-1.png (rows 1 to 1635, years 1891 to 1900)",
                    "events-2.png (rows 1636 to 1640, years 1891 to 1900)"});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pictureSize(pages[0]).height, 44u + 20 * 1636);
    EXPECT_EQ(pictureSize(pages[1]).height, 44u + 20 * 6);
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "events.png"));
}

// One date far in the future makes the ruler too long for one picture: the
// years go on pages side by side, the first and the last holding a person.
TEST(ExamplesTest, AnEventViewWiderThanAPictureMayBeIsDrawnOnPages) {
    TempDir dir;
    const std::vector<fs::path> pages =
        drawnPages(dir, personsBorn({"12 MAR 1852", "1 JAN 99999"}),
                   {"larger than the 32767 pixels a picture may have each way: it is drawn on "
                    "10 pages",
                    "events-1.png (rows 1 to 2, years 1801 to 12600)",
                    "events-10.png (rows 1 to 2, years 99001 to 100000)"});
    ASSERT_EQ(pages.size(), 10u);
    for (const fs::path& page : pages) {
        SCOPED_TRACE(page.string());
        const PictureSize size = pictureSize(page);
        EXPECT_GT(size.width, 0u);
        EXPECT_LE(size.width, std::uint32_t(kMostPixels));
        EXPECT_EQ(size.height, 44u + 20 * 3);
    }
}

// A long name of a person born near the last year of the ruler would pass the
// picture's right edge after its bar: it goes before the bar, and the picture
// keeps its width. Where it fits on neither side of its bar, the picture
// widens so that it lies whole after the bar.
TEST(ExamplesTest, ALongNameNearThePicturesRightEdgeLiesWholeInsideIt) {
    struct Case {
        const char* born;
        const char* otherBorn;
        std::uint32_t width;  // 0: wider than the ruler and its margin of 160
        int blankColumns;
    };
    const Case cases[] = {
        {"1998", "1975", 760, 8},   // a ruler of three decades
        {"2099", "1852", 1060, 8},  // of three centuries
        {"1998", "1994", 0, 1},     // of one decade: 200 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.born) + " and " + c.otherBorn);
        TempDir dir;
        const std::string gedcom =
            "0 HEAD\n1 CHAR UTF-8\n"
            "0 @I1@ INDI\n1 NAME Maximilian Friedrich Wilhelm Albert /Hohenberg-Lichtensteiner/\n"
            "1 BIRT\n2 DATE " +
            std::string(c.born) +
            "\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Weber/\n1 BIRT\n2 DATE " + c.otherBorn +
            "\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";
        const std::vector<fs::path> pages = drawnPages(dir, gedcom, {});
        ASSERT_EQ(pages.size(), 1u);
        const PictureSize size = pictureSize(pages[0]);
        if (c.width != 0) {
            EXPECT_EQ(size.width, c.width);
        } else {
            EXPECT_GT(size.width, 200u + 160);
        }
        EXPECT_FALSE(inkInTheLastColumns(pages[0], c.blankColumns));
    }
}

// Persons born on one day written in several calendars, all dead on
// 5 May 1821, read from GEDCOM and from a native file: the ruler runs over
// the four decades from 1791 (800 pixels and the margin of 160 for names),
// and every person's bar starts at the same column, late in 1799.
TEST(ExamplesTest, ADayOfAnyCalendarIsDrawnAtItsDay) {
    const std::string gedcom =
        "0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Anne /Republican/\n1 BIRT\n2 DATE @#DFRENCH R@ 18 BRUM 8\n"
        "1 DEAT\n2 DATE 5 MAY 1821\n"
        "0 @I2@ INDI\n1 NAME Bernard /Gregorian/\n1 BIRT\n2 DATE 9 NOV 1799\n"
        "1 DEAT\n2 DATE 5 MAY 1821\n"
        "0 @I3@ INDI\n1 NAME Claire /Julian/\n1 BIRT\n2 DATE @#DJULIAN@ 29 OCT 1799\n"
        "1 DEAT\n2 DATE 5 MAY 1821\n0 TRLR\n";
    std::string native =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<database xmlns=\"http://www.sorbek-software.com/2005/ur-dal\" uname=\"days\" "
        "version=\"1.4\">\n<group object-type-name=\"event\">\n";
    int id = 0;
    for (const CalendarDay& day : kOneDayInEveryCalendar) {
        native += "<object id=\"" + std::to_string(++id) +
                  "\" pid=\"null\"><name lg=\"en\" val=\"" + day.calendar +
                  "\"/><dating><date-time format=\"ADYYYY-MM-DD\" calendar=\"" + day.calendar +
                  "\">" + day.yearFirst() +
                  "</date-time><date-time format=\"ADYYYY-MM-DD\">1821-05-05</date-time>"
                  "</dating></object>\n";
    }
    native += "</group>\n</database>\n";
    const struct {
        const char* file;
        const std::string& text;
        int rows;
    } kCases[] = {{"persons.ged", gedcom, 3}, {"days.udx", native, 5}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const fs::path file = dir.write(c.file, c.text);
        const ProgramResult result =
            runProgram(URDAL_SITE_AND_PICTURE, {file.string(), (dir.path() / "out").string()});
        ASSERT_EQ(result.status, 0) << result.err;
        const fs::path picture = dir.path() / "out" / "events.png";
        const PictureSize size = pictureSize(picture);
        EXPECT_EQ(size.width, 4u * 200 + 160);
        EXPECT_EQ(size.height, 44u + 20 * (c.rows + 1));
        // Twenty pixels a year from 1791: late in 1799 is past 8.8 years.
        const int start = firstInkColumn(picture, 44 + 12);
        EXPECT_GE(start, 8 * 20 + 16);
        EXPECT_LT(start, 9 * 20);
        for (int row = 1; row < c.rows; ++row) {
            EXPECT_EQ(firstInkColumn(picture, 44 + 20 * row + 12), start) << "row " << row;
        }
    }
}

// The surname is written in capitals letter by letter, the letters beyond
// ASCII too, in what the example prints and in both files it writes.
TEST(ExamplesTest, ASurnameIsRaisedWithItsLettersBeyondAscii) {
    TempDir dir;
    const fs::path file =
        dir.write("nordic.ged",
                  "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ånna /Hansdöttir Ørsted/\n"
                  "1 BIRT\n2 DATE 1850\n0 TRLR\n");
    const ProgramResult result =
        runProgram(URDAL_OPEN_AND_SAVE, {file.string(), (dir.path() / "out").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("renamed Ånna /Hansdöttir Ørsted/ to Ånna /HANSDÖTTIR ØRSTED/\n"),
              std::string::npos)
        << result.out;
    for (const char* written : {"out/nordic.ged", "out/nordic.udx"}) {
        SCOPED_TRACE(written);
        const std::string text = dir.read(written);
        EXPECT_NE(text.find("Ånna /HANSDÖTTIR ØRSTED/"), std::string::npos) << text;
        EXPECT_EQ(text.find("Hansdöttir"), std::string::npos) << text;
    }
}

// A file cut short, as one still being written, and one with a date that
// the import cannot read are opened as far as they go, and the user is told
// what they lack, naming the file and the line, on standard error.
TEST(ExamplesTest, WhatAGedcomFileLacksIsTold) {
    std::ifstream in(sourcePath("examples/family.ged"), std::ios::binary);
    const std::string family{std::istreambuf_iterator<char>(in), {}};
    std::string hebrew = family;
    hebrew.replace(hebrew.find("2 DATE 1921"), 11, "2 DATE @#DHEBREW@ 5681");
    const struct {
        const char* name;
        std::string text;
        std::string before;  // what is said before the file's name, and after it
        std::string after;
    } kCases[] = {
        {"cut short", family.substr(0, family.find("1 CHIL @I4@") + 9), "The GEDCOM file ",
         " ends at line 47, \"1 CHIL @I\", without its trailer record (0 TRLR)"},
        {"a Hebrew date", hebrew, "leaves out 1 date that it cannot read, on line 14 of ",
         ": a date of a calendar that it does not convert"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.write("family.ged", c.text);
        const ProgramResult result =
            runProgram(URDAL_OPEN_AND_SAVE, {file.string(), (dir.path() / "out").string()});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("persons in " + file.string() + ": 4\n"), std::string::npos)
            << result.out;
        EXPECT_NE(result.err.find(c.before + file.string() + c.after), std::string::npos)
            << result.err;
    }
}

}  // namespace
}  // namespace urdal::test
