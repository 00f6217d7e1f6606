#include "base/xml_parse.h"

#include "base/message_sink.h"
#include "base/sax_handler.h"
#include "base/xml_environment.h"
#include "base/xml_string.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <filesystem>
#include <memory>

XERCES_CPP_NAMESPACE_USE

namespace {

// The system's own files declare no entities, and the predefined ones ("&amp;")
// are not counted: a document that expands more is an attack on memory, not data.
constexpr XMLSize_t kEntityExpansionLimit = 10000;

const XMLCh kNoEntity[] = {'e', 'm', 'p', 't', 'y', 0};

// Every external entity and DTD reads as empty: a file never makes the reader
// open another file or reach the network.
class EmptyEntityResolver : public EntityResolver {
  public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
        static const XMLByte nothing = 0;
        return new MemBufInputSource(&nothing, 0, kNoEntity);
    }
};

// Forwards errors to the reader's handler, but a fatal error always ends the
// read as a failure, even when the handler lets it pass.
class FatalErrorGuard : public ErrorHandler {
  public:
    void setHandler(VwSaxHandler* handler) { handler_ = handler; }
    void warning(const SAXParseException& failure) override { handler_->warning(failure); }
    void error(const SAXParseException& failure) override { handler_->error(failure); }
    void fatalError(const SAXParseException& failure) override {
        handler_->fatalError(failure);
        throw failure;
    }
    void resetErrors() override { handler_->resetErrors(); }

  private:
    VwSaxHandler* handler_ = nullptr;
};

// A parser that reads a local file and nothing else.
class HardenedParser {
  public:
    HardenedParser() {
        security_.setEntityExpansionLimit(kEntityExpansionLimit);
        parser_.setSecurityManager(&security_);
        parser_.setValidationScheme(SAXParser::Val_Never);
        parser_.setLoadExternalDTD(false);
        parser_.setDisableDefaultEntityResolution(true);
        parser_.setEntityResolver(&resolver_);
        parser_.setErrorHandler(&errors_);
    }

    SAXParser& parser() { return parser_; }

    void setHandler(VwSaxHandler* handler) {
        parser_.setDocumentHandler(handler);
        errors_.setHandler(handler);
    }

  private:
    SecurityManager security_;
    EmptyEntityResolver resolver_;
    FatalErrorGuard errors_;
    SAXParser parser_;
};

void reportError(const std::string& message) { VwGetMessageSink()->error(message, 0); }

bool startScan(SAXParser& parser, const InputSource& source, XMLPScanToken& token) {
    if (parser.parseFirst(source, token)) return true;
    reportError("scanFirst() failed.");
    return false;
}

// Pass 1 lets the root handler choose the handler for the document; pass 2
// reads the whole document with it.
bool parseTwice(HardenedParser& reader, VwSaxHandler& root, const std::string& path,
                bool stopEarly) {
    SAXParser& parser = reader.parser();
    const VwXmlChString filePath(path.c_str());
    const LocalFileInputSource source(filePath.get());
    XMLPScanToken token;
    if (!startScan(parser, source, token)) return false;
    if (stopEarly) {
        while (!root.isDone() && parser.parseNext(token)) {
        }
    }
    // Closes what the first pass left open, so that the second starts afresh.
    parser.parseReset(token);
    reader.setHandler(root.getActiveHandler());
    if (!startScan(parser, source, token)) return false;
    while (parser.parseNext(token)) {
    }
    return true;
}

}  // namespace

bool VwXmlParseFile(const std::string& path, void* target, VwSaxHandlerFactory& factory,
                    void* context, bool stopEarly) {
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (!std::filesystem::exists(status)) return false;
    // A folder, a FIFO or a device would make the parser fail or wait forever.
    if (!std::filesystem::is_regular_file(status)) {
        reportError("error during parsing : (not a regular file) " + path);
        return false;
    }
    // A parser cannot exist without the library; the failure is already reported.
    if (!VwXmlInitialize()) return false;
    HardenedParser reader;
    const auto destroy = [&factory](VwSaxHandler* handler) { factory.destroyHandler(handler); };
    std::unique_ptr<VwSaxHandler, decltype(destroy)> root(
        factory.createHandler(target, &reader.parser(), context), destroy);
    reader.setHandler(root.get());
    try {
        return parseTwice(reader, *root, path, stopEarly);
    } catch (const XMLException& failure) {
        reportError(std::string("error during parsing : (") +
                    VwLocalString(failure.getType()).getText() + ") " +
                    VwLocalString(failure.getMessage()).getText());
    } catch (const SAXParseException& failure) {
        reportError("SAX Parser error:\nline " + std::to_string(failure.getLineNumber()) + ": " +
                    VwLocalString(failure.getMessage()).getText());
    } catch (...) {
        reportError("Invalid file format.");
    }
    return false;
}
