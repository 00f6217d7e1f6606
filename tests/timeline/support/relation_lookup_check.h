#pragma once

#include <cstdint>

class ZuvDatabaseInstance;
#include <filesystem>
#include <string>

namespace urdal::test {

// Makes the random model state of the seed, saves it in the native format
// into the folder and reads it back, and in both the state made and the
// state read (whose ties name the relations the file gives) compares the
// holders of every relation, and its least holder, with the holders of a tie
// with it that a walk of every holder finds, the oracle. Then deletes the
// relations one by one in an order the seed draws: the tie undone first must
// be one of the least holder of a tie that the walk finds (the holder heads
// the removal record), no tie may have the relation afterwards, and the
// model must hold together with every relation's holders still as the walk
// finds them.
// The databases are open in the application's group for the span of the
// call.
struct RelationLookupCheck {
    // What differs, naming the seed; empty when nothing.
    std::string faults;
    // The relations of the state made, so that a run can tell that it
    // checked something.
    int relations = 0;
};
RelationLookupCheck checkRelationLookups(uint64_t seed, const std::filesystem::path& folder);

// The same lookups and deletions in a database as a file of any shape
// leaves it, which need not hold together otherwise; the seed draws the
// order of the deletions. What differs, empty when nothing.
std::string relationLookupFaults(ZuvDatabaseInstance& database, uint64_t seed);

}  // namespace urdal::test
