#pragma once

#include "gis/geometry.h"

#include <map>
#include <ostream>
#include <string>
#include <utility>

class GISVisitor;

// The kinds that GISObject::getKind answers. RING and NODE have no class of their
// own: a closed chain and the points of a line string play those roles.
enum GISObjectKind {
    GIS_NONE = 0,
    GIS_TEXT = 1,
    GIS_CHAIN = 2,
    GIS_RING = 3,
    GIS_STRING = 4,
    GIS_NODE = 5,
    GIS_NODE_LABEL = 6,
    GIS_MANIFOLD = 7,
};

class GISObject;

// Objects by (id, kind), ordered by id and then by kind: what references are
// resolved against.
using GISObjectKey = std::pair<int, int>;
using GISObjectMap = std::map<GISObjectKey, GISObject*>;

class GISObject {
  public:
    GISObject() = default;
    explicit GISObject(int id) : id_(id) {}
    GISObject(const GISObject&) = default;
    GISObject& operator=(const GISObject&) = default;
    virtual ~GISObject() = default;

    // A new object that the caller owns.
    virtual GISObject* clone() const = 0;
    virtual bool resolveReferences(GISObjectMap& objects);
    virtual int getKind() const { return GIS_NONE; }
    virtual void setLayer(int /*layer*/) {}
    virtual int getLayer() const { return 0; }
    virtual void accept(GISVisitor* visitor, int layer, int flag) = 0;
    virtual void getBounds(GISBoundingBox& box) const = 0;
    virtual bool isPoint() const { return false; }
    virtual const std::wstring& getLabel() const;
    virtual void setLabel(const std::wstring& /*label*/) {}
    virtual void print(std::ostream& stream, const std::string& indent) const;

    int getId() const { return id_; }
    void setId(int id) { id_ = id; }

  private:
    int id_ = 0;
};

std::ostream& operator<<(std::ostream& stream, const GISObject& object);

// Writes the names of the object kinds, as the database dump and the merge report show them.
void GISPrintKindLegend(std::ostream& stream);
