#include "gis/db_instance.h"

#include "base/message_sink.h"
#include "base/output_stream.h"
#include "base/trace_scope.h"
#include "base/xml_parse.h"
#include "gis/xml_reader.h"

#include <iostream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// The (id, kind) pairs that a merge has handed out, and the highest id of each kind.
class GISIdRegister {
  public:
    void record(int id, int kind) {
        used_.insert({id, kind});
        int& highest = highest_[kind];
        if (id > highest) highest = id;
    }

    // The id that a copy of an object with this id and kind gets.
    int claim(int id, int kind) {
        if (used_.count({id, kind})) id = ++highest_[kind];
        record(id, kind);
        return id;
    }

    void report(std::ostream& stream) const {
        GISPrintKindLegend(stream);
        stream << "\nUsed ids:\nLast used ids:\n";
        for (const auto& [kind, highest] : highest_) stream << kind << " => " << highest << "\n";
    }

  private:
    std::set<GISObjectKey> used_;
    std::map<int, int> highest_;
};

// After a merge, turns every entry that still designates an object of the other
// instance into a reference to that object's copy, or into an owned copy of its
// own where the object was not copied (an object owned by one of the other's
// containers, or a reference that the key lookup could not resolve).
class GISMergeDetacher {
  public:
    explicit GISMergeDetacher(const GISDbInstance& other) {
        collect(other.getContainer());
        for (const auto& [key, manifold] : other.getManifolds()) collect(manifold);
    }

    void addCopy(const GISObject* original, GISObject* copy) { copies_[original] = copy; }

    void detach(GISObject& object) {
        auto* container = dynamic_cast<GISContainer*>(&object);
        if (!container) return;
        for (GISContainerEntry& entry : container->getEntries()) {
            if (origins_.count(entry.peekObject())) entry = redirect(entry.peekObject());
            if (entry.isOwned()) detach(*entry.getObject());
        }
    }

  private:
    void collect(const GISContainer& container) {
        for (const GISContainerEntry& entry : container.getEntries()) {
            GISObject* object = entry.peekObject();
            if (!origins_.insert(object).second) continue;
            if (const auto* inner = dynamic_cast<const GISContainer*>(object)) collect(*inner);
        }
    }

    GISContainerEntry redirect(const GISObject* original) {
        const auto found = copies_.find(original);
        if (found != copies_.end()) return {found->second, false};
        GISObject* copy = original->clone();
        copies_[original] = copy;
        return {copy, true};
    }

    std::set<const GISObject*> origins_;
    std::map<const GISObject*, GISObject*> copies_;
};

// Adds copies of the other's objects and manifolds, each copied object taking
// the id that `ids` gives it and each manifold the first free key from its
// own; the copies refer to one another and never to the other's objects.
void copyInto(GISContainer& objects, GISManifoldMap& manifolds, const GISDbInstance& other,
              GISIdRegister& ids) {
    // Taken before anything is added, so that an instance merged into itself is
    // copied once.
    std::vector<const GISObject*> originals;
    for (const GISContainerEntry& entry : other.getContainer().getEntries()) {
        originals.push_back(entry.getObject());
    }
    std::vector<std::pair<int, const GISManifold*>> otherManifolds;
    for (const auto& [key, manifold] : other.getManifolds())
        otherManifolds.emplace_back(key, &manifold);

    GISMergeDetacher detacher(other);
    GISObjectMap remap;
    std::vector<GISObject*> copies;
    for (const GISObject* original : originals) {
        GISObject* copy = original->clone();
        remap[{original->getId(), original->getKind()}] = copy;
        detacher.addCopy(original, copy);
        copies.push_back(copy);
        copy->setId(ids.claim(original->getId(), original->getKind()));
        objects.addObject(copy, true);
    }
    for (const auto& [key, copy] : remap) copy->resolveReferences(remap);
    for (GISObject* copy : copies) detacher.detach(*copy);

    for (const auto& [key, manifold] : otherManifolds) {
        int newKey = key;
        while (manifolds.count(newKey)) ++newKey;
        GISManifold& merged = manifolds[newKey];
        merged = *manifold;
        merged.setId(newKey);
        merged.resolveReferences(remap);
        detacher.detach(merged);
    }
}

}  // namespace

GISDbInstance::GISDbInstance() = default;

GISDbInstance& GISDbInstance::operator=(const GISDbInstance& other) {
    if (this == &other) return *this;
    ZuvModifiable::operator=(other);
    clear();
    GISIdRegister ids;
    copyInto(objects_, manifolds_, other, ids);
    id_ = other.id_;
    return *this;
}

bool GISDbInstance::read(const std::string& path) {
    GISReadHandlerFactory factory;
    return VwXmlParseFile(path, this, factory, nullptr, true);
}

GISManifold& GISDbInstance::getManifold(int id) {
    const auto found = manifolds_.find(id);
    if (found == manifolds_.end()) {
        VwGetMessageSink()->error("GISDbInstance: No manifold for given identifier.", 0);
        throw 0;
    }
    return found->second;
}

GISManifold& GISDbInstance::getOrCreateManifold(int id) { return manifolds_[id]; }

int GISDbInstance::newManifold() {
    const int key = manifolds_.empty() ? 1 : manifolds_.rbegin()->first + 1;
    manifolds_[key];
    return key;
}

void GISDbInstance::clear() {
    manifolds_.clear();
    objects_.clear();
}

bool GISDbInstance::merge(const GISDbInstance& other) {
    VwTraceScope scope("\"GISDbInstance::merge\"", __FILE__, __LINE__, VwLevelApp0);
    GISIdRegister ids;
    for (const GISContainerEntry& entry : objects_.getEntries()) {
        ids.record(entry.getId(), entry.getKind());
    }
    if (vwerr().isActive()) ids.report(std::cerr);

    copyInto(objects_, manifolds_, other, ids);
    setModified();
    return true;
}

void GISDbInstance::dump(VwOstream& stream) const {
    if (!stream.isActive()) return;
    std::ostringstream text;
    text << *this;
    stream << text.str() << vwflush;
}

std::ostream& operator<<(std::ostream& stream, const GISDbInstance& instance) {
    GISPrintKindLegend(stream);
    stream << "\n[GIS Database (" << instance.getId() << ")]\n-- Container:\n";
    instance.getContainer().print(stream, "");
    stream << "\n-- Manifolds:\n";
    for (const auto& [key, manifold] : instance.getManifolds()) {
        stream << "MF" << key << ": ";
        manifold.print(stream, "");
        stream << "\n";
    }
    return stream;
}
