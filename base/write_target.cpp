#include "base/write_target.h"

#include "base/file_links.h"
#include "base/save_leftovers.h"
#include "base/write_reports.h"

#include <sys/stat.h>

VwWriteTarget VwWriteTarget::followed(const std::string& path) {
    VwWriteTarget target;
    if (!VwResolveLinks(path, target.file_)) {
        VwReportUnfollowedLink(target.file_);
        return {};
    }
    target.exists_ = ::lstat(target.file_.c_str(), &target.status_) == 0;
    target.good_ = VwCheckReplaceable(target.file_, target.found());
    return target;
}

const VwFileAccess& VwWriteTarget::access() const {
    if (!access_) access_ = VwFileAccess::of(accessOf());
    return *access_;
}

VwFileIdentity VwWriteTarget::identity() const {
    return VwFileIdentity::ofFollowed(file_, found());
}

VwWriteTarget VwWriteTarget::savesOwn(const std::string& name, const std::string& own) {
    VwWriteTarget target;
    target.file_ = name;
    target.name_ = VwTargetName::savesOwn;
    target.accessOf_ = own;
    // A save killed as it renamed its file to the name leaves a second name of
    // that file beside it, which would make it look like another program's.
    VwRemoveLeftoversOf(name);
    const VwSavesName found = VwLookAtSavesName(name, target.status_);
    target.good_ = found != VwSavesName::refused;
    target.exists_ = found == VwSavesName::leftover;
    return target;
}
