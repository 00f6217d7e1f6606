#include "timeline/storage/gedcom_import.h"

#include "base/message_sink.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/calendar_registry.h"
#include "dates/dates_context.h"
#include "dates/time_format.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/person.h"
#include "timeline/model/property_manager.h"
#include "timeline/views/front_end.h"

#include <algorithm>
#include <utility>

namespace {

const std::wstring& textOf(const ZuvGedcomProperties& props, int key) {
    static const std::wstring kEmpty;
    const auto found = props.find(key);
    return found == props.end() ? kEmpty : found->second;
}

int currentLanguage() { return ZuvDatesContext::current().getCurrentLanguage(); }

// Kept only when the bag does not have the property yet.
void addText(ZuvPropertyBag& properties, std::string_view name, std::string_view text) {
    properties.add(std::string(name),
                   ZuvPropertyValue(VwValue(std::string(text)), false, true, false));
}

void addText(ZuvObject& object, const std::string& name, const std::string& text) {
    addText(object.getProperties(), name, text);
}

// The file's own facts, which a save does not write back.
void addFileFact(ZuvObject& object, const std::string& name, const std::string& text) {
    object.getProperties().add(name, ZuvPropertyValue(VwValue(text), true, false, false));
}

ZuvTimeModifier modifierOf(const std::wstring& qualifier) {
    if (qualifier.empty()) return ZuvTimeModifier::MOD_NONE;
    if (qualifier == L"FROM") return ZuvTimeModifier::MOD_FROM;
    if (qualifier == L"TO") return ZuvTimeModifier::MOD_TO;
    if (qualifier == L"AFT") return ZuvTimeModifier::MOD_AFTER;
    if (qualifier == L"BEF") return ZuvTimeModifier::MOD_BEFORE;
    return ZuvTimeModifier::MOD_AROUND;
}

// GEDCOM's words for the months of the French republican calendar, in the
// calendar's order: the complementary days are its thirteenth month.
constexpr std::string_view kRepublicanMonthWords[] = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV",
                                                      "VENT", "GERM", "FLOR", "PRAI", "MESS",
                                                      "THER", "FRUC", "COMP"};

bool isRepublican(const ZuvCalendar& calendar) {
    return calendar.getType() == static_cast<int>(ZuvCalendarType::French);
}

// The start of the word of the text after `count` others, or the text's end.
std::size_t wordStart(std::string_view text, std::size_t count) {
    std::size_t at = text.find_first_not_of(" \t");
    for (; count > 0 && at != std::string_view::npos; --count) {
        at = text.find_first_not_of(" \t", text.find_first_of(" \t", at));
    }
    return std::min(at, text.size());
}

// A republican date as the date parser reads it: the parser's month words
// are those of the other calendars, so GEDCOM's word for the month is given
// to it as the month's number, and the pattern reads a number there ("18
// BRUM 8" as "18 2 8" with "DD MM YYYY"). False when the word names no
// month of the calendar.
bool numberRepublicanMonth(std::string& text, std::string& pattern) {
    const std::size_t monthToken = pattern.find("SM");
    if (monthToken == std::string::npos) return true;
    const auto wordsBefore = std::count(pattern.begin(), pattern.begin() + monthToken, ' ');
    const std::size_t start = wordStart(text, static_cast<std::size_t>(wordsBefore));
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string_view word = std::string_view(text).substr(start, end - start);
    const auto found =
        std::find(std::begin(kRepublicanMonthWords), std::end(kRepublicanMonthWords), word);
    if (found == std::end(kRepublicanMonthWords)) return false;
    text.replace(start, end - start, std::to_string(found - std::begin(kRepublicanMonthWords) + 1));
    pattern.replace(monthToken, 2, "MM");
    return true;
}

