/*
 * Turns one individual at a time, as the reader hands it over, into objects of the database under
 * the person set by `setPerson`; without a person, `event`, `end` and `property` do nothing. Each
 * event becomes an event object that gets a name, class properties, a comment, a chain of location
 * objects built from its place text and a time, and it is then aggregated under the person. `end`
 * then sets the person's name, comment and gender. Locations are kept by their full comma-joined
 * names, and identical property bags by their names and texts, so the builder reuses them across
 * all individuals of one file. Each date that cannot be read is noted by its line and reported
 * once through `reportDatesLeftOut`.
 */
#include "timeline/storage/gedcom_person_builder.h"

#include "base/message_sink.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "dates/dates_context.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/gedcom_event_time.h"
#include "timeline/storage/gedcom_lines.h"
#include "timeline/storage/gedcom_words.h"

#include <algorithm>

namespace {

int currentLanguage() { return ZuvDatesContext::current().getCurrentLanguage(); }

// Kept only when the bag does not have the property yet.
void addText(ZuvPropertyBag& properties, std::string_view name, std::string_view text) {
    properties.add(std::string(name),
                   ZuvPropertyValue(VwValue(std::string(text)), false, true, false));
}

// The names of the value of "sub-class" under "class" "life", each first
// letter raised; empty when the definitions lack it.
ZuvMultiLangLabel lifeEventLabel(const std::string& name) {
    ZuvPropertyManager& manager = *ZuvPropertyManager::instance();
    const int classId = manager.getClasses().getClass("class").getId();
    // Each name is qualified under the id of the one before it: "life" under the "class" property,
    // then the event's name under "life". This gives the id of the value whose names "sub-class"
    // holds.
    const int lifeId = manager.getId(ZuvMakeQualifiedName(classId, "life"));
    const int valueId = manager.getId(ZuvMakeQualifiedName(lifeId, name));
    ZuvMultiLangLabel label = manager.getClasses().getClass("sub-class").getValueNames(valueId);
    // Each language's text is capitalized.
    label.transform([](const std::wstring& text) { return VwCapitalize(text); });
    return label;
}

// The name without the slashes that mark its surname. A slash that stood
// between two words leaves one blank, so that "Arthur/Windsor/" reads
// "Arthur Windsor", not "ArthurWindsor".
std::wstring withoutSurnameSlashes(std::wstring_view name) {
    std::wstring words;
    words.reserve(name.size());
    // Set by a slash and cleared by the next other character. For "Arthur/Windsor/", 'W' follows a
    // slash after 'r', so one blank goes in between. In "Arthur /Windsor/" the blank is already
    // there, so none is added, and a final slash adds nothing.
    bool afterSlash = false;
    for (const wchar_t c : name) {
        if (c == L'/') {
            afterSlash = true;
            continue;
        }
        if (afterSlash && !words.empty() && !ZuvIsGedcomBlank(words.back()) && !ZuvIsGedcomBlank(c))
            words += L' ';
        afterSlash = false;
        words += c;
    }
    return words;
}

// The pieces of a place between its commas, trimmed, without the empty ones.
void placePieces(std::wstring_view place, std::vector<std::wstring_view>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    // The `<=` also visits the piece after the last comma, and an empty text once. `find` gives
    // npos there, which `min` turns into the size, and `start` then passes the size. For example,
    // "Paris, , France" gives "Paris" and "France".
    while (start <= place.size()) {
        const std::size_t comma = std::min(place.find(L',', start), place.size());
        const std::wstring_view piece = ZuvGedcomTrim(place.substr(start, comma - start));
        if (!piece.empty()) pieces.push_back(piece);
        start = comma + 1;
    }
}

}  // namespace

void ZuvGedcomAddText(ZuvObject& object, std::string_view name, std::string_view text) {
    addText(object.getProperties(), name, text);
}

// The birth and death labels are looked up once for all the events of the file.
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
    // When the database makes no event object, the event is dropped with its place and date.
    if (event == nullptr) return;
    const int language = currentLanguage();
    // Only birth and death take the multi-language label of their life sub-class. Any other tag is
    // named from its own name text in the current language, and only a title gets a class:
    // "monarchy" with sub-class "other".
    if (tag == ZuvGedcomTag::kBirth || tag == ZuvGedcomTag::kDeath) {
        const bool birth = tag == ZuvGedcomTag::kBirth;
        event->setNames(birth ? birthLabel : deathLabel);
        giveProperties(*event, {{"class", "life"}, {"sub-class", birth ? "birth" : "death"}});
    } else {
        event->setName(language, VwCapitalize(props.text(ZuvGedcomKey::kName)));
        if (tag == ZuvGedcomTag::kTitle) {
            giveProperties(*event, {{"class", "monarchy"}, {"sub-class", "other"}});
        }
    }
    const std::wstring& note = props.text(ZuvGedcomKey::kNote);
    if (!note.empty()) event->setComment(language, note);
    const std::wstring& place = props.text(ZuvGedcomKey::kPlace);
    if (!place.empty()) linkPlace(*event, place);
    setTime(*event, props);
    // The event is joined to the person by an aggregation reference that names the event's local
    // id.
    ZuvReference aggregation = referenceTo(ZUV_REF_EVENT, event->getOId().getLid(), ZUV_AGG);
    database.addReference(person->getLocalOId(), aggregation, true);
}

