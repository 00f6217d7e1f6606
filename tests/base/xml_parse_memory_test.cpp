#include "base/xml_parse.h"

#include "base/sax_handler.h"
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
    EXPECT_TRUE(VwXmlParseMemory(std::string_view(content).substr(0, 17), "memory.xml", &names,
                                 factory, nullptr, false));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(sink.errors.empty());
}

TEST(XmlParseMemoryTest, MalformedOrEmptyDocumentIsAReportedFailure) {
    for (const char* content : {"<a>\n<b></a>", "", "<a>&undeclared;</a>"}) {
        SCOPED_TRACE(content);
        urdal::test::CapturingSink sink;
        std::vector<std::string> names;
        NameFactory factory;
        EXPECT_FALSE(VwXmlParseMemory(content, "memory.xml", &names, factory, nullptr, true));
        ASSERT_EQ(sink.errors.size(), 1u);
        EXPECT_EQ(sink.errors[0].rfind("SAX Parser error:\nline ", 0), 0u) << sink.errors[0];
    }
}

}  // namespace
