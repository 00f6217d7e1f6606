#pragma once

#include "base/key.h"

#include <memory>

struct VwKeyServerImpl;

// The process-wide registry of keys: it hands out unique serials and maps keys
// to ids, ids to keys, object pointers to keys and keys to parent keys. Its
// failures throw VwException after a "[THROW]" line on vwerr. The answers are
// references to the entries, valid until the entry is replaced.
class VwKeyServer {
  public:
    static VwKeyServer& get();

    // The next unique id (1 first); a defined key is recorded with it as its id.
    int GenerateUniqueId(const VwKey& key);
    void keyForPointer(const VwKey& key, const void* pointer);
    const VwKey& getKey(int id) const;
    const VwKey& getKey(const void* pointer) const;
    const int& getId(const VwKey& key) const;
    const VwKey& getParentKey(const VwKey& key) const;
    void setParentKey(const VwKey& key, const VwKey& parentKey);

    VwKeyServer(const VwKeyServer&) = delete;
    VwKeyServer& operator=(const VwKeyServer&) = delete;

  private:
    VwKeyServer();
    ~VwKeyServer();

    std::unique_ptr<VwKeyServerImpl> impl_;
};
