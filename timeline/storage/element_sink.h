#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <string_view>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

// Where the element writers put what they write: a DOM tree, for the files
// that go through the XML library's serializer, or the text of a native file
// directly, so that a large database is written without building its tree.
// Attributes go to the element opened last, before any of its children.
class ZuvElementSink {
  public:
    virtual ~ZuvElementSink() = default;

    // Opens an element as the next child of the current one.
    virtual void start(const char16_t* name) = 0;
    // Attribute values as the XML library's text, as UTF-8 and as wide text.
    virtual void attribute(const char16_t* name, std::u16string_view value) = 0;
    virtual void localAttribute(const char16_t* name, std::string_view value) = 0;
    virtual void wideAttribute(const char16_t* name, std::wstring_view value) = 0;
    void intAttribute(const char16_t* name, int value);
    // Text content of the current element, which then has no child elements.
    virtual void text(std::wstring_view value) = 0;
    // Closes the current element.
    virtual void end() = 0;
};

// Builds DOM elements below an existing element, which takes the first
// attributes.
class ZuvDomElementSink : public ZuvElementSink {
  public:
    ZuvDomElementSink(XERCES_CPP_NAMESPACE::DOMElement* element,
                      XERCES_CPP_NAMESPACE::DOMDocument* document)
        : current_(element), document_(document) {}

    void start(const char16_t* name) override;
    void attribute(const char16_t* name, std::u16string_view value) override;
    void localAttribute(const char16_t* name, std::string_view value) override;
    void wideAttribute(const char16_t* name, std::wstring_view value) override;
    void text(std::wstring_view value) override;
    void end() override;

  private:
    XERCES_CPP_NAMESPACE::DOMElement* current_;
    XERCES_CPP_NAMESPACE::DOMDocument* document_;
};

// An element in the namespace of the document's root element, so that a
// namespaced document gets no `xmlns=""` on its children.
XERCES_CPP_NAMESPACE::DOMElement* ZuvCreateElement(XERCES_CPP_NAMESPACE::DOMDocument* document,
                                                   const char16_t* name);
