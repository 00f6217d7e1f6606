/*
 * Builds reproducible test databases from a seed: every choice, from labels to dates, views and
 * filters, is drawn in a fixed sequence from one Draw, so a seed always yields the same content.
 * The free functions supply the awkward texts and random dates over every calendar, precision and
 * modifier, and the builder uses them too. RandomDatabaseBuilder fills a database in dependency
 * order, always drawing parents from objects made earlier. fillRandomDatabase runs the builder and
 * then refuses any result that fails the model consistency check. The "class" property class lives
 * in the property manager singleton, so it is shared by every database built.
 */
#include "random_database.h"

#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/calendar_registry.h"
#include "dates/multi_lang_label.h"
#include "timeline/model/event.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"
#include "timeline/model/property_manager.h"
#include "timeline/support/model_consistency.h"
#include "timeline/views/workspace.h"

#include <array>
#include <stdexcept>

namespace urdal::test {
namespace {

// The replacement character, which the saved forms of the C0-controls and non-characters entries
// put in place of each such character.
constexpr wchar_t kReplacement = 0xFFFD;

// Makes a wide string with one unit per listed code point, so control characters and
// non-characters can be written as numbers.
std::wstring codePoints(std::initializer_list<char32_t> list) {
    std::wstring text;
    for (const char32_t code : list) text += static_cast<wchar_t>(code);
    return text;
}

// Repeats the piece until the text holds at least 10,000 wchar_t units, then cuts it to exactly
// 10,000, so the last piece may be cut partway.
std::wstring longText() {
    std::wstring text;
    const std::wstring piece = L"Zoë & <Łódź> \"漢字\" 😀 ";
    while (text.size() < 10000) text += piece;
    text.resize(10000);
    return text;
}

// The first day of each calendar's years that the random dates use: the
// calendars that start late (the French Republic, the Hijra, the Saka era)
// from 1792 on, the Christian ones from 2000 years before the era.
struct CalendarDays {
    // Julian day numbers: first is where the drawn days start, and last - first is the span they
    // are drawn over.
    double first;
    double last;
};

// Only "gregorian" and "julian", matched by name, start early; every other calendar starts at
// kYear1792, and all of them end at kYear2200. For "gregorian" the span is 2524594 - 990558 =
// 1534036 days, and for any other calendar it is 2524594 - 2375840 = 148754.
CalendarDays daysOf(const ZuvCalendar* calendar) {
    constexpr double kYear1792 = 2375840;  // 1792-09-22, day 1 of the Republic
    constexpr double kYear2200 = 2524594;
    constexpr double kYearMinus2000 = 990558;
    const std::string name = calendar->getName();
    const bool christian = name == "gregorian" || name == "julian";
    return {christian ? kYearMinus2000 : kYear1792, kYear2200};
}

// Adds a whole-day offset, drawn with below over the span, to the first day, then turns that
// Julian day into the calendar's own date.
ZuvTime dayOf(Draw& draw, const ZuvCalendar* calendar) {
    const CalendarDays days = daysOf(calendar);
    const double day = days.first + draw.below(static_cast<int>(days.last - days.first));
    return calendar->fromJulianDay(day);
}

// Rebuilds the drawn day at the given precision. DATE, and any precision not listed, returns the
// day unchanged. The time precisions always draw an hour, then a minute or a second only when the
// precision needs it, so the number of draws depends on the precision.
ZuvTime withPrecision(Draw& draw, const ZuvTime& day, ZuvTimePrecision precision) {
    const ZuvCalendar* calendar = day.getCalendar();
    const int year = day.getYear();
    switch (precision) {
        case ZuvTimePrecision::DATE_YEAR:
            return ZuvTime(year, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE,
                           calendar);
        case ZuvTimePrecision::DATE_MONTH:
            return ZuvTime(year, day.getMonth(), false, ZuvTimeModifier::MOD_NONE, calendar);
        case ZuvTimePrecision::DATE_CENTURY:
            return ZuvTime(ZuvGetCentury(year), 0, ZuvTimePrecision::DATE_CENTURY,
                           ZuvTimeModifier::MOD_NONE, calendar);
        case ZuvTimePrecision::DATE_MILLENNIUM:
            // Unlike the year and century cases, the millennium is taken as the start of the day's
            // millennium period.
            return day.getPeriodStart(ZuvTimeUnit::MILLENNIUM, true);
        case ZuvTimePrecision::DATE_TIME_HOUR:
        case ZuvTimePrecision::DATE_TIME_MINUTE:
        case ZuvTimePrecision::DATE_TIME: {
            const int hour = draw.below(24);
            const int minute = precision == ZuvTimePrecision::DATE_TIME_HOUR ? 0 : draw.below(60);
            const int second = precision == ZuvTimePrecision::DATE_TIME ? draw.below(60) : 0;
            // For example, 13 h 5 min 9 s gives 46800 + 300 + 9 = 47109 seconds. The largest
            // value, 23:59:59, is 86399.
            const uint32_t seconds = static_cast<uint32_t>(3600 * hour + 60 * minute + second);
            return ZuvTime(year, day.getSeconds() + seconds, precision, ZuvTimeModifier::MOD_NONE,
                           calendar);
        }
        default:
            return day;
    }
}

int languageOf(const char* code) { return ZuvGetLanguageId(code, false); }

// Labels draw once per language in this order, so reordering this array changes what every seed
// builds.
constexpr std::array<const char*, 5> kLanguages = {"en", "fr", "de", "ar", "ja"};

// kind becomes the relation's "class" value and subClass its "sub-class"; a null kind leaves the
// relation with neither.
struct RelationKind {
    const char* kind;
    const char* subClass;
};

// Relations as the family tools make them, and ones without any class.
constexpr std::array<RelationKind, 8> kRelationKinds = {{
    {"civil", "mariage"},
    {"civil", "engagement"},
    {"civil", "concubinage"},
    {"genealogy", "child"},
    {"genealogy", "adopted"},
    {"genealogy", "foster"},
    {"genealogy", "sealing"},
    {nullptr, nullptr},
}};

// Drawing the null entry leaves the person with no "gender" property at all.
constexpr std::array<const char*, 4> kGenders = {"male", "female", "undetermined", nullptr};

// The enumerations of the random databases' "class" property.
constexpr std::array<const char*, 4> kEventClasses = {"war", "battle", "life", "monarchy"};
// defineClasses registers kEventClasses as values for ZUV_EVENT and these for ZUV_WORK.
constexpr std::array<const char*, 3> kWorkClasses = {"book", "song", "painting"};

// Fills one database from one seed. The id lists let each new object refer only to objects made
// before it.
class RandomDatabaseBuilder {
  public:
    RandomDatabaseBuilder(ZuvDatabaseInstance& database, uint64_t seed, AwkwardTextForm form)
        : database_(database), draw_(seed), form_(form) {}

