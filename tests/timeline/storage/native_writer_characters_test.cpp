/*
 * Checks that the native writer saves each text it writes, for every case that xmlTextCases gives,
 * and reads it back as the case's saved text. Each Place pairs a setter, run on a fresh database,
 * with a getter, run on a database read back from the file. The test sets the case's text in every
 * place, writes the file, checks the sink's errors and warnings, then reads the file through the
 * repository and compares each place. The event's setter also fills its description and property,
 * so the two places after it only read, and every getter finds its object by local id 1.
 */
#include "native_read_support.h"

#include "base/text_transcoding.h"
#include "gis/node_label.h"
#include "support/xml_text_cases.h"
#include "timeline/model/event.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"
#include "timeline/storage/native_writer.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace urdal::test {
namespace {

// Every name and comment is set and read under this one language, so setter and getter meet on the
// same entry.
int english() { return ZuvGetLanguageId("en", false); }

ZuvPropertyValue persistent(const std::wstring& text) {
    return ZuvPropertyValue(VwValue(VwWideToLocal(text)), false, true, false);
}

// The "note" property, taken back from the local encoding to wide text, so that it compares with
// the case's wide text.
std::wstring property(const ZuvPropertyBag& properties) {
    ZuvPropertyValue value;
    properties.get("note", value);
    return VwLocalToWide(value.getValue().asString());
}

// Every place where the writer writes a text of the data: each gets the text
// and answers what a database read from the file holds there.
struct Place {
    const char* what;
    std::function<void(ZuvDatabaseInstance&, const std::wstring&)> set;
    std::function<std::wstring(ZuvDatabaseInstance&)> get;
};

// Looks up the object of that kind with local id 1 and dereferences it with no check, so each
// place must have added one object of that kind.
ZuvObject& object(ZuvDatabaseInstance& database, int kind) {
    return *database.findObject(ZuvUIdent(database.getDbid(), 1, kind));
}

const Place kPlaces[] = {
    {"database name", [](auto& db, auto& text) { db.setName(english(), text); },
     [](auto& db) { return db.getNames().getText(english(), true); }},
    {"database description", [](auto& db, auto& text) { db.setComment(english(), text); },
     [](auto& db) { return db.getComments().getText(english(), true); }},
    {"database property",
     [](auto& db, auto& text) { db.getProperties().set("note", persistent(text), true); },
     [](auto& db) { return property(db.getProperties()); }},
    {"event name",
     [](auto& db, auto& text) {
         // One event holds the text as its name, its description and its "note" property, which
         // the next two places read back.
         ZuvEvent event;
         event.setName(english(), text);
         event.setComment(english(), text);
         event.getProperties().set("note", persistent(text), true);
         db.addEvent(event);
     },
     [](auto& db) { return object(db, ZUV_EVENT).getNames().getText(english(), true); }},
    {"event description", [](auto&, auto&) {},
     [](auto& db) { return object(db, ZUV_EVENT).getComment(english(), true); }},
    {"event property", [](auto&, auto&) {},
     [](auto& db) { return property(object(db, ZUV_EVENT).getProperties()); }},
    {"location name",
     [](auto& db, auto& text) {
         ZuvLogicalLocation location(0, db.getDbid());
         location.setName(english(), text);
         db.addLocation(location);
     },
     [](auto& db) { return object(db, ZUV_LOCATION).getNames().getText(english(), true); }},
    {"picture description",
     [](auto& db, auto& text) {
         // The media object is looked up again by id 1, and its comment holds the text.
         db.getMObjectDatabase()
             .createObject(db.getDbid(), L"p", "p.png", EventTime())
             ->setComment(english(), text);
     },
     [](auto& db) { return db.getMObjectDatabase().find(1)->getComment(english(), true); }},
    {"person name",
     [](auto& db, auto& text) {
         db.createObject(ZuvUIdent(db.getDbid(), 0, ZUV_PERSON))->setName(english(), text);
     },
     [](auto& db) { return object(db, ZUV_PERSON).getNames().getText(english(), true); }},
    {"GIS label",
     [](auto& db, auto& text) {
         // The label is given id 3 here so that the getter finds it by that id and the node-label
         // type.
         auto* label = new GISNodeLabel(GISPoint(1, 2), 3);
         label->setId(3);
         label->setLabel(text);
         db.getGis().addObject(label);
     },
     [](auto& db) { return db.getGis().getContainer().findObject(3, GIS_NODE_LABEL)->getLabel(); }},
    {"workspace profile name",
     [](auto& db, auto& text) { db.getWorkspace().addProfile("evv", text); },
     [](auto& db) { return db.getWorkspace().getProfiles().at("evv").begin()->first; }},
    {"workspace view setting",
     [](auto& db, auto& text) {
         // The view's setting is stored in the local encoding, so the getter converts it back to
         // wide text.
         db.getWorkspace().addView(ZuvViewKey("evv", 1)).setProperty("note", VwWideToLocal(text));
     },
     [](auto& db) {
         const ZuvWorkspaceView& view = db.getWorkspace().getViews().at("evv").at(1);
         return VwLocalToWide(view.getProperty("note").asString());
     }},
};

// The texts of every class of code points, in every place: the save never
// fails, and each text reads back as XML can carry it, with one warning that
// names what was changed.
TEST(NativeWriterCharactersTest, EveryTextIsSavedAndReadBackAsXmlCanCarryIt) {
    // Each case starts from a new database and a new sink, so warnings from one case never count
    // toward the next.
    for (const XmlTextCase& c : xmlTextCases()) {
        SCOPED_TRACE(c.what);
        NativeRead written("written");
        for (const Place& place : kPlaces) place.set(written.database(), c.text);
        const std::string path = (written.folder.path() / "saved.udx").string();
        ASSERT_TRUE(ZuvWriteDatabase(written.database(), false, path));
        EXPECT_TRUE(written.sink.errors.empty());
        // A changed text gives a single warning that names the database by its name ("written")
        // and each object whose text changed: the event, location, media object and person, each
        // with id 1.
        if (c.isChanged()) {
            ASSERT_EQ(written.sink.warnings.size(), 1u);
            const std::string& warning = written.sink.warnings.front();
            for (const char* name : {"database written:", "the database", "event 1", "location 1",
                                     "mobject 1", "person 1"}) {
                EXPECT_NE(warning.find(name), std::string::npos) << name << " in " << warning;
            }
        } else {
            EXPECT_TRUE(written.sink.warnings.empty());
        }

        // A second database, read from the saved file through the repository, so each getter sees
        // only what the file held.
        NativeRead reading;
        reading.database().setPath(path);
        ASSERT_TRUE(ZuvRepository::getInstance()->read(reading.database(), nullptr));
        for (const Place& place : kPlaces) {
            SCOPED_TRACE(place.what);
            EXPECT_EQ(place.get(reading.database()), c.saved);
        }
    }
}

}  // namespace
}  // namespace urdal::test
