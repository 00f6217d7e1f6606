/*
 * Keeps one process-wide map of overview caches by view key, made lazily under a lock and released
 * by moving it out of its slot under that lock. Entries are found or created in place, so a
 * returned cache reference stays valid until the map is erased. A key missing from find yields one
 * shared static cache. clear and update walk every cache, and the stream operator dumps each cache
 * after its key.
 */
#include "timeline/views/overview_cache_repository.h"

#include "base/output_stream.h"
#include "base/trace_scope.h"

#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr int kTraceLevel = 100;

// The repository may be released and made again: guarded by one lock.
std::mutex& repositoryLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<ZuvOVCacheRepository>& repositorySlot() {
    static std::unique_ptr<ZuvOVCacheRepository> slot;
    return slot;
}

}  // namespace

ZuvOVCacheRepository* ZuvOVCacheRepository::getInstance() {
    const std::lock_guard<std::mutex> guard(repositoryLock());
    std::unique_ptr<ZuvOVCacheRepository>& slot = repositorySlot();
    if (!slot) slot.reset(new ZuvOVCacheRepository());
    return slot.get();
}

void ZuvOVCacheRepository::releaseInstance() {
    std::unique_ptr<ZuvOVCacheRepository> released;
    {
        const std::lock_guard<std::mutex> guard(repositoryLock());
        released = std::move(repositorySlot());
    }
    // Clearing and deletion run after the lock is released, so a getInstance call made meanwhile
    // gets a new, empty repository.
    if (released) released->clear(true);
}

ZuvOVCache& ZuvOVCacheRepository::create(const ZuvViewKey& key) {
    VwTraceScope trace("\"ZuvOVCacheRepository::create\"", __FILE__, __LINE__, kTraceLevel);
    vwout() << "id=\"" << key << "\" " << vwendl;
    const auto found = caches.find(key);
    if (found != caches.end()) return found->second;
    return caches.try_emplace(key, key).first->second;
}

ZuvOVCache& ZuvOVCacheRepository::find(const ZuvViewKey& key) {
    const auto found = caches.find(key);
    if (found != caches.end()) return found->second;
    // Whatever is done to this shared cache is seen by every later lookup of a missing key.
    static ZuvOVCache empty;
    return empty;
}

void ZuvOVCacheRepository::clear(bool erase) {
    VwTraceScope trace("\"ZuvOVCacheRepository::clear\"", __FILE__, __LINE__, kTraceLevel);
    vwout() << "remove_caches=\"" << (erase ? "true" : "false") << "\" " << vwendl;
    for (auto& [key, cache] : caches) cache.clear();
    if (erase) caches.clear();
}

void ZuvOVCacheRepository::update() {
    VwTraceScope trace("\"ZuvOVCacheRepository::update\"", __FILE__, __LINE__, kTraceLevel);
    for (auto& [key, cache] : caches) cache.resetTree();
}

VwOstream& operator<<(VwOstream& stream, const ZuvOVCacheRepository& repository) {
    for (const auto& [key, cache] : repository.getCaches()) {
        stream << "key: " << key << vwendl << cache << vwendl << std::string(42, '-') << vwendl;
    }
    return stream;
}
