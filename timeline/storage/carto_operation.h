#pragma once

#include "timeline/model/identifiers.h"

#include <ostream>
#include <set>

class ZuvLogicalLocation;
class ZuvObject;
class ZuvTime;

// The cartography operation that asks a map display to show where an event
// took place: for an event without sub-events its location, for one with
// sub-events a tree whose inner nodes are the events and whose leaves are the
// locations of the events below them. One line of XML without blanks between
// elements, texts from data escaped, ended by a NUL character.

// False for an invalid identifier; an identifier whose object is missing
// still gets the frame of the operation.
bool ZuvWriteCartoOperation(const ZuvUIdent& ident, std::ostream& out);

// Node numbering: one counter for the whole text, counted up before each node
// is written; the parent id of the top node is 0 and positions count from 1.
// An event met again below itself, through references that loop in a file,
// is left out.
bool ZuvWriteCartoNode(ZuvObject* object, int& counter, int parentId, int position,
                       std::set<ZuvUIdent>& path, std::ostream& out);
bool ZuvWriteCartoLeaf(const ZuvLogicalLocation* location, int counter, int parentId, int position,
                       std::ostream& out);

void ZuvWriteCartoNames(const ZuvObject& object, std::ostream& out);
void ZuvWriteCartoDescriptions(const ZuvObject& object, std::ostream& out);
void ZuvWriteCartoDating(const ZuvObject& object, std::ostream& out);
void ZuvWriteCartoDateTime(const ZuvTime& date, std::ostream& out);
