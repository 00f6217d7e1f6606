#pragma once

#include <map>
#include <string>

class ZuvDatabaseInstance;

namespace urdal::test {

// What does not hold together among the database's objects and references,
// one line each; empty when everything does. Every holder that references
// are filed under exists, and so does every target in this database; every
// reference has its mirror and every mirror its reference; every parent
// exists and aggregates its child, and an object that holders aggregate has
// a parent (one let go by its parent takes the least holder left); every
// relation object has the tie that made it, and every tie its relation,
// which is neither of its ends.
std::string modelInconsistencies(ZuvDatabaseInstance& database);

// How many ties have each relation id, found by a walk of every holder.
std::map<int, int> tiesByRelation(const ZuvDatabaseInstance& database);

}  // namespace urdal::test
