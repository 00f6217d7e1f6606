#pragma once

#include "timeline/support/random_database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace urdal::test {

// The database exported as GEDCOM, in memory, its trailer included.
std::string gedcomExport(ZuvDatabaseInstance& database);
// Empties the database and imports the text into it, the slashes of names kept.
void gedcomImport(ZuvDatabaseInstance& database, const std::string& text);

// Gives some of the events that the persons aggregate the classes that a
// GEDCOM file carries (births, deaths and titles), as the seed draws them: the
// random databases give events classes of their own.
void giveGedcomEvents(ZuvDatabaseInstance& database, uint64_t seed);

// What the database read back from an export of the original lost or changed
// of what the file carries, one line each; empty when nothing. Persons are
// matched in the order of their ids, which the export numbers and the import
// follows.
std::vector<std::string> gedcomLosses(ZuvDatabaseInstance& original, ZuvDatabaseInstance& readBack);

// A family tree of 1,100 persons, with events and ties in the proportions of
// the default size: the export handles persons 512 at a time, and a fault at
// the edge of a batch shows only past the first.
RandomDatabaseSize gedcomPastTwoBatches();

// The GEDCOM text with the value of each DATE line as other programs write
// it, as the seed draws it: each letter in either case, and a full stop after
// some abbreviations ("Abt. 1880"). Calendar escapes keep their capitals.
std::string gedcomDatesInAnyCase(const std::string& text, uint64_t seed);

// Fills the empty database `original` with the random database of the seed
// and size, exports it, imports the export into the empty database
// `readBack` and exports that again; reads that second export back with its
// dates written in any case (gedcomDatesInAnyCase) and exports it a third
// time: the losses of the first import, what the imports told and the
// differences of the second and third exports, one line each; empty when the
// round trip keeps all that it should.
std::vector<std::string> gedcomRoundTripFaults(uint64_t seed, ZuvDatabaseInstance& original,
                                               ZuvDatabaseInstance& readBack,
                                               const RandomDatabaseSize& size = {});

}  // namespace urdal::test
