/*
 * Tests KyxLauncher, which reads commands from an ini file, five tokens to a command (name, type,
 * label, program and result variables), and runs them. The tests cover a later command replacing
 * an earlier one of the same name, missing, empty and non-regular ini files, unknown commands,
 * results read from a program's output into named variables, the entry reaching the program as one
 * argument with no shell, reaping of programs not waited for, programs that cannot start, and the
 * commands offered for an entry by its types. LauncherTest writes shell scripts and ini files into
 * the fixture's directory and reloads the launcher from them.
 */
#include "filemanager/launcher.h"

#include "facade_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace urdal::test {
namespace {

// Programs the test writes into its working directory.
class LauncherTest : public FacadeFixture {
  protected:
    void writeProgram(const std::string& name, const std::string& body) {
        // The shebang line plus owner read, write and execute let the launcher run the script
        // directly.
        const auto path = dir.write(name, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    void writeCommands(const std::string& content) {
        dir.write("conf/app.ini", content);
        // reset rereads the commands from the file just written.
        launcher.reset("conf/app.ini");
    }
    // Files of the working directory whose name begins with the text.
    std::size_t filesStartingWith(const std::string& prefix) const {
        std::size_t count = 0;
        for (const auto& file : std::filesystem::directory_iterator(dir.path()))
            count += file.path().filename().string().rfind(prefix, 0) == 0;
        return count;
    }

    LogCapture log;
    KyxLauncher launcher;
};

// Children of this process that ended and were not reaped.
int zombieChildren() {
    // Scans /proc for processes in state Z whose parent is this process.
    int zombies = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(process.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state, parent;
        rest >> state >> parent;
        zombies += state == "Z" && parent == self;
    }
    return zombies;
}

TEST_F(LauncherTest, CommandsAreGroupsOfFiveTokensAndTheLaterNameWins) {
    writeCommands(
        "open image \"Open in viewer\" viewer.exe \"\"\n"
        "size image \"Measure\" ./measure \"$width $height\"\n"
        "open photo \"Open in editor\" /usr/bin/editor \"\"\n");
    // The second "open" line replaces the first, leaving two commands with type photo and the
    // editor label.
    ASSERT_EQ(launcher.getAllCommands().size(), 2u);
    const KyxCommand& open = launcher.getCommand("open");
    EXPECT_EQ(open.getType(), "photo");
    EXPECT_EQ(open.getExtra(), "Open in editor");
    EXPECT_EQ(launcher.getCommand("size").getLaunch().getResults(), "$width $height");
    EXPECT_NE(log.text().find("Successfully open file: conf/app.ini"), std::string::npos);
    EXPECT_NE(log.text().find("New image.open(Open in viewer): viewer.exe => \n"),
              std::string::npos);
}

TEST_F(LauncherTest, AMissingFileIsSilentAndAnEmptyNameIsRefused) {
    // A missing file adds no commands and logs no error.
    launcher.reset("conf/none.ini");
    EXPECT_TRUE(launcher.getAllCommands().empty());
    EXPECT_EQ(log.text().find("Successfully open file"), std::string::npos);
    EXPECT_EQ(log.text().find("ERROR"), std::string::npos);
    EXPECT_NE(log.text().find("End reading file."), std::string::npos);
    KyxLauncher empty;
    empty.reset("");
    EXPECT_NE(log.text().find("The ini file name is empty."), std::string::npos);
    // A FIFO exists at the path but is refused as a bad file.
    ASSERT_EQ(mkfifo((dir.path() / "conf/fifo.ini").c_str(), 0600), 0);
    launcher.reset("conf/fifo.ini");
    EXPECT_NE(log.text().find("KyxLauncher bad file: conf/fifo.ini"), std::string::npos);
}

TEST_F(LauncherTest, AnUnknownCommandIsNotLaunched) {
    writeCommands("");
    KyxLaunchArguments arguments;
    EXPECT_FALSE(launcher.launch("nope", arguments));
    EXPECT_NE(log.text().find("No command for name: nope\n"), std::string::npos);
    EXPECT_NE(log.text().find("No command for the given type and name."), std::string::npos);
    // getCommand on an unknown name throws an int instead of returning.
    EXPECT_THROW(launcher.getCommand("nope"), int);
}

TEST_F(LauncherTest, AWaitingLaunchReadsItsResultsFromAFreshFile) {
    writeProgram("measure", "echo 640 480");
    // What an earlier run, or someone else, left under the old fixed name is not read.
    dir.write("kyx_launch_stdin.log", "999 999");
    writeCommands("size image \"\" measure \"$width $height $depth\"\n");
    KyxLaunchArguments arguments{{"entry", "/data/a.png"}};
    ASSERT_TRUE(launcher.launch("size", arguments));
    // The output "640 480" fills width and height in order; depth has no word left and gets "",
    // and entry is kept.
    EXPECT_EQ(arguments,
              (KyxLaunchArguments{
                  {"depth", ""}, {"entry", "/data/a.png"}, {"height", "480"}, {"width", "640"}}));
    EXPECT_NE(log.text().find("Parse result variable: \"width\""), std::string::npos);
    EXPECT_NE(log.text().find("Read: \"640\""), std::string::npos);
    // A bare program name is run as "./measure", with the entry as its argument.
    EXPECT_NE(log.text().find("Launching: \"./measure /data/a.png\""), std::string::npos);
    // The results file goes with its launch.
    EXPECT_EQ(filesStartingWith("kyx_launch_stdin_"), 0u);
}

TEST_F(LauncherTest, TheEntryReachesTheProgramAsOneArgumentWithoutAShell) {
    // The script prints its argument count, then its first argument in quotes.
    writeProgram("count", "printf '%s \"%s\"\\n' \"$#\" \"$1\"");
    writeCommands("count any \"\" count \"$count $first\"\n");
    struct Case {
        const char* entry;
        const char* count;
    };
    // Separators, substitutions, backquotes and globs each arrive untouched as one argument, and
    // an empty entry still counts as one.
    const Case cases[] = {{"/data/my file; touch injected.txt", "1"},
                          {"/data/$(touch injected.txt) `x` *", "1"},
                          {"", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        KyxLaunchArguments arguments{{"entry", c.entry}};
        ASSERT_TRUE(launcher.launch("count", arguments));
        EXPECT_EQ(arguments["count"], c.count);
        EXPECT_EQ(arguments["first"], c.entry);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "injected.txt"));
    KyxLaunchArguments noEntry;
    // Without an "entry" argument the launch adds it as "" and still passes one argument.
    ASSERT_TRUE(launcher.launch("count", noEntry));
    EXPECT_EQ(noEntry["entry"], "");
    EXPECT_EQ(noEntry["count"], "1");
}

TEST_F(LauncherTest, ProgramsNotWaitedForAreReaped) {
    writeProgram("quick", "exit 3");
    writeCommands("quick any \"\" quick \"\"\n");
    for (int round = 0; round < 5; ++round) {
        KyxLaunchArguments arguments{{"entry", "x"}};
        EXPECT_TRUE(launcher.launch("quick", arguments));
    }
    // eventually repeats the check, since reaping may happen after launch returns.
    EXPECT_TRUE(eventually([] { return zombieChildren() == 0; }));
}

TEST_F(LauncherTest, AProgramThatCannotStartFailsTheLaunch) {
    writeCommands(
        "missing any \"\" ./missing \"$x\"\n"
        "empty any \"\" \"\" \"\"\n");
    KyxLaunchArguments arguments;
    EXPECT_FALSE(launcher.launch("missing", arguments));
    // A failed start sets no result variable.
    EXPECT_EQ(arguments.count("x"), 0u);
    EXPECT_FALSE(launcher.launch("empty", arguments));
    EXPECT_NE(log.text().find("No command."), std::string::npos);
}

TEST_F(LauncherTest, AnEntryIsOfferedTheCommandsOfItsMostSpecificTypes) {
    std::list<KyxCommand> commands;
    // Asking for commands before Kyx::init throws an int.
    EXPECT_THROW(launcher.getCommands("/x", commands), int);
    const std::string data = makeDirectory("data");
    dir.write("data/a.jpg", "jpeg");
    dir.write("conf/type.ini",
              "image \"$Ext = jpg or $Ext = png\"\n"
              "image.jpeg \"$Ext = jpg\"\n"
              "photo \"$Ext = jpg\"\n");
    dir.write("conf/app.ini",
              "view image \"\" viewer \"\"\n"
              "edit image.jpeg \"\" editor \"\"\n"
              "print photo \"\" printer \"\"\n");
    usePathMap("\"" + data + "\" No\n");
    Kyx::init();
    Kyx::getLauncher().getCommands(data + "/a.jpg", commands);
    std::vector<std::string> names;
    for (const KyxCommand& command : commands) names.push_back(command.getName());
    // a.jpg is image, image.jpeg and photo; "view" for the general image type is left out in
    // favour of the more specific image.jpeg and photo.
    EXPECT_EQ(names, (std::vector<std::string>{"edit", "print"}));
    Kyx::getLauncher().getCommands(data + "/none.jpg", commands);
    // A file that does not exist gets an empty list, and the earlier contents are gone.
    EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace urdal::test
