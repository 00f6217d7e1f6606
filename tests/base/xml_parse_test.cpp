/*
 * Tests VwXmlParseFile end to end. Each case writes a file into a temporary folder, parses it with
 * handlers built by CountingFactory, and checks the events that RecordingHandler logs and the
 * messages the capturing sink collects. Without stopEarly the handler sees startDocument twice,
 * once per pass; with stopEarly a sub-handler can take over the document from its root element.
 * The cases cover skipped and reported tags, handlers that throw, tees, malformed documents,
 * non-regular files, refused external entities, expansion bounds, files changed between passes,
 * read failures and the attribute helpers.
 */
#include "base/xml_parse.h"

#include "base/sax_handler.h"
#include "base/sax_tee.h"
#include "base/xml_attributes.h"
#include "base/xml_environment.h"
#include "base/xml_read_error.h"
#include "base/xml_string.h"

#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "support/watched_calls.h"

#include <xercesc/sax/AttributeList.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>

XERCES_CPP_NAMESPACE_USE

namespace {

using Events = std::vector<std::string>;

// Records every event as "<tag>start <name>", "<tag>end <name>" and
// "<tag>text <characters>"; skips "skip" elements and reports "foo" ones.
class RecordingHandler : public VwSaxHandler {
  public:
    RecordingHandler(SAXParser* parser, Events& events, std::string tag)
        : VwSaxHandler(parser), events_(events), tag_(std::move(tag)) {}

    void startDocument() override { record("document"); }
    void startElement(const XMLCh* const name, AttributeList& attributes) override {
        // While a subtree is being skipped this returns true, so nothing nested in it is recorded,
        // not even a nested element that is also called "skip".
        if (skipStartElement(name)) return;
        const std::string local = VwLocalString(name).getText();
        if (local == "foo") reportUnexpectedTag(name);
        // A "foo" is reported and then skipped like "skip", so children such as "inner" leave no
        // events.
        if (local == "foo" || local == "skip") return skipSubtree(name);
        record("start " + local);
        onStart(local, attributes);
    }
    void endElement(const XMLCh* const name) override {
        // The end tag of the skipped element itself also returns true here, which is why the
        // expected events hold no "end skip".
        if (skipEndElement(name)) return;
        record(std::string("end ") + VwLocalString(name).getText());
    }
    void characters(const XMLCh* const text, const XMLSize_t) override {
        // Text inside a skipped subtree is dropped, which is why the skip test never shows the
        // "x".
        if (!skipping()) record(std::string("text ") + VwLocalString(text).getText());
    }

  protected:
    virtual void onStart(const std::string&, AttributeList&) {}
    // The tag prefix lets one events list hold the output of several handlers, as the tee and
    // sub-handler tests need.
    void record(const std::string& event) { events_.push_back(tag_ + event); }
    // Characters have no element name to count by: a probe on the start of an
    // element that cannot occur answers whether a subtree is being skipped.
    bool skipping() { return skipStartElement(u"\x1F"); }

    Events& events_;
    std::string tag_;
};

// On the root element, hands the document to a handler of its own.
class VersionedRoot : public RecordingHandler {
  public:
    using RecordingHandler::RecordingHandler;

  protected:
    void onStart(const std::string& name, AttributeList&) override {
        if (name == "root") {
            // The sub-handler shares the events list but tags its events with "sub ". The expected
            // list therefore shows the root handler seeing only its own start of root before the
            // hand-over.
            setSubHandler(std::make_unique<RecordingHandler>(getParser(), events_, "sub "));
        }
    }
};

// Fails on "boom" as a reader's callee might, and ends the read on "refuse"
// as a reader that cannot take the document.
class ThrowingHandler : public RecordingHandler {
  public:
    using RecordingHandler::RecordingHandler;

