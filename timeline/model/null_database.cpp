#include "timeline/model/null_database.h"

ZuvNullDatabase& ZuvNullDatabase::instance() {
    static ZuvNullDatabase database;
    return database;
}

namespace {

// Built before main, so that the languages its folders name are registered
// in the same order in every run, whatever asks for the database first.
[[maybe_unused]] const ZuvNullDatabase& builtAtStart = ZuvNullDatabase::instance();

}  // namespace