// A date of a calendar that is not converted is kept without precision.
ZuvTime parseDate(const std::wstring& text, ZuvTimeModifier modifier, const ZuvCalendar* calendar) {
    // Compiled once: a file holds a date for nearly every event.
    static const ZuvCompiledFormat kYear("YYYY");
    static const ZuvCompiledFormat kMonth("SM YYYY");
    static const ZuvCompiledFormat kDay("DD SM YYYY");
    const std::string& pattern = ZuvGedcomDateFormat(text);
    ZuvTime date(0, 0, ZuvTimePrecision::NONE, modifier, nullptr);
    if (calendar == nullptr) return date;
    if (isRepublican(*calendar)) {
        std::string numbered = VwWideToLocal(text);
        std::string numberPattern = pattern;
        if (numberRepublicanMonth(numbered, numberPattern)) {
            date.parse(numbered, numberPattern, modifier, calendar);
        }
        return date;
    }
    const ZuvCompiledFormat& format = pattern == kYear.pattern()    ? kYear
                                      : pattern == kMonth.pattern() ? kMonth
                                                                    : kDay;
    date.parse(VwWideToLocal(text), format, modifier, calendar);
    return date;
}

// The calendar that the key names; Gregorian when it names none, and null
// for one that no calendar here converts (Hebrew, Roman, unknown): its
// numbers are no Gregorian date.
const ZuvCalendar* calendarOf(const ZuvGedcomProperties& props, int key) {
    const std::wstring& name = textOf(props, key);
    return name.empty() ? ZuvCalendar::find("gregorian")
                        : ZuvCalendar::find(VwWideToLocal(name), nullptr);
}

