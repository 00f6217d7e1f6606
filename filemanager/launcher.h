#pragma once

#include <list>
#include <map>
#include <string>

// The named arguments of a launch: "entry" holds the path of the file to
// launch on; a launch adds one argument for each of its result variables.
using KyxLaunchArguments = std::map<std::string, std::string>;

// A program to start on an entry, and the variables it answers: "$name"
// items separated by blanks or tabs, empty when it answers nothing.
class KyxLaunch {
  public:
    KyxLaunch() = default;
    KyxLaunch(std::string command, std::string results)
        : command_(std::move(command)), results_(std::move(results)) {}

    const std::string& getCommand() const { return command_; }
    const std::string& getResults() const { return results_; }

    // Starts the program with the entry's path as its one argument, never
    // through a shell. A launch with result variables waits for the program
    // and reads their values from what it wrote on its standard output, into
    // a results file made fresh for this launch. True when the program started.
    bool launch(KyxLaunchArguments& arguments) const;

  private:
    std::string command_;
    std::string results_;
};

// Sets each "$" variable of the results text (its name ends at a blank or a
// tab) to the next value token of the program's output, the empty text once
// the output has no more.
void KyxReadLaunchResults(const std::string& results, const std::string& output,
                          KyxLaunchArguments& arguments);

// A launch command: its name, the entry type it applies to and a text shown
// with it.
class KyxCommand {
  public:
    KyxCommand() = default;
    KyxCommand(std::string name, std::string type, std::string extra, KyxLaunch launch)
        : name_(std::move(name)),
          type_(std::move(type)),
          extra_(std::move(extra)),
          launch_(std::move(launch)) {}

    const std::string& getName() const { return name_; }
    const std::string& getType() const { return type_; }
    const std::string& getExtra() const { return extra_; }
    const KyxLaunch& getLaunch() const { return launch_; }

  private:
    std::string name_;
    std::string type_;
    std::string extra_;
    KyxLaunch launch_;
};

// The launch commands read from a commands file ("conf/app.ini"): groups of
// five tokens, the name a word, then the type, the text, the program and the
// result variables, each a word or a quoted text. A later command of a name
// replaces an earlier one.
class KyxLauncher {
  public:
    KyxLauncher() = default;
    explicit KyxLauncher(const std::string& fileName) { reset(fileName); }

    // Reads the commands again; an empty name means the last file.
    void reset(const std::string& fileName);
    // Replaces the list with the commands of the types of the entry of that
    // path, type by type. Throws the integer 0 when the core has no pool.
    void getCommands(const std::string& filePath, std::list<KyxCommand>& commands) const;
    // False when there is no such command or its program did not start.
    bool launch(const std::string& name, KyxLaunchArguments& arguments) const;
    // Throws the integer 0 after a message when there is no such command.
    const KyxCommand& getCommand(const std::string& name) const;

    const std::string& getFileName() const { return fileName_; }
    const std::map<std::string, KyxCommand>& getAllCommands() const { return commands_; }

  private:
    void readCommands(const std::string& content);

    std::string fileName_;
    std::map<std::string, KyxCommand> commands_;
};
