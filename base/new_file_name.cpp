/*
 * Makes and reads the suffixes of the names kept beside a save's target: a mark and twelve
 * characters drawn from kernel random bytes, and the reverse check that finds the target again.
 * VwTakeAside uses a new-file suffix to move a name's file aside.
 */
#include "base/new_file_name.h"

#include "base/file_renames.h"

#include <array>
#include <cerrno>

#include <sys/random.h>
#include <sys/types.h>

namespace {

constexpr std::string_view kMark = ".new-";
constexpr std::string_view kOtherMark = ".other-";
constexpr std::string_view kOldCopyMark = ".old-";
constexpr std::size_t kRandomLength = 12;
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool drawSuffix(std::string& suffix, std::string_view mark) {
    std::array<unsigned char, kRandomLength> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return false;
    suffix.assign(mark);
    // Each byte picks a character by its remainder on 62: byte 65 gives 3, the letter D.
    for (unsigned char byte : bytes) suffix += kAlphabet[byte % kAlphabet.size()];
    return true;
}

std::string targetOf(std::string_view entryName, std::string_view mark) {
    const std::size_t suffixLength = mark.size() + kRandomLength;
    // With ".new-" the suffix is 17 characters, so a name of 17 or fewer has no target left and
    // answers empty.
    if (entryName.size() <= suffixLength) return {};
    const std::string_view suffix = entryName.substr(entryName.size() - suffixLength);
    if (!suffix.starts_with(mark) ||
        suffix.find_first_not_of(kAlphabet, mark.size()) != std::string_view::npos)
        return {};
    return std::string(entryName.substr(0, entryName.size() - suffixLength));
}

}  // namespace

bool VwDrawNewFileSuffix(std::string& suffix) { return drawSuffix(suffix, kMark); }

bool VwDrawOtherFileSuffix(std::string& suffix) { return drawSuffix(suffix, kOtherMark); }

bool VwDrawOldCopySuffix(std::string& suffix) { return drawSuffix(suffix, kOldCopyMark); }

std::string VwNewFileTarget(std::string_view entryName) { return targetOf(entryName, kMark); }

std::string VwOldCopyTarget(std::string_view entryName) {
    return targetOf(entryName, kOldCopyMark);
}

bool VwTakeAside(const std::string& name, const std::function<bool(const std::string&)>& keep,
                 std::string& aside) {
    std::string suffix;
    if (!VwDrawNewFileSuffix(suffix)) return false;
    aside = name + suffix;
    if (!VwRenameNoReplace(name, aside)) {
        aside.clear();
        return false;
    }
    if (keep(aside)) return true;
    // Where a third program took the name meanwhile, the return fails and aside keeps the name of
    // the file left there.
    if (VwRenameNoReplace(aside, name)) aside.clear();
    errno = EEXIST;
    return false;
}
