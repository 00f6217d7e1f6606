/*
 * Helpers that open a database in the application's group for one test and build its content
 * through the model's own calls. The constructor registers the database and keeps only its id, and
 * the destructor removes it again. Events, persons, works and references are added to the database
 * through that id. SampleDatabase and HoursOfOneDay build shared content on top of a
 * FixtureDatabase.
 */
#include "timeline/support/fixture_database.h"

#include "dates/gregorian_calendar.h"
#include "dates/julian_calendar.h"

namespace urdal::test {

FixtureDatabase::FixtureDatabase(const std::string& uri)
    : uri_(uri), dbid_(ZuvGetDatabaseGroup().addDatabase(uri)) {}

// The second argument to removeDatabase is false here, as in the tests that remove databases
// themselves.
FixtureDatabase::~FixtureDatabase() { ZuvGetDatabaseGroup().removeDatabase(dbid_, false); }

// The database is looked up by id on every call rather than kept as a reference.
ZuvDatabaseInstance& FixtureDatabase::database() const {
    return ZuvGetDatabaseGroup().getDatabase(dbid_);
}

ZuvUIdent FixtureDatabase::addEvent(const std::wstring& name, const std::string& when) {
    ZuvEvent event;
    event.setName(0, name);
    // An empty text leaves the event without a time.
    if (!when.empty()) event.setWhen(EventTime(when));
    database().addEvent(event);
    // The identifier is read from the local event after the database has taken it.
    return event.getOId();
}

ZuvUIdent FixtureDatabase::addPerson(const std::wstring& name) {
    ZuvObject* person = database().createObject(ZuvUIdent(dbid_, 0, ZUV_PERSON));
    person->setName(0, name);
    return person->getOId();
}

ZuvUIdent FixtureDatabase::addWork(const std::wstring& name) {
    ZuvObject* work = database().createObject(ZuvUIdent(dbid_, 0, ZUV_WORK));
    work->setName(0, name);
    return work->getOId();
}

ZuvReference FixtureDatabase::reference(const ZuvUIdent& holder, const ZuvUIdent& target,
                                        int ckind) {
    ZuvReference reference(target, ckind);
    database().addReference(holder.getLocalIdent(), reference, false);
    return reference;
}

ZuvReference FixtureDatabase::aggregate(const ZuvUIdent& holder, const ZuvUIdent& target) {
    return reference(holder, target, ZUV_AGG);
}

ZuvReference FixtureDatabase::link(const ZuvUIdent& holder, const ZuvUIdent& target) {
    return reference(holder, target, ZUV_LINK);
}

// A missing object throws a plain int, which gtest reports as a failure instead of dereferencing
// null.
ZuvObject& FixtureDatabase::object(const ZuvUIdent& ident) const {
    ZuvObject* found = database().findObject(ident);
    if (found == nullptr) throw 0;
    return *found;
}

// The members are initialised in the header's order, so fixture exists before the addEvent calls
// that use it.
SampleDatabase::SampleDatabase()
    : fixture("sample"),
      war(fixture.addEvent(L"War", "[1914;1918]")),
      battle(fixture.addEvent(L"Battle", "1916")),
      truce(fixture.addEvent(L"Truce", "1918")),
      jean(fixture.addPerson(L"Jean")),
      memoir(fixture.addWork(L"Memoir")) {
    // Aggregates and links are added only after all five objects exist.
    fixture.aggregate(war, battle);
    fixture.aggregate(war, truce);
    fixture.link(jean, battle);
    fixture.aggregate(memoir, jean);
}

namespace {

ZuvUIdent addHour(FixtureDatabase& fixture, const wchar_t* name, const ZuvCalendar* calendar,
                  int year, int month, int day, int hour) {
    const ZuvUIdent event = fixture.addEvent(name);
    // The hour is added as seconds into the day. For example, 14 h adds 50400 s to the seconds
    // before 1 January 1900.
    const int seconds = calendar->getSecondsBeforeDay(year, month, day) + hour * 3600;
    fixture.object(event).setWhen(EventTime(ZuvTime(year, seconds, ZuvTimePrecision::DATE_TIME_HOUR,
                                                    ZuvTimeModifier::MOD_NONE, calendar)));
    return event;
}

}  // namespace

// 20 December 1899 in the Julian calendar is 1 January 1900 in the Gregorian calendar, so all
// three events fall on one day, with noon made second.
HoursOfOneDay::HoursOfOneDay(FixtureDatabase& fixture)
    : afternoon(addHour(fixture, L"afternoon", ZuvGregorianCalendar::instance(), 1900, 1, 1, 14)),
      noon(addHour(fixture, L"noon", ZuvJulianCalendar::instance(), 1899, 12, 20, 12)),
      morning(addHour(fixture, L"morning", ZuvGregorianCalendar::instance(), 1900, 1, 1, 10)) {}

}  // namespace urdal::test
