/*
 * Routes each parser event through dispatch: the main reader always gets it first, and the readers
 * alongside get it when the depth and their part allow. The depth counter and each reader's inPart
 * flag, set as a child of the root starts, decide which readers an element or text event concerns,
 * while mainAlone_ cuts the loop short as long as no reader alongside is inside its part.
 */
#include "base/sax_tee.h"

#include "base/xml_parse.h"
#include "base/xml_string.h"

#include <string_view>

XERCES_CPP_NAMESPACE_USE

VwSaxTee::VwSaxTee(SAXParser* parser, std::unique_ptr<VwSaxHandler> main)
    : VwSaxHandler(parser), main_(std::move(main)) {}

void VwSaxTee::addAlongside(std::unique_ptr<VwSaxHandler> reader, std::u16string part) {
    alongside_.push_back({std::move(reader), std::move(part)});
}

std::vector<std::u16string> VwSaxTee::failedParts() const {
    std::vector<std::u16string> failed;
    for (const Alongside& other : alongside_) {
        if (!other.reader) failed.push_back(other.part);
    }
    return failed;
}

template <typename Event, typename Concerned>
void VwSaxTee::dispatch(const Event& event, const Concerned& concerned) {
    // Outside the try, so what the main reader throws leaves the tee and ends the parse.
    event(*main_);
    if (mainAlone_) return;
    for (Alongside& other : alongside_) {
        if (!other.reader || !concerned(other)) continue;
        try {
            event(*other.reader);
        } catch (...) {
            VwReportXmlReadFailure(getLocation());
            // The emptied reader is passed over by every later event and listed by failedParts.
            other.reader.reset();
        }
    }
}

template <typename Event>
void VwSaxTee::dispatchToAll(const Event& event) {
    dispatch(event, [](const Alongside&) { return true; });
}

template <typename Event>
void VwSaxTee::dispatchInside(const Event& event) {
    // Text between the children of the root is part of none of them.
    const bool inRootChild = depth_ >= 2;
    dispatch(event, [inRootChild](const Alongside& other) { return inRootChild && other.inPart; });
}

void VwSaxTee::setDocumentLocator(const Locator* const locator) {
    VwSaxHandler::setDocumentLocator(locator);
    dispatchToAll([locator](VwSaxHandler& reader) { reader.setDocumentLocator(locator); });
}

void VwSaxTee::startDocument() {
    depth_ = 0;
    mainAlone_ = false;
    dispatchToAll([](VwSaxHandler& reader) { reader.startDocument(); });
}

void VwSaxTee::endDocument() {
    dispatchToAll([](VwSaxHandler& reader) { reader.endDocument(); });
}

void VwSaxTee::resetDocument() {
    dispatchToAll([](VwSaxHandler& reader) { reader.resetDocument(); });
}

void VwSaxTee::startElement(const XMLCh* const name, AttributeList& attributes) {
    // An element starting at depth 1 is a child of the root: each reader alongside notes whether
    // it belongs to its part, and the main reader is alone when none does.
    if (depth_ == 1) {
        mainAlone_ = true;
        for (Alongside& other : alongside_) {
            other.inPart = VwXmlNameIs(name, other.part);
            if (other.inPart) mainAlone_ = false;
        }
    }
    // The root's start reaches every reader alongside, whatever its part.
    const bool isRoot = depth_ == 0;
    ++depth_;
    dispatch([name, &attributes](VwSaxHandler& reader) { reader.startElement(name, attributes); },
             [isRoot](const Alongside& other) { return isRoot || other.inPart; });
}

void VwSaxTee::endElement(const XMLCh* const name) {
    // Decremented first so the depth matches the one its start saw: ending a child of the root
    // brings it back to 1, the root's end to 0.
    --depth_;
    const bool isRoot = depth_ == 0;
    dispatch([name](VwSaxHandler& reader) { reader.endElement(name); },
             [isRoot](const Alongside& other) { return isRoot || other.inPart; });
    // The child of the root that ends was the last event of its part.
    if (depth_ == 1) mainAlone_ = false;
}

void VwSaxTee::characters(const XMLCh* const text, const XMLSize_t length) {
    dispatchInside([text, length](VwSaxHandler& reader) { reader.characters(text, length); });
}

void VwSaxTee::ignorableWhitespace(const XMLCh* const text, const XMLSize_t length) {
    dispatchInside(
        [text, length](VwSaxHandler& reader) { reader.ignorableWhitespace(text, length); });
}

void VwSaxTee::processingInstruction(const XMLCh* const target, const XMLCh* const data) {
    dispatchInside(
        [target, data](VwSaxHandler& reader) { reader.processingInstruction(target, data); });
}

void VwSaxTee::warning(const SAXParseException& problem) { main_->warning(problem); }

void VwSaxTee::error(const SAXParseException& problem) { main_->error(problem); }

void VwSaxTee::fatalError(const SAXParseException& problem) { main_->fatalError(problem); }

void VwSaxTee::resetErrors() { main_->resetErrors(); }
