/*
 * Runs a program with three close-on-exec pipes standing in for its standard input, output and
 * error: runProgram starts it with posix_spawn, runProgramAs with fork and execve after taking on
 * a user's identity. Both hand the pipes to finish, which closes the child's ends, feeds the input
 * and drains the outputs through poll, then waits and turns the wait status into an exit code.
 * TempDir makes a unique folder with mkdtemp and removes it with everything in it.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace urdal::test {
namespace {

// Both ends are close-on-exec, so only the copies that dup2 places on 0, 1 and 2 reach the
// program; finish and pump close the ends, as Pipe has no destructor.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        read = fds[0];
        write = fds[1];
    }
};

// Setting -1 makes a second close harmless, and pump treats -1 as a finished stream.
void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Writes the input and drains both outputs together, so that no side blocks.
void pump(int inFd, const std::string& input, int outFd, int errFd, ProgramResult& result) {
    size_t written = 0;
    // With nothing to feed, standard input closes at once, so the program reads end of file and
    // never waits on it.
    if (input.empty()) closeIfOpen(inFd);
    std::array<char, 4096> buffer;
    while (outFd >= 0 || errFd >= 0) {
        // poll ignores entries whose descriptor is negative, so a closed stream drops out without
        // the set being rebuilt.
        std::array<pollfd, 3> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}}};
        if (poll(fds.data(), fds.size(), -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (!fds[i].revents) continue;
            int& fd = i == 0 ? outFd : errFd;
            ssize_t n = ::read(fd, buffer.data(), buffer.size());
            // Zero is end of file (a hang-up also wakes poll and then reads 0), negative an error;
            // either ends that stream.
            if (n <= 0) {
                closeIfOpen(fd);
            } else {
                (i == 0 ? result.out : result.err).append(buffer.data(), n);
            }
        }
        if (inFd >= 0 && fds[2].revents) {
            ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
            // A write may take part of the input: 10000 bytes may go as 4096 and then 5904, and
            // reaching 10000 closes the pipe so that the program sees end of file.
            if (n <= 0 || (written += n) == input.size()) closeIfOpen(inFd);
        }
    }
    // Input still open when both outputs end, for a program that exited unread, is closed here.
    closeIfOpen(inFd);
}

// The pointers point into `program` and `args`, so the vector must not outlive them; the nullptr
// ends the vector as exec requires.
std::vector<char*> argumentsOf(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Feeds and drains the started program (`started`: whether it was), then
// waits for it.
ProgramResult finish(pid_t pid, bool started, Pipe& in, Pipe& out, Pipe& err,
                     const std::string& input) {
    // Without closing its own copies of the write ends, the parent would hold a writer open and
    // its reads would never see end of file.
    closeIfOpen(in.read);
    closeIfOpen(out.write);
    closeIfOpen(err.write);
    ProgramResult result;
    if (!started) {
        closeIfOpen(in.write);
        closeIfOpen(out.read);
        closeIfOpen(err.read);
        // The status stays -1 here.
        result.err = "spawn failed";
        return result;
    }
    pump(in.write, input, out.read, err.read, result);
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal's death reads as 128 plus its number, so SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::filesystem::path& workingDirectory) {
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    // An empty path leaves the child in this process's working directory.
    if (!workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    }
    std::vector<char*> argv = argumentsOf(program, args);
    pid_t pid = 0;
    // posix_spawn takes the program as a path, not searched in PATH; the child inherits this
    // environment.
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return finish(pid, rc == 0, in, out, err, input);
}

// The child becomes the user for good before it starts the program: a
// process whose real user is root and effective user another is one that
// the kernel keeps debuggers out of, LeakSanitizer's thread among them.
ProgramResult runProgramAs(const FileUser& user, const std::string& program,
                           const std::vector<std::string>& args) {
    Pipe in, out, err;
    std::vector<char*> argv = argumentsOf(program, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The groups and the group id must be set while still root; setresuid last gives root up
        // for good.
        const bool became = ::dup2(in.read, 0) == 0 && ::dup2(out.write, 1) == 1 &&
                            ::dup2(err.write, 2) == 2 &&
                            ::setgroups(user.groups.size(), user.groups.data()) == 0 &&
                            ::setresgid(user.gid, user.gid, user.gid) == 0 &&
                            ::setresuid(user.uid, user.uid, user.uid) == 0;
        // _exit skips the handlers and stdio buffers copied from the parent; 127 tells that the
        // program never started.
        if (became) ::execve(program.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    // A fork that fails gives -1, and with it a result of "spawn failed".
    return finish(pid, pid > 0, in, out, err, {});
}

std::string converterPath() { return URDAL_CALENDAR_BINARY; }

std::string sourcePath(const std::string& relative) {
    return std::string(URDAL_SOURCE_DIR) + "/" + relative;
}

ProgramResult runConverter(const std::vector<std::string>& args,
                           const std::filesystem::path& workingDirectory) {
    return runProgram(converterPath(), args, {}, workingDirectory);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "urdal-test-XXXXXX").string();
    // mkdtemp rewrites the Xs in the string itself and makes the folder with mode 0700.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& content) const {
    std::filesystem::path file = path_ / name;
    // Names with folders, such as "a/b.txt", get their folders made first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened reads as an empty string.
    content << in.rdbuf();
    return content.str();
}

}  // namespace urdal::test
