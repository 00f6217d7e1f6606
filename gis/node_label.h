#pragma once

#include "gis/object.h"

#include <string>

// A labelled point on one layer.
class GISNodeLabel : public GISObject {
  public:
    GISNodeLabel() = default;
    GISNodeLabel(const GISPoint& position, int layer) : position_(position), layer_(layer) {}

    GISObject* clone() const override { return new GISNodeLabel(*this); }
    int getKind() const override { return GIS_NODE_LABEL; }
    void setLayer(int layer) override { layer_ = layer; }
    int getLayer() const override { return layer_; }
    // Shows the label as a text, only when the requested layer is the node label's own.
    void accept(GISVisitor* visitor, int layer, int flag) override;
    void getBounds(GISBoundingBox& box) const override;
    bool isPoint() const override { return true; }
    const std::wstring& getLabel() const override { return label_; }
    void setLabel(const std::wstring& label) override { label_ = label; }

    const GISPoint& getPoint() const { return position_; }
    void setPoint(const GISPoint& position) { position_ = position; }

  private:
    GISPoint position_;
    int layer_ = 0;
    std::wstring label_;
};