    // Each step consumes draws and needs the objects of the steps before it: events link
    // locations, persons refer to events, and works and relations refer to persons. Moving a step
    // therefore changes everything that later seeds build.
    void fill(const RandomDatabaseSize& size) {
        defineClasses();
        fillDatabaseLabels();
        for (int i = 0; i < size.locations; ++i) addLocation();
        for (int i = 0; i < size.events; ++i) addEvent();
        for (int i = 0; i < size.persons; ++i) addPerson();
        addWorks();
        for (int i = 0; i < size.relations; ++i) addRelation();
        for (int i = 0; i < size.views; ++i) addView(i + 1);
        addProfileAndFilters();
    }

  private:
    // Returns a reference into the static table of awkwardTexts, so it outlives the call. form_
    // picks either the typed text or the form expected after a save.
    const std::wstring& text() {
        const AwkwardText& chosen = draw_.pick(awkwardTexts());
        return form_ == AwkwardTextForm::kTyped ? chosen.text : chosen.saved;
    }

    std::string narrowText() { return VwWideToLocal(text()); }

    // Static because it touches only the property manager singleton. The "class" property is
    // registered once as an enum and given an English name.
    static void defineClasses() {
        ZuvPropertyManager& manager = *ZuvPropertyManager::instance();
        ZuvPropertyClassMap& classes = manager.getClasses();
        if (!classes.has("class")) {
            const int id = manager.registerName("class", false);
            classes.add("class", ZuvPropertyClass(id, 0, false, true, false, "enum", 1));
            classes.getClass("class").getNames().setText(L"Class", languageOf("en"));
        }
        // The class outlives the databases, and another class of that name
        // may have come first: each value is added once, as a value added
        // again is registered again under a new id, and the manager's names
        // would grow with every database made.
        ZuvPropertyClass& kinds = classes.getClass("class");
        const auto addOnce = [&](const char* value, int objectKind) {
            if (kinds.findValue(value) == 0)
                kinds.addValue(value, objectKind, ZUV_NONE, 0, &manager);
        };
        for (const char* value : kEventClasses) addOnce(value, ZUV_EVENT);
        for (const char* value : kWorkClasses) addOnce(value, ZUV_WORK);
        for (const RelationKind& relation : kRelationKinds) {
            if (relation.kind) addOnce(relation.kind, ZUV_RELATION);
        }
    }

