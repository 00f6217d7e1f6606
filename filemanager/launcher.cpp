/*
 * Reads a table of named commands from an ini file and runs them for entries. reset reloads the
 * table, getCommands picks the commands matching an entry's types, and launch runs one by name. A
 * command with a results text waits for its program, catches its output in a temporary file and
 * reads one value per "$" name back into its arguments.
 */
#include "filemanager/launcher.h"

#include "base/file_utils.h"
#include "base/mutex.h"
#include "base/output_stream.h"
#include "base/path.h"
#include "base/process_launcher.h"
#include "base/trace_scope.h"
#include "base/value.h"
#include "base/word_reader.h"
#include "filemanager/diagnostic_line.h"
#include "filemanager/entry.h"
#include "filemanager/facade.h"
#include "filemanager/physical_dirs.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <vector>

namespace {

// More than any list of answers needs; the rest of a long output is not read.
constexpr std::size_t kMaxResultsBytes = 1 << 20;

// The file that a waiting launch's output goes to, made new for that launch
// in the working directory (never an existing file or link, readable by its
// owner only), read back through its own descriptor and removed after.
class ResultsFile {
  public:
    ResultsFile() {
        std::string pattern = "kyx_launch_stdin_XXXXXX.log";
        // mkstemps keeps the last 4 characters, ".log", and fills in the six X. On failure the
        // name stays empty and isOpen answers false.
        descriptor_ = mkstemps(pattern.data(), 4);
        if (descriptor_ >= 0) name_ = pattern;
    }
    ~ResultsFile() {
        if (descriptor_ < 0) return;
        close(descriptor_);
        unlink(name_.c_str());
    }
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    const std::string& getName() const { return name_; }

    std::string read() const {
        std::string content;
        // The output is read from the start whatever the descriptor's offset; a failed seek gives
        // an empty text.
        if (lseek(descriptor_, 0, SEEK_SET) != 0) return content;
        char buffer[4096];
        ssize_t length;
        // The cap is checked before each read of up to 4096 bytes, so the content can pass it by
        // at most 4095 bytes. A read error or the end of the file also stops the loop, keeping
        // what was read.
        while (content.size() < kMaxResultsBytes &&
               (length = ::read(descriptor_, buffer, sizeof buffer)) > 0)
            content.append(buffer, static_cast<std::size_t>(length));
        return content;
    }

  private:
    int descriptor_ = -1;
    std::string name_;
};

// The names of the "$" variables of a results text, each ending at a blank or a tab.
std::vector<std::string> resultVariables(const std::string& results) {
    std::vector<std::string> names;
    // Each '$' starts a name running to the next blank or tab, or to the end. The search resumes
    // past that blank, so a '$' inside a name starts none: "$w $h" gives "w" and "h", while "$a$b
    // c" gives "a$b".
    for (std::size_t dollar = results.find('$'); dollar != std::string::npos;
         dollar = results.find('$', dollar + 1)) {
        const std::size_t end = results.find_first_of(" \t", dollar + 1);
        names.push_back(
            results.substr(dollar + 1, end == std::string::npos ? end : end - dollar - 1));
        if (end == std::string::npos) break;
        dollar = end;
    }
    return names;
}

}  // namespace

bool KyxLaunch::launch(KyxLaunchArguments& arguments) const {
    VwTraceScope scope("KyxLaunch::launch", __FILE__, __LINE__, VwLevelApp0);
    const KyxPath program(command_);
    VwFileLine(vwout(), __FILE__, __LINE__) << "Returned path=" << program << vwendl;
    if (program.getComponentCount() == 0) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "No command." << vwendl;
        return false;
    }
    for (const auto& [name, text] : arguments) {
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "args[\"" << name << "\"] = \"" << text << "\"" << vwendl;
    }
    const std::string programText = program.toString();
    const std::string& entry = arguments["entry"];
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Launching: \"" << programText << " " << entry << "\"" << vwendl;
    // Only the program and the "entry" argument reach the process; the other arguments are only
    // logged.
    const char* const argv[] = {programText.c_str(), entry.c_str(), nullptr};
    // A command with no results text is started without waiting and without an output file.
    const bool wait = !results_.empty();
    if (!wait) return KyxCreateProcess(argv, false, "");
    ResultsFile output;
    if (!output.isOpen()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Cannot make the results file." << vwendl;
        return false;
    }
    if (!KyxCreateProcess(argv, true, output.getName())) return false;
    KyxReadLaunchResults(results_, output.read(), arguments);
    return true;
}

