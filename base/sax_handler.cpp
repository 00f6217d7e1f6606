/*
 * Implements the shared handler base: the locator that the parser hands over feeds the location
 * put before each reported error, a name and a depth counter carry the skipping of a subtree
 * across events, and setting a sub-handler takes ownership of it and marks the choice as made.
 */
#include "base/sax_handler.h"

#include "base/message_sink.h"
#include "base/xml_read_error.h"
#include "base/xml_string.h"

#include <xercesc/sax/Locator.hpp>

XERCES_CPP_NAMESPACE_USE

VwSaxHandler::VwSaxHandler(SAXParser* parser) : parser_(parser) {}

VwSaxHandler::~VwSaxHandler() = default;

VwSaxHandler* VwSaxHandler::getActiveHandler() { return subHandler_ ? subHandler_.get() : this; }

void VwSaxHandler::setDocumentLocator(const Locator* const locator) { locator_ = locator; }

std::string VwSaxHandler::getLocation() const {
    if (!locator_) return {};
    return VwXmlPlace(VwLocalString(locator_->getSystemId()).getText(), locator_->getLineNumber(),
                      locator_->getColumnNumber());
}

void VwSaxHandler::reportError(const std::string& message) const {
    VwGetMessageSink()->error(VwXmlReadReport(getLocation(), message), 0);
}

void VwSaxHandler::reportUnexpectedTag(const XMLCh* name) const {
    reportError(std::string("unexpected tag: ") + VwLocalString(name).getText());
}

void VwSaxHandler::skipSubtree(const XMLCh* name) {
    skipping_ = true;
    skipTagName_ = name;
    skipDepth_ = 1;
}

bool VwSaxHandler::skipStartElement(const XMLCh* name) {
    if (!skipping_) return false;
    // Only starts of the same name raise the depth, since only they can be closed by the same end
    // tag: skipping a over <a><a/></a> counts 1, 2, 1, 0 and stops at the outer end tag.
    if (skipTagName_ == name) ++skipDepth_;
    return true;
}

bool VwSaxHandler::skipEndElement(const XMLCh* name) {
    if (!skipping_) return false;
    if (skipTagName_ == name && --skipDepth_ == 0) skipping_ = false;
    return true;
}

void VwSaxHandler::setSubHandler(std::unique_ptr<VwSaxHandler> handler) {
    subHandler_ = std::move(handler);
    done_ = true;
}
