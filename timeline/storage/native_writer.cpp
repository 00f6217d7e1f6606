#include "timeline/storage/native_writer.h"

#include "base/message_sink.h"
#include "base/xml_document.h"
#include "base/xml_string.h"
#include "gis/xml_writer.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/event.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_format.h"
#include "timeline/storage/native_writer_elements.h"
#include "timeline/storage/property_definition_document.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <exception>

XERCES_CPP_NAMESPACE_USE

namespace {

DOMElement* appendGroup(DOMElement* root, DOMDocument* document, const std::string& typeName) {
    DOMElement* group = ZuvAppendElement(root, document, ZuvUdx::kGroup);
    ZuvSetAttribute(group, ZuvUdx::kObjectTypeName, typeName);
    return group;
}

// One "object" for each object of the map; objects that cannot be written are
// left out (ZuvWriteObjectElements says why).
template <typename ObjectMap>
void appendObjects(DOMElement* group, const ObjectMap& objects, int kind,
                   const ZuvDatabaseInstance& database, DOMDocument* document) {
    for (const auto& [id, object] : objects) {
        DOMElement* element = ZuvCreateElement(document, ZuvUdx::kObject);
        if (ZuvWriteObjectElements(element, ZuvLocalIdent(id, kind), object, database, document)) {
            group->appendChild(element);
        }
    }
}

void appendMedia(DOMElement* root, const ZuvDatabaseInstance& database, DOMDocument* document) {
    const MObjectMap& media = database.getMObjectDatabase().getObjects();
    if (media.empty()) return;
    DOMElement* group = appendGroup(root, document, "mobject");
    for (const auto& [id, object] : media) {
        if (id == 0) continue;
        DOMElement* element = ZuvCreateElement(document, ZuvUdx::kObject);
        ZuvSetAttribute(element, ZuvUdx::kUrl, object->path(false));
        ZuvSetBoolAttribute(object->isPicture(), "pic", element);
        if (ZuvWriteObjectElements(element, ZuvLocalIdent(id, ZUV_PICTURE), object, database,
                                   document)) {
            group->appendChild(element);
        }
    }
}

void appendFolders(DOMElement* root, const ZuvDatabaseInstance& database, DOMDocument* document) {
    for (const auto& [type, folder] : database.getFolders()) {
        DOMElement* group = appendGroup(root, document, ZuvObjectTypeName(type));
        for (const auto& entry : folder.getObjects()) {
            const ZuvObject* object = entry.second;
            DOMElement* element = ZuvCreateElement(document, ZuvUdx::kObject);
            const ZuvLocalIdent ident = object ? object->getLocalOId() : ZuvLocalIdent();
            if (ZuvWriteObjectElements(element, ident, object, database, document)) {
                group->appendChild(element);
            }
        }
    }
}

// Only the definitions that the database's own objects use, not the
// process-wide ones.
void appendPropertyDefinitions(DOMElement* root, const ZuvDatabaseInstance& database,
                               DOMDocument* document) {
    ZuvPropertyManager definitions;
    database.registerClasses(definitions);
    ZuvWritePropertyManager(definitions, root, document);
}

void buildDocument(const ZuvDatabaseInstance& database, DOMElement* root, DOMDocument* document) {
    const std::string uri = database.getUri();
    root->setAttributeNS(ZuvUdx::kRdfNamespace, ZuvUdx::kAbout, VwXmlChString(uri.c_str()).get());
    ZuvSetAttribute(root, ZuvUdx::kUname, uri);
    root->setAttribute(ZuvUdx::kVersion, ZuvUdx::kWrittenVersion);
    root->setAttribute(ZuvUdx::kUrdalVersion, ZuvUdx::kProductVersion);

    ZuvWritePropertySet(root, database.getProperties(), document);
    ZuvWriteNames(database.getNames(), root, document);
    ZuvWriteDescriptions(database.getComments(), root, document);

    if (!database.getEvents().empty()) {
        appendObjects(appendGroup(root, document, "event"), database.getEvents(), ZUV_EVENT,
                      database, document);
    }
    appendMedia(root, database, document);
    const ZuvLocationMap& locations = database.getLocationDatabase().getLocations();
    if (!locations.empty()) {
        appendObjects(appendGroup(root, document, "location"), locations, ZUV_LOCATION, database,
                      document);
    }
    appendFolders(root, database, document);

    GISWriteDatabase(database.getGis(), root, document);
    appendPropertyDefinitions(root, database, document);
}

void reportDomFailure(const DOMException& failure) {
    VwGetMessageSink()->error(
        std::string("Error during Xerces-c Initialization.\n") +
            "  Exception message:" + VwLocalString(failure.getMessage()).getText(),
        0);
}

}  // namespace

bool ZuvWriteDatabase(const ZuvDatabaseInstance& database, bool archiveInterface,
                      const std::string& path) {
    try {
        const VwXmlDocument holder(ZuvUdx::kNamespace, "database");
        if (holder.getDocument() == nullptr) {
            VwGetMessageSink()->error("Cannot create the XML document.", 0);
            return false;
        }
        buildDocument(database, holder.getRoot(), holder.getDocument());
        if (archiveInterface) {
            VwGetMessageSink()->error("Saving on CArchive itf is not supported", 0);
            throw 0;
        }
        return holder.save(path.empty() ? database.getPath() : path);
    } catch (const OutOfMemoryException&) {
        VwGetMessageSink()->error("OutOfMemoryException", 0);
    } catch (const DOMException& failure) {
        reportDomFailure(failure);
    } catch (const std::exception&) {
        VwGetMessageSink()->error("An error occurred creating the document", 0);
    } catch (int) {
        VwGetMessageSink()->error("An error occurred creating the document", 0);
    }
    return false;
}