    static ZuvPropertyValue persistent(const std::string& value) {
        return ZuvPropertyValue(VwValue(value), false, true, false);
    }

    // Both chances are drawn for every language, whether or not the first one hits, so each object
    // takes ten chance draws plus one text draw per hit.
    void label(ZuvObject& object) {
        for (const char* code : kLanguages) {
            if (draw_.chance(40)) object.setName(languageOf(code), text());
            if (draw_.chance(15)) object.setComment(languageOf(code), text());
        }
    }

    void fillDatabaseLabels() {
        for (const char* code : kLanguages) {
            if (draw_.chance(40)) database_.setName(languageOf(code), text());
            if (draw_.chance(20)) database_.setComment(languageOf(code), text());
        }
        // The properties that every database has, as the application makes one.
        ZuvPropertyBag& properties = database_.getProperties();
        properties.set("author", persistent(narrowText()), true);
        properties.set("copyright", persistent(narrowText()), true);
        properties.set("version", persistent(std::to_string(draw_.below(10))), true);
    }

    // Both forward to the free functions below, so events, relations and filter patterns draw
    // dates from this builder's stream.
    ZuvTime date(ZuvTimeModifier modifier) { return randomDate(draw_, modifier); }
    EventTime when() { return randomEventTime(draw_); }

    void giveProperties(ZuvObject& object) {
        // "count" is a number drawn below 1000 and stored as text, like every value set through
        // persistent.
        if (draw_.chance(30)) object.getProperties().set("note", persistent(narrowText()), true);
        if (draw_.chance(20)) {
            object.getProperties().set("count", persistent(std::to_string(draw_.below(1000))),
                                       true);
        }
    }

    // Adds to the database a reference from holder to the object of kind and lid. ckind is ZUV_AGG
    // or ZUV_LINK. addRelation reads the relation id from the returned copy.
    ZuvReference refer(const ZuvObject& holder, int kind, int lid, int ckind) {
        ZuvReference reference(database_.getUri(), kind, lid, ckind);
        database_.addReference(holder.getLocalOId(), reference, false);
        return reference;
    }

    void addLocation() {
        ZuvLogicalLocation location(0, database_.getDbid());
        label(location);
        database_.addLocation(location);
        // The id is read from location only after the location has been added to the database.
        const int lid = location.getOId().getLid();
        // Each place lies in at most one earlier place.
        if (!locations_.empty() && draw_.chance(60)) {
            // outer is drawn before this lid is pushed, so a place never contains itself and
            // containment cannot form a loop.
            const int outer = draw_.pick(locations_);
            refer(*database_.getLocationDatabase().getLocation(outer), ZUV_REF_LOC, lid, ZUV_AGG);
        }
        locations_.push_back(lid);
    }

