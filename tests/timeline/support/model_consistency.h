#pragma once

#include <string>

class ZuvDatabaseInstance;

namespace urdal::test {

// What does not hold together among the database's objects and references,
// one line each; empty when everything does. Every holder that references
// are filed under exists; every reference has its mirror and every mirror
// its reference; every parent exists and aggregates its child; every
// relation object has the tie that made it.
std::string modelInconsistencies(ZuvDatabaseInstance& database);

}  // namespace urdal::test