// The end of a range, read in the calendar that it names. A day is given as
// the same day in the calendar of the start, as the export writes it, when
// that calendar holds it; a month or a year keeps its calendar, since its
// first day would end the range too soon.
ZuvTime endIn(const ZuvCalendar* startCalendar, const ZuvGedcomProperties& props,
              ZuvTimeModifier modifier) {
    const ZuvCalendar* calendar = calendarOf(props, ZuvGedcomKey::kEndCalendar);
    ZuvTime end = parseDate(textOf(props, ZuvGedcomKey::kEndDate), modifier, calendar);
    const bool day = end.getPrecision() != ZuvTimePrecision::NONE &&
                     ZuvGetUnitRank(end.getPrecision()) <= ZuvGetUnitRank(ZuvTimeUnit::DAY);
    if (calendar == startCalendar || startCalendar == nullptr || !day) return end;
    // A day before the start's calendar begins (a republican range that
    // ends before the Republic) stays in its own.
    ZuvTime converted = end;
    converted.setCalendar(startCalendar, true);
    if (!converted.isValid()) return end;
    converted.setModifier(modifier);
    return converted;
}

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view trimmed(std::wstring_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

struct ClockWord {
    std::wstring_view word;  // in lower case
    bool afternoon;
};

constexpr ClockWord kClockWords[] = {
    {L"am", false}, {L"pm", true}, {L"a.m.", false}, {L"p.m.", true}};

// Takes the word of a 12-hour clock, in any case, from the end of a time
// that ends in a digit without it; false when there is none.
bool takeClockWord(std::wstring_view& time, bool& afternoon) {
    const auto sameLetter = [](wchar_t c, wchar_t lower) {
        return (c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c) == lower;
    };
    for (const ClockWord& clock : kClockWords) {
        if (time.size() <= clock.word.size()) continue;
        const std::size_t at = time.size() - clock.word.size();
        if (!std::equal(time.begin() + at, time.end(), clock.word.begin(), sameLetter)) continue;
        const std::wstring_view clockTime = trimmed(time.substr(0, at));
        if (clockTime.empty() || !isDigit(clockTime.back())) continue;
        time = clockTime;
        afternoon = clock.afternoon;
        return true;
    }
    return false;
}

// Puts the TIME on the 24-hour clock, which GEDCOM writes, where a program
// wrote the 12-hour one with its word ("10:00 pm", "1:30PM"). False when
// the word and the hour do not go together (a 12-hour clock has no hour 0
// or 13): the time is dropped rather than moved.
bool toTwentyFourHourClock(std::wstring& time) {
    std::wstring_view clockTime = trimmed(time);
    bool afternoon = false;
    if (!takeClockWord(clockTime, afternoon)) return true;
    const std::size_t colon = clockTime.find(L':');
    const std::wstring_view hourDigits = clockTime.substr(0, colon);
    if (colon == std::wstring_view::npos || hourDigits.empty() || hourDigits.size() > 2 ||
        !std::all_of(hourDigits.begin(), hourDigits.end(), isDigit)) {
        return false;
    }
    const int hour = hourDigits.size() == 1 ? hourDigits[0] - L'0'
                                            : (hourDigits[0] - L'0') * 10 + hourDigits[1] - L'0';
    constexpr int kHalfDay = 12;
    if (hour < 1 || hour > kHalfDay) return false;
    const int onTwentyFour = hour % kHalfDay + (afternoon ? kHalfDay : 0);
    std::wstring converted{static_cast<wchar_t>(L'0' + onTwentyFour / 10),
                           static_cast<wchar_t>(L'0' + onTwentyFour % 10)};
    converted += clockTime.substr(colon);
    time.swap(converted);
    return true;
}

// A day date with its TIME: "HH:MM" or "HH:MM:SS", on the 24-hour clock or
// with the word of the 12-hour one.
ZuvTime parseDateTime(const std::wstring& text, const std::wstring& time, ZuvTimeModifier modifier,
                      const ZuvCalendar* calendar) {
    const ZuvTime date = parseDate(text, modifier, calendar);
    if (time.empty() || date.getPrecision() != ZuvTimePrecision::DATE) return date;
    std::wstring clockTime = time;
    if (!toTwentyFourHourClock(clockTime)) return date;
    const bool seconds = std::count(clockTime.begin(), clockTime.end(), L':') > 1;
    std::string withTimeText = VwWideToLocal(text + L" " + clockTime);
    std::string pattern = ZuvGedcomDateFormat(text) + (seconds ? " HH24:MI:SS" : " HH24:MI");
    // The day was read, so a republican one names a month of its calendar.
    if (isRepublican(*calendar)) numberRepublicanMonth(withTimeText, pattern);
    const ZuvTime withTime(withTimeText, pattern, modifier, calendar);
    return withTime.isValid() ? withTime : date;
}

bool isDate(const ZuvTime& time) { return time.getPrecision() != ZuvTimePrecision::NONE; }

// The names of the value of "sub-class" under "class" "life", each first
// letter raised; empty when the definitions lack it.
ZuvMultiLangLabel lifeEventLabel(const std::string& name) {
    ZuvPropertyManager& manager = *ZuvPropertyManager::instance();
    const int classId = manager.getClasses().getClass("class").getId();
    const int lifeId = manager.getId(ZuvMakeQualifiedName(classId, "life"));
    const int valueId = manager.getId(ZuvMakeQualifiedName(lifeId, name));
    ZuvMultiLangLabel label = manager.getClasses().getClass("sub-class").getValueNames(valueId);
    label.transform([](const std::wstring& text) { return VwCapitalize(text); });
    return label;
}

// The name without the slashes that mark its surname. A slash that stood
// between two words leaves one blank, so that "Arthur/Windsor/" reads
// "Arthur Windsor", not "ArthurWindsor".
std::wstring withoutSurnameSlashes(std::wstring_view name) {
    std::wstring words;
    words.reserve(name.size());
    bool afterSlash = false;
    for (const wchar_t c : name) {
        if (c == L'/') {
            afterSlash = true;
            continue;
        }
        if (afterSlash && !words.empty() && !isBlank(words.back()) && !isBlank(c)) words += L' ';
        afterSlash = false;
        words += c;
    }
    return words;
}

// The pieces of a place between its commas, trimmed, without the empty ones.
void placePieces(std::wstring_view place, std::vector<std::wstring_view>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    while (start <= place.size()) {
        const std::size_t comma = std::min(place.find(L',', start), place.size());
        const std::wstring_view piece = trimmed(place.substr(start, comma - start));
        if (!piece.empty()) pieces.push_back(piece);
        start = comma + 1;
    }
}

// What the child of the link is to the parent in that role: an adoption by
// one of the two leaves the child born to the other; a pedigree without an
// adopter holds for both.
ZuvChildRelation relationTo(const ZuvGedcomChildLink& link, ZuvGedcomAdopter parent) {
    const bool byOneParent =
        link.adopter == ZuvGedcomAdopter::kHusband || link.adopter == ZuvGedcomAdopter::kWife;
    return byOneParent && link.adopter != parent ? ZuvChildRelation::kChild : link.pedigree;
}

}  // namespace

