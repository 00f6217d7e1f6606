#pragma once

#include "base/sax_handler.h"

#include <map>
#include <set>

XERCES_CPP_NAMESPACE_BEGIN
class AttributeList;
class SAXParser;
XERCES_CPP_NAMESPACE_END

class GISChain;
class GISContainer;
class GISDbInstance;
class GISLineString;
class GISManifold;
class GISNodeLabel;

// Makes the root handler that reads the "gis" element of a database file into
// the GISDbInstance given as the target.
class GISReadHandlerFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, XERCES_CPP_NAMESPACE::SAXParser* parser,
                                void* context) override;
    void destroyHandler(VwSaxHandler* handler) override;
};

// Picks the reader for the version of the "gis" element.
class GISRootReadHandler : public VwSaxHandler {
  public:
    GISRootReadHandler(GISDbInstance& target, XERCES_CPP_NAMESPACE::SAXParser* parser);

    // Ends the read (VwXmlReadError) for a version other than "1.0".
    void startElement(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes) override;

  private:
    GISDbInstance& target_;
};

// Reads version 1.0 of the "gis" element inside a "database" document; the
// problems that the parser reports are logged on vwout. Objects refer to each
// other by id, among the objects read before them: a reference to an unknown id,
// or a second reference to one line string or chain, is dropped.
class GISReadHandler10 : public VwSaxHandler {
  public:
    GISReadHandler10(GISDbInstance& target, XERCES_CPP_NAMESPACE::SAXParser* parser);

    void startElement(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* name) override;
    void warning(const XERCES_CPP_NAMESPACE::SAXParseException& problem) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& problem) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& problem) override;

  private:
    // SAVED names no state of its own: the state from which a node label was entered.
    enum State {
        OUTSIDE,
        IN_DATABASE,
        IN_GIS,
        IN_NODE_LABEL,
        IN_LINE_STRING,
        IN_CHAIN,
        IN_MANIFOLD,
        SAVED
    };
    using Attributes = XERCES_CPP_NAMESPACE::AttributeList;

    void enterDatabase(Attributes& attributes);
    void readGis(Attributes& attributes);
    void readNodeLabel(Attributes& attributes);
    void readLineString(Attributes& attributes);
    void readChain(Attributes& attributes);
    void readManifold(Attributes& attributes);
    void readName(Attributes& attributes);
    void readPoint(Attributes& attributes);
    void readTextObject(Attributes& attributes);
    void readManifoldNodeLabel(Attributes& attributes);
    void referenceLineString(Attributes& attributes);
    void referenceChain(Attributes& attributes);
    void startNodeLabel(GISNodeLabel* label);
    // The container that the objects of the current element go into.
    GISContainer& currentContainer();

    struct StartRule {
        State state;
        const char16_t* element;
        void (GISReadHandler10::*read)(Attributes&);
    };
    struct EndRule {
        State state;
        const char16_t* element;
        State next;
    };
    static const StartRule kStartRules[];
    static const EndRule kEndRules[];

    GISDbInstance& target_;
    GISChain* chain_ = nullptr;
    GISLineString* lineString_ = nullptr;
    GISNodeLabel* nodeLabel_ = nullptr;
    GISManifold* manifold_ = nullptr;
    std::map<int, GISLineString*> lineStrings_;
    std::map<int, GISChain*> chains_;
    std::map<int, GISNodeLabel*> nodeLabels_;
    std::set<int> referencedLineStrings_;
    std::set<int> referencedChains_;
    State state_ = OUTSIDE;
    State savedState_ = OUTSIDE;
};

// Reads the "gis" element of a database document while other readers read the
// rest of it in the same parse: the version is checked where the element
// starts, as GISRootReadHandler checks it before its reader's own pass.
class GISPartReadHandler : public GISReadHandler10 {
  public:
    using GISReadHandler10::GISReadHandler10;

    void startElement(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
};

// A node label at ("la", "lo") on the layer of "fc", with the id of "id" when
// there is one; the caller owns it. Throws VwXmlReadError when a coordinate is
// missing.
GISNodeLabel* GISReadNodeLabel(XERCES_CPP_NAMESPACE::AttributeList& attributes);