void KyxReadLaunchResults(const std::string& results, const std::string& output,
                          KyxLaunchArguments& arguments) {
    // Values are taken in the order of the names. Once the output runs out the stream stays
    // failed, and each remaining name gets the text of a VwValue left unread.
    std::istringstream values(output);
    for (const std::string& name : resultVariables(results)) {
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "Parse result variable: \"" << name << "\"" << vwendl;
        VwValue value;
        if (values) values >> value;
        VwFileLine(vwout(), __FILE__, __LINE__) << "Read: \"" << value.asString() << "\"" << vwendl;
        arguments[name] = value.asString();
    }
}

void KyxLauncher::reset(const std::string& fileName) {
    VwTraceScope scope("KyxLauncher::reset", __FILE__, __LINE__, VwLevelApp0);
    // An empty name reloads the file named before.
    if (!fileName.empty()) fileName_ = fileName;
    // Emptied first, so every failure below leaves no commands.
    commands_.clear();
    if (fileName_.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The ini file name is empty." << vwendl;
        return;
    }
    std::string content;
    if (VwReadRegularFile(fileName_, content)) {
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "Successfully open file: " << fileName_ << vwendl;
        readCommands(content);
    } else if (VwFileExists(fileName_)) {
        // There, but no regular file that can be read (a FIFO is not even opened).
        VwFileLine(vwerr(), __FILE__, __LINE__) << "KyxLauncher bad file: " << fileName_ << vwendl;
        return;
    }
    // Reached after reading, and also when no file exists, which leaves an empty table with no
    // error line.
    VwFileLine(vwout(), __FILE__, __LINE__) << "End reading file." << vwendl;
}

void KyxLauncher::readCommands(const std::string& content) {
    std::istringstream is(content);
    std::streamoff position = VwReadPosition(is);
    std::string name;
    // Each record is a word naming the command, then the type, extra, command and results values.
    // A repeated name replaces the earlier record.
    while (VwReadWord(is, name)) {
        VwValue type, extra, command, results;
        is >> type >> extra >> command >> results;
        commands_[name] = KyxCommand(name, type.asString(), extra.asString(),
                                     KyxLaunch(command.asString(), results.asString()));
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "New " << type.asString() << "." << name << "(" << extra.asString()
            << "): " << command.asString() << " => " << results.asString() << vwendl;
        const std::streamoff next = VwReadPosition(is);
        // Stops when the stream fails or a record consumed nothing, which would otherwise repeat
        // forever on the same input.
        if (next < 0 || next == position) break;
        position = next;
    }
}

void KyxLauncher::getCommands(const std::string& filePath, std::list<KyxCommand>& commands) const {
    VwTraceScope scope("KyxLauncher::getCommands", __FILE__, __LINE__, VwLevelApp0);
    KyxWriteDiagnosticLine({{"file_path", filePath}});
    commands.clear();
    KyxPhysicalDirs& pool = Kyx::getPhysicalDirs();
    std::list<std::string> types;
    {
        // The entry may be freed, and the types re-read, by the other threads.
        KyxScopedLock lock(KyxCoreLock);
        const KyxEntry* entry = pool.getEntry(KyxPath(filePath));
        if (!entry) {
            VwFileLine(vwerr(), __FILE__, __LINE__) << "Unknown entry." << vwendl;
            return;
        }
        // The types are copied out so that matching against commands_ runs after the lock is
        // released.
        entry->getTypes(types);
    }
    // Commands come grouped by the entry's types in their order; a type listed twice lists its
    // commands twice.
    for (const std::string& type : types) {
        VwFileLine(vwout(), __FILE__, __LINE__)
            << "One of the types for the entry is: " << type << vwendl;
        for (const auto& [name, command] : commands_)
            if (command.getType() == type) commands.push_back(command);
    }
}

bool KyxLauncher::launch(const std::string& name, KyxLaunchArguments& arguments) const {
    VwTraceScope scope("KyxLauncher::launch", __FILE__, __LINE__, VwLevelApp0);
    KyxWriteDiagnosticLine({{"command", name}});
    try {
        return getCommand(name).getLaunch().launch(arguments);
    } catch (int) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "No command for the given type and name." << vwendl;
        return false;
    }
}

const KyxCommand& KyxLauncher::getCommand(const std::string& name) const {
    const auto found = commands_.find(name);
    if (found != commands_.end()) return found->second;
    VwFileLine(vwerr(), __FILE__, __LINE__) << "No command for name: " << name << vwendl;
    // This int is what launch catches to tell an unknown name apart.
    throw 0;
}
