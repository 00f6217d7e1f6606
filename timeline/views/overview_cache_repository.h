#pragma once

#include "timeline/views/overview_cache.h"
#include "timeline/views/view_key.h"

#include <map>

class VwOstream;

// The overview cache of every view, by view key, for the whole process. The
// caches are held by value: a cache handed out stays where it is until its
// entry is erased by clear(true) or releaseInstance().
class ZuvOVCacheRepository {
  public:
    // Made empty on first use.
    static ZuvOVCacheRepository* getInstance();
    // Clears with erase and deletes the repository; nothing without one.
    static void releaseInstance();

    ZuvOVCache& create(const ZuvViewKey& key);
    // A missing key gives the shared empty cache, the same for every one.
    ZuvOVCache& find(const ZuvViewKey& key);
    bool has(const ZuvViewKey& key) const { return caches.count(key) != 0; }
    // Empties every cache; with erase removes them too.
    void clear(bool erase);
    // Rebuilds the tree of every cache.
    void update();

    const std::map<ZuvViewKey, ZuvOVCache>& getCaches() const { return caches; }
    std::map<ZuvViewKey, ZuvOVCache>& getCaches() { return caches; }

  private:
    ZuvOVCacheRepository() = default;
    ZuvOVCacheRepository(const ZuvOVCacheRepository&) = delete;
    ZuvOVCacheRepository& operator=(const ZuvOVCacheRepository&) = delete;

    std::map<ZuvViewKey, ZuvOVCache> caches;
};

VwOstream& operator<<(VwOstream& stream, const ZuvOVCacheRepository& repository);
