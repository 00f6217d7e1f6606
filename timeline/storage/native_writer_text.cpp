#include "timeline/storage/native_writer_text.h"

#include <xercesc/dom/DOM.hpp>

#include <string_view>

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool sameNamespace(const XMLCh* left, const XMLCh* right) {
    const std::u16string_view a = left ? left : u"";
    const std::u16string_view b = right ? right : u"";
    return a == b;
}

bool isXmlCharacter(char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

void appendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendReference(std::string& text, char32_t code) {
    text += "&#x";
    if (code >= 0x10) text += kHexDigits[(code >> 4) & 0xF];
    text += kHexDigits[code & 0xF];
    text += ';';
}

bool hasOnlyText(const DOMElement* element) {
    for (const DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != DOMNode::TEXT_NODE) return false;
    }
    return true;
}

}  // namespace

void ZuvXmlTextOutput::openRoot(const DOMElement* root) {
    text_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
    startTag(root, 0);
    pendingTag_ = true;
}

void ZuvXmlTextOutput::closeRoot(const DOMElement* root) { close(root, 0); }

void ZuvXmlTextOutput::open(const DOMElement* element, int level) {
    finishPendingTag();
    startTag(element, level);
    pendingTag_ = true;
}

void ZuvXmlTextOutput::close(const DOMElement* element, int level) {
    if (pendingTag_) {
        text_ += "/>\n";
        pendingTag_ = false;
        return;
    }
    endTag(element, level);
}

void ZuvXmlTextOutput::write(const DOMElement* element, int level) {
    finishPendingTag();
    const char16_t* inherited = defaultNamespace_;
    startTag(element, level);
    if (element->getFirstChild() == nullptr) {
        text_ += "/>\n";
    } else if (hasOnlyText(element)) {
        text_ += '>';
        for (const DOMNode* child = element->getFirstChild(); child;
             child = child->getNextSibling()) {
            escaped(child->getNodeValue(), false);
        }
        endTag(element, -1);
    } else {
        text_ += ">\n";
        writeContent(element, level + 1);
        endTag(element, level);
    }
    defaultNamespace_ = inherited;
}

void ZuvXmlTextOutput::writeContent(const DOMElement* element, int level) {
    for (const DOMElement* child = element->getFirstElementChild(); child;
         child = child->getNextElementSibling()) {
        write(child, level);
    }
}

// Namespaces are declared where they change: the default one where an
// element's namespace differs from its parent's, a prefix on the element
// whose attribute uses it.
void ZuvXmlTextOutput::startTag(const DOMElement* element, int level) {
    indent(level);
    text_ += '<';
    name(element->getTagName());
    const XMLCh* elementNamespace = element->getNamespaceURI();
    if (level == 0 || !sameNamespace(elementNamespace, defaultNamespace_)) {
        text_ += " xmlns=\"";
        escaped(elementNamespace ? elementNamespace : u"", true);
        text_ += '"';
        defaultNamespace_ = elementNamespace;
    }
    const DOMNamedNodeMap* attributes = element->getAttributes();
    const XMLSize_t count = attributes ? attributes->getLength() : 0;
    for (XMLSize_t i = 0; i < count; ++i) {
        const DOMNode* attribute = attributes->item(i);
        if (attribute->getPrefix() && attribute->getNamespaceURI()) {
            text_ += " xmlns:";
            name(attribute->getPrefix());
            text_ += "=\"";
            escaped(attribute->getNamespaceURI(), true);
            text_ += '"';
        }
    }
    for (XMLSize_t i = 0; i < count; ++i) {
        const DOMNode* attribute = attributes->item(i);
        text_ += ' ';
        name(attribute->getNodeName());
        text_ += "=\"";
        escaped(attribute->getNodeValue(), true);
        text_ += '"';
    }
}

void ZuvXmlTextOutput::endTag(const DOMElement* element, int level) {
    indent(level);
    text_ += "</";
    name(element->getTagName());
    text_ += ">\n";
}

void ZuvXmlTextOutput::finishPendingTag() {
    if (!pendingTag_) return;
    text_ += ">\n";
    pendingTag_ = false;
}

void ZuvXmlTextOutput::indent(int level) {
    if (level > 0) text_.append(2 * static_cast<size_t>(level), ' ');
}

void ZuvXmlTextOutput::name(const char16_t* text) { escaped(text, false); }

// Markup characters become entities; line ends and tabs become references in
// attributes, where a parser would otherwise turn them into blanks, and a
// carriage return everywhere, where it would otherwise become a line feed.
void ZuvXmlTextOutput::escaped(const char16_t* text, bool inAttribute) {
    if (text == nullptr) return;
    for (const char16_t* at = text; *at; ++at) {
        char32_t code = *at;
        if (code >= 0xD800 && code <= 0xDBFF && at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (at[1] - 0xDC00);
            ++at;
        }
        if (!isXmlCharacter(code)) {
            failed_ = true;
            continue;
        }
        switch (code) {
            case '&':
                text_ += "&amp;";
                break;
            case '<':
                text_ += "&lt;";
                break;
            case '>':
                text_ += inAttribute ? ">" : "&gt;";
                break;
            case '"':
                text_ += inAttribute ? "&quot;" : "\"";
                break;
            case '\r':
                appendReference(text_, code);
                break;
            case '\n':
            case '\t':
                if (inAttribute) {
                    appendReference(text_, code);
                } else {
                    text_ += static_cast<char>(code);
                }
                break;
            default:
                appendUtf8(text_, code);
        }
    }
}
