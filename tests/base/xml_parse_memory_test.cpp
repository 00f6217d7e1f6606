/*
 * Tests VwXmlParseMemory, which runs a SAX handler made by a VwSaxHandlerFactory over an in-memory
 * buffer and uses a display name in its error messages. NameHandler appends the name of each
 * started element to the vector that is passed as the target pointer. The cases check that reading
 * stops at the given size and that bad input gives one located error. They also check that each
 * read has its own expansion budget, and that a read works both inside another read's callback and
 * after VwXmlTerminate.
 */
#include "base/xml_parse.h"

#include "base/sax_handler.h"
#include "base/xml_environment.h"
#include "base/xml_string.h"

#include "support/capturing_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

// Records the names of the elements that start, in both passes.
class NameHandler : public VwSaxHandler {
  public:
    NameHandler(SAXParser* parser, std::vector<std::string>& names)
        : VwSaxHandler(parser), names_(names) {}
    void startElement(const XMLCh* const name, AttributeList&) override {
        names_.push_back(VwLocalString(name).getText());
    }

  private:
    std::vector<std::string>& names_;
};

class NameFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, SAXParser* parser, void*) override {
        // The target pointer is the caller's vector of names, and every caller here passes a
        // std::vector<std::string>*.
        return new NameHandler(parser, *static_cast<std::vector<std::string>*>(target));
    }
    void destroyHandler(VwSaxHandler* handler) override { delete handler; }
};

TEST(XmlParseMemoryTest, ReadsTheDocumentAsAFileIsRead) {
    urdal::test::CapturingSink sink;
    std::vector<std::string> names;
    NameFactory factory;
    // The content is not terminated: the read stops at its size.
    const std::string content = "<a><b/>&#x41;</a><c/>";
    // A length of 17 ends right after "</a>", so the "<c/>" that follows lies outside the view and
    // no second root is seen.
    EXPECT_TRUE(VwXmlParseMemory(std::string_view(content).substr(0, 17), "memory.xml", &names,
                                 factory, nullptr, false));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(sink.errors.empty());
}

TEST(XmlParseMemoryTest, MalformedOrEmptyDocumentIsAReportedFailure) {
    // The inputs are a mismatched end tag, no content at all and an undeclared entity. Each must
    // fail with one error that begins with the display name and a line.
    for (const char* content : {"<a>\n<b></a>", "", "<a>&undeclared;</a>"}) {
        SCOPED_TRACE(content);
        urdal::test::CapturingSink sink;
        std::vector<std::string> names;
        NameFactory factory;
        EXPECT_FALSE(VwXmlParseMemory(content, "memory.xml", &names, factory, nullptr, true));
        ASSERT_EQ(sink.errors.size(), 1u);
        EXPECT_EQ(sink.errors[0].rfind("memory.xml, line ", 0), 0u) << sink.errors[0];
    }
}

bool readNames(const std::string& content, std::vector<std::string>& names) {
    NameFactory factory;
    return VwXmlParseMemory(content, "memory.xml", &names, factory, nullptr, false);
}

std::string entityUsedTimes(const std::string& text, int times) {
    // The file stays small while its expanded size is about times × text.size(). For example, 1000
    // uses of 1000 characters give a million characters from about 4 KB.
    std::string content = "<!DOCTYPE r [<!ENTITY e \"" + text + "\">]><r>";
    for (int i = 0; i < times; ++i) content += "&e;";
    return content + "</r>";
}

TEST(XmlParseMemoryTest, ADocumentReadsAlikeWhateverWasReadBefore) {
    struct Case {
        const char* name;
        std::string content;
        bool read;
    };
    // Each budget is the document's own: a long entity before does not
    // shrink the next one's, a large document before does not widen it.
    const Case cases[] = {
        {"long entity", entityUsedTimes(std::string(100'000, 'm'), 2), true},
        {"short entity used often", entityUsedTimes("Zoe", 12'000), true},
        {"large document", "<r>" + std::string(1'000'000, 'x') + "</r>", true},
        {"small document expanding to a megabyte", entityUsedTimes(std::string(1000, 'x'), 1000),
         false},
        {"malformed", "<r><a></r>", false},
        {"plain", "<r><a/></r>", true},
    };
    // Running every case twice shows that no earlier read, successful or failed, changes the
    // outcome of a later one.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            urdal::test::CapturingSink sink;
            std::vector<std::string> names;
            // The small-document case must fail in each round even right after the one-megabyte
            // read succeeds, and the long-entity case must succeed after a failure.
            EXPECT_EQ(readNames(c.content, names), c.read);
            EXPECT_EQ(sink.errors.size(), c.read ? 0u : 1u);
        }
    }
}

// Reads a document of its own when its first element starts.
class NestingHandler : public NameHandler {
  public:
    using NameHandler::NameHandler;
    void startElement(const XMLCh* const name, AttributeList& attributes) override {
        // The inner parse starts while the outer parser is still inside this callback. The inner_
        // flag limits it to the first element.
        if (!inner_) inner_ = readNames("<inner/>", innerNames_);
        NameHandler::startElement(name, attributes);
    }
    bool inner_ = false;
    std::vector<std::string> innerNames_;
};

class NestingFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, SAXParser* parser, void*) override {
        return new NestingHandler(parser, *static_cast<std::vector<std::string>*>(target));
    }
    void destroyHandler(VwSaxHandler* done) override {
        // The handler is about to be deleted, so its inner names are copied out first for the test
        // to check.
        read = static_cast<NestingHandler*>(done)->innerNames_;
        delete done;
    }
    std::vector<std::string> read;
};

TEST(XmlParseMemoryTest, AReadInsideAReadAndAfterTheLibrariesStopped) {
    urdal::test::CapturingSink sink;
    std::vector<std::string> names;
    NestingFactory factory;
    EXPECT_TRUE(VwXmlParseMemory("<a><b/></a>", "outer.xml", &names, factory, nullptr, false));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(factory.read, std::vector<std::string>{"inner"});

    // Once the library has been shut down, a later parse must still succeed without an explicit
    // VwXmlInitialize.
    VwXmlTerminate();
    names.clear();
    EXPECT_TRUE(readNames("<c/>", names));
    EXPECT_EQ(names, std::vector<std::string>{"c"});
    EXPECT_TRUE(sink.errors.empty());
}

}  // namespace
