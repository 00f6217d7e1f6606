#pragma once

#include "dates/event_time.h"
#include "tests/timeline/model/fixture_database.h"
#include "timeline/model/identifiers.h"

#include <random>
#include <string>
#include <vector>

class ZuvOVCache;

namespace urdal::test {

// Opens event views in every sort order, some with a free filter, over a
// database of random content, then makes `batches` batches of random edits;
// after each batch every open view is compared in full with a view laid out
// afresh. Answers the empty text when every view stayed equal, otherwise
// both views and the edits that led there. Uses the GUI context's workspace
// and the cache repository, and leaves both empty.
std::string checkViewsFollowEdits(unsigned seed, int batches);

// What a view shows, written out so that two views compare: its rows in
// order, every item of its tree expanded (depth, object, markers) and its
// periods in date order. Expands every item of the view.
std::vector<std::string> viewShape(ZuvOVCache& cache);

// Random edits of one database, each made as a front end makes it: the
// object's own change through the model, and the notifications the front
// end sends for it posted to the application, whose listener applies the
// structural ones (deletions, aggregations, links) when the batch goes out.
class RandomViewEdits {
  public:
    RandomViewEdits(FixtureDatabase& fixture, unsigned seed);

    // Makes one to `maxEdits` edits and dispatches their notifications as
    // one batch.
    void runBatch(int maxEdits);
    // The edits made so far, one line each, to tell what led to a failure.
    const std::vector<std::string>& getLog() const { return log; }

  private:
    void edit();
    void createEvent();
    // Created and hooked under the holder, unless it is invalid.
    void createEventUnder(const ZuvUIdent& holder);
    void createPerson();
    void redate();
    void rename();
    void togglePeriod();
    void erase();
    void unhook();
    void hook();
    void tieChild();
    void untieChild();
    void redateBirth();

    void post(int op, const ZuvUIdent& id, const ZuvUIdent& pid);
    void note(const std::string& what, const ZuvUIdent& id);
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    bool chance(int percent) { return pick(100) < percent; }
    EventTime randomTime();
    std::wstring randomName();
    // An object of the kind (0 for an event or a person), invalid when none.
    ZuvUIdent randomObject(int kind);
    std::vector<ZuvUIdent> heldBy(const ZuvUIdent& holder, bool aggregations);
    ZuvObject& object(const ZuvUIdent& ident) { return fixture.object(ident); }

    FixtureDatabase& fixture;
    std::mt19937 random;
    std::vector<std::string> log;
};

}  // namespace urdal::test
