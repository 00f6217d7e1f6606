#pragma once

#include "dates/event_time.h"
#include "support/capturing_sink.h"
#include "support/draw.h"
#include "timeline/model/identifiers.h"
#include "timeline/support/fixture_database.h"
#include "timeline/support/random_database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class ZuvDatabaseInstance;
class ZuvObject;

namespace urdal::test {

// The one generator of model states that every random check draws from: a
// database starts empty, with random content (fillRandomDatabase), as a
// version 1.1 file read back or as a file of relations shaped as hand-made
// files shape them (relationShapesFile), and then goes through batches of
// random edits, each made as a front end makes it: the object's own change
// through the model, and the notifications the front end sends for it
// posted to the application, whose listener applies the structural ones
// (deletions, aggregations, links) when the batch goes out. The edits make
// persons and events, hook events under events, persons and the relations
// of ties (the relation of a tie to the event itself among them), make ties
// from and to persons, events and relations to any depth and into another
// open database, undo them, give relations other links (through the setter
// or a copy that replaces them), file a relation's tie for a second or third
// holder, delete objects and relations, unhook and sort. Edits after a
// deletion in the same batch mostly leave alone what it takes away; now and
// then they name it, as a front end holding a stale selection does. Edits
// that name a person of the other database (hooked, unhooked, untied), whose
// ids the database's own objects share, go out alone and are checked to
// change only the references to that person; now and then that database is
// unloaded or closed before such an edit goes out, after which the edit
// must change nothing and the user be told. The messages that edits give
// the user are kept from the console while the model lives. The same seed,
// size and text form always give the same state.
class RandomModel {
  public:
    // The database is open and empty; `form` chooses the texts of the
    // content as typed or as an XML file saves them.
    RandomModel(ZuvDatabaseInstance& database, uint64_t seed,
                AwkwardTextForm form = AwkwardTextForm::kTyped);

    // Draws how the state begins and makes it: nothing, random content of
    // the size, a version 1.1 file of events or a file of relation shapes,
    // written from the draws and read through the repository.
    void start(const RandomDatabaseSize& size);
    // Makes one to `maxEdits` edits and dispatches their notifications as
    // one batch.
    void runBatch(int maxEdits);
    // How the state began and the edits made so far, one line each, to tell
    // what led to a failure.
    const std::vector<std::string>& getLog() const { return log; }
    // Called after each dispatch.
    void setAfterDispatch(std::function<void()> call) { afterDispatch = std::move(call); }
    // Whether the other database may be unloaded or closed (by default it
    // may): views lay themselves out afresh when a database goes, which a
    // check of views that follow edits does not expect.
    void setClosesCompanion(bool closes) { closesCompanion = closes; }

  private:
    void startFromFile(const std::string& what, const std::string& text);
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
    void hookUnderTie();
    void tie();
    void untie();
    void relink();
    void share();
    void redateBirth();
    void sortTies();
    void crossEdit();
    // The edit of a person of the companion, posted: ADD, REMOVE or UNLINK.
    int postCrossEdit(const ZuvUIdent& person, ZuvUIdent& holder);
    // Unloads the companion, as the application does, dispatching at once,
    // or closes it; no edit names it afterwards.
    void dropCompanion();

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
    // A relation or an event with the chances given (in percent), else a
    // person; invalid when none.
    ZuvUIdent randomTieEnd(int relationChance, int eventChance);
    ZuvUIdent randomOf(const std::vector<ZuvUIdent>& objects);
    // Whether a deletion posted in this batch takes the object away, or
    // the relation with its tie.
    bool isDoomed(const ZuvUIdent& ident) const;
    bool isDoomed(const ZuvUIdent& ident, std::set<ZuvUIdent>& visited) const;
    std::vector<ZuvUIdent> heldBy(const ZuvUIdent& holder, bool aggregations);
    // The parent, or for a relation the holder of its tie.
    ZuvUIdent holderOf(const ZuvUIdent& ident);
    ZuvObject& object(const ZuvUIdent& ident);

    ZuvDatabaseInstance& database;
    Draw draw;
    uint64_t seed;
    AwkwardTextForm form;
    std::vector<std::string> log;
    // What the deletions posted since the last dispatch take away.
    std::set<ZuvUIdent> doomed;
    // The ties undone since the last dispatch: holder, target and relation.
    using Tie = std::tuple<ZuvUIdent, ZuvUIdent, int>;
    std::set<Tie> untied;
    // Whether the batch dispatches each notification as it is posted.
    bool dispatchEach = false;
    // A change made, whose notification goes out after the next one.
    std::optional<ZuvUIdentPair> deferred;
    std::function<void()> afterDispatch;
    // Another database, open while the edits go on and closed with the
    // model: ties and links into it are made, and the state made holds them
    // as ties into a database that is not open.
    FixtureDatabase companion;
    std::vector<ZuvUIdent> companionPersons;
    bool closesCompanion = true;
    CapturingSink sink;
};

// How large a state of makeRandomModel is.
struct RandomModelSize {
    RandomDatabaseSize content;
    int batches = 12;
    int editsPerBatch = 6;
};

// The state of the seed: started, then the batches of edits. A model that
// does not hold together after a batch throws std::logic_error, which names
// the seed, the faults and the edits that led there.
void makeRandomModel(ZuvDatabaseInstance& database, uint64_t seed, const RandomModelSize& size = {},
                     AwkwardTextForm form = AwkwardTextForm::kTyped);

// The lines of a log, each indented.
std::string indentedLines(const std::vector<std::string>& lines);

}  // namespace urdal::test
