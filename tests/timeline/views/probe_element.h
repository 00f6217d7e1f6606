#pragma once

#include "timeline/views/element.h"
#include "timeline/views/view_listeners.h"

#include <string>
#include <vector>

namespace urdal::test {

// A leaf element for scene-graph tests: a box from its origin to `size`, hit
// inside [0, size) on both axes, that writes what happens to it into a shared
// log as "<name> <event> ..." lines.
class GProbeElement : public GElement {
  public:
    GProbeElement(std::string name, std::vector<std::string>& log, GPoint topLeft = GPoint(),
                  GPoint bottomRight = GPoint(), bool* deleted = nullptr)
        : name_(std::move(name)),
          log_(log),
          topLeft_(topLeft),
          bottomRight_(bottomRight),
          deleted_(deleted) {}
    ~GProbeElement() override {
        if (deleted_ != nullptr) *deleted_ = true;
    }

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
    void draw(GView&, const GPoint& offset, int pass) override {
        log_.push_back(name_ + " draw " + text(offset) + " pass " + std::to_string(pass));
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
    bool* deleted_;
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