  protected:
    void onStart(const std::string& name, AttributeList&) override {
        // An exception of no library type is reported as "Invalid file format." at the current
        // location, as the cases below expect.
        if (name == "boom") throw 42;
        // A VwXmlReadError carries its own text into the report instead.
        if (name == "refuse") throw VwXmlReadError("no refuse here");
    }
};

// Done once, when the next read hands its first pass to its handler: after the
// driver has measured the file, before the passes that read it.
std::function<void()> betweenPasses;

class BetweenPassesHandler : public RecordingHandler {
  public:
    using RecordingHandler::RecordingHandler;
    void startDocument() override {
        // std::exchange clears the hook before calling it, so the change runs only once even
        // though startDocument arrives in each pass.
        if (betweenPasses) std::exchange(betweenPasses, nullptr)();
        RecordingHandler::startDocument();
    }
};

// A handler that lets fatal errors pass, as a careless reader might.
class LenientHandler : public RecordingHandler {
  public:
    using RecordingHandler::RecordingHandler;
    // Swallowing the fatal error here must not turn a malformed document into a success.
    void fatalError(const SAXParseException&) override {}
};

// A main reader of the whole document, a reader alongside of the "b"
// children of the root, and one of the "c" children that fails on "boom".
class TeeOfThree : public VwSaxTee {
  public:
    TeeOfThree(SAXParser* parser, Events& events, const std::string&)
        : VwSaxTee(parser, std::make_unique<RecordingHandler>(parser, events, "main ")) {
        addAlongside(std::make_unique<RecordingHandler>(parser, events, "b "), u"b");
        addAlongside(std::make_unique<ThrowingHandler>(parser, events, "c "), u"c");
    }
};

template <typename Handler>
class CountingFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, SAXParser* parser, void* context) override {
        ++created;
        // The context pointer must arrive unchanged from VwXmlParseFile, and the target is the
        // test's Events list.
        EXPECT_EQ(context, &contextValue);
        return new Handler(parser, *static_cast<Events*>(target), "root ");
    }
    void destroyHandler(VwSaxHandler* handler) override {
        ++destroyed;
        delete handler;
    }

    int contextValue = 0;
    int created = 0;
    int destroyed = 0;
};

class XmlParseTest : public ::testing::Test {
  protected:
    template <typename Handler = RecordingHandler>
    bool parse(const std::string& name, const std::string& content, bool stopEarly = false) {
        const std::string path = dir_.write(name, content).string();
        return parsePath<Handler>(path, stopEarly);
    }

    template <typename Handler = RecordingHandler>
    bool parsePath(const std::string& path, bool stopEarly = false) {
        // A new factory for each parse lets the created-versus-destroyed check show that every
        // handler the factory made went back through destroyHandler, on failure paths too.
        CountingFactory<Handler> factory;
        const bool result =
            VwXmlParseFile(path, &events_, factory, &factory.contextValue, stopEarly);
        EXPECT_EQ(factory.destroyed, factory.created);
        return result;
    }

    // Where the file of that name is: reports name it so.
    std::string pathOf(const std::string& name) const { return (dir_.path() / name).string(); }

    std::string allEvents() const {
        std::string all;
        // Ending each event with a newline lets searches such as "missing int 0\n" tell a whole
        // line from a prefix.
        for (const std::string& event : events_) all += event + "\n";
        return all;
    }

    urdal::test::TempDir dir_;
    // Keeps what the parse driver and the handlers report.
    urdal::test::CapturingSink sink_;
    Events events_;
};

TEST_F(XmlParseTest, MissingFileIsAQuietFailure) {
    // A missing file fails with no message and no handler events.
    EXPECT_FALSE(parsePath((dir_.path() / "absent.xml").string()));
    EXPECT_TRUE(sink_.messages.empty());
    EXPECT_TRUE(events_.empty());
}