bool ZuvGedcomSexesGiveRoles(ZuvObject* husband, ZuvObject* wife) {
    const auto husbandFirst = [&](ZuvObject* first, ZuvObject* second) {
        ZuvCoupleList couple;
        ZuvAddParentCouple(first, second, 0, couple);
        return couple.empty() || couple.front().first == husband;
    };
    if (husband == nullptr || wife == nullptr) {
        return husbandFirst(husband == nullptr ? wife : husband, nullptr);
    }
    return husbandFirst(husband, wife) && husbandFirst(wife, husband);
}

bool ZuvGedcomEventTime(ZuvObject& object, const ZuvGedcomProperties& props) {
    const ZuvCalendar* calendar = calendarOf(props, ZuvGedcomKey::kCalendar);
    const std::wstring& startText = textOf(props, ZuvGedcomKey::kDate);
    // A DATE line whose text gave no start (a BET without its AND, a
    // calendar escape alone) holds a date that is left out.
    if (startText.empty()) return props.dateLine == 0;
    const ZuvTimeModifier modifier = modifierOf(textOf(props, ZuvGedcomKey::kQualifier));
    const ZuvTime start =
        parseDateTime(startText, textOf(props, ZuvGedcomKey::kTime), modifier, calendar);
    const std::wstring& endText = textOf(props, ZuvGedcomKey::kEndDate);
    if (endText.empty()) {
        object.setWhen(EventTime(start));
        return isDate(start);
    }
    const bool untilDeath = endText == L"death";
    const ZuvTime end =
        untilDeath ? ZuvTime(0, 0, ZuvTimePrecision::NONE, ZuvTimeModifier::MOD_DEATH, calendar)
                   : endIn(calendar, props, modifier);
    object.setWhen(EventTime(ZuvTimeRange(start, end)));
    return isDate(start) && (untilDeath || isDate(end));
}

ZuvGedcomPersonBuilder::ZuvGedcomPersonBuilder(ZuvDatabaseInstance& database, bool keepSlashes)
    : database(database),
      birthLabel(lifeEventLabel("birth")),
      deathLabel(lifeEventLabel("death")),
      keepSlashes(keepSlashes),
      uri(database.getUriName()) {}

ZuvReference ZuvGedcomPersonBuilder::referenceTo(int kind, int lid, int ckind) const {
    return ZuvReference(uri, kind, lid, ckind);
}

void ZuvGedcomPersonBuilder::event(const std::string& tag, const ZuvGedcomProperties& props) {
    if (person == nullptr) return;
    ZuvObject* event = database.createObject(ZuvUIdent(database.getDbid(), 0, ZUV_EVENT));
    if (event == nullptr) return;
    const int language = currentLanguage();
    if (tag == "BIRT" || tag == "DEAT") {
        const bool birth = tag == "BIRT";
        event->setNames(birth ? birthLabel : deathLabel);
        giveProperties(*event, {{"class", "life"}, {"sub-class", birth ? "birth" : "death"}});
    } else {
        event->setName(language, VwCapitalize(textOf(props, ZuvGedcomKey::kName)));
        if (tag == "TITL") {
            giveProperties(*event, {{"class", "monarchy"}, {"sub-class", "other"}});
        }
    }
    const std::wstring& note = textOf(props, ZuvGedcomKey::kNote);
    if (!note.empty()) event->setComment(language, note);
    const std::wstring& place = textOf(props, ZuvGedcomKey::kPlace);
    if (!place.empty()) linkPlace(*event, place);
    setTime(*event, props);
    ZuvReference aggregation = referenceTo(ZUV_REF_EVENT, event->getOId().getLid(), ZUV_AGG);
    database.addReference(person->getLocalOId(), aggregation, true);
}

