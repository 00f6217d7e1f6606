#pragma once

#include "gis/container.h"

#include <string>

// A labelled container that groups objects of a GIS database; locations name
// manifolds by their key in the database.
class GISManifold : public GISContainer {
  public:
    GISManifold() = default;
    explicit GISManifold(const std::wstring& label) : label_(label) {}
    GISManifold(const GISManifold&) = default;
    GISManifold& operator=(const GISManifold& other);

    GISObject* clone() const override { return new GISManifold(*this); }
    int getKind() const override { return GIS_MANIFOLD; }
    const std::wstring& getLabel() const override { return label_; }
    void setLabel(const std::wstring& label) override { label_ = label; }

  private:
    std::wstring label_;
};
