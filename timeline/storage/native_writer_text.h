#pragma once

#include "timeline/storage/element_sink.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

// Pretty-printed UTF-8 text of an XML document, appended element by element,
// so that a large document is written without building its tree. Elements go
// on lines of their own, indented by two blanks a level; an element holding
// only text keeps it on its line. The content of the data never makes the
// output fail: a character that XML cannot carry is written as U+FFFD, and
// counted so that the writer can say where.
class ZuvXmlTextOutput : public ZuvElementSink {
  public:
    explicit ZuvXmlTextOutput(std::string& text) : text_(text) {}

    // The XML declaration, before the root element.
    void declaration();
    // Declares the default namespace on the current element (the root), the
    // one that DOM elements written later are compared with.
    void defaultNamespace(const char16_t* uri);

    void start(const char16_t* name) override;
    void attribute(const char16_t* name, std::u16string_view value) override;
    void localAttribute(const char16_t* name, std::string_view value) override;
    void wideAttribute(const char16_t* name, std::wstring_view value) override;
    void text(std::wstring_view value) override;
    void end() override;

    // A DOM element with its subtree, as the next child of the current
    // element, with the namespace declarations it needs.
    void write(const XERCES_CPP_NAMESPACE::DOMElement* element);

    // How many characters were written as U+FFFD so far.
    size_t replacedCharacters() const { return replaced_; }

  private:
    enum class Tag { kClosed, kOpen, kText };

    void openContent();
    void indent(size_t level);
    void name(std::u16string_view text);
    void attributeStart(const char16_t* name);
    void put(char32_t code, bool inAttribute);
    void escaped(std::u16string_view text, bool inAttribute);
    void escaped(std::wstring_view text, bool inAttribute);
    void escaped(std::string_view utf8, bool inAttribute);

    std::string& text_;
    // The names of the open elements; the strings are reused, so that
    // deep documents allocate nothing per element.
    std::vector<std::u16string> open_;
    size_t depth_ = 0;
    Tag tag_ = Tag::kClosed;
    const char16_t* defaultNamespace_ = nullptr;
    size_t replaced_ = 0;
};
