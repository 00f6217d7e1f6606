/*
 * Appends escaped, indented XML text to a caller-owned string, one call per element event, without
 * building a tree. Calls must nest like the elements: start, then attributes, then text or child
 * starts, then end. tag_ records whether the last start tag is still open, so the next child start
 * closes it with ">\n", and end chooses between "/>", a close on the same line after text, or an
 * indented close tag. write feeds a DOM subtree through the same calls, and every character passes
 * through put.
 */
#include "timeline/storage/native_writer_text.h"

#include "base/text_transcoding.h"
#include "base/xml_string.h"

#include <xercesc/dom/DOM.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char32_t kReplacement = 0xFFFD;

// A null namespace URI and an empty one compare equal, so an element without a namespace under a
// root with none declares nothing.
bool sameNamespace(const XMLCh* left, const XMLCh* right) {
    const std::u16string_view a = left ? left : u"";
    const std::u16string_view b = right ? right : u"";
    return a == b;
}

// Printable ASCII that needs no escape in text nor in attribute values.
bool isPlain(char32_t code) {
    return code >= 0x20 && code < 0x7F && code != '&' && code != '<' && code != '>' && code != '"';
}

// Writes one or two hex digits, enough for the control characters that put sends here: a carriage
// return, 0x0D, becomes "&#xD;".
void appendReference(std::string& text, char32_t code) {
    text += "&#x";
    if (code >= 0x10) text += kHexDigits[(code >> 4) & 0xF];
    text += kHexDigits[code & 0xF];
    text += ';';
}

// Also true for an element with no children at all, so the caller checks for a first child first.
bool hasOnlyText(const DOMElement* element) {
    for (const DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != DOMNode::TEXT_NODE) return false;
    }
    return true;
}

}  // namespace

void ZuvXmlTextOutput::declaration() {
    text_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
}

// Keeps the pointer itself, not a copy, so the URI must outlive the later write calls that compare
// with it.
void ZuvXmlTextOutput::defaultNamespace(const char16_t* uri) {
    attribute(u"xmlns", uri);
    defaultNamespace_ = uri;
}

void ZuvXmlTextOutput::start(const char16_t* elementName) {
    openContent();
    indent(depth_);
    text_ += '<';
    name(elementName);
    // The stack grows only when the document goes deeper than before; otherwise the string at this
    // depth is overwritten.
    if (open_.size() <= depth_) open_.emplace_back();
    open_[depth_++].assign(elementName);
    tag_ = Tag::kOpen;
}

void ZuvXmlTextOutput::attribute(const char16_t* attributeName, std::u16string_view value) {
    attributeStart(attributeName);
    escaped(value, true);
    text_ += '"';
}

void ZuvXmlTextOutput::localAttribute(const char16_t* attributeName, std::string_view value) {
    attributeStart(attributeName);
    escaped(value, true);
    text_ += '"';
}

void ZuvXmlTextOutput::wideAttribute(const char16_t* attributeName, std::wstring_view value) {
    attributeStart(attributeName);
    escaped(value, true);
    text_ += '"';
}

void ZuvXmlTextOutput::text(std::wstring_view value) {
    // Text closes the start tag with '>' and no line break, so the text and the close tag stay on
    // the element's line; kText tells end not to indent.
    if (tag_ == Tag::kOpen) {
        text_ += '>';
        tag_ = Tag::kText;
    }
    escaped(value, false);
}

void ZuvXmlTextOutput::end() {
    // Depth drops first, so the close tag gets the indentation its start tag had before start
    // raised depth_.
    --depth_;
    if (tag_ == Tag::kOpen) {
        text_ += "/>\n";
    } else {
        if (tag_ != Tag::kText) indent(depth_);
        text_ += "</";
        name(open_[depth_]);
        text_ += ">\n";
    }
    tag_ = Tag::kClosed;
}

