#include "base/xml_parse.h"

#include "base/message_sink.h"
#include "base/opened_file.h"
#include "base/sax_handler.h"
#include "base/xml_environment.h"
#include "base/xml_read_error.h"
#include "base/xml_string.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

// The entity expansions allowed while the prolog is measured, before the
// document's own bound is known. The predefined entities ("&amp;") are never
// counted.
constexpr XMLSize_t kPrologExpansionLimit = 10000;
// The characters that entity references may produce in one document, in
// content and attribute values together: so many for each byte of the
// document, and never fewer than a small document may use. Beyond that a
// document is an attack on memory, not data.
constexpr XMLSize_t kExpansionPerByte = 16;
constexpr XMLSize_t kMinimumExpansionBudget = 256 * 1024;
// Each expansion costs a reader however short its text: it is charged at
// least this many characters.
constexpr XMLSize_t kExpansionCharge = 16;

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

// Hands the document's events to the reader's handler, noting where the
// parser stood when one of them failed: once the failure has left the parser,
// its locator tells nothing any more.
class PlaceKeeper : public DocumentHandler {
  public:
    void setHandler(DocumentHandler* handler) { handler_ = handler; }
    // A new document: nothing has failed in it yet.
    void setDocument(const std::string& name) {
        name_ = name;
        failedAt_.clear();
        locator_ = nullptr;
    }
    // Where an event of the document failed; its name alone when none did.
    const std::string& failurePlace() const { return failedAt_.empty() ? name_ : failedAt_; }

    void setDocumentLocator(const Locator* const locator) override {
        locator_ = locator;
        handler_->setDocumentLocator(locator);
    }
    void startDocument() override {
        pass([](DocumentHandler& handler) { handler.startDocument(); });
    }
    void endDocument() override {
        pass([](DocumentHandler& handler) { handler.endDocument(); });
    }
    void resetDocument() override {
        pass([](DocumentHandler& handler) { handler.resetDocument(); });
    }
    void startElement(const XMLCh* const name, AttributeList& attributes) override {
        pass([name, &attributes](DocumentHandler& handler) {
            handler.startElement(name, attributes);
        });
    }
    void endElement(const XMLCh* const name) override {
        pass([name](DocumentHandler& handler) { handler.endElement(name); });
    }
    void characters(const XMLCh* const text, const XMLSize_t length) override {
        pass([text, length](DocumentHandler& handler) { handler.characters(text, length); });
    }
    void ignorableWhitespace(const XMLCh* const text, const XMLSize_t length) override {
        pass([text, length](DocumentHandler& handler) {
            handler.ignorableWhitespace(text, length);
        });
    }
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override {
        pass([target, data](DocumentHandler& handler) {
            handler.processingInstruction(target, data);
        });
    }

  private:
    template <typename Event>
    void pass(const Event& event) {
        try {
            event(*handler_);
        } catch (...) {
            if (failedAt_.empty() && locator_) {
                failedAt_ =
                    VwXmlPlace(name_, locator_->getLineNumber(), locator_->getColumnNumber());
            }
            throw;
        }
    }

    DocumentHandler* handler_ = nullptr;
    const Locator* locator_ = nullptr;
    std::string name_;
    std::string failedAt_;
};

// One pass over the opened file, from its start. A read of the file that
// fails, or that sees the file changed, throws a VwXmlReadError with its
// cause: a later pass would parse what the measure never saw.
class OpenedFileStream : public BinInputStream {
  public:
    OpenedFileStream(VwOpenedFile& file, std::string_view head) : file_(file), head_(head) {}

    XMLFilePos curPos() const override { return position_; }
    // The first read comes while the parser makes its reader of the document,
    // which leaks what it holds when a read throws: it takes the head, read
    // before the parse, which cannot fail.
    XMLSize_t readBytes(XMLByte* const into, const XMLSize_t most) override {
        XMLSize_t count = 0;
        if (position_ == 0 || position_ < head_.size()) {
            count = std::min<XMLSize_t>(most, head_.size() - position_);
            std::memcpy(into, head_.data() + position_, count);
        } else {
            const ssize_t read = file_.read(static_cast<off_t>(position_), into, most);
            if (read < 0) throw VwXmlReadError(file_.failure());
            count = static_cast<XMLSize_t>(read);
        }
        position_ += count;
        return count;
    }
    const XMLCh* getContentType() const override { return nullptr; }