TEST_F(XmlParseTest, RootHandlerWithoutChoiceSeesTheDocumentInBothPasses) {
    EXPECT_TRUE(parse("plain.xml", "<?xml version=\"1.0\"?>\n<a><b>hi</b></a>\n"));
    // startDocument is recorded twice, once per pass, while the elements appear only once.
    const Events expected = {"root document", "root document", "root start a", "root start b",
                             "root text hi",  "root end b",    "root end a"};
    EXPECT_EQ(events_, expected);
    EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(XmlParseTest, StopEarlyHandsTheWholeDocumentToTheChosenSubHandler) {
    EXPECT_TRUE(parse<VersionedRoot>("versioned.xml", "<root version=\"2\"><e/></root>", true));
    // With stopEarly the root handler records one startDocument and the start of root only. The
    // sub-handler gets the document from its own startDocument onward, including root.
    const Events expected = {"root document", "root start root", "sub document", "sub start root",
                             "sub start e",   "sub end e",       "sub end root"};
    EXPECT_EQ(events_, expected);
}

TEST_F(XmlParseTest, SkippedSubtreeEndsAtTheEndTagOfItsOwnElement) {
    EXPECT_TRUE(parse("skip.xml", "<r><skip><skip/><b>x</b></skip><c/></r>"));
    // Neither the nested "skip" nor "b" inside the outer skip leaves an event, and "c" after its
    // end tag is recorded again.
    const Events expected = {"root document", "root document", "root start r",
                             "root start c",  "root end c",    "root end r"};
    EXPECT_EQ(events_, expected);
}

TEST_F(XmlParseTest, UnexpectedTagIsReportedWithItsLocation) {
    EXPECT_TRUE(parse("unexpected.xml", "<r>\n\n  <foo><inner/></foo>\n</r>"));
    const Events expected = {pathOf("unexpected.xml") + ", line 3, column 8: unexpected tag: foo"};
    EXPECT_EQ(sink_.messages, expected);
}

TEST_F(XmlParseTest, LocationIsEmptyBeforeTheParserHandsOverItsLocator) {
    ASSERT_TRUE(VwXmlInitialize());
    Events events;
    // No parse runs, so the handler never receives a locator. Its location is empty and the report
    // carries the message alone.
    RecordingHandler handler(nullptr, events, "");
    const VwXmlChString name("foo");
    EXPECT_EQ(handler.getLocation(), "");
    handler.reportUnexpectedTag(name.get());
    const Events expected = {"unexpected tag: foo"};
    EXPECT_EQ(sink_.messages, expected);
}

TEST_F(XmlParseTest, AReaderThatFailsEndsTheReadWhereItStood) {
    struct Case {
        const char* content;
        std::string reported;  // after the place
    };
    const Case cases[] = {
        {"<r>\n<ok/>\n  <boom/><late/></r>", "line 3, column 10: Invalid file format."},
        {"<r>\n<ok/>\n  <refuse/><late/></r>", "line 3, column 12: no refuse here"},
    };
    for (const bool stopEarly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.content);
            events_.clear();
            sink_.messages.clear();
            EXPECT_FALSE(parse<ThrowingHandler>("throw.xml", c.content, stopEarly));
            const Events expected = {pathOf("throw.xml") + ", " + c.reported};
            EXPECT_EQ(sink_.messages, expected);
            // "late" follows the failing element, so the absence of any event for it shows that
            // the read stopped there, in both modes.
            EXPECT_EQ(allEvents().find("late"), std::string::npos);
        }
    }
}

TEST_F(XmlParseTest, ATeeGivesEachReaderAlongsideItsOwnPartAndDropsOneThatFails) {
    const std::string document =
        "<r><a><x/>t</a><b><y/>u</b><a/><b/><c><boom/><z/></c><b>v</b><a>w</a></r>";
    // The same document read by a plain RecordingHandler gives the list that the tee's main reader
    // must match once the tags are set aside.
    ASSERT_TRUE(parse("plain.xml", document));
    const Events plain = events_;
    events_.clear();
    EXPECT_TRUE(parse<TeeOfThree>("tee.xml", document));
    // Picks out one reader's events by tag and retags them, so that the main reader can be
    // compared with the plain read.
    const auto readBy = [this](const std::string& tag, const std::string& as) {
        Events read;
        for (const std::string& event : events_) {
            if (event.rfind(tag, 0) == 0) read.push_back(as + event.substr(tag.size()));
        }
        return read;
    };
    EXPECT_EQ(readBy("main ", "root "), plain);
    // The "b" reader gets both document starts, the start and end of r, and each "b" subtree with
    // its content, but nothing of "a" or "c".
    const Events bParts = {"document", "document", "start r", "start b", "start y",
                           "end y",    "text u",   "end b",   "start b", "end b",
                           "start b",  "text v",   "end b",   "end r"};
    EXPECT_EQ(readBy("b ", ""), bParts);
    // The "c" reader stops at "boom". It is dropped after throwing, so no end events reach it,
    // while the read still succeeds for the others.
    const Events cPart = {"document", "document", "start r", "start c", "start boom"};
    EXPECT_EQ(readBy("c ", ""), cPart);
    // The failure of the alongside reader is still reported. Counting through the string,
    // "<boom/>" ends at column 45, so column 46 is just after it.
    const Events reported = {pathOf("tee.xml") + ", line 1, column 46: Invalid file format."};
    EXPECT_EQ(sink_.messages, reported);
}