    void addEvent() {
        ZuvEvent event;
        label(event);
        event.setWhen(when());
        if (draw_.chance(20)) event.setAutoSize(true, draw_.chance(50));
        if (draw_.chance(50)) {
            event.getProperties().set("class", persistent(draw_.pick(kEventClasses)), true);
        }
        giveProperties(event);
        // Later references go through the stored event, fetched by the returned lid, not through
        // the local copy.
        const int lid = database_.addEvent(event);
        const ZuvEvent& stored = database_.getEvent(lid);
        // Each event lies under at most one earlier event.
        if (!events_.empty() && draw_.chance(40)) {
            // As with places, the parent is drawn before this event's lid is pushed, which keeps
            // the event hierarchy free of loops.
            refer(database_.getEvent(draw_.pick(events_)), ZUV_REF_EVENT, lid, ZUV_AGG);
        }
        if (!locations_.empty() && draw_.chance(40)) {
            refer(stored, ZUV_REF_LOC, draw_.pick(locations_), ZUV_LINK);
        }
        events_.push_back(lid);
    }

    // An event that has no parent yet is aggregated, any other linked: an
    // object of two aggregators reads back with the least of them as parent.
    void referEvent(const ZuvObject& holder, int lid) {
        // The test reads the stored event, so an aggregation made earlier by another person
        // counts.
        const bool free = !database_.getEvent(lid).getPOId().isValid();
        refer(holder, ZUV_REF_EVENT, lid, free && draw_.chance(50) ? ZUV_AGG : ZUV_LINK);
    }

    ZuvObject& create(int kind) {
        // A lid of 0 leaves the id to the database; callers read it back from the object.
        ZuvObject* object = database_.createObject(ZuvUIdent(database_.getDbid(), 0, kind));
        label(*object);
        giveProperties(*object);
        return *object;
    }

    void addPerson() {
        ZuvObject& person = create(ZUV_PERSON);
        // pick returns null when it draws the last gender, and then no property is set.
        if (const char* gender = draw_.pick(kGenders)) {
            person.getProperties().set("gender", persistent(gender), true);
        }
        if (draw_.chance(50)) person.setWhen(when());
        // Births and deaths are events the person holds.
        for (int i = 0; i < 2 && !events_.empty(); ++i) {
            if (draw_.chance(50)) referEvent(person, draw_.pick(events_));
        }
        persons_.push_back(person.getOId().getLid());
    }

    void addWorks() {
        // Exactly two works when at least one person exists, and none otherwise.
        for (int i = 0; i < 2 && !persons_.empty(); ++i) {
            ZuvObject& work = create(ZUV_WORK);
            work.getProperties().set("class", persistent(draw_.pick(kWorkClasses)), true);
            const int lid = draw_.pick(persons_);
            const ZuvObject& person =
                *database_.findObject(ZuvUIdent(database_.getDbid(), lid, ZUV_PERSON));
            // The work aggregates the person only while the person has no parent, so no person
            // gets two aggregators.
            refer(work, ZUV_REF_PERSON, lid, person.getPOId().isValid() ? ZUV_LINK : ZUV_AGG);
        }
        if (draw_.chance(50)) {
            // Half the time a media object is added, with a relative path of the form
            // pictures/pN.jpg, where N is drawn below 99.
            database_.getMObjectDatabase().createObject(
                database_.getDbid(), text(),
                "pictures/p" + std::to_string(draw_.below(99)) + ".jpg", when());
        }
    }

    // A tie between two persons, whatever their genders, the holder first.
    void addRelation() {
        // With no persons there is nothing to tie, and no draws are taken.
        if (persons_.empty()) return;
        const ZuvObject& holder =
            *database_.findObject(ZuvUIdent(database_.getDbid(), draw_.pick(persons_), ZUV_PERSON));
        // Holder and target are drawn separately, so a person may be tied to itself. The relation
        // object is then looked up by the id the reference carries.
        const ZuvReference link = refer(holder, ZUV_REF_PERSON, draw_.pick(persons_), ZUV_LINK);
        ZuvObject* relation =
            database_.findObject(ZuvUIdent(database_.getDbid(), link.getRelid(), ZUV_RELATION));
        // If no relation object is found, the step ends with only the link.
        if (relation == nullptr) return;
        const RelationKind& kind = draw_.pick(kRelationKinds);
        if (kind.kind) {
            relation->getProperties().set("class", persistent(kind.kind), true);
            relation->getProperties().set("sub-class", persistent(kind.subClass), true);
        }
        if (draw_.chance(50)) relation->setWhen(when());
    }

