#pragma once

#include "dates/event_time.h"
#include "support/draw.h"
#include "tests/timeline/model/fixture_database.h"
#include "timeline/model/identifiers.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ZuvOVCache;

namespace urdal::test {

// Opens event views in every sort order, some with a free filter, over a
// database of random content, then makes `batches` batches of random edits;
// after each batch the model is checked to hold together and every open
// view is compared in full with a view laid out afresh, and items that the
// user expanded between batches must still be expanded while their rows
// and the objects down to them stay. Answers the empty text when all held,
// otherwise what did not (the model's faults, both views, or the item
// collapsed) and the edits that led there. Uses the GUI context's
// workspace and the cache repository, and leaves both empty.
std::string checkViewsFollowEdits(unsigned seed, int batches);

// What a view shows, written out so that two views compare: its rows in
// order, every item of its tree (depth, object, markers), expanded or not,
// and its periods in date order.
std::vector<std::string> viewShape(ZuvOVCache& cache);

// Random edits of one database, each made as a front end makes it: the
// object's own change through the model, and the notifications the front
// end sends for it posted to the application, whose listener applies the
// structural ones (deletions, aggregations, links) when the batch goes out.
// Edits after a deletion in the same batch leave alone what it takes away.
class RandomViewEdits {
  public:
    RandomViewEdits(FixtureDatabase& fixture, unsigned seed);

    // Makes one to `maxEdits` edits and dispatches their notifications as
    // one batch.
    void runBatch(int maxEdits);
    // The edits made so far, one line each, to tell what led to a failure.
    const std::vector<std::string>& getLog() const { return log; }
    // Called after each dispatch.
    void setAfterDispatch(std::function<void()> call) { afterDispatch = std::move(call); }

  private:
    void edit();
    void createEvent();
    // Created and hooked under the holder, unless it is invalid.
    void createEventUnder(const ZuvUIdent& holder);
    void createPerson();
    void redate();
    void rename();
    void togglePeriod();
    void createPeriodsOfOneDate();
    void erase();
    void unhook();
    void hook();
    void tieChild();
    void untieChild();
    void redateBirth();

    void post(int op, const ZuvUIdent& id, const ZuvUIdent& pid);
    // A change of the object itself, announced as MODIFIED.
    void announceChange(const ZuvUIdent& id, const ZuvUIdent& pid);
    void postDeferred();
    void dispatch();
    void note(const std::string& what, const ZuvUIdent& id);
    EventTime randomTime();
    std::wstring randomName();
    // An object of the kind (0 for an event or a person), invalid when none.
    ZuvUIdent randomObject(int kind);
    std::vector<ZuvUIdent> objectsOf(int kind);
    std::vector<ZuvUIdent> relations();
    // An event, a person or a relation, invalid when none.
    ZuvUIdent randomHolder();
    // A relation with the chance given (in percent), else a person; invalid
    // when none.
    ZuvUIdent randomTieEnd(int relationChance);
    ZuvUIdent randomOf(const std::vector<ZuvUIdent>& objects);
    // Whether a deletion posted in this batch takes the object away, or
    // the relation with its tie.
    bool isDoomed(const ZuvUIdent& ident) const;
    bool isDoomed(const ZuvUIdent& ident, std::set<ZuvUIdent>& visited) const;
    std::vector<ZuvUIdent> heldBy(const ZuvUIdent& holder, bool aggregations);
    // The parent, or for a relation the holder of its tie.
    ZuvUIdent holderOf(const ZuvUIdent& ident);
    ZuvObject& object(const ZuvUIdent& ident) { return fixture.object(ident); }

    FixtureDatabase& fixture;
    Draw draw;
    std::vector<std::string> log;
    // What the deletions and undone ties posted since the last dispatch
    // take away.
    std::set<ZuvUIdent> doomed;
    // Whether the batch dispatches each notification as it is posted.
    bool dispatchEach = false;
    // A change made, whose notification goes out after the next one.
    std::optional<ZuvUIdentPair> deferred;
    std::function<void()> afterDispatch;
};

}  // namespace urdal::test