TEST_F(XmlParseTest, MalformedDocumentsAreFailuresReportedWhereTheParserStopped) {
    struct Case {
        const char* name;
        const char* content;
        const char* place;  // after the file
    };
    const Case kCases[] = {
        {"truncated", "<r><a>text</a><b>", "line 1, column 18"},
        {"mismatched", "<r>\n<a></b></r>", "line 2, column 6"},
        {"empty", "", "line 1, column 1"},
        {"two roots", "<r/>\n<s/>", "line 2, column 1"},
        {"undeclared entity", "<r>\n\n\n&nothing;</r>", "line 4, column 10"},
    };
    for (const bool stopEarly : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            sink_.messages.clear();
            EXPECT_FALSE(parse("bad.xml", c.content, stopEarly));
            ASSERT_EQ(sink_.messages.size(), 1u);
            const std::string start = pathOf("bad.xml") + ", " + c.place + ": SAX Parser error: ";
            // Only the prefix is compared, because the rest is the parser's own wording.
            EXPECT_EQ(sink_.messages[0].rfind(start, 0), 0u) << sink_.messages[0];
        }
    }
}

TEST_F(XmlParseTest, FatalErrorIsAFailureEvenWhenTheHandlerLetsItPass) {
    EXPECT_FALSE(parse<LenientHandler>("bad.xml", "<r><a>text</a>"));
    // The result stays false in both modes even though this handler's fatalError does nothing.
    EXPECT_FALSE(parse<LenientHandler>("bad.xml", "<r><a>text</a>", true));
}

TEST_F(XmlParseTest, FolderOrFifoInsteadOfAFileIsAFailure) {
    const std::string fifo = (dir_.path() / "fifo.xml").string();
    // Reading a FIFO with no writer would wait. The test finishing with one message shows that the
    // driver refuses it, as it refuses a folder.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir_.path().string(), fifo}) {
        SCOPED_TRACE(path);
        sink_.messages.clear();
        EXPECT_FALSE(parsePath(path));
        const Events expected = {path + ": not a regular file"};
        EXPECT_EQ(sink_.messages, expected);
    }
}

TEST_F(XmlParseTest, ExternalEntitiesAndDtdsAreNeverRead) {
    // Marker text that no handler event may ever contain.
    dir_.write("secret.txt", "TOPSECRET");
    dir_.write("secret.dtd",
               "<!ENTITY leak \"TOPSECRET\"><!ENTITY % inner \"<!ENTITY leak2 'TOPSECRET'>\">");
    const std::string secretPath = (dir_.path() / "secret.txt").string();
    struct Case {
        const char* name;
        std::string content;
    };
    const Case kCases[] = {
        {"general entity", "<!DOCTYPE r [<!ENTITY ext SYSTEM \"secret.txt\">]><r>&ext;</r>"},
        {"absolute path",
         "<!DOCTYPE r [<!ENTITY ext SYSTEM \"file://" + secretPath + "\">]><r>&ext;</r>"},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"secret.dtd\"> %p;]><r>x</r>"},
        {"network", "<!DOCTYPE r [<!ENTITY ext SYSTEM \"http://127.0.0.1:9/x\">]><r>&ext;</r>"},
        {"external subset", "<!DOCTYPE r SYSTEM \"secret.dtd\"><r>x</r>"},
    };
    // Every form of outside reference (relative, absolute, parameter entity, network and external
    // subset) must leave the document readable to its end, with none of the marker text and no
    // message.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        sink_.messages.clear();
        EXPECT_TRUE(parse("external.xml", c.content));
        EXPECT_NE(allEvents().find("root end r"), std::string::npos) << allEvents();
        EXPECT_EQ(allEvents().find("TOPSECRET"), std::string::npos);
        EXPECT_TRUE(sink_.messages.empty());
    }
}

