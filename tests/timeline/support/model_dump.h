#pragma once

// A canonical text of what a timeline database holds, for the round trips
// of the fuzz targets and the tests: two databases that give the same text
// hold the same data, every reference that they file included (holder,
// kind, target, connection kind and relation). It leaves out what belongs
// to the open instance rather than to the data (its id, path and flags,
// addresses, the path of its workspace), what is never written (properties
// that are not persistent) and what a document's format says of itself (the
// version of its definitions). A property with an empty value reads as an
// absent one.

#include "base/output_stream.h"
#include "base/text_transcoding.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"
#include "timeline/model/property_manager.h"

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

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

inline void object(std::ostream& out, const ZuvObject& object) {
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
    out << '\n';
}

template <typename ObjectMap>
void objects(std::ostream& out, const char* group, const ObjectMap& map) {
    out << group << ' ' << map.size() << '\n';
    for (const auto& entry : map) {
        out << entry.first << ": ";
        if (entry.second) object(out, *entry.second);
    }
}

// A key that orders the local ids of holders and targets.
inline std::tuple<std::string, int, int> keyOf(const std::string& database,
                                               const ZuvLocalIdent& ident) {
    return {database, ident.getKind(), ident.getLid()};
}

// Every reference that the database files, whether an object holds it or
// its holder is gone: the holder, then each reference (target, kind,
// connection kind, relation) in the holder's order, which a file keeps.
// Then the mirrors filed under each target, sorted: they index the
// references in the order they were made, which a read makes in the file's.
inline void references(std::ostream& out, const ZuvDatabaseInstance& database) {
    std::map<std::tuple<std::string, int, int>, std::string> held;
    for (const auto& [holder, list] : database.getReferenceMap()) {
        std::ostringstream text;
        for (const ZuvReference& reference : list.items()) text << "\n  " << reference;
        held[keyOf("", holder)] = text.str();
    }
    out << "references of " << held.size() << " holders\n";
    for (const auto& [holder, text] : held) {
        out << std::get<1>(holder) << ':' << std::get<2>(holder) << text << '\n';
    }
    std::map<std::tuple<std::string, int, int>, std::multiset<std::string>> mirrors;
    for (const auto& [target, list] : database.getReverseReferenceMap()) {
        std::multiset<std::string>& filed = mirrors[keyOf(target.database.get(), target.local)];
        for (const ZuvReference& mirror : list.items()) filed.insert(streamed(mirror));
    }
    out << "mirrors of " << mirrors.size() << " targets\n";
    for (const auto& [target, filed] : mirrors) {
        out << std::get<0>(target) << ' ' << std::get<1>(target) << ':' << std::get<2>(target);
        for (const std::string& mirror : filed) out << "\n  " << mirror;
        out << '\n';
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

// The workspace without its path, which is where it was last read or saved.
inline std::string workspace(const ZuvWorkspace& workspace) {
    std::string text = streamed(workspace);
    const size_t path = text.find("path=");
    const size_t pathEnd = text.find(", active_dbid=");
    if (path < pathEnd && pathEnd != std::string::npos) text.erase(path, pathEnd + 2 - path);
    return text;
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
    fuzz_dump::objects(out, "events", database.getEvents());
    fuzz_dump::objects(out, "media", database.getMObjectDatabase().getObjects());
    fuzz_dump::objects(out, "locations", database.getLocationDatabase().getLocations());
    for (const auto& [type, folder] : database.getFolders()) {
        fuzz_dump::objects(out, ("folder " + std::to_string(type)).c_str(), folder.getObjects());
    }
    fuzz_dump::references(out, database);
    out << fuzz_dump::gis(database.getGis()) << '\n';
    out << fuzz_dump::workspace(database.getWorkspace());
    ZuvPropertyManager definitions;
    database.registerClasses(definitions);
    out << fuzzDumpDefinitions(definitions);
    return out.str();
}
