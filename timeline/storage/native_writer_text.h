#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

// Pretty-printed UTF-8 text of DOM elements, appended piece by piece, so that
// a large document can be written one subtree at a time and each subtree
// released once its text is out. Elements go on lines of their own, indented
// by two blanks a level; an element holding only text keeps it on its line.
// A character that XML cannot carry makes the output fail.
class ZuvXmlTextOutput {
  public:
    explicit ZuvXmlTextOutput(std::string& text) : text_(text) {}

    // The XML declaration and the root's start tag with its namespaces.
    void openRoot(const XERCES_CPP_NAMESPACE::DOMElement* root);
    void closeRoot(const XERCES_CPP_NAMESPACE::DOMElement* root);
    // The start tag of an element whose children are written one by one at
    // the next level; an element that gets none ends as an empty element.
    void open(const XERCES_CPP_NAMESPACE::DOMElement* element, int level);
    void close(const XERCES_CPP_NAMESPACE::DOMElement* element, int level);
    // The element with its whole subtree.
    void write(const XERCES_CPP_NAMESPACE::DOMElement* element, int level);

    // True once a text held a character that XML cannot carry.
    bool failed() const { return failed_; }

  private:
    void startTag(const XERCES_CPP_NAMESPACE::DOMElement* element, int level);
    void endTag(const XERCES_CPP_NAMESPACE::DOMElement* element, int level);
    void finishPendingTag();
    void writeContent(const XERCES_CPP_NAMESPACE::DOMElement* element, int level);
    void indent(int level);
    void name(const char16_t* text);
    void escaped(const char16_t* text, bool inAttribute);

    std::string& text_;
    const char16_t* defaultNamespace_ = nullptr;
    bool pendingTag_ = false;
    bool failed_ = false;
};
