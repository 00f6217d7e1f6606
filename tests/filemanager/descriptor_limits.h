#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace urdal::test {

// The process's open-file limit lowered, and every descriptor below it but
// `free` of them held, as a front end holds its own; all given back after.
class FewDescriptors {
  public:
    FewDescriptors(rlim_t limit, int free) {
        getrlimit(RLIMIT_NOFILE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        for (int held; (held = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held_.push_back(held);
        for (int i = 0; i < free && !held_.empty(); ++i) {
            close(held_.back());
            held_.pop_back();
        }
    }
    ~FewDescriptors() {
        for (int held : held_) close(held);
        setrlimit(RLIMIT_NOFILE, &previous_);
    }
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;

  private:
    rlimit previous_{};
    std::vector<int> held_;
};

// How many entries a folder of the process's own in /proc lists; 0 when it
// cannot be read.
inline int ownProcEntryCount(const char* folder) {
    int count = 0;
    if (DIR* list = opendir(folder)) {
        while (const dirent* item = readdir(list)) count += item->d_name[0] != '.';
        closedir(list);
    }
    return count;
}

// How many descriptors the process has open, not counting the one that lists them.
inline int openDescriptorCount() { return std::max(ownProcEntryCount("/proc/self/fd") - 1, 0); }

// How many threads the process runs.
inline int threadCount() { return ownProcEntryCount("/proc/self/task"); }

// A chain of folders below a root, each inside the one before and holding
// a file "f.txt" of one byte, made and removed through descriptors, as
// `mkdir -p` and `rm -r` do, so that its paths may pass the kernel's limit.
class DeepChain {
  public:
    DeepChain(const std::string& root, int levels, const std::string& name)
        : root_(root), levels_(levels), name_(name) {
        int parent = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; level <= levels && parent >= 0; ++level) {
            mkdirat(parent, name.c_str(), 0755);
            const int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(parent);
            parent = folder;
            appendToFile(parent, "x");
        }
        EXPECT_GE(parent, 0) << "cannot make the chain below " << root;
        close(parent);
    }
    ~DeepChain() {
        const int root = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        removeIn(root, name_);
        close(root);
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    // The path of the folder at that level, the root's at 0.
    std::string path(int level) const {
        std::string path = root_;
        for (int i = 0; i < level; ++i) path += "/" + name_;
        return path;
    }
    // Appends to the file of the folder at that level.
    void append(int level, const std::string& text) const {
        int folder = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < level && folder >= 0; ++i) {
            const int next = openat(folder, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(folder);
            folder = next;
        }
        ASSERT_GE(folder, 0);
        appendToFile(folder, text);
        close(folder);
    }

  private:
    static void appendToFile(int folder, const std::string& text) {
        const int file = openat(folder, "f.txt", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        ASSERT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(file);
    }
    // Removes the name in the open folder, with all below it.
    static void removeIn(int parent, const std::string& name) {
        const int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (folder < 0) {
            unlinkat(parent, name.c_str(), 0);
            return;
        }
        std::vector<std::string> names;
        if (DIR* list = fdopendir(dup(folder))) {
            while (const dirent* item = readdir(list))
                if (std::string(item->d_name) != "." && std::string(item->d_name) != "..")
                    names.emplace_back(item->d_name);
            closedir(list);
        }
        for (const std::string& inner : names) removeIn(folder, inner);
        close(folder);
        unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    }

    std::string root_;
    int levels_;
    std::string name_;
};

}  // namespace urdal::test