void ZuvGedcomPersonBuilder::setTime(ZuvObject& object, const ZuvGedcomProperties& props) {
    if (!ZuvGedcomEventTime(object, props)) datesLeftOut.insert(props.dateLine);
}

void ZuvGedcomPersonBuilder::reportDatesLeftOut(const std::string& path) const {
    if (datesLeftOut.empty()) return;
    const std::size_t count = datesLeftOut.size();
    VwGetMessageSink()->warning(
        "The GEDCOM import leaves out " + std::to_string(count) +
            (count == 1 ? " date that it cannot read, on line "
                        : " dates that it cannot read, the first on line ") +
            std::to_string(*datesLeftOut.begin()) + " of " + path +
            ": a date of a calendar that it does not convert (Hebrew, Roman, unknown) or a text "
            "that is no date leaves its event or tie undated.",
        0);
}

void ZuvGedcomPersonBuilder::giveProperties(ZuvObject& object,
                                            std::initializer_list<ZuvGedcomText> properties) {
    ZuvPropertyBag& bag = object.getProperties();
    if (!bag.getMap().empty()) {
        for (const auto& [name, text] : properties) addText(bag, name, text);
        return;
    }
    sharedKey.clear();
    for (const auto& [name, text] : properties) {
        sharedKey.append(name).append(1, '\0').append(text).append(1, '\0');
    }
    const auto [shared, added] = sharedProperties.try_emplace(sharedKey);
    if (added) {
        for (const auto& [name, text] : properties) addText(shared->second, name, text);
    }
    bag = shared->second;
}

void ZuvGedcomPersonBuilder::linkPlace(ZuvObject& event, const std::wstring& place) {
    // The smallest place comes first: each place is held by the one after it,
    // and the event is linked to the first.
    placePieces(place, pieces);
    if (english < 0) english = ZuvGetLanguageId("en", false);
    placeKey.clear();
    int holder = 0;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (!placeKey.empty()) placeKey.insert(0, 1, L',');
        placeKey.insert(0, *piece);
        const auto [found, added] = locations.try_emplace(placeKey, 0);
        if (added) {
            ZuvObject* location =
                database.createObject(ZuvUIdent(database.getDbid(), 0, ZUV_LOCATION));
            if (location == nullptr) {
                locations.erase(found);
                return;
            }
            location->setName(english, std::wstring(*piece));
            found->second = location->getOId().getLid();
            if (holder != 0) {
                ZuvReference aggregation = referenceTo(ZUV_REF_LOC, found->second, ZUV_AGG);
                database.addReference(ZuvLocalIdent(holder, ZUV_LOCATION), aggregation, true);
            }
        }
        holder = found->second;
    }
    if (holder == 0) return;
    ZuvReference link = referenceTo(ZUV_REF_LOC, holder, ZUV_LINK);
    database.addReference(event.getLocalOId(), link, true);
}

void ZuvGedcomPersonBuilder::end(const ZuvGedcomProperties& props) {
    if (person == nullptr) return;
    const int language = currentLanguage();
    const std::wstring& given = textOf(props, ZuvGedcomKey::kName);
    person->setName(language, keepSlashes ? given : withoutSurnameSlashes(given));
    const std::wstring& note = textOf(props, ZuvGedcomKey::kNote);
    if (!note.empty()) person->setComment(language, note);
    const std::wstring& sex = textOf(props, ZuvGedcomKey::kSex);
    giveProperties(*person, {{"gender", sex == L"M"   ? "male"
                                        : sex == L"F" ? "female"
                                                      : "undetermined"}});
}

void ZuvGedcomPersonBuilder::property(const std::string& name, const std::wstring& value) {
    if (person != nullptr) addText(*person, name, VwWideToLocal(value));
}

ZuvGedcomImportHandler::ZuvGedcomImportHandler(ZuvDatabaseInstance& database, bool keepSlashes,
                                               ZuvProgress* progress)
    : database(database), builder(database, keepSlashes), progress(progress) {}

