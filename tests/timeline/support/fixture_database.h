#pragma once

#include "timeline/model/database_group.h"
#include "timeline/model/event.h"

#include <string>

namespace urdal::test {

// A database opened in the application's group for the span of a test, and
// closed again at its end. Its helpers build objects and references through
// the model's own operations.
class FixtureDatabase {
  public:
    explicit FixtureDatabase(const std::string& uri = "fixture");
    ~FixtureDatabase();
    FixtureDatabase(const FixtureDatabase&) = delete;
    FixtureDatabase& operator=(const FixtureDatabase&) = delete;

    ZuvDatabaseInstance& database() const;
    int dbid() const { return dbid_; }
    const std::string& uri() const { return uri_; }

    // An event named so, its time read from the event-time text ("" unknown).
    ZuvUIdent addEvent(const std::wstring& name, const std::string& when = "");
    ZuvUIdent addPerson(const std::wstring& name);
    ZuvUIdent addWork(const std::wstring& name);
    // The holder aggregates the target (AGG), or links to it (LINK).
    ZuvReference aggregate(const ZuvUIdent& holder, const ZuvUIdent& target);
    ZuvReference link(const ZuvUIdent& holder, const ZuvUIdent& target);

    ZuvObject& object(const ZuvUIdent& ident) const;

  private:
    ZuvReference reference(const ZuvUIdent& holder, const ZuvUIdent& target, int ckind);

    std::string uri_;
    int dbid_;
};

// The sample content that several tests share:
//   event "War" [1914;1918] aggregates event "Battle" 1916 and event "Truce" 1918;
//   person "Jean" links to "Battle"; work "Memoir" aggregates person "Jean".
struct SampleDatabase {
    SampleDatabase();

    FixtureDatabase fixture;
    ZuvUIdent war;
    ZuvUIdent battle;
    ZuvUIdent truce;
    ZuvUIdent jean;
    ZuvUIdent memoir;
};

// Events of one day at three hours, made in this order, the noon written in
// the Julian calendar: the date comparison ties that hour with both others,
// which it orders, so that a sort over it may leave the afternoon first.
struct HoursOfOneDay {
    explicit HoursOfOneDay(FixtureDatabase& fixture);

    ZuvUIdent afternoon;
    ZuvUIdent noon;
    ZuvUIdent morning;
};

}  // namespace urdal::test