void ZuvGedcomPersonBuilder::setTime(ZuvObject& object, const ZuvGedcomProperties& props) {
    // The set keeps each line once and orders the lines, so the report can name the earliest.
    if (!ZuvGedcomEventTime(object, props)) datesLeftOut.insert(props.dateLine);
}

void ZuvGedcomPersonBuilder::reportDatesLeftOut(const std::string& path) const {
    if (datesLeftOut.empty()) return;
    const std::size_t count = datesLeftOut.size();
    // `begin` of the ordered set is the smallest line number left out.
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
    // A bag that already holds properties takes only the names it lacks, one by one, and shares
    // nothing.
    if (!bag.getMap().empty()) {
        for (const auto& [name, text] : properties) addText(bag, name, text);
        return;
    }
    sharedKey.clear();
    for (const auto& [name, text] : properties) {
        // Each name and each text is ended by a NUL, so that ("ab", "c") and ("a", "bc") make
        // different keys.
        sharedKey.append(name).append(1, '\0').append(text).append(1, '\0');
    }
    const auto [shared, added] = sharedProperties.try_emplace(sharedKey);
    // The first object given these texts builds the shared bag; each later object with an empty
    // bag is assigned from that same bag.
    if (added) {
        for (const auto& [name, text] : properties) addText(shared->second, name, text);
    }
    bag = shared->second;
}

void ZuvGedcomPersonBuilder::linkPlace(ZuvObject& event, const std::wstring& place) {
    // The smallest place comes first: each place is held by the one after it,
    // and the event is linked to the first.
    placePieces(place, pieces);
    // Looked up at the first place only, then kept.
    if (english < 0) english = ZuvGetLanguageId("en", false);
    placeKey.clear();
    int holder = 0;
    // The pieces are walked from the largest down, each prefixed to the key. "Montmartre, Paris,
    // France" gives the keys "France", "Paris,France" and "Montmartre,Paris,France", and Paris is
    // aggregated under France and Montmartre under Paris.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (!placeKey.empty()) placeKey.insert(0, 1, L',');
        placeKey.insert(0, *piece);
        const auto [found, added] = locations.try_emplace(placeKey, 0);
        if (added) {
            ZuvObject* location =
                database.createObject(ZuvUIdent(database.getDbid(), 0, ZUV_LOCATION));
            // The key is removed so that a later event retries it. The larger places already made
            // stay, and the event is left without a place.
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
        // A place met before reuses its object and takes no second aggregation.
        holder = found->second;
    }
    // Zero when the text held only commas and blanks, which gives no pieces.
    if (holder == 0) return;
    ZuvReference link = referenceTo(ZUV_REF_LOC, holder, ZUV_LINK);
    database.addReference(event.getLocalOId(), link, true);
}

void ZuvGedcomPersonBuilder::end(const ZuvGedcomProperties& props) {
    if (person == nullptr) return;
    const int language = currentLanguage();
    const std::wstring& given = props.text(ZuvGedcomKey::kName);
    // The name is set even when the record gave none, as an empty text.
    person->setName(language, keepSlashes ? given : withoutSurnameSlashes(given));
    const std::wstring& note = props.text(ZuvGedcomKey::kNote);
    if (!note.empty()) person->setComment(language, note);
    const std::wstring& sex = props.text(ZuvGedcomKey::kSex);
    // Only exactly "M" or "F" gives a gender; an empty or lowercase value is "undetermined".
    giveProperties(*person, {{"gender", sex == L"M"   ? "male"
                                        : sex == L"F" ? "female"
                                                      : "undetermined"}});
}

void ZuvGedcomPersonBuilder::property(const std::string& name, const std::wstring& value) {
    // Since the text is added only under a name the person lacks, the first value of each property
    // name is kept.
    if (person != nullptr) ZuvGedcomAddText(*person, name, VwWideToLocal(value));
}
