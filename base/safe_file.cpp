#include "base/safe_file.h"

#include "base/file_access.h"
#include "base/file_utils.h"
#include "base/message_sink.h"
#include "base/save_leftovers.h"
#include "base/write_reports.h"

#include <utility>

VwSafeFileWriter::VwSafeFileWriter(const std::string& path)
    : VwSafeFileWriter(VwWriteTarget::followed(path)) {}

VwSafeFileWriter::VwSafeFileWriter(VwWriteTarget target) : target_(std::move(target)) {
    if (!target_.isGood()) return;
    // The saves' own name was cleared as its target was taken.
    if (target_.name() == VwTargetName::followed) VwRemoveLeftoversOf(target_.file());
    // The access is read once, for the choice and for the new file.
    const VwFileAccess& access = target_.access();
    if (target_.name() == VwTargetName::followed && access.keepsOnlyInPlace()) {
        // Refused, and reported, where the process may not write the file.
        inPlace_ = std::make_unique<VwInPlaceFile>(target_.file());
        return;
    }
    file_ = std::make_unique<VwNewFile>(target_.file(), access, target_.accessOf());
    if (!file_->isOpen()) fail("create");
}

VwSafeFileWriter::~VwSafeFileWriter() = default;

bool VwSafeFileWriter::write(std::string_view content) {
    if (!isGood()) return false;
    if (inPlace_) return inPlace_->write(content) || fail("write");
    return file_->write(content) || fail("write");
}

bool VwSafeFileWriter::commit() {
    if (!isGood()) return false;
    if (inPlace_) return commitInPlace();
    if (!file_->sync()) return fail("write");
    // A folder that cannot be synced fails the save while the old file stands.
    const std::string& path = target_.file();
    const VwFolderSync folder(VwFolderOf(path));
    if (!folder.isPossible()) return fail("sync");
    const VwFileIdentity written = VwFileIdentity::ofOpened(path, file_->descriptor());
    if (!putInPlace()) return false;
    placed_ = VwPlacedFile(written, path, std::move(file_));
    // The new name is durable, as the content is, once the folder is synced.
    return folder.sync(placed_.descriptor()) || fail("sync");
}

// The saves' own name is given the file in the place of the one found there
// as the write began, an earlier save's, which stays until then: a file that
// another program puts there meanwhile is never replaced.
bool VwSafeFileWriter::putInPlace() {
    if (target_.name() == VwTargetName::followed) {
        return file_->renameOverTarget() || fail("rename");
    }
    std::string aside;
    const VwReplaced replaced = file_->replace(target_.file(), target_.earlier(), aside);
    if (replaced == VwReplaced::failed) return fail("rename");
    if (replaced == VwReplaced::done) return true;
    file_.reset();
    std::string told = "Cannot write \"" + target_.file() +
                       "\": another program put a file of its own there while the save ran";
    told += aside.empty() ? ", and the save does not replace it"
                          : "; that file could not be put back, and is now \"" + aside +
                                "\", with the save's file in its place";
    VwGetMessageSink()->error(told, 0);
    return false;
}

// The file is whole once cut and synced: its copy goes (or becomes the
// backup), and the file is known by the descriptor that wrote it, as a new
// file is once renamed.
bool VwSafeFileWriter::commitInPlace() {
    if (!inPlace_->finish()) return fail("write");
    const std::string& path = target_.file();
    const VwFileIdentity written = VwFileIdentity::ofOpened(path, inPlace_->descriptor());
    const bool settled = inPlace_->settleCopy(target_.copyKeptAs());
    placed_ = VwPlacedFile(written, path, VwNewFile::heldOpen(path, inPlace_->release()));
    inPlace_.reset();
    return settled || target_.copyKeptAs().empty();
}

// Reports the step's failure and gives the new file up; a file written in
// place gets its old content back.
bool VwSafeFileWriter::fail(const char* step) {
    if (inPlace_) {
        inPlace_->fail(step);
    } else {
        VwReportFailedWrite(target_.file(), step);
    }
    file_.reset();
    inPlace_.reset();
    return false;
}

VwPlacedFile::VwPlacedFile(const VwFileIdentity& identity, const std::string& name,
                           std::unique_ptr<VwNewFile> file)
    : identity_(identity), name_(name), file_(std::move(file)) {}

// The file is known by the descriptor that wrote it: a link at the path, even
// one that names this file, is not it.
bool VwPlacedFile::isAt(const std::string& path) const { return file_ && file_->isAt(path); }

// A rename within the folder keeps the folder's place, resolved once.
VwPlacedFile VwPlacedFile::movedTo(const std::string& path) && {
    const VwPathParts from = VwSplitPath(name_);
    const VwPathParts to = VwSplitPath(path);
    const VwFileIdentity moved =
        from.folder == to.folder ? identity_.renamedTo(to.name) : identity_.movedTo(path);
    return VwPlacedFile(moved, path, std::move(file_));
}

void VwReportRenamedOver(const std::string& path, const std::string& after) {
    VwGetMessageSink()->error("Cannot write \"" + path +
                                  "\": another program renamed a file of its own to it after the "
                                  "save put its file there, and that file is now in its place" +
                                  after,
                              0);
}

bool VwWriteFileSafely(const std::string& path, const std::string& content) {
    VwSafeFileWriter file(path);
    return file.write(content) && file.commit();
}
