/*
 * Holds the process's one key registry, built on first use, in four maps keyed by VwKey's own
 * ordering. Undefined keys therefore sort and match by serial. Lookups that find nothing throw
 * with an error code that is chosen per map. getParentKey and setParentKey first require defined
 * keys. keyForPointer and the parent calls also write a trace line to vwout.
 */
#include "base/key_server.h"

#include "base/exception.h"
#include "base/output_stream.h"
#include "base/trace_scope.h"

#include <map>

struct VwKeyServerImpl {
    // Filled by GenerateUniqueId for defined keys only; keyOfId is the reverse map.
    std::map<VwKey, int> idOfKey;
    std::map<int, VwKey> keyOfId;
    std::map<const void*, VwKey> keyOfPointer;
    std::map<VwKey, VwKey> parentOfKey;
    // Starts at 0, so the first id handed out is 1. It is shared by all keys, defined or not.
    int lastId = 0;
};

namespace {

template <typename Map>
const typename Map::mapped_type& lookUp(const Map& map, const typename Map::key_type& key,
                                        int missingCode) {
    const auto entry = map.find(key);
    if (entry == map.end()) VwThrowException(missingCode, __FILE__, __LINE__);
    return entry->second;
}

void requireDefined(const VwKey& key, const char* file, int line) {
    if (key.isDefined()) return;
    VwFileLine(vwerr(), file, line) << "Key is undefined." << vwendl;
    VwThrowException(VwErrorBadKey, file, line);
}

}  // namespace

VwKeyServer::VwKeyServer() : impl_(std::make_unique<VwKeyServerImpl>()) {}

VwKeyServer::~VwKeyServer() = default;

VwKeyServer& VwKeyServer::get() {
    // A function-local static, built on the first call to get().
    static VwKeyServer server;
    return server;
}

int VwKeyServer::GenerateUniqueId(const VwKey& key) {
    VwTraceScope trace("VW(KeyServer)::GenerateUniqueId", __FILE__, __LINE__, VwLevelApp0);
    const int id = ++impl_->lastId;
    if (key.isDefined()) {
        // A defined key handed a second id is re-pointed in idOfKey. keyOfId keeps both entries:
        // ids 3 and 5 both lead to the key, and getId gives 5.
        impl_->idOfKey[key] = id;
        impl_->keyOfId[id] = key;
    }
    return id;
}

void VwKeyServer::keyForPointer(const VwKey& key, const void* pointer) {
    VwTraceScope trace("VW(KeyServer)::keyForPointer", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "key=" << key.toString(true) << ",p=" << pointer << vwendl;
    // The trace line with the pointer is written before this check, so a null pointer still shows
    // in vwout.
    if (!pointer) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Pointer is null." << vwendl;
        VwThrowException(VwErrorNullRef, __FILE__, __LINE__);
    }
    impl_->keyOfPointer[pointer] = key;
}

const VwKey& VwKeyServer::getKey(int id) const { return lookUp(impl_->keyOfId, id, VwErrorBadId); }

const VwKey& VwKeyServer::getKey(const void* pointer) const {
    return lookUp(impl_->keyOfPointer, pointer, VwErrorNullRef);
}

const int& VwKeyServer::getId(const VwKey& key) const {
    return lookUp(impl_->idOfKey, key, VwErrorBadKey);
}

const VwKey& VwKeyServer::getParentKey(const VwKey& key) const {
    VwTraceScope trace("VW(KeyServer)::getParentKey", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "key=" << key.toString(true) << vwendl;
    requireDefined(key, __FILE__, __LINE__);
    // Uses find rather than lookUp so that a "No parent" line goes to vwerr before the throw.
    const auto entry = impl_->parentOfKey.find(key);
    if (entry == impl_->parentOfKey.end()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "No parent for key." << vwendl;
        VwThrowException(VwErrorBadKey, __FILE__, __LINE__);
    }
    return entry->second;
}

void VwKeyServer::setParentKey(const VwKey& key, const VwKey& parentKey) {
    VwTraceScope trace("VW(KeyServer)::setParentKey", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "key=" << key.toString(true) << ",pkey=" << parentKey.toString(true) << vwendl;
    requireDefined(key, __FILE__, __LINE__);
    requireDefined(parentKey, __FILE__, __LINE__);
    impl_->parentOfKey[key] = parentKey;
}