// Namespaces are declared where they change: the default one where an
// element's namespace differs from its parent's, a prefix on the element
// whose attribute uses it.
void ZuvXmlTextOutput::write(const DOMElement* element) {
    // Saved here and restored after end, so a sibling is compared with the parent's namespace
    // rather than with one this subtree declared.
    const char16_t* inherited = defaultNamespace_;
    start(element->getTagName());
    const XMLCh* elementNamespace = element->getNamespaceURI();
    if (!sameNamespace(elementNamespace, defaultNamespace_)) {
        attribute(u"xmlns", elementNamespace ? elementNamespace : u"");
        defaultNamespace_ = elementNamespace;
    }
    const DOMNamedNodeMap* attributes = element->getAttributes();
    const XMLSize_t count = attributes ? attributes->getLength() : 0;
    for (XMLSize_t i = 0; i < count; ++i) {
        const DOMNode* node = attributes->item(i);
        if (node->getPrefix() && node->getNamespaceURI()) {
            const std::u16string declaration = u"xmlns:" + std::u16string(node->getPrefix());
            attribute(declaration.c_str(), node->getNamespaceURI());
        }
    }
    for (XMLSize_t i = 0; i < count; ++i) {
        const DOMNode* node = attributes->item(i);
        attribute(node->getNodeName(), node->getNodeValue());
    }
    // An element whose children are all text nodes goes on one line: text(L"") only closes the
    // start tag and sets kText. Any other element writes only its element children, so text and
    // other nodes between them are not written.
    if (element->getFirstChild() != nullptr && hasOnlyText(element)) {
        text(L"");
        for (const DOMNode* child = element->getFirstChild(); child;
             child = child->getNextSibling()) {
            escaped(std::u16string_view(child->getNodeValue()), false);
        }
    } else {
        for (const DOMElement* child = element->getFirstElementChild(); child;
             child = child->getNextElementSibling()) {
            write(child);
        }
    }
    end();
    defaultNamespace_ = inherited;
}

void ZuvXmlTextOutput::openContent() {
    if (tag_ == Tag::kOpen) text_ += ">\n";
    tag_ = Tag::kClosed;
}

void ZuvXmlTextOutput::indent(size_t level) { text_.append(2 * level, ' '); }

void ZuvXmlTextOutput::name(std::u16string_view text) { escaped(text, false); }

void ZuvXmlTextOutput::attributeStart(const char16_t* attributeName) {
    text_ += ' ';
    name(attributeName);
    text_ += "=\"";
}

// Markup characters become entities; line ends and tabs become references in
// attributes, where a parser would otherwise turn them into blanks, and a
// carriage return everywhere, where it would otherwise become a line feed.
void ZuvXmlTextOutput::put(char32_t code, bool inAttribute) {
    if (isPlain(code)) {
        text_ += static_cast<char>(code);
        return;
    }
    switch (code) {
        case '&':
            text_ += "&amp;";
            return;
        case '<':
            text_ += "&lt;";
            return;
        case '>':
            // Inside attribute values '>' stays literal and '"' is escaped; in content it is the
            // other way round.
            text_ += inAttribute ? ">" : "&gt;";
            return;
        case '"':
            text_ += inAttribute ? "&quot;" : "\"";
            return;
        case '\r':
            appendReference(text_, code);
            return;
        case '\n':
        case '\t':
            if (inAttribute) {
                appendReference(text_, code);
            } else {
                text_ += static_cast<char>(code);
            }
            return;
        default:
            break;
    }
    // Non-ASCII and control codes reach here; one that VwIsXmlCharacter rejects is counted and
    // written as U+FFFD.
    if (!VwIsXmlCharacter(code)) {
        ++replaced_;
        code = kReplacement;
    }
    VwAppendLocalChar(code, text_);
}

void ZuvXmlTextOutput::escaped(std::u16string_view text, bool inAttribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and i skips the low unit. An unpaired surrogate goes to
        // put on its own.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        put(code, inAttribute);
    }
}

void ZuvXmlTextOutput::escaped(std::wstring_view text, bool inAttribute) {
    // Each wchar_t unit is taken as one code point, without combining pairs.
    for (const wchar_t unit : text) put(static_cast<char32_t>(unit), inAttribute);
}

// UTF-8 is passed on as it is as long as it is plain ASCII; the rest is
// decoded, so that malformed bytes become U+FFFD rather than a file that
// no parser reads.
void ZuvXmlTextOutput::escaped(std::string_view utf8, bool inAttribute) {
    // "abc&d" appends "abc" directly and sends "&d" through the wide path.
    size_t plain = 0;
    while (plain < utf8.size() && isPlain(static_cast<unsigned char>(utf8[plain]))) ++plain;
    text_.append(utf8.data(), plain);
    if (plain == utf8.size()) return;
    escaped(std::wstring_view(VwLocalToWide(std::string(utf8.substr(plain)))), inAttribute);
}
