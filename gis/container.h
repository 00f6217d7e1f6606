#pragma once

#include "gis/object.h"

#include <list>
#include <ostream>
#include <string>

// One element of a container: an object that the container owns, or a reference
// to an object that belongs to somebody else. Destroying an entry leaves its object alone.
class GISContainerEntry {
  public:
    GISContainerEntry() = default;
    GISContainerEntry(GISObject* object, bool owned) : owned_(owned), object_(object) {}

    bool isOwned() const { return owned_; }
    // Throws the integer 0 for an entry without an object.
    GISObject* getObject() const;
    GISObject* peekObject() const { return object_; }
    int getId() const { return getObject()->getId(); }
    int getKind() const { return getObject()->getKind(); }
    // Answers whether the entry owned its object before.
    bool releaseOwnership();
    void print(std::ostream& stream, const std::string& indent) const;

  private:
    bool owned_ = false;
    GISObject* object_ = nullptr;
};

std::ostream& operator<<(std::ostream& stream, const GISContainerEntry& entry);

using GISContainerEntries = std::list<GISContainerEntry>;

// Objects in insertion order, owned or referenced. A copy (and so every clone)
// only refers to the source's objects and must not outlive it; an assignment
// clones the owned objects instead.
class GISContainer : public GISObject {
  public:
    GISContainer() = default;
    GISContainer(const GISContainer& other);
    GISContainer& operator=(const GISContainer& other);
    ~GISContainer() override;

    GISObject* clone() const override { return new GISContainer(*this); }
    // Answers false at the first reference that the map does not hold; the
    // references after it stay as they were.
    bool resolveReferences(GISObjectMap& objects) override;
    void setLayer(int layer) override { layer_ = layer; }
    int getLayer() const override { return layer_; }
    // Layer -1 stands for all layers.
    void accept(GISVisitor* visitor, int layer, int flag) override;
    void getBounds(GISBoundingBox& box) const override;
    bool isPoint() const override;
    void print(std::ostream& stream, const std::string& indent) const override;
    // Deletes the owned objects and empties the container.
    virtual void clear();

    void addObject(GISObject* object, bool owned) { entries_.emplace_back(object, owned); }
    GISObject* findObject(int id, int kind) const;
    int getCount() const { return static_cast<int>(entries_.size()); }
    const GISContainerEntries& getEntries() const { return entries_; }
    GISContainerEntries& getEntries() { return entries_; }
    void releaseOwnership();

  private:
    GISContainerEntries entries_;
    int layer_ = -1;
};
