#include "base/xml_document.h"

#include "base/message_sink.h"
#include "base/safe_file.h"
#include "base/xml_environment.h"
#include "base/xml_string.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_USE

namespace {

struct ReleaseSerializer {
    void operator()(DOMLSSerializer* serializer) const { serializer->release(); }
};

struct ReleaseOutput {
    void operator()(DOMLSOutput* output) const { output->release(); }
};

DOMImplementation* coreImplementation() {
    return DOMImplementationRegistry::getDOMImplementation(u"Core");
}

std::string serializeWith(DOMImplementation* implementation, const DOMDocument* document) {
    std::unique_ptr<DOMLSSerializer, ReleaseSerializer> serializer(
        implementation->createLSSerializer());
    DOMConfiguration* config = serializer->getDomConfig();
    if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true)) {
        config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    }
    std::unique_ptr<DOMLSOutput, ReleaseOutput> output(implementation->createLSOutput());
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    if (!serializer->write(document, output.get())) return {};
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

void reportWriteFailure(const XMLCh* message) {
    VwGetMessageSink()->error(
        std::string("Cannot write the XML document: ") + VwLocalString(message).getText(), 0);
}

}  // namespace

VwXmlDocument::VwXmlDocument(const char* rootName) : VwXmlDocument(nullptr, rootName) {}

VwXmlDocument::VwXmlDocument(const XMLCh* namespaceUri, const char* rootName) {
    if (!VwXmlInitialize()) return;
    DOMImplementation* implementation = coreImplementation();
    if (!implementation) {
        VwGetMessageSink()->error("Requested implementation is not supported", 0);
        return;
    }
    document_ =
        implementation->createDocument(namespaceUri, VwXmlChString(rootName).get(), nullptr);
}

VwXmlDocument::~VwXmlDocument() {
    if (document_) document_->release();
}

DOMElement* VwXmlDocument::getRoot() const {
    return document_ ? document_->getDocumentElement() : nullptr;
}

std::string VwXmlDocument::serialize() const {
    if (!document_) return {};
    std::string text;
    try {
        text = serializeWith(coreImplementation(), document_);
    } catch (const OutOfMemoryException&) {
        VwGetMessageSink()->error("OutOfMemoryException", 0);
        return {};
    } catch (const DOMException& failure) {
        reportWriteFailure(failure.getMessage());
        return {};
    } catch (const XMLException& failure) {
        reportWriteFailure(failure.getMessage());
        return {};
    }
    if (text.empty()) VwGetMessageSink()->error("Cannot write the XML document.", 0);
    return text;
}

bool VwXmlDocument::save(const std::string& path) const {
    const std::string text = serialize();
    return !text.empty() && VwWriteFileSafely(path, text);
}
