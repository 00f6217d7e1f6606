#pragma once

#include "base/sax_handler.h"

#include <memory>
#include <string>
#include <vector>

// Hands the events of one parse to several readers of the same document, so
// that a file holding several parts is read once. The main reader gets every
// event and decides the read: what it throws ends the parse, and the parser's
// problems go to it alone. Each reader alongside it reads one part: the root
// element and, under it, the elements of one name with their content; the
// other subtrees, which it would only skip, never reach it. A reader alongside
// that throws is reported as a failed read of its own and dropped, while the
// others read on: each part fails as it would in a parse of its own, and the
// owner of the tee learns which parts failed.
class VwSaxTee : public VwSaxHandler {
  public:
    VwSaxTee(XERCES_CPP_NAMESPACE::SAXParser* parser, std::unique_ptr<VwSaxHandler> main);

    // `part` names the children of the root element that the reader reads.
    void addAlongside(std::unique_ptr<VwSaxHandler> reader, std::u16string part);
    // The parts whose readers failed, in the order they were added.
    std::vector<std::u16string> failedParts() const;

    void setDocumentLocator(const XERCES_CPP_NAMESPACE::Locator* const locator) override;
    void startDocument() override;
    void endDocument() override;
    void resetDocument() override;
    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    void characters(const XMLCh* const text, const XMLSize_t length) override;
    void ignorableWhitespace(const XMLCh* const text, const XMLSize_t length) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;

    void warning(const XERCES_CPP_NAMESPACE::SAXParseException& problem) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& problem) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& problem) override;
    void resetErrors() override;

  private:
    struct Alongside {
        // Empty once the reader has failed.
        std::unique_ptr<VwSaxHandler> reader;
        std::u16string part;
        bool inPart = false;
    };

    // Gives the event to the main reader, and to the readers alongside that
    // `concerned` accepts.
    template <typename Event, typename Concerned>
    void dispatch(const Event& event, const Concerned& concerned);
    // For the events of the whole document.
    template <typename Event>
    void dispatchToAll(const Event& event);
    // For the events inside the element open now.
    template <typename Event>
    void dispatchInside(const Event& event);

    std::unique_ptr<VwSaxHandler> main_;
    std::vector<Alongside> alongside_;
    // The elements open now, the root counting as one.
    int depth_ = 0;
    // Inside a child of the root that no reader alongside reads: most of a
    // document, whose events then go straight to the main reader.
    bool mainAlone_ = false;
};