    ZuvFilterPattern pattern() {
        // Three pattern kinds, chosen by one draw below 3: a text, an event ident, or a date.
        switch (draw_.below(3)) {
            case 0:
                return ZuvFilterPattern(text());
            case 1:
                // Of the first open database: the pattern does not hang on
                // which id this database was given.
                return ZuvFilterPattern(ZuvUIdent(1, draw_.between(1, 9), ZUV_EVENT));
            default: {
                ZuvTimeModifier modifier = draw_.pick(everyModifier());
                // MOD_OPEN and MOD_DEATH would give a date with no day (see randomDate), so a
                // pattern uses MOD_NONE instead.
                if (modifier == ZuvTimeModifier::MOD_OPEN || modifier == ZuvTimeModifier::MOD_DEATH)
                    modifier = ZuvTimeModifier::MOD_NONE;
                return ZuvFilterPattern(date(modifier));
            }
        }
    }

    // Algorithm, property, operator name and pattern are drawn independently of one another.
    VwRefPtr<ZuvFilter> basicFilter() {
        static constexpr std::array<const char*, 4> kAlgorithms = {"strict", "relation",
                                                                   "relation-from", "childs"};
        static constexpr std::array<const char*, 5> kProperties = {"name", "when", "class",
                                                                   "parent", "note"};
        static constexpr std::array<const char*, 5> kOperators = {"equals", "like", "before",
                                                                  "after", "located"};
        return VwRefPtr<ZuvFilter>(
            ZuvCreateBasicFilter(draw_.pick(kAlgorithms), draw_.pick(kProperties),
                                 ZuvFilterOperator::byName(draw_.pick(kOperators)), pattern()));
    }

    void addView(int number) {
        static constexpr std::array<const char*, 2> kTypes = {"evv", "tlv"};
        // The view key joins a drawn type with the 1-based number that fill passes in.
        ZuvWorkspaceView& view =
            database_.getWorkspace().addView(ZuvViewKey(draw_.pick(kTypes), number));
        // A window is never above the screen's top; it is shown normal,
        // minimized or maximized.
        view.setGeometry(draw_.between(-50, 50), draw_.between(0, 50), draw_.between(0, 2000),
                         draw_.between(0, 2000));
        // A draw below 3 gives the three show states named above.
        view.setShowState(draw_.below(3));
        view.setHidden(draw_.chance(30));
        if (draw_.chance(60)) view.setProperty("note", narrowText());
        // Only event views keep colours: the background and the period bars.
        if (view.getType() == "evv") {
            // Colour codes 1 and 2 are the background and the period bars, each set with a 50%
            // chance.
            for (int code = 1; code <= 2; ++code) {
                if (draw_.chance(50)) view.getProfile().setColor(code, color());
            }
        }
    }

    // Each channel is drawn below 256, giving 0 to 255.
    ZuvColor color() { return ZuvColor(draw_.below(256), draw_.below(256), draw_.below(256)); }

    void addProfileAndFilters() {
        ZuvWorkspace& workspace = database_.getWorkspace();
        if (draw_.chance(60)) {
            ZuvWorkspaceView& profile = workspace.addProfile("evv", L"profile " + text());
            profile.setProperty("label", draw_.chance(50) ? "true" : "false");
        }
        // Zero to two filter groups, named "filter 0" and "filter 1", each holding one to three
        // basic filters.
        const int filters = draw_.below(3);
        for (int i = 0; i < filters; ++i) {
            VwRefPtr<ZuvFilter> group(new ZuvFilterGroup(draw_.chance(50), draw_.chance(50)));
            // The cast reaches the member list of the group just made on the line above.
            auto& members = static_cast<ZuvFilterGroup*>(group.get())->getFilters();
            const int count = draw_.between(1, 3);
            for (int j = 0; j < count; ++j) members.push_back(basicFilter());
            workspace.addFilter("filter " + std::to_string(i), group);
        }
    }

