#pragma once

#include <sys/stat.h>

// What the kernel knows a folder by, whatever its path: a folder renamed keeps
// it, another folder given the same name has another.
struct KyxFolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    static KyxFolderIdentity of(const struct stat& status) {
        return {status.st_dev, status.st_ino};
    }
    friend bool operator==(const KyxFolderIdentity&, const KyxFolderIdentity&) = default;
};
