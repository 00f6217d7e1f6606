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
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>

XERCES_CPP_NAMESPACE_USE

namespace {

// The system's own files declare no entities, and the predefined ones ("&amp;")
// are not counted: a document that expands more is an attack on memory, not data.
constexpr XMLSize_t kEntityExpansionLimit = 10000;
// The characters that entity references may produce in one document, in
// content and attribute values together.
constexpr XMLSize_t kEntityExpansionBudget = 4 * 1024 * 1024;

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
    void warning(const SAXParseException& failure) override {
        if (handler_) handler_->warning(failure);
    }
    void error(const SAXParseException& failure) override {
        if (handler_) handler_->error(failure);
    }
    void fatalError(const SAXParseException& failure) override {
        if (handler_) handler_->fatalError(failure);
        throw failure;
    }
    void resetErrors() override {
        if (handler_) handler_->resetErrors();
    }

  private:
    VwSaxHandler* handler_ = nullptr;
};

// Declarations of notations and unparsed entities are of no use to the readers.
class IgnoredDeclarations : public DTDHandler {
  public:
    void notationDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {}
    void unparsedEntityDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                            const XMLCh* const) override {}
    void resetDocType() override {}
};

// Notes the longest replacement text that the document declares for an entity.
class EntityMeasuringParser : public SAXParser {
  public:
    void entityDecl(const DTDEntityDecl& declaration, const bool isParameter,
                    const bool isIgnored) override {
        longest_ = std::max(longest_, declaration.getValueLen());
        SAXParser::entityDecl(declaration, isParameter, isIgnored);
    }
    XMLSize_t longestEntity() const { return longest_; }

  private:
    XMLSize_t longest_ = 0;
};

// A parser that reads a local file and nothing else.
class HardenedParser {
  public:
    HardenedParser() {
        security_.setEntityExpansionLimit(kEntityExpansionLimit);
        parser_.setSecurityManager(&security_);
        // Without a declaration handler the parser tells nothing of entities.
        parser_.setDTDHandler(&declarations_);
        parser_.setValidationScheme(SAXParser::Val_Never);
        parser_.setLoadExternalDTD(false);
        parser_.setDisableDefaultEntityResolution(true);
        parser_.setEntityResolver(&resolver_);
        parser_.setErrorHandler(&errors_);
    }

    SAXParser& parser() { return parser_; }
    XMLSize_t longestEntity() const { return parser_.longestEntity(); }

    // Each expansion yields at most the longest replacement text, its nested
    // references being expansions of their own: limiting their number to the
    // budget over that text bounds the characters expanded, in content and
    // attribute values alike. The parser reads the limit when a scan starts.
    void boundExpansion(XMLSize_t longestEntity) {
        const XMLSize_t perExpansion = std::max<XMLSize_t>(longestEntity, 1);
        security_.setEntityExpansionLimit(
            std::min(kEntityExpansionLimit, kEntityExpansionBudget / perExpansion));
    }

    void setHandler(VwSaxHandler* handler) {
        parser_.setDocumentHandler(handler);
        errors_.setHandler(handler);
    }

  private:
    SecurityManager security_;
    EmptyEntityResolver resolver_;
    FatalErrorGuard errors_;
    IgnoredDeclarations declarations_;
    EntityMeasuringParser parser_;
};

// The longest entity text that the prolog of the document declares, read by a
// parser of its own without handler. A prolog that cannot be read measures
// what it declared so far: the read that follows reports its errors.
XMLSize_t longestEntityText(const InputSource& source) {
    HardenedParser measuring;
    XMLPScanToken token;
    try {
        measuring.parser().parseFirst(source, token);
    } catch (...) {
    }
    return measuring.longestEntity();
}

void reportError(const std::string& message) { VwGetMessageSink()->error(message, 0); }

bool startScan(SAXParser& parser, const InputSource& source, XMLPScanToken& token) {
    if (parser.parseFirst(source, token)) return true;
    reportError("scanFirst() failed.");
    return false;
}

// Pass 1 lets the root handler choose the handler for the document; pass 2
// reads the whole document with it.
bool parseTwice(HardenedParser& reader, VwSaxHandler& root, const InputSource& source,
                bool stopEarly) {
    SAXParser& parser = reader.parser();
    reader.boundExpansion(longestEntityText(source));
    XMLPScanToken token;
    if (!startScan(parser, source, token)) return false;
    if (stopEarly) {
        while (!root.isDone() && parser.parseNext(token)) {
        }
    }
    // Closes what the first pass left open, so that the second starts afresh.
    parser.parseReset(token);
    reader.setHandler(root.getActiveHandler());
    parser.parse(source);
    return true;
}

// The source is made by `makeSource` once the library is initialised.
template <typename MakeSource>
bool parseSource(const MakeSource& makeSource, void* target, VwSaxHandlerFactory& factory,
                 void* context, bool stopEarly) {
    // A parser cannot exist without the library; the failure is already reported.
    if (!VwXmlInitialize()) return false;
    HardenedParser reader;
    const auto destroy = [&factory](VwSaxHandler* handler) { factory.destroyHandler(handler); };
    std::unique_ptr<VwSaxHandler, decltype(destroy)> root(
        factory.createHandler(target, &reader.parser(), context), destroy);
    reader.setHandler(root.get());
    try {
        const std::unique_ptr<InputSource> source = makeSource();
        return parseTwice(reader, *root, *source, stopEarly);
    } catch (...) {
        VwReportXmlReadFailure();
    }
    return false;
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
    const auto makeSource = [&path] {
        const VwXmlChString filePath(path.c_str());
        return std::unique_ptr<InputSource>(new LocalFileInputSource(filePath.get()));
    };
    return parseSource(makeSource, target, factory, context, stopEarly);
}

bool VwXmlParseMemory(std::string_view content, const std::string& name, void* target,
                      VwSaxHandlerFactory& factory, void* context, bool stopEarly) {
    const auto makeSource = [content, &name] {
        const VwXmlChString systemId(name.c_str());
        // The source copies nothing: the content outlives the parse.
        return std::unique_ptr<InputSource>(new MemBufInputSource(
            reinterpret_cast<const XMLByte*>(content.data()), content.size(), systemId.get()));
    };
    return parseSource(makeSource, target, factory, context, stopEarly);
}

void VwReportXmlReadFailure() {
    try {
        throw;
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
}