  private:
    VwOpenedFile& file_;
    std::string_view head_;
    XMLFilePos position_ = 0;
};

// The opened file, whose system identifier is its path as the caller gave it,
// so that reports name the file as the user knows it. Every pass reads the
// file's first bytes from what was read of them once, before the parse.
class OpenedFileSource : public InputSource {
  public:
    explicit OpenedFileSource(VwOpenedFile& file)
        : InputSource(VwXmlChString(file.path().c_str()).get()), file_(file), head_(kHeadBytes, 0) {
        const ssize_t count = file.read(0, head_.data(), head_.size());
        if (count < 0) throw VwXmlReadError(file.failure());
        head_.resize(static_cast<std::size_t>(count));
    }

    BinInputStream* makeStream() const override { return new OpenedFileStream(file_, head_); }

  private:
    // As much as one pass's first read takes of a document.
    static constexpr std::size_t kHeadBytes = 64 * 1024;

    VwOpenedFile& file_;
    std::string head_;
};

// Declarations of notations and unparsed entities are of no use to the readers.
class IgnoredDeclarations : public DTDHandler {
  public:
    void notationDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {}
    void unparsedEntityDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                            const XMLCh* const) override {}
    void resetDocType() override {}
};

// The parser makes a reader of some 160 KB for every entity that it expands,
// and frees it at the entity's end: making and freeing those blocks was nearly
// all the time of a document that expands many entities (under a memory
// checker each is a fresh mapping of its own). This manager keeps the parser's
// large blocks for reuse while the parser lives; smaller ones come and go as
// usual. One parser, one thread: nothing here is shared.
class RecyclingMemoryManager : public MemoryManager {
  public:
    RecyclingMemoryManager() = default;
    RecyclingMemoryManager(const RecyclingMemoryManager&) = delete;
    RecyclingMemoryManager& operator=(const RecyclingMemoryManager&) = delete;
    ~RecyclingMemoryManager() override {
        for (Header* block : spare_) ::operator delete(block);
    }

    MemoryManager* getExceptionMemoryManager() override {
        return XMLPlatformUtils::fgMemoryManager;
    }

    void* allocate(XMLSize_t size) override {
        Header* block = size >= kLargeBlock ? takeSpare(size) : nullptr;
        if (block == nullptr) block = allocateBlock(size);
        return block + 1;
    }

    void deallocate(void* pointer) override {
        if (pointer == nullptr) return;
        Header* block = static_cast<Header*>(pointer) - 1;
        if (block->size >= kLargeBlock && spare_.size() < kMaxSpare) {
            spare_.push_back(block);
        } else {
            ::operator delete(block);
        }
    }

  private:
    // Keeps what follows it aligned for any type.
    struct alignas(std::max_align_t) Header {
        XMLSize_t size;
    };
    static constexpr XMLSize_t kLargeBlock = 64 * 1024;
    // Enough for the readers of entities nested as deep as documents nest them.
    static constexpr std::size_t kMaxSpare = 16;

    Header* takeSpare(XMLSize_t size) {
        const auto found = std::find_if(spare_.begin(), spare_.end(), [size](const Header* block) {
            return block->size == size;
        });
        if (found == spare_.end()) return nullptr;
        Header* block = *found;
        spare_.erase(found);
        return block;
    }

    static Header* allocateBlock(XMLSize_t size) {
        try {
            Header* block = static_cast<Header*>(::operator new(sizeof(Header) + size));
            block->size = size;
            return block;
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryException();
        }
    }

    std::vector<Header*> spare_;
};

// Notes the longest replacement text that the document declares for an entity.
class EntityMeasuringParser : public SAXParser {
  public:
    explicit EntityMeasuringParser(MemoryManager* memory) : SAXParser(nullptr, memory) {}
    void entityDecl(const DTDEntityDecl& declaration, const bool isParameter,
                    const bool isIgnored) override {
        longest_ = std::max(longest_, declaration.getValueLen());
        SAXParser::entityDecl(declaration, isParameter, isIgnored);
    }
    XMLSize_t longestEntity() const { return longest_; }
    void forgetEntities() { longest_ = 0; }

