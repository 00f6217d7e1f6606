/*
 * Builds a test database that holds many kinds of objects, dates, texts, references and workspace
 * settings, and turns a database into plain text so that two databases compare line by line.
 * fillEveryKind runs the fill helpers in a fixed order: properties, events, media and locations,
 * persons and works, then the workspace. Later helpers reach objects by fixed event ids (1 and 2),
 * so the order in which events are added matters. describeDatabase walks labels, properties,
 * events, media, locations, folders, the workspace and GIS counts, and hands each object to
 * describeObject. defineClasses registers the "class" property in the process-wide manager and
 * does nothing when it is already there.
 */
#include "timeline/support/native_round_trip.h"

#include "base/text_transcoding.h"
#include "dates/calendar.h"
#include "dates/multi_lang_label.h"
#include "gis/node_label.h"
#include "timeline/model/event.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"
#include "timeline/model/property_manager.h"
#include "timeline/views/workspace.h"

#include <sstream>

namespace urdal::test {
namespace {

// Maps a language code to the id that the labels here are keyed by.
int language(const char* code) { return ZuvGetLanguageId(code, false); }

// Parses the text by the pattern into a time with the modifier and the named calendar; the
// calendar is gregorian unless one is given.
ZuvTime date(const char* text, const char* pattern,
             ZuvTimeModifier modifier = ZuvTimeModifier::MOD_NONE,
             const char* calendar = "gregorian") {
    return ZuvTime(text, pattern, modifier, ZuvCalendar::find(calendar));
}

// Gives a time that carries only a modifier. describeTime prints nothing but the modifier for
// MOD_OPEN and MOD_DEATH, the two modifiers used this way here.
ZuvTime undated(ZuvTimeModifier modifier) {
    ZuvTime time;
    time.setModifier(modifier);
    return time;
}

// Wraps text in a property value with the flags this helper stands for. The values set below with
// other flags ("scratch", "temporary") show what describeProperties leaves out, since it prints
// only persistent values.
ZuvPropertyValue persistent(const std::string& text) {
    return ZuvPropertyValue(VwValue(text), false, true, false);
}

// The English name is always set. The French name and the English comment are set only when
// non-empty, so passing L"" leaves that language out rather than storing an empty text.
void label(ZuvObject& object, const std::wstring& english, const std::wstring& french,
           const std::wstring& comment) {
    object.setName(language("en"), english);
    if (!french.empty()) object.setName(language("fr"), french);
    if (!comment.empty()) object.setComment(language("en"), comment);
}

// The event is built locally and passed to the database. The reference returned is the one
// getEvent gives for the new id, so later edits through it act on the database's event.
ZuvEvent& addEvent(ZuvDatabaseInstance& database, const std::wstring& name, const EventTime& when) {
    ZuvEvent event;
    label(event, name, L"", L"");
    event.setWhen(when);
    return database.getEvent(database.addEvent(event));
}

// Asks the database for an object of the kind under its own dbid with a zero local id, then labels
// it in English; the pointer is dereferenced without a check.
ZuvObject& create(ZuvDatabaseInstance& database, int kind, const std::wstring& name) {
    ZuvObject* object = database.createObject(ZuvUIdent(database.getDbid(), 0, kind));
    label(*object, name, L"", L"");
    return *object;
}

// Records a reference from the holder's local id to the target, given by database name, kind, id
// and ckind.
void refer(ZuvDatabaseInstance& database, const ZuvObject& holder, const std::string& dbname,
           int kind, int id, int ckind) {
    ZuvReference reference(dbname, kind, id, ckind);
    database.addReference(holder.getLocalOId(), reference, false);
}

// The texts hold quotes, ampersands, angle brackets, CR LF and lone CR, tabs, accents, CJK
// characters and a character outside the BMP, so that a round trip exercises escaping and
// encoding.
void fillProperties(ZuvDatabaseInstance& database) {
    ZuvPropertyBag& properties = database.getProperties();
    properties.set("author", persistent("Ann \"A\" <ann@h> & Bob"), true);
    properties.set("version", persistent("2"), true);
    properties.set("copyright", persistent("©\nline"), true);
    properties.set("scratch", ZuvPropertyValue(VwValue("kept in memory"), false, false, false),
                   true);
    database.setName(language("en"), L"Wars & \"peace\" <1914>");
    database.setName(language("fr"), L"Guerres é ü 漢字 \U0001F600");
    database.setComment(language("en"), L"First line\r\nsecond line\n\n  indented & <b>\tend\r");
}

// Events cover single dates, spans, open and undated bounds, several calendars and precisions, and
// each modifier used here. They also get references inside this database and to another database,
// plus one event that only links elsewhere.
void fillEvents(ZuvDatabaseInstance& database) {
    const std::string uri = database.getUri();
    ZuvEvent& war = addEvent(database, L"Great War",
                             EventTime(ZuvTimeRange(date("1914-07-28", "ADYYYY-MM-DD"),
                                                    date("1918-11-11", "ADYYYY-MM-DD"))));
    war.setName(language("fr"), L"Grande Guerre « 14-18 »");
    war.setComment(language("fr"), L"Texte \"cité\"\net <balise> & entité &amp;");
    // describeObject prints both auto-size flags together, so this event shows "auto=11" where the
    // others show their own values.
    war.setAutoSize(true, true);
    war.getProperties().set("class", persistent("war"), true);
    war.getProperties().set("note", persistent("a \"note\" & <more>\nline"), true);
    war.getProperties().set("count", persistent("42"), true);
    war.getProperties().set("day", persistent("1914-07-28"), true);
    // Set with other flags than persistent(), so describeProperties leaves it out if it is not
    // persistent.
    war.getProperties().set("temporary", ZuvPropertyValue(VwValue("x"), true, false, false), true);

    // A year in the julian calendar with MOD_AROUND.
    ZuvEvent& battle =
        addEvent(database, L"Battle",
                 EventTime(date("1700", "ADYYYY", ZuvTimeModifier::MOD_AROUND, "julian")));
    battle.getProperties().set("class", persistent("battle"), true);
    ZuvEvent& landing = addEvent(database, L"Landing",
                                 EventTime(date("1944-06-06T06:30:15", "ADYYYY-MM-DDTHH24:MI:SS",
                                                ZuvTimeModifier::MOD_BEFORE)));
    // A span whose upper bound has no date, only MOD_OPEN.
    addEvent(database, L"Reign",
             EventTime(ZuvTimeRange(date("1900-03", "ADYYYY-MM", ZuvTimeModifier::MOD_BEGINNING),
                                    undated(ZuvTimeModifier::MOD_OPEN))));
    addEvent(database, L"Death", EventTime(undated(ZuvTimeModifier::MOD_DEATH)));
    // A default EventTime, with no dating at all.
    addEvent(database, L"Unknown", EventTime());
    // Built from a century number with a null calendar, so describeTime prints "-" in place of a
    // calendar name.
    addEvent(database, L"Century",
             EventTime(ZuvTime(19, 0, ZuvTimePrecision::DATE_CENTURY, ZuvTimeModifier::MOD_MIDDLE,
                               nullptr)));
    addEvent(database, L"Republic",
             EventTime(date("0003-05-01", "ADYYYY-MM-DD", ZuvTimeModifier::MOD_AFTER, "french")));
    addEvent(database, L"Hijra",
             EventTime(date("1400-01-01", "ADYYYY-MM-DD", ZuvTimeModifier::MOD_FROM, "islamic")));
    addEvent(database, L"Saka",
             EventTime(date("1900-02", "ADYYYY-MM", ZuvTimeModifier::MOD_TO, "indian")));
    // A calendar that counts a year 0 keeps it.
    addEvent(
        database, L"Saka zero",
        EventTime(ZuvTime(0, 2, false, ZuvTimeModifier::MOD_NONE, ZuvCalendar::find("indian"))));
    // A span at hour and at minute precision within one day.
    addEvent(database, L"Hours",
             EventTime(ZuvTimeRange(date("2000-01-01T10", "ADYYYY-MM-DDTHH24"),
                                    date("2000-01-01T11:45", "ADYYYY-MM-DDTHH24:MI"))));
    // References by this database's URI point at events of this database; the ones under "other
    // database" point at ids that are never created here.
    refer(database, war, uri, ZUV_REF_EVENT, battle.getOId().getLid(), ZUV_AGG);
    refer(database, war, uri, ZUV_REF_EVENT, landing.getOId().getLid(), ZUV_LINK);
    refer(database, war, "other database", ZUV_REF_EVENT, 70, ZUV_AGG);
    refer(database, battle, "other database", ZUV_REF_PERSON, 3, ZUV_LINK);
    // A nameless, undated event that only links to id 12 of another database; describeObject
    // prints an "extends" line for it in place of its labels, dating and properties.
    ZuvEvent& linked = addEvent(database, L"", EventTime());
    linked.setLink("other database", 12);
}

// Media objects with a path that holds a space and an ampersand and a URL with a query string, two
// locations with one nested in the other, a GIS position, and a free GIS label.
void fillMediaAndLocations(ZuvDatabaseInstance& database) {
    const std::string uri = database.getUri();
    MObject* picture = database.getMObjectDatabase().createObject(
        database.getDbid(), L"Photo", "pictures/a b&c.jpg", EventTime(date("1916", "ADYYYY")));
    label(*picture, L"Photo <1>", L"Photo é", L"taken\nat dawn");
    database.getMObjectDatabase().createObject(database.getDbid(), L"Letter",
                                               "http://example.org/l?a=1&b=2", EventTime());

    ZuvLogicalLocation town(0, database.getDbid());
    label(town, L"Verdun", L"Verdun-sur-Meuse", L"");
    database.addLocation(town);
    ZuvLogicalLocation land(0, database.getDbid());
    label(land, L"Lorraine", L"", L"region & more");
    database.addLocation(land);
    // The location is fetched back from the location database by its lid, and that object holds
    // the reference.
    ZuvObject* landObject = database.getLocationDatabase().getLocation(land.getOId().getLid());
    refer(database, *landObject, uri, ZUV_REF_LOC, town.getOId().getLid(), ZUV_AGG);
    GISPoint point(49.16, 5.38);
    ZuvLogicalLocation* townObject =
        database.getLocationDatabase().getLocation(town.getOId().getLid());
    // The id that createPosition returns becomes the target of the GIS reference.
    const int manifold = townObject->createPosition(point);
    refer(database, *townObject, uri, ZUV_REF_GIS, manifold, ZUV_LINK);

    // Id 1 is taken to be "Great War", the first event fillEvents adds; reordering fillEvents
    // would move these references to another event.
    const ZuvEvent& war = database.getEvent(1);
    refer(database, war, uri, ZUV_REF_LOC, town.getOId().getLid(), ZUV_LINK);
    refer(database, war, uri, ZUV_REF_MOBJ, picture->getOId().getLid(), ZUV_LINK);
    // Counted in the "gis objects" line of describeDatabase.
    database.getGis().addObject(new GISNodeLabel(GISPoint(1.5, -2.25), 3));
}

// Two persons and a work, with references between them. The person-to-person link gives a
// relation, which then gets its own class and dating.
void fillPersonsAndWorks(ZuvDatabaseInstance& database) {
    const std::string uri = database.getUri();
    ZuvObject& jean = create(database, ZUV_PERSON, L"Jean \"le Brave\"");
    jean.setWhen(EventTime(ZuvTimeRange(date("1890", "ADYYYY"), date("1916", "ADYYYY"))));
    jean.getProperties().set("gender", persistent("male"), true);
    ZuvObject& marie = create(database, ZUV_PERSON, L"Marie");
    ZuvObject& memoir = create(database, ZUV_WORK, L"Mémoires");
    memoir.getProperties().set("class", persistent("book"), true);
    refer(database, memoir, uri, ZUV_REF_PERSON, jean.getOId().getLid(), ZUV_AGG);
    refer(database, jean, uri, ZUV_REF_PERSON, marie.getOId().getLid(),
          ZUV_LINK);  // makes a relation
    // Id 2 is the second event fillEvents adds, "Battle".
    refer(database, jean, uri, ZUV_REF_EVENT, 2, ZUV_LINK);
    refer(database, marie, uri, ZUV_REF_WORK, memoir.getOId().getLid(), ZUV_LINK);
    // The relation is found through the relid of Jean's first reference, which is the link to
    // Marie: the aggregation from the memoir is held by the memoir, not by Jean.
    ZuvObject& relation = database.getFolder(ZUV_TYPE_RELATION)
                              .getObjects()
                              .at(database.getReferences(jean.getLocalOId()).at(0).getRelid())[0];
    relation.getProperties().set("class", persistent("marriage"), true);
    relation.setWhen(EventTime(date("1912-05-04", "ADYYYY-MM-DD")));
}

// Looks up the operator by name and hands the new filter to a ref-counted pointer.
VwRefPtr<ZuvFilter> basicFilter(const char* algorithm, const char* property, const char* op,
                                const ZuvFilterPattern& pattern) {
    return VwRefPtr<ZuvFilter>(
        ZuvCreateBasicFilter(algorithm, property, ZuvFilterOperator::byName(op), pattern));
}

// Views of several types with settings, geometry and colours, a profile and
// filters of every pattern kind.
void fillWorkspace(ZuvWorkspace& workspace) {
    // A database path with a space, an ampersand and angle brackets, to exercise escaping.
    workspace.addDatabase(900, "/data/first & <base>.udx", false);
    ZuvWorkspaceView& events = workspace.addView(ZuvViewKey("evv", 1));
    // A negative x and a nonzero show state, so geometry and show state are checked beyond their
    // defaults.
    events.setGeometry(-20, 15, 640, 480);
    events.setShowState(2);
    events.setProperty("note", "Zoë \"quoted\" <tag> & 'x'\nsecond line\ttab");
    events.getProfile().setColor(1, ZuvColor(10, 20, 30));
    events.addSkin("people", ZuvColor(1, 2, 3));
    // A second view type with the hidden flag set.
    workspace.addView(ZuvViewKey("tlv", 2)).setHidden(true);
    ZuvWorkspaceView& profile = workspace.addProfile("evv", L"Famille « été »");
    profile.setProperty("label", "false");
    profile.getProfile().setColor(2, ZuvColor(200, 100, 0));

    VwRefPtr<ZuvFilter> people(new ZuvFilterGroup(true, true));
    // The cast is valid because people was just built as a ZuvFilterGroup.
    auto* group = static_cast<ZuvFilterGroup*>(people.get());
    // The three members use the three pattern kinds: text, object identifier and date.
    group->addFilter(basicFilter("strict", "name", "contains", ZuvFilterPattern(L"Zoë & <Ann>")));
    group->addFilter(
        basicFilter("relation", "parent", "equals", ZuvFilterPattern(ZuvUIdent("1:event:2"))));
    group->addFilter(basicFilter("childs", "when", "greater",
                                 ZuvFilterPattern(date("1900-02-03", "ADYYYY-MM-DD"))));
    workspace.addFilter("people", people);
}

// Converts wide text to the local encoding for output.
std::string text(const std::wstring& wide) { return VwWideToLocal(wide); }

// Prints one line per language the label holds, as name[code]=text.
void describeLabel(std::ostream& out, const char* what, const ZuvMultiLangLabel& label) {
    for (const auto& [id, text] : label.getTexts()) {
        out << "  " << what << '[' << ZuvGetLanguageCode(id) << "]=" << urdal::test::text(text)
            << '\n';
    }
}

// Always prints the modifier as its integer. For MOD_OPEN and MOD_DEATH it stops there; otherwise
// it adds the calendar name (or "-"), the precision name and the time in its default format.
void describeTime(std::ostream& out, const ZuvTime& time) {
    out << " mod=" << static_cast<int>(time.getModifier());
    if (time.getModifier() == ZuvTimeModifier::MOD_OPEN ||
        time.getModifier() == ZuvTimeModifier::MOD_DEATH)
        return;
    out << ' ' << (time.getCalendar() ? time.getCalendar()->getName() : "-") << ' '
        << ZuvGetPrecisionName(time.getPrecision()) << ' '
        << text(time.format(time.getDefaultFormat()));
}

// Prints only persistent values, one line each.
void describeProperties(std::ostream& out, const ZuvPropertyBag& properties) {
    for (const auto& [name, value] : properties.getMap()) {
        if (value.isPersistent())
            out << "  property " << name << '=' << value.getValue().asString() << '\n';
    }
}

// Writes a header with the type, lid and parent kind:lid. A linked object prints only its link
// target, while any other prints labels, dating and properties. References are listed either way,
// and relations also print their own link.
void describeObject(std::ostream& out, ZuvDatabaseInstance& database, int lid,
                    const ZuvObject& object) {
    out << "object " << ZuvObjectTypeName(object.getType()) << ' ' << lid << " parent "
        << object.getPOId().getKind() << ':' << object.getPOId().getLid() << '\n';
    if (object.hasLink()) {
        out << "  extends " << object.getLinkDatabaseName() << ':' << object.getLinkId() << '\n';
    } else {
        describeLabel(out, "name", object.getNames());
        describeLabel(out, "desc", object.getComments());
        const EventTime& when = object.getWhen();
        out << "  when type=" << when.getType() << " auto=" << object.isAutoSize()
            << object.isAutoSizeLink();
        // Only single dates and intervals print times; any other dating type prints just its type
        // and the auto flags.
        if (when.getType() == EventTime::kSingleDate) describeTime(out, when.getTime());
        if (when.getType() == EventTime::kInterval) {
            describeTime(out, when.getBound(0));
            describeTime(out, when.getBound(1));
        }
        out << '\n';
        describeProperties(out, object.getProperties());
    }
    for (const ZuvReference& reference : database.getReferences(object.getLocalOId())) {
        out << "  reference " << reference.getKind() << ':' << reference.getId() << " ckind "
            << reference.getCKind() << " relid " << reference.getRelid() << " db "
            << reference.getDatabaseName() << '\n';
    }
    if (object.getType() == ZUV_TYPE_RELATION) {
        const ZuvReference& link = object.getLink();
        out << "  link " << link.getKind() << ':' << link.getId() << " db "
            << link.getDatabaseName() << '\n';
    }
}

// Prints one line for geometry, show state and hidden flag, then persistent properties, profile
// colours and skins.
void describeRecord(std::ostream& out, const ZuvWorkspaceView& record) {
    int x = 0, y = 0, cx = 0, cy = 0;
    record.getGeometry(x, y, cx, cy);
    out << "  record " << record.getName() << " type " << record.getType() << " geometry " << x
        << ',' << y << ',' << cx << ',' << cy << " show " << record.getShowState() << " hidden "
        << record.isHidden() << '\n';
    describeProperties(out, record.getProperties());
    for (const auto& [code, color] : record.getProfile().getColors()) {
        out << "  color " << code << '=' << color.toString() << '\n';
    }
    for (const ZuvSkin& skin : record.getProfile().getSkins()) {
        out << "  skin " << skin.getKey().getName() << '#' << skin.getKey().getNumber() << '='
            << skin.getColor().toString() << '\n';
    }
}

// Groups print their flags and recurse into their members. Basic filters print every pattern field
// whatever the pattern's kind, so unused fields show their defaults. Filters of any other type
// print nothing.
void describeFilter(std::ostream& out, const ZuvFilter& filter) {
    if (const auto* group = dynamic_cast<const ZuvFilterGroup*>(&filter)) {
        out << "  group and=" << group->isAnd() << " strict=" << group->isStrict() << '\n';
        for (const auto& member : group->getFilters()) describeFilter(out, *member.get());
    } else if (const auto* basic = dynamic_cast<const ZuvBasicFilter*>(&filter)) {
        const ZuvFilterPattern pattern = basic->getPattern();
        out << "  filter " << basic->getAlgorithm() << ' ' << basic->getProperty() << ' '
            << basic->getOperation() << " kind " << pattern.getKind() << ' '
            << text(pattern.getWideText()) << ' ' << pattern.getObject().toString();
        describeTime(out, pattern.getDate());
        out << '\n';
    }
}

}  // namespace

// Lists databases, then views by type and number, then profiles by type and name, then filters by
// name; map iteration keeps the order stable between the two databases compared.
void describeWorkspace(std::ostream& out, const ZuvWorkspace& workspace) {
    for (const auto& [dbid, path] : workspace.getDatabases()) {
        out << "workspace database " << dbid << ' ' << path << '\n';
    }
    for (const auto& [type, records] : workspace.getViews()) {
        for (const auto& [number, record] : records) {
            out << "view " << type << ' ' << number << '\n';
            describeRecord(out, record);
        }
    }
    for (const auto& [type, profiles] : workspace.getProfiles()) {
        for (const auto& [name, record] : profiles) {
            out << "profile " << type << ' ' << text(name) << '\n';
            describeRecord(out, record);
        }
    }
    for (const auto& [name, filter] : workspace.getFilters()) {
        out << "workspace filter " << name << '\n';
        describeFilter(out, *filter.get());
    }
}

// Registers the property once per process; a second call returns at the check because the class is
// already there.
void defineClasses() {
    ZuvPropertyManager& manager = *ZuvPropertyManager::instance();
    ZuvPropertyClassMap& classes = manager.getClasses();
    if (classes.has("class")) return;
    const int id = manager.registerName("class", false);
    classes.add("class", ZuvPropertyClass(id, 0, false, true, false, "enum", 1));
    ZuvPropertyClass& kinds = classes.getClass("class");
    kinds.getNames().setText(L"Class", ZuvGetLanguageId("en", false));
    // Each value is tied to the object type that uses it: "war" and "battle" to events, "book" to
    // works and "marriage" to relations.
    for (const char* value : {"war", "battle"})
        kinds.addValue(value, ZUV_EVENT, ZUV_NONE, 0, &manager);
    kinds.addValue("book", ZUV_WORK, ZUV_NONE, 0, &manager);
    kinds.addValue("marriage", ZUV_RELATION, ZUV_NONE, 0, &manager);
}

// Order matters: fillMediaAndLocations and fillPersonsAndWorks reach events by ids that fillEvents
// creates.
void fillEveryKind(ZuvDatabaseInstance& database) {
    fillProperties(database);
    fillEvents(database);
    fillMediaAndLocations(database);
    fillPersonsAndWorks(database);
    fillWorkspace(database.getWorkspace());
}

std::string describeDatabase(ZuvDatabaseInstance& database) {
    std::ostringstream out;
    out << "database " << database.getUri() << '\n';
    describeLabel(out, "name", database.getNames());
    describeLabel(out, "desc", database.getComments());
    describeProperties(out, database.getProperties());
    for (const auto& [lid, event] : database.getEvents())
        describeObject(out, database, lid, *event);
    for (const auto& [id, object] : database.getMObjectDatabase().getObjects()) {
        out << "media url " << object->path(false) << '\n';
        describeObject(out, database, id, *object);
    }
    for (const auto& [id, location] : database.getLocationDatabase().getLocations()) {
        describeObject(out, database, id, *location);
    }
    for (const auto& [type, folder] : database.getFolders()) {
        out << "folder " << type << '\n';
        for (const auto& [lid, object] : folder.getObjects()) {
            describeObject(out, database, lid, *object);
        }
    }
    describeWorkspace(out, database.getWorkspace());
    out << "gis objects " << database.getGis().getContainer().getCount() << " manifolds "
        << database.getGis().getManifolds().size() << '\n';
    return out.str();
}

// Drops everything before the first line that starts with "object": the database header, names,
// descriptions and properties. For "database u\n  name[en]=W\nobject event 1…" it returns from
// "object event 1". With no object line it returns an empty string.
std::string describeObjects(ZuvDatabaseInstance& database) {
    const std::string whole = describeDatabase(database);
    const size_t objects = whole.find("\nobject ");
    return objects == std::string::npos ? std::string() : whole.substr(objects + 1);
}

}  // namespace urdal::test