void ZuvGedcomImportHandler::begin() {
    builder.setUri(database.getUriName());
    // Replaced, not only added: a database that kept another format would be
    // saved in it over the file that it was read from.
    database.getProperties().set(
        "format", ZuvPropertyValue(VwValue("GEDCOM (5.5)"), true, false, false), true);
}

void ZuvGedcomImportHandler::end() { builder.reportDatesLeftOut(path); }

void ZuvGedcomImportHandler::submitter(const std::string& /*id*/,
                                       const ZuvGedcomProperties& props) {
    addText(database, "author", VwWideToLocal(textOf(props, ZuvGedcomKey::kName)));
}

ZuvGedcomIndividualSink* ZuvGedcomImportHandler::newIndividual(const std::string& id) {
    ZuvObject* person = database.createObject(ZuvUIdent(database.getDbid(), 0, ZUV_PERSON));
    builder.setPerson(person);
    if (person == nullptr) return nullptr;
    const int number = individualIds.add(id);
    if (persons.size() < static_cast<std::size_t>(number)) {
        persons.resize(static_cast<std::size_t>(number));
        firstFamilies.resize(static_cast<std::size_t>(number), 0);
    }
    persons[number - 1] = person->getOId();
    // An id met again names the new person from now on.
    recentHusband.known = false;
    recentWife.known = false;
    person->setAutoSize(true, false);
    step();
    return &builder;
}

void ZuvGedcomImportHandler::header(const ZuvGedcomProperties& props) {
    const std::string path = VwWideToLocal(textOf(props, ZuvGedcomKey::kName));
    const std::string oldUri = database.getUri();
    if (path != oldUri) {
        database.setUri(path);
        // What was read before the header keeps designating this database.
        database.renameDatabase(oldUri, path);
        builder.setUri(database.getUriName());
    }
    database.setName(currentLanguage(), VwLocalToWide(path));
    std::wstring created = textOf(props, ZuvGedcomKey::kDate);
    const std::wstring& time = textOf(props, ZuvGedcomKey::kTime);
    if (!time.empty()) created += L" " + time;
    addText(database, "creation date", VwWideToLocal(created));
    addFileFact(database, "source", VwWideToLocal(textOf(props, ZuvGedcomKey::kSource)));
    addFileFact(database, "charset", VwWideToLocal(textOf(props, ZuvGedcomKey::kCharset)));
    addText(database, "dest", VwWideToLocal(textOf(props, ZuvGedcomKey::kDest)));
}

void ZuvGedcomImportHandler::familyEvent(const std::string& husband, const std::string& wife,
                                         const std::string& tag, const ZuvGedcomProperties& props) {
    ZuvObject* man = findPerson(husband, recentHusband);
    ZuvObject* woman = findPerson(wife, recentWife);
    if (man != nullptr && woman != nullptr) {
        ZuvReference link = builder.referenceTo(ZUV_REF_PERSON, woman->getOId().getLid(), ZUV_LINK);
        database.addReference(man->getLocalOId(), link, true);
        if (ZuvObject* relation =
                database.findObject(ZuvUIdent(database.getDbid(), link.getRelid(), ZUV_RELATION))) {
            const char* subClass = tag == "MARR" ? "mariage" : tag == "ENGA" ? "engagement" : "";
            if (*subClass != '\0') {
                builder.giveProperties(*relation, {{"class", "civil"}, {"sub-class", subClass}});
            }
            // The husband holds the tie.
            if (!ZuvGedcomSexesGiveRoles(man, woman)) {
                addText(*relation, kZuvGedcomFamilyRole, "husband");
            }
            builder.setTime(*relation, props);
        }
    }
    step();
}

void ZuvGedcomImportHandler::adoption(const std::string& individual, const std::string& family,
                                      const std::string& adopter,
                                      const ZuvGedcomProperties& props) {
    ZuvGedcomChildLink& link = childLinks[individual][family];
    // A foster or sealing pedigree read before stays.
    if (link.pedigree == ZuvChildRelation::kChild) link.pedigree = ZuvChildRelation::kAdopted;
    link.adopter = ZuvGedcomAdopterOf(adopter);
    link.props = props;
}