    ZuvDatabaseInstance& database_;
    Draw draw_;
    AwkwardTextForm form_;
    // Ids of the locations, events and persons made so far, in order of creation; every pick from
    // them is of an earlier object.
    std::vector<int> locations_;
    std::vector<int> events_;
    std::vector<int> persons_;
};

}  // namespace

// The table is built once, on the first call, and kept for the rest of the run. Each entry pairs a
// name with the text as typed and as expected after a save.
const std::vector<AwkwardText>& awkwardTexts() {
    static const std::vector<AwkwardText> texts = [] {
        // Only the C0-controls and non-characters entries differ between their two forms; line
        // ends, DEL and the C1 controls are expected back unchanged.
        std::vector<AwkwardText> table = {
            {"empty", L"", L""},
            {"blanks", L"   ", L"   "},
            {"blanks around", L"  Jean  Dupont \t", L"  Jean  Dupont \t"},
            {"plain", L"Marie Curie", L"Marie Curie"},
            {"10,000 characters", longText(), longText()},
            {"XML specials", L"<a href=\"x\">&amp; 'y' ]]> &#65;</a>",
             L"<a href=\"x\">&amp; 'y' ]]> &#65;</a>"},
            {"line ends", L"one\ntwo\r\nthree\rfour", L"one\ntwo\r\nthree\rfour"},
            {"2-byte UTF-8", L"Zoë Ångström ñ ß", L"Zoë Ångström ñ ß"},
            {"3-byte UTF-8", L"漢字 € ‘quoted’", L"漢字 € ‘quoted’"},
            {"4-byte UTF-8", L"😀 𝄞 𠀋", L"😀 𝄞 𠀋"},
            {"combining marks", L"e\u0301 a\u0308\u0323 n\u0303", L"e\u0301 a\u0308\u0323 n\u0303"},
            {"right-to-left", L"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u202Eabc",
             L"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u202Eabc"},
            {"C0 controls", codePoints({'a', 0x1, 0x8, 0xB, 0xC, 0x1B, 0x1F, 'z'}),
             codePoints({'a', kReplacement, kReplacement, kReplacement, kReplacement, kReplacement,
                         kReplacement, 'z'})},
            {"DEL and C1 controls", codePoints({'a', 0x7F, 0x85, 0x9F}),
             codePoints({'a', 0x7F, 0x85, 0x9F})},
            {"non-characters", codePoints({'a', 0xFFFE, 'b', 0xFFFF}),
             codePoints({'a', kReplacement, 'b', kReplacement})},
            {"edges of Unicode", codePoints({0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x10FFFF, 0xFEFF}),
             codePoints({0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x10FFFF, 0xFEFF})},
        };
        return table;
    }();
    return texts;
}

std::vector<const ZuvCalendar*> everyCalendar() {
    // Asked anew: a released calendar singleton is made again elsewhere.
    std::vector<const ZuvCalendar*> calendars;
    for (const ZuvCalendarEntry& entry : ZuvCalendars()) calendars.push_back(entry.instance());
    return calendars;
}

const std::vector<ZuvTimePrecision>& everyPrecision() {
    // pick indexes into this order, so adding or moving an entry changes the dates that every seed
    // draws.
    static const std::vector<ZuvTimePrecision> precisions = {
        ZuvTimePrecision::DATE_YEAR,
        ZuvTimePrecision::DATE_MONTH,
        ZuvTimePrecision::DATE,
        ZuvTimePrecision::DATE_CENTURY,
        ZuvTimePrecision::DATE_MILLENNIUM,
        ZuvTimePrecision::DATE_TIME_HOUR,
        ZuvTimePrecision::DATE_TIME_MINUTE,
        ZuvTimePrecision::DATE_TIME,
    };
    return precisions;
}

const std::vector<ZuvTimeModifier>& everyModifier() {
    // MOD_OPEN and MOD_DEATH are the two modifiers that randomDate turns into times with no day;
    // callers that need a day filter them out.
    static const std::vector<ZuvTimeModifier> modifiers = {
        ZuvTimeModifier::MOD_NONE,   ZuvTimeModifier::MOD_AROUND, ZuvTimeModifier::MOD_BEGINNING,
        ZuvTimeModifier::MOD_MIDDLE, ZuvTimeModifier::MOD_END,    ZuvTimeModifier::MOD_BEFORE,
        ZuvTimeModifier::MOD_AFTER,  ZuvTimeModifier::MOD_OPEN,   ZuvTimeModifier::MOD_DEATH,
        ZuvTimeModifier::MOD_FROM,   ZuvTimeModifier::MOD_TO,
    };
    return modifiers;
}

ZuvTime randomDate(Draw& draw, const ZuvCalendar* calendar, ZuvTimePrecision precision,
                   ZuvTimeModifier modifier) {
    // These give a time holding only the calendar and the modifier, with no day, and they take no
    // draws.
    if (modifier == ZuvTimeModifier::MOD_OPEN || modifier == ZuvTimeModifier::MOD_DEATH) {
        ZuvTime time;
        time.setCalendar(calendar, false);
        time.setModifier(modifier);
        return time;
    }
    // The day is drawn first, then the precision's own draws. The modifier is set last, after
    // withPrecision has built a new time with MOD_NONE.
    ZuvTime date = withPrecision(draw, dayOf(draw, calendar), precision);
    date.setModifier(modifier);
    return date;
}

ZuvTime randomDate(Draw& draw, ZuvTimeModifier modifier) {
    // One draw after the other: the order in which a call's arguments are
    // worked out differs between compilers, and the same seed must give the
    // same dates with each.
    const ZuvCalendar* calendar = draw.pick(everyCalendar());
    return randomDate(draw, calendar, draw.pick(everyPrecision()), modifier);
}

EventTime randomEventTime(Draw& draw) {
    const auto date = [&draw](ZuvTimeModifier modifier) { return randomDate(draw, modifier); };
    // Of the ten values, 0 gives an empty time, 1 to 4 a single date, and 5 to 9 a range.
    const int shape = draw.below(10);
    if (shape == 0) return EventTime();
    ZuvTimeModifier modifier = draw.pick(everyModifier());
    if (shape < 5) {
        // A single date never carries MOD_OPEN; it becomes MOD_DEATH.
        if (modifier == ZuvTimeModifier::MOD_OPEN) modifier = ZuvTimeModifier::MOD_DEATH;
        return EventTime(date(modifier));
    }
    // The start of a range always has a day, since neither MOD_OPEN nor MOD_DEATH is allowed.
    if (modifier == ZuvTimeModifier::MOD_OPEN || modifier == ZuvTimeModifier::MOD_DEATH)
        modifier = ZuvTimeModifier::MOD_NONE;
    const ZuvTime start = date(modifier);
    ZuvTimeModifier endModifier = draw.pick(everyModifier());
    // The end of a range may keep MOD_OPEN, but not MOD_DEATH.
    if (endModifier == ZuvTimeModifier::MOD_DEATH) endModifier = ZuvTimeModifier::MOD_NONE;
    return EventTime(ZuvTimeRange(start, date(endModifier)));
}

void fillRandomDatabase(ZuvDatabaseInstance& database, uint64_t seed,
                        const RandomDatabaseSize& size, AwkwardTextForm form) {
    // The builder is a temporary; everything it made is held by the database.
    RandomDatabaseBuilder(database, seed, form).fill(size);
    // Every test that builds on the database would inherit a fault of the build.
    const std::string faults = modelInconsistencies(database);
    // Any inconsistency found stops the build here with a std::logic_error that lists them all.
    if (!faults.empty())
        throw std::logic_error("the random database does not hold together:\n" + faults);
}

}  // namespace urdal::test
