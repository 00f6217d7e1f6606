#pragma once

#include "timeline/views/element.h"

#include <vector>

// One child of a group: where its origin lies relative to the group's origin,
// and whether the group deletes it.
struct GGroupChild {
    GPoint position;
    GElement* element = nullptr;
    bool owned = false;
};

// An element made of positioned children, kept in insertion order. The same
// element may be added more than once; each addition is its own entry.
class GGroup : public GElement {
  public:
    GGroup() = default;
    GGroup(const GGroup&) = delete;
    GGroup& operator=(const GGroup&) = delete;
    // Deletes the owned children; the others belong to whoever added them.
    ~GGroup() override;

    // The extent always holds the group's origin.
    GPoint getExtent(GPoint& topLeft, GPoint& bottomRight) const override;
    bool findPosition(const GElement* element, GPoint& position) const override;
    void attach(GView& view) override;
    void detach(GView& view) override;
    void draw(GView& view, const GPoint& offset, int pass) override;
    void visitAreas(int depth, const GPoint& offset, GAreaVisitor& visitor) override;
    // Earlier children win over later ones.
    bool hitTest(const GPoint& point, int code, GHitListener& listener) override;
    // A nested group moves its children itself and is then moved as a whole,
    // so its children move twice.
    void translate(const GPoint& delta) override;

    // Appends the element; attaching it is the caller's business.
    virtual void addChild(GElement* element, const GPoint& position, bool owned);
    // Removes the first entry of the element, deleting it when owned.
    virtual void removeChild(GElement* element);

    void moveChild(const GElement* element, const GPoint& position);
    void clear();
    // The clip is handed to the device as stored, not shifted by the offset.
    void setClip(const GRect& rect) { clip = rect; }
    void resetClip() { clip = GRect(); }
    const GRect& getClip() const { return clip; }
    const std::vector<GGroupChild>& getChildren() const { return children; }
    std::vector<GGroupChild>& getChildren() { return children; }

  private:
    std::vector<GGroupChild>::iterator findChild(const GElement* element);

    std::vector<GGroupChild> children;
    GRect clip;
};
