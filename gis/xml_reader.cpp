/*
 * Reads the "gis" element of a database file into a GISDbInstance with SAX handlers. The factory
 * gives the parser a root handler on the target; the root handler ignores everything until a "gis"
 * element, checks its version, and passes the rest to a GISReadHandler10. That handler is a state
 * machine. Each start element whose state and name match a row of kStartRules runs that row's
 * member, and each end element matching a row of kEndRules sets the next state. Node labels, line
 * strings and chains are owned by the instance's container and kept by id, so later chains and
 * manifolds can add them by reference.
 */
#include "gis/xml_reader.h"

#include "base/output_stream.h"
#include "base/xml_attributes.h"
#include "base/xml_read_error.h"
#include "base/xml_string.h"
#include "gis/chain.h"
#include "gis/db_instance.h"
#include "gis/layer_codes.h"
#include "gis/line_string.h"
#include "gis/manifold.h"
#include "gis/node_label.h"
#include "gis/text.h"

#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLDouble.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

XERCES_CPP_NAMESPACE_USE

namespace {

// A file without an attribute that the format requires is not a GIS file that
// can be read: reported, and the read ends.
const XMLCh* requiredValue(AttributeList& attributes, const char16_t* name) {
    const XMLCh* value = attributes.getValue(name);
    if (!value) {
        throw VwXmlReadError(std::string("Missing attribute \"") + VwLocalString(name).getText() +
                             "\" in the GIS data.");
    }
    return value;
}

// The double that a text of the XML Schema syntax names, rounded correctly:
// the library's own value loses subnormals, which the writer puts out exactly.
// A value beyond the range of a double keeps the library's reading.
double exactValue(const XMLCh* text, double libraryValue) {
    // Keeps the ASCII characters except blanks and '+', because std::from_chars takes no leading
    // '+': " +1.5E3 " becomes "1.5E3", which gives 1500.
    std::string digits;
    for (const XMLCh* c = text; *c; ++c) {
        // A character beyond ASCII cannot be narrowed to char, so the library's value stands.
        if (*c > 0x7F) return libraryValue;
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n' && *c != '+') {
            digits += static_cast<char>(*c);
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // An out-of-range value sets an error, and text left partly unread gives a short end; both
    // fall back to the library's value.
    const bool whole = error == std::errc() && end == digits.data() + digits.size();
    return whole ? value : libraryValue;
}

// An XML Schema double; the library checks the syntax and throws for a text
// that is not one.
double readCoordinate(AttributeList& attributes, const char16_t* name) {
    const XMLCh* text = requiredValue(attributes, name);
    const XMLDouble number(text);
    // The infinities and NaN are answered directly; only other values go through exactValue.
    switch (number.getType()) {
        case XMLAbstractDoubleFloat::NegINF:
            return -std::numeric_limits<double>::infinity();
        case XMLAbstractDoubleFloat::PosINF:
            return std::numeric_limits<double>::infinity();
        case XMLAbstractDoubleFloat::NaN:
            return std::numeric_limits<double>::quiet_NaN();
        default:
            return exactValue(text, number.getValue());
    }
}

GISPoint readPosition(AttributeList& attributes) {
    // List-initialisation reads "la" before "lo", so when both are missing "la" is the one
    // reported. "la" becomes x and "lo" becomes y.
    return {readCoordinate(attributes, u"la"), readCoordinate(attributes, u"lo")};
}

std::wstring readWideText(AttributeList& attributes, const char16_t* name) {
    return VwXmlChToWide(requiredValue(attributes, name));
}

int readLayer(AttributeList& attributes) {
    // "fc" is not required here; a code the table lacks reads as layer 0.
    return GISLayerFromCode(VwLocalString(attributes.getValue(u"fc")).getText());
}

int readId(AttributeList& attributes, bool& found) {
    return VwXmlGetIntAttribute(attributes, "id", found);
}

int readId(AttributeList& attributes) {
    // For callers that do not need to tell a missing id from a present one.
    bool found = false;
    return readId(attributes, found);
}

void logProblem(const char* kind, const SAXParseException& problem) {
    // Logs the kind of problem, the parser's line number and its message; nothing is thrown here.
    VwFileLine(vwout(), __FILE__, __LINE__)
        << "GISReadHandler10::" << kind << ": " << static_cast<long>(problem.getLineNumber())
        << " - " << VwLocalString(problem.getMessage()).getText() << vwendl;
}

// Only version 1.0 of the "gis" element is known: another one ends the read.
void checkVersion(AttributeList& attributes) {
    const std::string version = VwLocalString(attributes.getValue(u"version")).getText();
    // An empty version passes.
    if (!version.empty() && version != "1.0") {
        throw VwXmlReadError("Invalid database version: " + version);
    }
}

// Adds the object read under that id to the container as a reference, once.
template <typename Object>
void addReference(const std::map<int, Object*>& objects, std::set<int>& referenced, int id,
                  GISContainer& container) {
    const auto found = objects.find(id);
    // An unknown id is skipped, and so is an id already referenced. The set lasts for the whole
    // read, so each object is added by reference to at most one container.
    if (found == objects.end() || !referenced.insert(id).second) return;
    // False because the container only refers to the object; the instance's container owns it.
    container.addObject(found->second, false);
}

}  // namespace

GISNodeLabel* GISReadNodeLabel(AttributeList& attributes) {
    bool hasId = false;
    const int id = readId(attributes, hasId);
    auto* label = new GISNodeLabel(readPosition(attributes), readLayer(attributes));
    // Without an id attribute, the label keeps the default id 0.
    if (hasId) label->setId(id);
    return label;
}

VwSaxHandler* GISReadHandlerFactory::createHandler(void* target, SAXParser* parser,
                                                   void* /*context*/) {
    // The target must be the GISDbInstance the parse was started with, which read passes as this.
    return new GISRootReadHandler(*static_cast<GISDbInstance*>(target), parser);
}

void GISReadHandlerFactory::destroyHandler(VwSaxHandler* handler) { delete handler; }

GISRootReadHandler::GISRootReadHandler(GISDbInstance& target, SAXParser* parser)
    : VwSaxHandler(parser), target_(target) {}

void GISRootReadHandler::startElement(const XMLCh* name, AttributeList& attributes) {
    // Elements other than "gis" are ignored here.
    if (!VwXmlNameIs(name, u"gis")) return;
    checkVersion(attributes);
    // From here on, the sub-handler receives the events.
    setSubHandler(std::make_unique<GISReadHandler10>(target_, getParser()));
}

void GISPartReadHandler::startElement(const XMLCh* name, AttributeList& attributes) {
    // Unlike the root handler, checks the version on every "gis" element and then reads it the
    // same way.
    if (VwXmlNameIs(name, u"gis")) checkVersion(attributes);
    GISReadHandler10::startElement(name, attributes);
}

// An element that matches no row leaves the state unchanged, so its children are looked up in the
// surrounding state. "nl" means a node label in IN_GIS and IN_MANIFOLD but a point in
// IN_LINE_STRING.
const GISReadHandler10::StartRule GISReadHandler10::kStartRules[] = {
    {OUTSIDE, u"database", &GISReadHandler10::enterDatabase},
    {IN_DATABASE, u"gis", &GISReadHandler10::readGis},
    {IN_GIS, u"nl", &GISReadHandler10::readNodeLabel},
    {IN_GIS, u"ls", &GISReadHandler10::readLineString},
    {IN_GIS, u"ru", &GISReadHandler10::readChain},
    {IN_GIS, u"gt", &GISReadHandler10::readManifold},
    {IN_GIS, u"txt", &GISReadHandler10::readTextObject},
    {IN_NODE_LABEL, u"name", &GISReadHandler10::readName},
    {IN_LINE_STRING, u"ne", &GISReadHandler10::readPoint},
    {IN_LINE_STRING, u"nl", &GISReadHandler10::readPoint},
    {IN_CHAIN, u"ls", &GISReadHandler10::referenceLineString},
    {IN_MANIFOLD, u"nl", &GISReadHandler10::readManifoldNodeLabel},
    {IN_MANIFOLD, u"ru", &GISReadHandler10::referenceChain},
    {IN_MANIFOLD, u"ls", &GISReadHandler10::referenceLineString},
    {IN_MANIFOLD, u"txt", &GISReadHandler10::readTextObject},
};

// Only elements that entered a state leave one. IN_NODE_LABEL returns, through SAVED, to the state
// saved on entry: IN_GIS or IN_MANIFOLD.
const GISReadHandler10::EndRule GISReadHandler10::kEndRules[] = {
    {IN_DATABASE, u"database", OUTSIDE}, {IN_GIS, u"gis", IN_DATABASE},
    {IN_NODE_LABEL, u"nl", SAVED},       {IN_LINE_STRING, u"ls", IN_GIS},
    {IN_CHAIN, u"ru", IN_GIS},           {IN_MANIFOLD, u"gt", IN_GIS},
};

GISReadHandler10::GISReadHandler10(GISDbInstance& target, SAXParser* parser)
    : VwSaxHandler(parser), target_(target) {}

void GISReadHandler10::startElement(const XMLCh* name, AttributeList& attributes) {
    for (const StartRule& rule : kStartRules) {
        // The rows are scanned in order and the first match wins.
        if (rule.state == state_ && VwXmlNameIs(name, rule.element)) {
            (this->*rule.read)(attributes);
            return;
        }
    }
}

void GISReadHandler10::endElement(const XMLCh* name) {
    for (const EndRule& rule : kEndRules) {
        if (rule.state == state_ && VwXmlNameIs(name, rule.element)) {
            // Example: the end of a manifold's own "nl" returns from IN_NODE_LABEL to the saved
            // IN_MANIFOLD.
            state_ = rule.next == SAVED ? savedState_ : rule.next;
            return;
        }
    }
}

void GISReadHandler10::warning(const SAXParseException& problem) { logProblem("warning", problem); }

void GISReadHandler10::error(const SAXParseException& problem) { logProblem("error", problem); }

void GISReadHandler10::fatalError(const SAXParseException& problem) {
    logProblem("fatalError", problem);
}

void GISReadHandler10::enterDatabase(Attributes& /*attributes*/) { state_ = IN_DATABASE; }

void GISReadHandler10::readGis(Attributes& attributes) {
    // The gis element's id becomes the instance's id.
    target_.setId(readId(attributes));
    state_ = IN_GIS;
}

void GISReadHandler10::readNodeLabel(Attributes& attributes) {
    GISNodeLabel* label = GISReadNodeLabel(attributes);
    target_.addObject(label);
    // A later label with the same id replaces this one in the map; both stay in the container.
    nodeLabels_[label->getId()] = label;
    // Its "name" child then sets the label.
    startNodeLabel(label);
}

void GISReadHandler10::readLineString(Attributes& attributes) {
    lineString_ = new GISLineString;
    target_.addObject(lineString_);
    lineString_->setId(readId(attributes));
    lineStrings_[lineString_->getId()] = lineString_;
    // From here, "ne" and "nl" children add points to this line string.
    state_ = IN_LINE_STRING;
}

void GISReadHandler10::readChain(Attributes& attributes) {
    chain_ = new GISChain;
    target_.addObject(chain_);
    chain_->setId(readId(attributes));
    chains_[chain_->getId()] = chain_;
    bool hasLevel = false;
    const int level = VwXmlGetIntAttribute(attributes, "level", hasLevel);
    // Without a level attribute, the chain keeps its own layer.
    if (hasLevel) chain_->setLayer(level);
    state_ = IN_CHAIN;
}

void GISReadHandler10::readManifold(Attributes& attributes) {
    const int id = readId(attributes);
    // A repeated "gt" with the same id reopens that manifold: its label and layer are overwritten
    // and its objects are added to.
    manifold_ = &target_.getOrCreateManifold(id);
    manifold_->setId(id);
    // The label is required, so a manifold without one ends the read.
    manifold_->setLabel(readWideText(attributes, u"label"));
    manifold_->setLayer(readLayer(attributes));
    state_ = IN_MANIFOLD;
}

void GISReadHandler10::readName(Attributes& attributes) {
    // Only reached in IN_NODE_LABEL, where nodeLabel_ is the label being read.
    nodeLabel_->setLabel(readWideText(attributes, u"val"));
}

void GISReadHandler10::readPoint(Attributes& attributes) {
    const VwLocalString label(attributes.getValue(u"lb"));
    const GISPoint position = readPosition(attributes);
    // The "lb" text is passed along, but the point keeps only its coordinates.
    lineString_->addPoint(GISPoint(position.getX(), position.getY(), label.getText()));
}

void GISReadHandler10::readTextObject(Attributes& attributes) {
    bool hasId = false;
    const int id = readId(attributes, hasId);
    auto* text = new GISText(readPosition(attributes), readWideText(attributes, u"txt"));
    if (hasId) text->setId(id);
    // The text is owned by the current container: the instance's in IN_GIS, the manifold's in
    // IN_MANIFOLD.
    currentContainer().addObject(text, true);
}

void GISReadHandler10::readManifoldNodeLabel(Attributes& attributes) {
    bool hasId = false;
    const int id = readId(attributes, hasId);
    // Without an id, the node label is new, owned by the manifold and not listed by id; its own
    // "name" child follows.
    if (!hasId) {
        GISNodeLabel* label = GISReadNodeLabel(attributes);
        manifold_->addObject(label, true);
        startNodeLabel(label);
        return;
    }
    const auto found = nodeLabels_.find(id);
    // With an id, it refers to a top-level label read earlier, and an unknown id adds nothing. The
    // state does not change, so the closing "nl" matches no end rule.
    if (found != nodeLabels_.end()) manifold_->addObject(found->second, false);
}

void GISReadHandler10::referenceLineString(Attributes& attributes) {
    // Adds to the chain inside a "ru" and to the manifold inside a "gt".
    addReference(lineStrings_, referencedLineStrings_, readId(attributes), currentContainer());
}

void GISReadHandler10::referenceChain(Attributes& attributes) {
    addReference(chains_, referencedChains_, readId(attributes), currentContainer());
}

void GISReadHandler10::startNodeLabel(GISNodeLabel* label) {
    nodeLabel_ = label;
    // The state is saved before it is replaced, for the end rule marked SAVED.
    savedState_ = state_;
    state_ = IN_NODE_LABEL;
}

GISContainer& GISReadHandler10::currentContainer() {
    if (state_ == IN_CHAIN) return *chain_;
    if (state_ == IN_MANIFOLD) return *manifold_;
    // Any other state answers the instance's own container.
    return target_.getContainer();
}