void ZuvGedcomImportHandler::pedigree(const std::string& individual, const std::string& family,
                                      const std::string& word) {
    // A birth pedigree does not undo an adoption of the family.
    const ZuvChildRelation relation = ZuvGedcomPedigreeOf(word);
    if (relation != ZuvChildRelation::kChild) childLinks[individual][family].pedigree = relation;
}

void ZuvGedcomImportHandler::child(const std::string& family, const std::string& husband,
                                   const std::string& wife, const std::string& child,
                                   const ZuvGedcomProperties& /*props*/) {
    const ZuvGedcomChildLink& link = childLink(child, family);
    const int kidNumber = individualIds.find(child);
    const ZuvObject* kid = findPerson(kidNumber);
    if (kid != nullptr && linksFirstTime(familyIds.add(family), kidNumber)) {
        ZuvObject* father = findPerson(husband, recentHusband);
        ZuvObject* mother = findPerson(wife, recentWife);
        const bool keepRoles = !ZuvGedcomSexesGiveRoles(father, mother);
        if (father != nullptr) {
            addChildRelation(*father, *kid, relationTo(link, ZuvGedcomAdopter::kHusband),
                             link.props, keepRoles ? "husband" : nullptr);
        }
        if (mother != nullptr) {
            addChildRelation(*mother, *kid, relationTo(link, ZuvGedcomAdopter::kWife), link.props,
                             keepRoles ? "wife" : nullptr);
        }
    }
    step();
}

bool ZuvGedcomImportHandler::isCancelled() {
    return progress != nullptr && progress->isCancelled();
}

const ZuvGedcomChildLink& ZuvGedcomImportHandler::childLink(const std::string& child,
                                                            const std::string& family) const {
    // Only adoptions are stored: any other child has the empty link.
    static const ZuvGedcomChildLink kBorn;
    const auto links = childLinks.find(child);
    if (links == childLinks.end()) return kBorn;
    const auto found = links->second.find(family);
    return found == links->second.end() ? kBorn : found->second;
}

bool ZuvGedcomImportHandler::linksFirstTime(int family, int child) {
    int& first = firstFamilies[child - 1];
    if (first == 0 || first == family) return std::exchange(first, family) == 0;
    const auto pair = static_cast<std::uint64_t>(family) << 32 | static_cast<std::uint32_t>(child);
    return linkedChildren.insert(pair).second;
}

ZuvObject* ZuvGedcomImportHandler::findPerson(const std::string& id) {
    return findPerson(individualIds.find(id));
}

ZuvObject* ZuvGedcomImportHandler::findPerson(const std::string& id, RecentPerson& recent) {
    if (!recent.known || recent.id != id) {
        recent.id = id;
        recent.person = findPerson(id);
        recent.known = true;
    }
    return recent.person;
}

ZuvObject* ZuvGedcomImportHandler::findPerson(int number) {
    return number == 0 ? nullptr : database.findObject(persons[number - 1]);
}

void ZuvGedcomImportHandler::addChildRelation(ZuvObject& parent, const ZuvObject& child,
                                              ZuvChildRelation childRelation,
                                              const ZuvGedcomProperties& props, const char* role) {
    ZuvReference link = builder.referenceTo(ZUV_REF_PERSON, child.getOId().getLid(), ZUV_LINK);
    database.addReference(parent.getLocalOId(), link, true);
    ZuvObject* relation =
        database.findObject(ZuvUIdent(database.getDbid(), link.getRelid(), ZUV_RELATION));
    if (relation == nullptr) return;
    builder.giveProperties(
        *relation, {{"class", "genealogy"}, {"sub-class", ZuvChildRelationName(childRelation)}});
    if (role != nullptr) addText(*relation, kZuvGedcomFamilyRole, role);
    builder.setTime(*relation, props);
}

void ZuvGedcomImportHandler::step() {
    if (progress != nullptr) progress->step(database.getDbid(), 0);
}
