#pragma once

#include "timeline/model/identifiers.h"

class ZuvObject;

// A new object of the class that the identifier's own kind calls for, owned
// by the caller: an event for EVENT, a plain object for persons, works,
// relations and every other kind.
ZuvObject* ZuvCreateObject(const ZuvUIdent& ident);
