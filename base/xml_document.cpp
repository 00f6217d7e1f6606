/*
 * Owns a DOM document made by the Xerces "Core" implementation and writes it out as UTF-8 text.
 * serialize first walks the whole tree from the root and replaces, in the document itself, every
 * character that XML cannot carry by U+FFFD. It then warns with the elements whose own text
 * changed and pretty-prints into a memory buffer. Every failure is reported to the user-message
 * sink and yields empty text. save writes that text with VwWriteFileSafely only when it is not
 * empty. A document whose initialisation failed stays null: getRoot gives nullptr and serialize
 * gives empty text.
 */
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
#include <string>
#include <string_view>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

// Deleter that releases the serializer on every return path, exceptions included.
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
    // Pretty printing is asked for only where the serializer supports it.
    if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true)) {
        config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    }
    std::unique_ptr<DOMLSOutput, ReleaseOutput> output(implementation->createLSOutput());
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    // A failed write gives empty text, which serialize reports.
    if (!serializer->write(document, output.get())) return {};
    // The bytes are copied out of the buffer before it goes out of scope.
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// At most this many places are named in the warning.
constexpr size_t kNamedPlaces = 10;
constexpr char16_t kReplacementUnit = 0xFFFD;

// The units of the UTF-16 text that XML cannot carry: those of characters
// outside its ranges, and lone surrogates.
template <typename Take>
void forEachNonXmlUnit(std::u16string_view text, Take take) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // A high surrogate followed by a low one is a whole character; both units are skipped
        // together.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (!VwIsXmlCharacter(unit)) {
            // The index is that of the unit in the text, so the caller can replace exactly that
            // unit.
            take(i);
        }
    }
}

// Replaces in the node's value every character that XML cannot carry by
// U+FFFD; true when there was one. Values are copied only then.
bool replaceInValue(DOMNode* node) {
    const XMLCh* value = node->getNodeValue();
    if (value == nullptr) return false;
    std::u16string text;
    forEachNonXmlUnit(value, [&](size_t at) {
        if (text.empty()) text = value;
        // One unit is replaced by one unit, so every later index still fits the copy.
        text[at] = kReplacementUnit;
    });
    // The copy stays empty only when no unit was replaced.
    if (text.empty()) return false;
    node->setNodeValue(text.c_str());
    return true;
}

// The element's name, and its "name" attribute when it has one.
std::string describe(const DOMElement* element) {
    std::string description = VwLocalString(element->getTagName()).getText();
    const XMLCh* name = element->getAttribute(u"name");
    // An empty "name" attribute is left out; otherwise the result reads like: node "a".
    if (name && *name) description += " \"" + std::string(VwLocalString(name).getText()) + '"';
    return description;
}

// Makes the element's subtree serialisable, and names each element whose own
// text changed.
void replaceInSubtree(DOMElement* element, std::vector<std::string>& touched) {
    bool replaced = false;
    DOMNamedNodeMap* attributes = element->getAttributes();
    for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
        // replaceInValue is called before the "||", so it runs for every attribute even after one
        // has already changed.
        replaced = replaceInValue(attributes->item(i)) || replaced;
    }
    for (DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::ELEMENT_NODE) {
            // A child element reports itself, so `touched` lists children before their parent.
            replaceInSubtree(static_cast<DOMElement*>(child), touched);
        } else {
            replaced = replaceInValue(child) || replaced;
        }
    }
    if (replaced) touched.push_back(describe(element));
}

void reportWriteFailure(const XMLCh* message) {
    VwGetMessageSink()->error(
        std::string("Cannot write the XML document: ") + VwLocalString(message).getText(), 0);
}

}  // namespace

VwXmlDocument::VwXmlDocument(const char* rootName) : VwXmlDocument(nullptr, rootName) {}

VwXmlDocument::VwXmlDocument(const XMLCh* namespaceUri, const char* rootName) {
    // With initialisation failed, document_ stays null.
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
        std::vector<std::string> touched;
        // The replacements change the document itself, so they remain after serialize returns.
        replaceInSubtree(document_->getDocumentElement(), touched);
        if (!touched.empty()) {
            VwGetMessageSink()->warning(
                VwReplacedCharactersWarning(
                    VwLocalString(document_->getDocumentElement()->getTagName()).getText(),
                    touched),
                0);
        }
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
    // Empty text here comes from serializeWith failing without an exception.
    if (text.empty()) VwGetMessageSink()->error("Cannot write the XML document.", 0);
    return text;
}

bool VwXmlDocument::save(const std::string& path) const {
    const std::string text = serialize();
    // Empty text has already been reported by serialize, so nothing is written.
    return !text.empty() && VwWriteFileSafely(path, text);
}

std::string VwReplacedCharactersWarning(const std::string& document,
                                        const std::vector<std::string>& places) {
    std::string message =
        "Characters that XML cannot carry were saved as U+FFFD in " + document + ": ";
    // With 12 places, ten are named and " and 2 more" follows.
    for (size_t i = 0; i < places.size() && i < kNamedPlaces; ++i) {
        message += (i ? ", " : "") + places[i];
    }
    if (places.size() > kNamedPlaces) {
        message += " and " + std::to_string(places.size() - kNamedPlaces) + " more";
    }
    return message;
}
