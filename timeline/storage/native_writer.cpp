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
#include "timeline/storage/database_file.h"
#include "timeline/storage/native_format.h"
#include "timeline/storage/native_writer_elements.h"
#include "timeline/storage/native_writer_text.h"
#include "timeline/storage/property_definition_document.h"
#include "timeline/views/workspace_file_writer.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <exception>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

// The database's properties as a read of the file gives them: with those
// that every database read has, so that a database made here reads back and
// saves again as it was first written.
ZuvPropertyBag propertiesAsRead(const ZuvPropertyBag& properties) {
    ZuvPropertyBag read = properties;
    ZuvUdx::addDefaultProperties(read);
    return read;
}

constexpr size_t kBufferSize = 1 << 18;

// Objects are written straight as text, without a tree: a database of
// 100,000 events would otherwise spend most of its save building and
// releasing DOM nodes. The small parts that other files share as trees (the
// GIS part, the property definitions, the workspace) are built in the holder
// document and turned into text one subtree at a time. The text goes to the
// new file through one buffer, which grows only as far as the text needs: a
// small database takes no large block.
class DocumentWriter {
  public:
    DocumentWriter(const ZuvDatabaseInstance& database, const VwXmlDocument& holder,
                   VwSafeFileWriter& file)
        : database_(database),
          document_(holder.getDocument()),
          root_(holder.getRoot()),
          file_(file),
          output_(text_) {}

    void write() {
        output_.declaration();
        output_.start(ZuvUdx::kDatabase);
        writeRootAttributes();
        noting("the database", [this] {
            ZuvWritePropertySet(output_, propertiesAsRead(database_.getProperties()));
            ZuvWriteNames(database_.getNames(), output_);
            ZuvWriteDescriptions(database_.getComments(), output_);
        });

        if (!database_.getEvents().empty()) writeGroup("event", database_.getEvents(), ZUV_EVENT);
        writeMedia();
        const ZuvLocationMap& locations = database_.getLocationDatabase().getLocations();
        if (!locations.empty()) writeGroup("location", locations, ZUV_LOCATION);
        writeFolders();

        noting("the GIS part", [this] {
            GISWriteDatabase(database_.getGis(), root_, document_);
            flushRootChildren();
        });
        noting("the property definitions", [this] {
            writePropertyDefinitions();
            flushRootChildren();
        });
        noting("the workspace", [this] {
            ZuvWriteWorkspace(database_.getWorkspace(), true, root_, document_);
            flushRootChildren();
        });
        output_.end();
        file_.write(text_);
    }

    // What holds text written with replaced characters.
    const std::vector<std::string>& getTouched() const { return touched_; }

  private:
    void writeRootAttributes() {
        const std::string uri = database_.getUri();
        output_.defaultNamespace(ZuvUdx::kNamespace);
        output_.attribute(u"xmlns:rdf", ZuvUdx::kRdfNamespace);
        output_.localAttribute(ZuvUdx::kAbout, uri);
        output_.localAttribute(ZuvUdx::kUname, uri);
        output_.attribute(ZuvUdx::kVersion, ZuvUdx::kWrittenVersion);
        output_.attribute(ZuvUdx::kUrdalVersion, ZuvUdx::kProductVersion);
    }

    // Runs `write`, then passes the buffer on to the file once it is full;
    // true when `write` wrote a character as U+FFFD.
    template <typename Write>
    bool replacedWhile(Write write) {
        const size_t before = output_.replacedCharacters();
        write();
        if (text_.size() >= kBufferSize && file_.write(text_)) text_.clear();
        return output_.replacedCharacters() != before;
    }

    // Runs `write` and names the part in the warning when it replaced a character.
    template <typename Write>
    void noting(const char* part, Write write) {
        if (replacedWhile(write)) touched_.emplace_back(part);
    }

    // The same for an object, named by its kind and id.
    template <typename Write>
    void noting(const ZuvLocalIdent& ident, Write write) {
        if (replacedWhile(write)) {
            touched_.push_back(ZuvObjectKindName(ident.getKind()) + " " +
                               std::to_string(ident.getLid()));
        }
    }