TEST_F(XmlParseTest, EntityExpansionIsBounded) {
    // The entity "lol" is referenced ten times per level over five levels, so e5 expands to 10^5
    // copies, which is 300,000 characters from a few hundred bytes.
    std::string bomb = "<!DOCTYPE r [<!ENTITY e0 \"lol\">";
    for (int level = 1; level <= 5; ++level) {
        bomb += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) bomb += "&e" + std::to_string(level - 1) + ";";
        bomb += "\">";
    }
    bomb += "]>";
    // Element content and an attribute value must both hit the bound, each with one message that
    // mentions entity expansions.
    for (const char* body : {"<r>&e5;</r>", "<r a=\"&e5;\"/>"}) {
        SCOPED_TRACE(body);
        sink_.messages.clear();
        EXPECT_FALSE(parse("bomb.xml", bomb + body));
        ASSERT_EQ(sink_.messages.size(), 1u);
        EXPECT_NE(sink_.messages[0].find("entity expansions"), std::string::npos)
            << sink_.messages[0];
    }
}

TEST_F(XmlParseTest, ExpandedSizeIsBoundedInProportionToTheDocument) {
    // An entity referenced a thousand times expands to a thousand times the
    // document, in content as in an attribute; a small document does not
    // expand to a megabyte either.
    const auto declaring = [](size_t length) {
        return "<!DOCTYPE r [<!ENTITY big \"" + std::string(length, 'x') + "\">]>";
    };
    std::string references;
    for (int i = 0; i < 1000; ++i) references += "&big;";
    // With 100,000 characters, 1000 references make 100 million characters from a file of about
    // 105 KB, about a thousand times its size. With 1000 characters they make one million from
    // about 6 KB, which is also refused.
    for (const size_t length : {size_t{100'000}, size_t{1000}}) {
        for (const std::string& body :
             {"<r>" + references + "</r>", "<r a=\"" + references + "\"/>"}) {
            SCOPED_TRACE(std::to_string(length) + body.substr(0, 8));
            sink_.messages.clear();
            EXPECT_FALSE(parse("big.xml", declaring(length) + body));
            ASSERT_EQ(sink_.messages.size(), 1u);
            EXPECT_NE(sink_.messages[0].find("entity expansions"), std::string::npos);
        }
    }
    // Within the budget a long entity still reads.
    events_.clear();
    const std::string medium(100'000, 'm');
    // Two references to 100,000 characters give 200,000 characters from a file of about 100 KB,
    // which stays within the bound.
    EXPECT_TRUE(parse("medium.xml", "<!DOCTYPE r [<!ENTITY m \"" + medium + "\">]><r>&m;&m;</r>"));
    const std::string all = allEvents();
    // This is at least rather than equal because the "m" in every "document" label is counted too.
    EXPECT_GE(std::count(all.begin(), all.end(), 'm'), 2 * 100'000);
}

// What happens to the file's name once the driver has measured the file
// changes nothing of what it reads: a file renamed over it, which would expand
// past its own bound, is not read under the bound of the first, and a file
// removed is read whole; a file changed in place is refused.
TEST_F(XmlParseTest, EveryPassReadsTheFileThatWasMeasured) {
    // 2000 references to 1000 characters expand to two million characters from about 11 KB, so
    // this content fails on its own, as the asserts below confirm.
    std::string expanding = "<!DOCTYPE r [<!ENTITY big \"" + std::string(1000, 'x') + "\">]><r>";
    for (int i = 0; i < 2000; ++i) expanding += "&big;";
    expanding += "</r>";
    ASSERT_FALSE(parse("expanding.xml", expanding));
    ASSERT_EQ(sink_.messages.size(), 1u);
    ASSERT_NE(sink_.messages[0].find("entity expansions"), std::string::npos);
    const std::string measured = "<r>small</r>";
    const std::string path = pathOf("measured.xml");
    const std::string swapped = dir_.write("swapped.xml", expanding).string();
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> reported;
    };
    // Success with the small text after a rename or a removal shows that the later passes read the
    // file measured first and do not reopen its name. Rewriting the same file in place is refused
    // instead.
    const Case kCases[] = {
        {"renamed over", [&] { ASSERT_EQ(std::rename(swapped.c_str(), path.c_str()), 0); }, {}},
        {"removed", [&] { ASSERT_EQ(std::remove(path.c_str()), 0); }, {}},
        {"written in place",
         [&] { dir_.write("measured.xml", expanding); },
         {path + ": the file changed while it was read"}},
    };
    for (const bool stopEarly : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            // Both files are written again each round because the previous case renamed, removed
            // or overwrote them.
            dir_.write("swapped.xml", expanding);
            dir_.write("measured.xml", measured);
            events_.clear();
            sink_.messages.clear();
            // The hook runs in BetweenPassesHandler::startDocument during the first pass.
            betweenPasses = c.change;
            const bool read = parsePath<BetweenPassesHandler>(path, stopEarly);
            EXPECT_EQ(read, c.reported.empty());
            EXPECT_EQ(sink_.messages, c.reported);
            // No "x" from the expanding content may reach a handler, whether the read succeeds or
            // is refused.
            EXPECT_EQ(allEvents().find("xxx"), std::string::npos);
            if (read) {
                EXPECT_NE(allEvents().find("root text small"), std::string::npos);
            }
        }
    }
}

// A read that fails, at the file's start or midway, is reported with the
// system's cause, as a file that cannot be opened is.
TEST_F(XmlParseTest, AFailedReadIsReportedWithTheSystemsCause) {
    std::string longDocument = "<r>";
    while (longDocument.size() < 256 * 1024) longDocument += "<e>some text</e>\n";
    const std::string path = dir_.write("long.xml", longDocument + "</r>").string();
    // The document is at least 256 KiB, so failing from offset 100,000 hits the middle of the
    // file, and failing from offset 0 hits its start.
    for (const long long from : {0LL, 100'000LL}) {
        SCOPED_TRACE(from);
        sink_.messages.clear();
        const urdal::test::FailingReads failing(path, from, EIO);
        EXPECT_FALSE(parsePath(path));
        // A positive count confirms that the injected error was actually met, and the message
        // carries the system text for EIO.
        EXPECT_GT(failing.failed(), 0);
        const Events expected = {path + ": Input/output error"};
        EXPECT_EQ(sink_.messages, expected);
    }
}

TEST_F(XmlParseTest, OrdinaryEntitiesAndCharacterReferencesStillWork) {
    // More references than a fixed count would allow: a larger document may
    // use its entities more often.
    constexpr int kReferences = 12'000;
    std::string text = "<!DOCTYPE r [<!ENTITY name \"Zoe\">]><r>";
    // Each round uses a declared entity, a predefined one and a character reference. Twelve
    // thousand uses of "name" go beyond a small fixed count but stay within a budget that grows
    // with the document.
    for (int i = 0; i < kReferences; ++i) text += "&name;&amp;&#233;";
    text += "</r>";
    EXPECT_TRUE(parse("entities.xml", text));
    // Each expansion of "name" arrives as its own characters event, so the count equals the number
    // of references.
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "root text Zoe"), kReferences);
    EXPECT_NE(allEvents().find("root text \xC3\xA9"), std::string::npos);
}

// Collects the attribute helpers' answers on the root element.
class AttributeHandler : public RecordingHandler {
  public:
    using RecordingHandler::RecordingHandler;

  protected:
    void onStart(const std::string&, AttributeList& attributes) override {
        // Every name is read both as an int and as a bool, including "missing", which the element
        // does not have.
        for (const char* name : {"n", "text", "sign", "huge", "t", "upper", "one", "missing"}) {
            bool found = false;
            const int number = VwXmlGetIntAttribute(attributes, name, found);
            record(std::string(name) + " int " + std::to_string(number) + (found ? " found" : ""));
            const bool flag = VwXmlGetBoolAttribute(attributes, name, found);
            record(std::string(name) + " bool " + (flag ? "true" : "false") +
                   (found ? " found" : ""));
        }
    }
};

TEST_F(XmlParseTest, AttributeHelpers) {
    EXPECT_TRUE(parse<AttributeHandler>(
        "attributes.xml",
        "<r n=\"12abc\" text=\"abc\" sign=\" -7\" huge=\"99999999999\" t=\"true\" "
        "upper=\"True\" one=\"1\"/>"));
    const std::string all = allEvents();
    // A leading number is taken up to the first non-digit ("12abc" gives 12, "abc" gives 0 but is
    // found), while a leading space and a sign are accepted. A value that overflows gives
    // 2147483647, and only "true" is true. An absent name gives 0 or false and is not found.
    for (const char* line :
         {"n int 12 found", "text int 0 found", "sign int -7 found", "huge int 2147483647 found",
          "t bool true found", "upper bool false found", "one bool false found", "missing int 0\n",
          "missing bool false\n"}) {
        EXPECT_NE(all.find(line), std::string::npos) << line;
    }
}

}  // namespace
