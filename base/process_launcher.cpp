#include "base/process_launcher.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string withoutEnclosingQuotes(const std::string& program) {
    if (program.empty() || program.front() != '"') return program;
    return program.size() < 2 ? std::string() : program.substr(1, program.size() - 2);
}

bool isExecutableFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// The name to start the program by: a name with a "/" as given, else the first
// match on the search path; the empty text when there is none. Empty elements of
// the search path would mean the current directory: they are skipped.
std::string searchProgram(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return isExecutableFile(program) ? program : "";
    const char* searchPath = std::getenv("PATH");
    std::istringstream directories(searchPath ? searchPath : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        if (directory.empty()) continue;
        std::string candidate = directory + "/" + program;
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

// How the launch is logged: the full name in double quotes, then each further
// argument followed by a blank.
std::string commandLine(const std::string& fullName, const char* const* argv) {
    std::string line = "\"" + fullName + "\" ";
    for (const char* const* argument = argv + 1; *argument; ++argument) {
        line += *argument;
        line += ' ';
    }
    return line;
}

int spawn(const std::string& fullName, const char* const* argv, bool blocking,
          const std::string& logFileName, pid_t& pid) {
    std::vector<char*> arguments{const_cast<char*>(fullName.c_str())};
    for (const char* const* argument = argv + 1; *argument; ++argument) {
        arguments.push_back(const_cast<char*>(*argument));
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (blocking && !logFileName.empty()) {
        // Written in place: a log that stands keeps its mode, a new one gets
        // what the umask leaves of 0666, as every file the program makes.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFileName.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    int result = posix_spawn(&pid, fullName.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

void waitForExit(pid_t pid) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// A program that nobody waits for is reaped as it ends, so that it leaves no zombie.
void reapWhenEnded(pid_t pid) {
    try {
        std::thread(waitForExit, pid).detach();
    } catch (const std::system_error& error) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "Cannot watch process " << static_cast<int>(pid) << ": " << error.what() << vwendl;
    }
}

bool failLaunch(const char* const* argv) {
    VwFileLine(vwerr(), __FILE__, __LINE__)
        << "Failed launching process " << (argv && argv[0] ? argv[0] : "") << "." << vwendl;
    return false;
}

}  // namespace

bool KyxCreateProcess(const char* const* argv, bool blocking, const std::string& logFileName) {
    VwTraceScope scope("KyxCreateProcess", __FILE__, __LINE__, VwLevelApp0);
    vwout() << "blocking=\"" << (blocking ? "true" : "false") << "\" " << vwendl;
    if (!argv || !argv[0]) return failLaunch(argv);
    const std::string fullName = searchProgram(withoutEnclosingQuotes(argv[0]));
    if (fullName.empty()) return failLaunch(argv);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Creating process: \"" << commandLine(fullName, argv) << "\"" << vwendl;
    pid_t pid = 0;
    if (spawn(fullName, argv, blocking, logFileName, pid) != 0) return failLaunch(argv);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "Launched with PID " << static_cast<int>(pid) << vwendl;
    if (blocking) {
        waitForExit(pid);
    } else {
        reapWhenEnded(pid);
    }
    return true;
}
