#pragma once

// A canonical text of what a timeline database holds, for the round-trip
// fuzz targets: two databases that give the same text hold the same data.
// It leaves out what belongs to the open instance rather than to the data
// (its id, path and flags, addresses), what is never written (properties
// that are not persistent) and what a document's format says of itself (the
// version of its definitions). A property with an empty value reads as an
// absent one.

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"
#include "timeline/model/property_manager.h"

#include <regex>
#include <sstream>
#include <string>

namespace fuzz_dump {

inline void label(std::ostream& out, const char* what, const ZuvMultiLangLabel& texts) {
    for (const auto& [language, text] : texts.getTexts()) {
        out << ' ' << what << language << "=\"" << VwWideToLocal(text) << '"';
    }
}

inline void properties(std::ostream& out, const ZuvPropertyBag& bag) {
    for (const auto& [name, value] : bag.getMap()) {
        if (!value.isPersistent() || value.getValue().asString().empty()) continue;
        out << " [" << name << (value.isReadonly() ? " ro" : "")
            << (value.isInternal() ? " internal" : "") << "=\"" << value.getValue().asString()
            << "\"]";
    }
}

// What a VwOstream writer of the library prints.
template <typename Value>
std::string streamed(const Value& value) {
    std::ostringstream text;
    VwOstream stream;
    stream.setStream(&text);
    stream.activate();
    stream << value;
    return text.str();
}

// A bound that stands for now or for a death is that word alone: the date it
// holds is not part of its value (an open end reads as the time of the read).
inline EventTime withoutUndatedNumbers(EventTime when) {
    for (int bound = 0; bound < 2; ++bound) {
        ZuvTime& date = when.getBound(bound);
        const ZuvTimeModifier modifier = date.getModifier();
        if (modifier == ZuvTimeModifier::MOD_OPEN || modifier == ZuvTimeModifier::MOD_DEATH) {
            date = ZuvTime();
            date.setModifier(modifier);
        }
    }
    return when;
}

inline void object(std::ostream& out, const ZuvDatabaseInstance& database,
                   const ZuvObject& object) {
    out << object.getLocalOId() << " type=" << object.getType();
    out << " parent=" << object.getPOId().getLocalIdent();
    label(out, "name", object.getNames());
    label(out, "comment", object.getComments());
    // A time that is not valid is written as none: of whatever type, it reads
    // back unknown.
    const EventTime when = withoutUndatedNumbers(object.getWhen());
    out << " when=" << (when.isValid() ? when : EventTime())
        << " modifiers=" << static_cast<int>(when.getBound(0).getModifier()) << ','
        << static_cast<int>(when.getBound(1).getModifier()) << " autosize=" << object.isAutoSize()
        << object.isAutoSizeLink() << " link=" << object.getLink();
    properties(out, object.getProperties());
    if (const auto* media = dynamic_cast<const MObject*>(&object)) {
        out << " url=" << media->path(false) << " picture=" << media->isPicture();
    }
    if (const auto* linked = dynamic_cast<const ZuvLinkedLocation*>(&object)) {
        out << " number=" << linked->getNumber() << " text=" << linked->getText();
    }
    for (const ZuvReference& reference : database.getReferences(object.getLocalOId())) {
        out << "\n  " << reference;
    }
    out << '\n';
}

template <typename ObjectMap>
void objects(std::ostream& out, const ZuvDatabaseInstance& database, const char* group,
             const ObjectMap& map) {
    out << group << ' ' << map.size() << '\n';
    for (const auto& entry : map) {
        out << entry.first << ": ";
        if (entry.second) object(out, database, *entry.second);
    }
}

// What the GIS part holds, without the addresses of its objects. A manifold
// of every layer (-1) has no layer code in the file and reads back on layer
// 0, as the file format has it: both count as the same.
inline std::string gis(const GISDbInstance& instance) {
    std::ostringstream text;
    text << instance;
    static const std::regex address("0x[0-9a-f]+");
    std::istringstream lines(std::regex_replace(text.str(), address, "@"));
    std::string dumped;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t everyLayer = line.find(" layer=-1,");
        if (line.starts_with("MF") && everyLayer != std::string::npos) {
            line.replace(everyLayer, 10, " layer=0,");
        }
        dumped += line + '\n';
    }
    return dumped;
}

}  // namespace fuzz_dump

inline std::string fuzzDumpDefinitions(const ZuvPropertyManager& manager) {
    std::ostringstream out;
    out << "next id " << manager.getNextId() << '\n';
    for (const auto& [name, propertyClass] : manager.getClasses().getMap()) {
        out << name << ": " << fuzz_dump::streamed(propertyClass) << '\n';
    }
    for (const auto& [id, name] : manager.getNameTable()) out << id << '=' << name << '\n';
    return out.str();
}

// The database's data, its GIS part, its workspace and the property
// definitions that its objects use.
inline std::string fuzzDumpDatabase(const ZuvDatabaseInstance& database) {
    std::ostringstream out;
    out << "uri=" << database.getUri();
    fuzz_dump::properties(out, database.getProperties());
    fuzz_dump::label(out, "name", database.getNames());
    fuzz_dump::label(out, "comment", database.getComments());
    out << '\n';
    fuzz_dump::objects(out, database, "events", database.getEvents());
    fuzz_dump::objects(out, database, "media", database.getMObjectDatabase().getObjects());
    fuzz_dump::objects(out, database, "locations", database.getLocationDatabase().getLocations());
    for (const auto& [type, folder] : database.getFolders()) {
        fuzz_dump::objects(out, database, ("folder " + std::to_string(type)).c_str(),
                           folder.getObjects());
    }
    out << fuzz_dump::gis(database.getGis()) << '\n';
    out << fuzz_dump::streamed(database.getWorkspace());
    ZuvPropertyManager definitions;
    database.registerClasses(definitions);
    out << fuzzDumpDefinitions(definitions);
    return out.str();
}