    // What the shared DOM writers appended to the holder's root.
    void flushRootChildren() {
        while (DOMElement* child = root_->getFirstElementChild()) {
            output_.write(child);
            root_->removeChild(child)->release();
        }
    }

    void openGroup(const std::string& typeName) {
        output_.start(ZuvUdx::kGroup);
        output_.localAttribute(ZuvUdx::kObjectTypeName, typeName);
    }

    void writeObject(const ZuvLocalIdent& ident, const ZuvObject* object) {
        if (!ZuvIsWritableObject(ident, object)) return;
        noting(ident, [&] {
            output_.start(ZuvUdx::kObject);
            ZuvWriteObjectContent(output_, ident, *object, database_);
            output_.end();
        });
    }

    template <typename ObjectMap>
    void writeGroup(const char* typeName, const ObjectMap& objects, int kind) {
        openGroup(typeName);
        for (const auto& [id, object] : objects) writeObject(ZuvLocalIdent(id, kind), object);
        output_.end();
    }

    void writeMedia() {
        const MObjectMap& media = database_.getMObjectDatabase().getObjects();
        if (media.empty()) return;
        openGroup("mobject");
        for (const auto& entry : media) {
            const auto& object = entry.second;
            const ZuvLocalIdent ident(entry.first, ZUV_PICTURE);
            if (entry.first == 0 || !ZuvIsWritableObject(ident, object)) continue;
            noting(ident, [&] {
                output_.start(ZuvUdx::kObject);
                output_.localAttribute(ZuvUdx::kUrl, object->path(false));
                output_.attribute(ZuvUdx::kPicture,
                                  object->isPicture() ? ZuvUdx::kTrue : ZuvUdx::kFalse);
                ZuvWriteObjectContent(output_, ident, *object, database_);
                output_.end();
            });
        }
        output_.end();
    }

    void writeFolders() {
        for (const auto& [type, folder] : database_.getFolders()) {
            openGroup(ZuvObjectTypeName(type));
            for (const auto& entry : folder.getObjects()) {
                const ZuvObject* object = entry.second;
                writeObject(object ? object->getLocalOId() : ZuvLocalIdent(), object);
            }
            output_.end();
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
    VwSafeFileWriter& file_;
    std::string text_;
    ZuvXmlTextOutput output_;
    std::vector<std::string> touched_;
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
    return ZuvWriteDatabase(database, archiveInterface, ZuvCheckedFileToWrite(database, path))
        .written;
}

VwWriteOutcome ZuvWriteDatabase(const ZuvDatabaseInstance& database, bool archiveInterface,
                                const VwWriteTarget& target) {
    std::string warning;
    VwWriteOutcome outcome = ZuvWriteDatabase(database, archiveInterface, target, warning);
    if (!warning.empty()) VwGetMessageSink()->warning(warning, 0);
    return outcome;
}

VwWriteOutcome ZuvWriteDatabase(const ZuvDatabaseInstance& database, bool archiveInterface,
                                const VwWriteTarget& target, std::string& warning) {
    try {
        const VwXmlDocument holder(ZuvUdx::kNamespace, "database");
        if (holder.getDocument() == nullptr) {
            VwGetMessageSink()->error("Cannot create the XML document.", 0);
            return {};
        }
        if (archiveInterface) {
            VwGetMessageSink()->error("Saving on CArchive itf is not supported", 0);
            throw 0;
        }
        VwSafeFileWriter file(target);
        if (!file.isGood()) return {};
        DocumentWriter writer(database, holder, file);
        writer.write();
        if (!writer.getTouched().empty()) {
            warning =
                VwReplacedCharactersWarning("database " + database.getUri(), writer.getTouched());
        }
        const bool committed = file.commit();
        return {committed, file.takePlacedFile()};
    } catch (const OutOfMemoryException&) {
        VwGetMessageSink()->error("OutOfMemoryException", 0);
    } catch (const DOMException& failure) {
        reportDomFailure(failure);
    } catch (const std::exception&) {
        VwGetMessageSink()->error("An error occurred creating the document", 0);
    } catch (int) {
        VwGetMessageSink()->error("An error occurred creating the document", 0);
    }
    return {};
}
