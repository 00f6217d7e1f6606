#pragma once

#include "timeline/model/abstract_database.h"

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class ZuvDatabaseInstance;
class ZuvUIdent;

// Link references by the "class" and then the "sub-class" value ids of their
// relation objects, both in ascending order; a relation object without both
// properties counts as class 10000, sub-class 0.
using ZuvRelationGroups = std::map<int, std::map<int, std::vector<ZuvSourcedReference>>>;

// Writes, for the web viewer, one object of a database with the relations
// that lead away from it (followed through what it aggregates) and towards it,
// grouped by relation class, in the vocabulary of the native file. False,
// after a reported failure, when its database is not open or the document
// cannot be written.
bool ZuvWriteObjectRelationDocument(const ZuvUIdent& ident, const std::string& outputFile);
bool ZuvWriteObjectRelations(const ZuvUIdent& ident, const ZuvSourcedReferenceList& outgoing,
                             const ZuvSourcedReferenceList& incoming,
                             const std::string& outputFile);

// Adds the link references with a relation id, other than those to
// locations, to the groups.
void ZuvGroupRelationsByClass(ZuvRelationGroups& groups, const ZuvSourcedReferenceList& references);
// One "class" element per group, each with its "subclass" elements and their
// references; `reverse` marks the relations that lead towards the object.
void ZuvWriteRelationClasses(const ZuvUIdent& ident, const ZuvDatabaseInstance& database,
                             bool reverse, const ZuvRelationGroups& groups,
                             XERCES_CPP_NAMESPACE::DOMElement* parent,
                             XERCES_CPP_NAMESPACE::DOMDocument* document);
