/*
 * Writes XML through a sink. The base turns an int into decimal digits and passes them on as a
 * local-encoded attribute. The DOM sink appends each new element under the current one, moves down
 * on start and back to the parent on end, so calls must nest. Attribute values in three encodings
 * are each converted to XMLCh.
 */
#include "timeline/storage/element_sink.h"

#include "base/text_transcoding.h"
#include "base/xml_string.h"

#include <xercesc/dom/DOM.hpp>

#include <charconv>

XERCES_CPP_NAMESPACE_USE

void ZuvElementSink::intAttribute(const char16_t* name, int value) {
    // Sixteen bytes hold a 32-bit int's widest text, "-2147483648", which has 11 characters;
    // to_chars writes no NUL, so the length comes from `end`.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    localAttribute(name, std::string_view(digits, end - digits));
}

void ZuvDomElementSink::start(const char16_t* name) {
    DOMElement* child = ZuvCreateElement(document_, name);
    current_->appendChild(child);
    current_ = child;
}

void ZuvDomElementSink::attribute(const char16_t* name, std::u16string_view value) {
    current_->setAttribute(name, std::u16string(value).c_str());
}

void ZuvDomElementSink::localAttribute(const char16_t* name, std::string_view value) {
    current_->setAttribute(name, VwWideToXmlCh(VwLocalToWide(std::string(value))).c_str());
}

void ZuvDomElementSink::wideAttribute(const char16_t* name, std::wstring_view value) {
    current_->setAttribute(name, VwWideToXmlCh(std::wstring(value)).c_str());
}

void ZuvDomElementSink::text(std::wstring_view value) {
    current_->appendChild(document_->createTextNode(VwWideToXmlCh(std::wstring(value)).c_str()));
}

// Each end must match an earlier start; the parent becomes current again.
void ZuvDomElementSink::end() { current_ = static_cast<DOMElement*>(current_->getParentNode()); }

DOMElement* ZuvCreateElement(DOMDocument* document, const char16_t* name) {
    const DOMElement* root = document->getDocumentElement();
    // New elements take the root's namespace, so they stay in a namespaced document; before any
    // root exists they get none.
    return document->createElementNS(root ? root->getNamespaceURI() : nullptr, name);
}
