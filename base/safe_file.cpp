#include "base/safe_file.h"

VwSafeFileWriter::VwSafeFileWriter(const std::string& path, VwLinkPath link) : path_(path) {
    if (link == VwLinkPath::followed && !VwResolveLinks(path, path_)) {
        fail("link");
        return;
    }
    if (!VwCheckReplaceable(path_)) return;
    VwRemoveLeftoversOf(path_);
    file_ = std::make_unique<VwNewFile>(path_);
    if (!file_->isOpen()) fail("create");
}

VwSafeFileWriter::~VwSafeFileWriter() = default;

bool VwSafeFileWriter::write(std::string_view content) {
    if (!isGood()) return false;
    return file_->write(content) || fail("write");
}

bool VwSafeFileWriter::commit() {
    if (!isGood()) return false;
    if (!file_->sync()) return fail("write");
    // A folder that cannot be synced fails the save while the old file stands.
    const VwFolderSync folder(VwFolderOf(path_));
    if (!folder.isPossible()) return fail("sync");
    const VwFileIdentity written = VwFileIdentity::ofOpened(path_, file_->descriptor());
    if (!file_->renameOverTarget()) return fail("rename");
    placed_ = VwPlacedFile(written, std::move(file_));
    // The new name is durable, as the content is, once the folder is synced.
    return folder.sync(placed_.descriptor()) || fail("sync");
}

// Reports the step's failure and gives the new file up.
bool VwSafeFileWriter::fail(const char* step) {
    VwReportFailedWrite(path_, step);
    file_.reset();
    return false;
}

VwPlacedFile::VwPlacedFile(const VwFileIdentity& identity, std::unique_ptr<VwNewFile> file)
    : identity_(identity), file_(std::move(file)) {}

// The file is known by the descriptor that wrote it: a link at the path, even
// one that names this file, is not it.
bool VwPlacedFile::isAt(const std::string& path) const { return file_ && file_->isAt(path); }

VwPlacedFile VwPlacedFile::movedTo(const std::string& path) && {
    return VwPlacedFile(identity_.movedTo(path), std::move(file_));
}

bool VwWriteFileSafely(const std::string& path, const std::string& content) {
    VwSafeFileWriter file(path);
    return file.write(content) && file.commit();
}
