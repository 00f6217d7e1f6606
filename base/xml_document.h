#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

// A DOM document with its root element, built for writing one XML file and
// released with the holder.
class VwXmlDocument {
  public:
    // Starts the XML environment when needed. Without a DOM implementation the
    // holder has no document: that is reported and every save fails.
    explicit VwXmlDocument(const char* rootName);
    // The root element in the namespace (none when null).
    VwXmlDocument(const XMLCh* namespaceUri, const char* rootName);
    ~VwXmlDocument();
    VwXmlDocument(const VwXmlDocument&) = delete;
    VwXmlDocument& operator=(const VwXmlDocument&) = delete;

    XERCES_CPP_NAMESPACE::DOMDocument* getDocument() const { return document_; }
    XERCES_CPP_NAMESPACE::DOMElement* getRoot() const;

    // The document pretty-printed as UTF-8; empty when it cannot be serialised
    // (the failure then goes to the user-message sink). The content of the
    // data never makes it fail: a character that XML cannot carry is written
    // as U+FFFD, with a warning that names the elements that held one.
    std::string serialize() const;
    // Writes the file safely (see VwWriteFileSafely); false after a reported failure.
    bool save(const std::string& path) const;

  private:
    XERCES_CPP_NAMESPACE::DOMDocument* document_ = nullptr;
};

// The warning that characters an XML document cannot carry were written as
// U+FFFD in the places named (the first few of them) of the document.
std::string VwReplacedCharactersWarning(const std::string& document,
                                        const std::vector<std::string>& places);
