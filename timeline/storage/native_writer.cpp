#include "timeline/storage/native_writer.h"

#include "base/message_sink.h"
#include "base/safe_file.h"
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
#include "timeline/storage/native_writer_text.h"
#include "timeline/storage/property_definition_document.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <exception>
#include <memory>

XERCES_CPP_NAMESPACE_USE

namespace {

// Objects are built in a scratch document of their own, renewed now and then:
// a document keeps the memory of released nodes' texts until it goes.
constexpr int kObjectsPerScratchDocument = 512;

// The document is written one subtree at a time: each object's elements are
// built, turned into text and released, so that a large database is never
// held twice in full. The file itself is written only once all the text is
// there.
class DocumentWriter {
  public:
    DocumentWriter(const ZuvDatabaseInstance& database, const VwXmlDocument& holder,
                   std::string& text)
        : database_(database),
          document_(holder.getDocument()),
          root_(holder.getRoot()),
          output_(text) {}

    bool write() {
        setRootAttributes();
        output_.openRoot(root_);
        ZuvWritePropertySet(root_, database_.getProperties(), document_);
        ZuvWriteNames(database_.getNames(), root_, document_);
        ZuvWriteDescriptions(database_.getComments(), root_, document_);
        flushRootChildren();

        if (!database_.getEvents().empty()) writeGroup("event", database_.getEvents(), ZUV_EVENT);
        writeMedia();
        const ZuvLocationMap& locations = database_.getLocationDatabase().getLocations();
        if (!locations.empty()) writeGroup("location", locations, ZUV_LOCATION);
        writeFolders();

        GISWriteDatabase(database_.getGis(), root_, document_);
        writePropertyDefinitions();
        flushRootChildren();
        output_.closeRoot(root_);
        return !output_.failed();
    }

  private:
    void setRootAttributes() {
        const std::string uri = database_.getUri();
        root_->setAttributeNS(ZuvUdx::kRdfNamespace, ZuvUdx::kAbout,
                              VwXmlChString(uri.c_str()).get());
        ZuvSetAttribute(root_, ZuvUdx::kUname, uri);
        root_->setAttribute(ZuvUdx::kVersion, ZuvUdx::kWrittenVersion);
        root_->setAttribute(ZuvUdx::kUrdalVersion, ZuvUdx::kProductVersion);
    }

    // What the shared writers appended to the root.
    void flushRootChildren() {
        while (DOMElement* child = root_->getFirstElementChild()) {
            output_.write(child, 1);
            root_->removeChild(child)->release();
        }
    }

    DOMElement* openGroup(const std::string& typeName) {
        DOMElement* group = ZuvCreateElement(document_, ZuvUdx::kGroup);
        ZuvSetAttribute(group, ZuvUdx::kObjectTypeName, typeName);
        output_.open(group, 1);
        return group;
    }

    void closeGroup(DOMElement* group) {
        output_.close(group, 1);
        group->release();
    }

    // The object's element, left out when it cannot be written
    // (ZuvWriteObjectElements says why).
    DOMElement* createObjectElement() {
        if (!scratch_ || ++scratchObjects_ == kObjectsPerScratchDocument) {
            scratch_.reset();
            scratch_ = std::make_unique<VwXmlDocument>(ZuvUdx::kNamespace, "database");
            scratchObjects_ = 0;
        }
        if (scratch_->getDocument() == nullptr) throw 0;
        return ZuvCreateElement(scratch_->getDocument(), ZuvUdx::kObject);
    }

    void writeObject(DOMElement* element, const ZuvLocalIdent& ident, const ZuvObject* object) {
        if (ZuvWriteObjectElements(element, ident, object, database_,
                                   element->getOwnerDocument())) {
            output_.write(element, 2);
        }
        element->release();
    }

    template <typename ObjectMap>
    void writeGroup(const char* typeName, const ObjectMap& objects, int kind) {
        DOMElement* group = openGroup(typeName);
        for (const auto& [id, object] : objects) {
            writeObject(createObjectElement(), ZuvLocalIdent(id, kind), object);
        }
        closeGroup(group);
    }

    void writeMedia() {
        const MObjectMap& media = database_.getMObjectDatabase().getObjects();
        if (media.empty()) return;
        DOMElement* group = openGroup("mobject");
        for (const auto& [id, object] : media) {
            if (id == 0) continue;
            DOMElement* element = createObjectElement();
            ZuvSetAttribute(element, ZuvUdx::kUrl, object->path(false));
            ZuvSetBoolAttribute(object->isPicture(), "pic", element);
            writeObject(element, ZuvLocalIdent(id, ZUV_PICTURE), object);
        }
        closeGroup(group);
    }

    void writeFolders() {
        for (const auto& [type, folder] : database_.getFolders()) {
            DOMElement* group = openGroup(ZuvObjectTypeName(type));
            for (const auto& entry : folder.getObjects()) {
                const ZuvObject* object = entry.second;
                writeObject(createObjectElement(), object ? object->getLocalOId() : ZuvLocalIdent(),
                            object);
            }
            closeGroup(group);
        }
    }

    // Only the definitions that the database's own objects use, not the
    // process-wide ones.
    void writePropertyDefinitions() {
        ZuvPropertyManager definitions;
        database_.registerClasses(definitions);
        ZuvWritePropertyManager(definitions, root_, document_);
    }

    const ZuvDatabaseInstance& database_;
    DOMDocument* document_;
    DOMElement* root_;
    ZuvXmlTextOutput output_;
    std::unique_ptr<VwXmlDocument> scratch_;
    int scratchObjects_ = 0;
};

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
        std::string text;
        if (!DocumentWriter(database, holder, text).write()) {
            VwGetMessageSink()->error(
                "Cannot write the XML document: invalid or illegal XML character", 0);
            return false;
        }
        if (archiveInterface) {
            VwGetMessageSink()->error("Saving on CArchive itf is not supported", 0);
            throw 0;
        }
        return VwWriteFileSafely(path.empty() ? database.getPath() : path, text);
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
