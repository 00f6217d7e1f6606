#pragma once

#include "timeline/views/element.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

#include <string>
#include <vector>

namespace urdal::test {

// A leaf element for scene-graph tests: a box from `topLeft` to `bottomRight`
// relative to its origin, hit inside [0, bottomRight) on both axes. It fills
// its box in pass 0 and writes its name at its origin in pass 1, and it
// writes what happens to it as "<name> <event> ..." lines into a shared log.
class GProbeElement : public GElement {
  public:
    GProbeElement(std::string name, std::vector<std::string>& log, GPoint topLeft = GPoint(),
                  GPoint bottomRight = GPoint())
        : name_(std::move(name)), log_(log), topLeft_(topLeft), bottomRight_(bottomRight) {}
    ~GProbeElement() override { log_.push_back(name_ + " deleted"); }

    GPoint getExtent(GPoint& topLeft, GPoint& bottomRight) const override {
        topLeft = topLeft_;
        bottomRight = bottomRight_;
        return bottomRight_ - topLeft_;
    }
    void attach(GView& view) override {
        log_.push_back(name_ + " attach");
        GElement::attach(view);
    }
    void detach(GView& view) override {
        log_.push_back(name_ + " detach");
        GElement::detach(view);
    }
    void draw(GView& view, const GPoint& offset, int pass) override {
        if (pass == 0) {
            view.drawRectangle(offset + topLeft_, offset + bottomRight_, true);
        } else {
            view.drawText(std::wstring(name_.begin(), name_.end()), offset, -1);
        }
    }
    void visitAreas(int depth, const GPoint& offset, GAreaVisitor&) override {
        log_.push_back(name_ + " area " + std::to_string(depth) + " " + text(offset));
    }
    bool hitTest(const GPoint& point, int code, GHitListener& listener) override {
        const bool inside = point.x() >= 0 && point.y() >= 0 && point.x() < bottomRight_.x() &&
                            point.y() < bottomRight_.y();
        if (inside) listener.hit(this, code, 0, nullptr);
        return inside;
    }
    void translate(const GPoint& delta) override {
        log_.push_back(name_ + " translate " + text(delta));
    }

    const std::string& name() const { return name_; }

    static std::string text(const GPoint& point) {
        return "(" + std::to_string(point.x()) + "," + std::to_string(point.y()) + ")";
    }

  private:
    std::string name_;
    std::vector<std::string>& log_;
    GPoint topLeft_;
    GPoint bottomRight_;
};

// Keeps the names of the probes that were hit.
class GHitRecorder : public GHitListener {
  public:
    void hit(GElement* element, int code, int, ZuvObject*) override {
        hits.push_back(static_cast<GProbeElement*>(element)->name() + " code " +
                       std::to_string(code));
    }
    std::vector<std::string> hits;
};

}  // namespace urdal::test
