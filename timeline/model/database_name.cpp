#include "timeline/model/database_name.h"

#include <mutex>
#include <unordered_set>

namespace {

// Never destroyed: handles held by other statics may outlive any table that
// static destruction would take away. Set nodes keep their address when the
// set grows.
const std::string* intern(const std::string& text) {
    static std::mutex mutex;
    static auto* texts = new std::unordered_set<std::string>();
    const std::lock_guard<std::mutex> lock(mutex);
    return &*texts->insert(text).first;
}

}  // namespace

ZuvDatabaseName::ZuvDatabaseName(const std::string& text)
    : text_(text.empty() ? &kEmpty : intern(text)) {}