  private:
    XMLSize_t longest_ = 0;
};

// A parser that reads a local file and nothing else.
class HardenedParser {
  public:
    HardenedParser() {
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

    // The longest entity text that the prolog of the document declares, read
    // without handler. A prolog that cannot be read measures what it declared
    // so far: the read that follows reports its errors.
    XMLSize_t measureEntities(const InputSource& source) {
        setHandler(nullptr);
        parser_.forgetEntities();
        security_.setEntityExpansionLimit(kPrologExpansionLimit);
        XMLPScanToken token;
        try {
            if (parser_.parseFirst(source, token)) parser_.parseReset(token);
        } catch (...) {
        }
        return parser_.longestEntity();
    }

    // Each expansion yields at most the longest replacement text, its nested
    // references being expansions of their own: limiting their number to the
    // budget over that text bounds the characters expanded, in content and
    // attribute values alike. The parser reads the limit when a scan starts.
    void boundExpansion(XMLSize_t longestEntity, XMLSize_t documentBytes) {
        const XMLSize_t budget =
            std::max(kMinimumExpansionBudget, kExpansionPerByte * documentBytes);
        security_.setEntityExpansionLimit(budget / std::max(longestEntity, kExpansionCharge));
    }

    // Without a handler the parser builds nothing for the events it reads.
    void setHandler(VwSaxHandler* handler) {
        places_.setHandler(handler);
        parser_.setDocumentHandler(handler ? &places_ : nullptr);
        errors_.setHandler(handler);
    }

    void setDocument(const std::string& name) { places_.setDocument(name); }
    const std::string& failurePlace() const { return places_.failurePlace(); }

  private:
    // Declared first: the parser gives its blocks back when it goes.
    RecyclingMemoryManager memory_;
    SecurityManager security_;
    EmptyEntityResolver resolver_;
    FatalErrorGuard errors_;
    PlaceKeeper places_;
    IgnoredDeclarations declarations_;
    EntityMeasuringParser parser_{&memory_};
};

// Building a parser costs more than reading most documents, so the parsers
// built are kept for the documents that follow, on whichever thread: each
// read has one to itself, and a read inside a read takes another. They go
// before the libraries stop.
class ParserPool {
  public:
    static ParserPool& instance() {
        static ParserPool pool;
        return pool;
    }

    std::unique_ptr<HardenedParser> take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<HardenedParser> parser = std::move(idle_.back());
                idle_.pop_back();
                return parser;
            }
        }
        return std::make_unique<HardenedParser>();
    }

    void giveBack(std::unique_ptr<HardenedParser> parser) {
        parser->setHandler(nullptr);
        std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.size() < kKept) idle_.push_back(std::move(parser));
    }

  private:
    ParserPool() {
        VwXmlAtTerminate([] { instance().clear(); });
    }

    void clear() {
        std::vector<std::unique_ptr<HardenedParser>> gone;
        std::lock_guard<std::mutex> lock(mutex_);
        gone.swap(idle_);
    }

    // As many as threads that read at once, with a read inside a read.
    static constexpr std::size_t kKept = 8;
    std::mutex mutex_;
    std::vector<std::unique_ptr<HardenedParser>> idle_;  // under the mutex
};

// A parser of the pool for the time of one read.
class PooledParser {
  public:
    PooledParser() : parser_(ParserPool::instance().take()) {}
    ~PooledParser() { ParserPool::instance().giveBack(std::move(parser_)); }
    PooledParser(const PooledParser&) = delete;
    PooledParser& operator=(const PooledParser&) = delete;

    HardenedParser& get() { return *parser_; }

  private:
    std::unique_ptr<HardenedParser> parser_;
};

void reportError(const std::string& message) { VwGetMessageSink()->error(message, 0); }

bool reportIrregular(const std::string& path) {
    reportError(VwXmlReadReport(path, "not a regular file"));
    return false;
}

bool startScan(SAXParser& parser, const InputSource& source, XMLPScanToken& token,
               const std::string& name) {
    if (parser.parseFirst(source, token)) return true;
    reportError(VwXmlReadReport(name, "scanFirst() failed."));
    return false;
}

