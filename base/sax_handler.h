#pragma once

#include <xercesc/sax/HandlerBase.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class SAXParser;
XERCES_CPP_NAMESPACE_END

// The base of the root handlers and element readers: location texts for
// messages, the report of an unexpected element, the skipping of an unwanted
// subtree, and the hand-over to a sub-handler chosen while reading (a versioned
// reader picks the one for the version found on the root element).
class VwSaxHandler : public XERCES_CPP_NAMESPACE::HandlerBase {
  public:
    explicit VwSaxHandler(XERCES_CPP_NAMESPACE::SAXParser* parser);
    ~VwSaxHandler() override;
    VwSaxHandler(const VwSaxHandler&) = delete;
    VwSaxHandler& operator=(const VwSaxHandler&) = delete;

    bool isDone() const { return done_; }
    // The chosen sub-handler, or this handler when none was chosen.
    VwSaxHandler* getActiveHandler();

    void setDocumentLocator(const XERCES_CPP_NAMESPACE::Locator* const locator) override;

    // The parser that gives this handler its events, for the readers it chooses.
    XERCES_CPP_NAMESPACE::SAXParser* getParser() const { return parser_; }

    // Where the parser stands in the document: "file, line L, column C", or an
    // empty text before the parser handed over its locator. Only while the
    // parser hands over an event.
    std::string getLocation() const;
    // Reports the message as an error to the message sink, after the location.
    void reportError(const std::string& message) const;
    // Reports "unexpected tag: <name>".
    void reportUnexpectedTag(const XMLCh* name) const;

    // Ignores the element of that name (already started) up to its own end tag.
    void skipSubtree(const XMLCh* name);
    // True while a subtree is being skipped: the caller then ignores the event.
    bool skipStartElement(const XMLCh* name);
    bool skipEndElement(const XMLCh* name);

  protected:
    // Hands the rest of the document to `handler`, which this handler owns, and
    // marks the choice as made.
    void setSubHandler(std::unique_ptr<VwSaxHandler> handler);
    // Marks the choice as made, for a root handler that keeps the events itself.
    void setDone() { done_ = true; }

  private:
    std::unique_ptr<VwSaxHandler> subHandler_;
    bool done_ = false;
    XERCES_CPP_NAMESPACE::SAXParser* parser_;
    const XERCES_CPP_NAMESPACE::Locator* locator_ = nullptr;
    // Compared as the parser gives it: names are skipped element by element.
    std::u16string skipTagName_;
    int skipDepth_ = 0;
    bool skipping_ = false;
};

// How a reader makes and disposes of its root handler for one file. The target
// is the object that the reader fills and the context a further value of its
// own; the parse driver passes both through untouched.
class VwSaxHandlerFactory {
  public:
    virtual ~VwSaxHandlerFactory() = default;
    virtual VwSaxHandler* createHandler(void* target, XERCES_CPP_NAMESPACE::SAXParser* parser,
                                        void* context) = 0;
    virtual void destroyHandler(VwSaxHandler* handler) = 0;
};