// Pass 1 lets the root handler choose the handler for the document; pass 2
// reads the whole document with it.
bool parseTwice(HardenedParser& reader, VwSaxHandler& root, const InputSource& source,
                const std::string& name, XMLSize_t documentBytes, bool stopEarly) {
    SAXParser& parser = reader.parser();
    reader.boundExpansion(reader.measureEntities(source), documentBytes);
    reader.setHandler(&root);
    XMLPScanToken token;
    if (!startScan(parser, source, token, name)) return false;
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

// The source is made by `makeSource` once the library is initialised; `name`
// stands for the document in reports.
template <typename MakeSource>
bool parseSource(const std::string& name, const MakeSource& makeSource, XMLSize_t documentBytes,
                 void* target, VwSaxHandlerFactory& factory, void* context, bool stopEarly) {
    // A parser cannot exist without the library; the failure is already reported.
    if (!VwXmlInitialize()) return false;
    PooledParser pooled;
    HardenedParser& reader = pooled.get();
    const auto destroy = [&factory](VwSaxHandler* handler) { factory.destroyHandler(handler); };
    std::unique_ptr<VwSaxHandler, decltype(destroy)> root(
        factory.createHandler(target, &reader.parser(), context), destroy);
    reader.setDocument(name);
    try {
        const std::unique_ptr<InputSource> source = makeSource();
        return parseTwice(reader, *root, *source, name, documentBytes, stopEarly);
    } catch (...) {
        VwReportXmlReadFailure(reader.failurePlace());
    }
    return false;
}

}  // namespace

bool VwXmlParseFile(const std::string& path, void* target, VwSaxHandlerFactory& factory,
                    void* context, bool stopEarly) {
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (!std::filesystem::exists(status)) return false;
    // A folder, a FIFO or a device would make the parser fail or wait forever:
    // it is not even opened, and a file put in its place meanwhile is refused.
    if (!std::filesystem::is_regular_file(status)) return reportIrregular(path);
    VwOpenedFile file(path);
    return VwXmlParseFile(file, target, factory, context, stopEarly);
}

bool VwXmlParseFile(VwOpenedFile& file, void* target, VwSaxHandlerFactory& factory, void* context,
                    bool stopEarly) {
    if (!file.isOpen()) {
        reportError(VwXmlReadReport(file.path(), file.failure()));
        return false;
    }
    if (!file.isRegular()) return reportIrregular(file.path());
    const auto makeSource = [&file] { return std::make_unique<OpenedFileSource>(file); };
    return parseSource(file.path(), makeSource, static_cast<XMLSize_t>(file.size()), target,
                       factory, context, stopEarly);
}

bool VwXmlParseMemory(std::string_view content, const std::string& name, void* target,
                      VwSaxHandlerFactory& factory, void* context, bool stopEarly) {
    const auto makeSource = [content, &name] {
        const VwXmlChString systemId(name.c_str());
        // The source copies nothing: the content outlives the parse.
        return std::unique_ptr<InputSource>(new MemBufInputSource(
            reinterpret_cast<const XMLByte*>(content.data()), content.size(), systemId.get()));
    };
    return parseSource(name, makeSource, content.size(), target, factory, context, stopEarly);
}

void VwReportXmlReadFailure(const std::string& place) {
    try {
        throw;
    } catch (const XMLException& failure) {
        reportError(VwXmlReadReport(place, std::string("error during parsing : (") +
                                               VwLocalString(failure.getType()).getText() + ") " +
                                               VwLocalString(failure.getMessage()).getText()));
    } catch (const SAXParseException& failure) {
        // The parser's report knows its place best.
        const std::string file = VwLocalString(failure.getSystemId()).getText();
        reportError(VwXmlReadReport(
            file.empty() ? place
                         : VwXmlPlace(file, failure.getLineNumber(), failure.getColumnNumber()),
            std::string("SAX Parser error: ") + VwLocalString(failure.getMessage()).getText()));
    } catch (const VwXmlReadError& failure) {
        reportError(VwXmlReadReport(place, failure.what()));
    } catch (...) {
        reportError(VwXmlReadReport(place, "Invalid file format."));
    }
}
