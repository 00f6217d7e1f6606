/*
 * Tests the HTML export of a timeline database: how objects' pages are named and parsed back, how
 * known words in a text become links, and the pages ZuvHtmlMapper writes. The HtmlSiteTest fixture
 * points the application's home directory at a temporary folder for each test and restores it
 * afterwards, so every doMapping call writes under home/web/tmp, where page() and site() read the
 * results. doMapping takes the object to map, an optional view drawn as a picture with a clickable
 * map, and an optional filter that turns the database page into a table. It also takes an optional
 * link list, which the database page fills and later pages use to link words, and an optional
 * batch that holds pages until it commits.
 */
#include "base/safe_file_batch.h"
#include "base/text_transcoding.h"
#include "base/value.h"
#include "support/capturing_sink.h"
#include "support/run_program.h"
#include "timeline/model/application.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filter_pattern.h"
#include "timeline/model/filters.h"
#include "timeline/model/media_object.h"
#include "timeline/model/property_bag.h"
#include "timeline/model/property_class.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/html_links.h"
#include "timeline/storage/html_mapper.h"
#include "timeline/storage/html_page_names.h"
#include "timeline/support/fixture_database.h"
#include "timeline/views/recording_device.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using urdal::test::CapturingSink;
using urdal::test::FixtureDatabase;
using urdal::test::TempDir;

// A page name joins a kind prefix, "db<database>id<object>" and ".htm". An empty second argument
// adds a leading underscore and "odump" does not; a GIS object gets no name at all.
TEST(HtmlPageNameTest, NamesAndParsesPagesOfObjects) {
    EXPECT_EQ(ZuvHtmlPageName(ZuvUIdent(1, 12, ZUV_EVENT), ""), "_ev_db1id12.htm");
    EXPECT_EQ(ZuvHtmlPageName(ZuvUIdent(1, 12, ZUV_EVENT), "odump"), "ev_db1id12.htm");
    EXPECT_EQ(ZuvHtmlPageName(ZuvUIdent(2, 0, ZUV_DB), ""), "_db_db2id0.htm");
    EXPECT_EQ(ZuvHtmlPageName(ZuvUIdent(2, 5, ZUV_GIS), ""), "");

    struct Case {
        std::string path;
        ZuvUIdent ident;
    };
    // Parsing accepts only the form without the underscore, with or without folders before it. The
    // underscored name, the "lk" prefix, a missing suffix or number, an overflowing database
    // number and stray letters all give the empty ident.
    const Case cases[] = {
        {"/srv/pages/ev_db3id45.htm", ZuvUIdent(3, 45, ZUV_EVENT)},
        {"lc_db1id2.htm", ZuvUIdent(1, 2, ZUV_LOCATION)},
        {"db_db7id0.htm", ZuvUIdent(7, 0, ZUV_DB)},
        {"_ev_db3id45.htm", ZuvUIdent()},
        {"lk_db3id45.htm", ZuvUIdent()},
        {"ev_", ZuvUIdent()},
        {"ev_db3id45", ZuvUIdent()},
        {"ev_db3id.htm", ZuvUIdent()},
        {"ev_dbid4.htm", ZuvUIdent()},
        {"ev_db99999999999id1.htm", ZuvUIdent()},
        {"ev_db3xid4.htm", ZuvUIdent()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ZuvHtmlParsePageName(c.path), c.ident);
    }
}

TEST(HtmlLinkListTest, LinksWordsOnceWithoutNestingAndEscapesEverything) {
    ZuvHtmlLinkList links;
    links.add(ZuvHtmlLink("Verdun", "_ev_db1id2.htm"));
    links.add(ZuvHtmlLink("a", "_ev_db1id3.htm"));
    links.add(ZuvHtmlLink("", "_ev_db1id4.htm"));
    links.add(ZuvHtmlLink("<b>", "x\"onclick=\"alert(1)"));
    // The input is plain text: "<b>" is matched as the words of a link rather than kept as markup.
    // Everything outside and inside the anchors is escaped, including the quotes of an href, and
    // the "a" link is not placed inside the other anchors. The link with empty words links
    // nothing.
    EXPECT_EQ(links.linkText("Verdun & <b>a</b>", {}),
              "<a href=\"_ev_db1id2.htm\">Verdun</a> &amp; "
              "<a href=\"x&quot;onclick=&quot;alert(1)\">&lt;b&gt;</a>"
              "<a href=\"_ev_db1id3.htm\">a</a>&lt;/b&gt;");
    // Words listed in the second argument are left unlinked even when a link has them as its text.
    EXPECT_EQ(links.linkText("Verdun", {"Verdun"}), "Verdun");
    EXPECT_EQ(links.linkText("", {}), "");
}

// Reports one clickable area, as a drawn event does.
class AreaElement : public GElement {
  public:
    explicit AreaElement(const ZuvUIdent& ident) : ident(ident) {}
    // The extent, the rectangle that draw fills and the area that visitAreas reports are the same
    // 40 by 10 box, so the map area lies exactly over the drawn shape.
    GPoint getExtent(GPoint& topLeft, GPoint& bottomRight) const override {
        topLeft = GPoint(0, 0);
        bottomRight = GPoint(40, 10);
        return bottomRight;
    }
    void draw(GView& view, const GPoint& offset, int) override {
        view.drawRectangle(offset, offset + GPoint(40, 10), true);
    }
    void visitAreas(int depth, const GPoint& offset, GAreaVisitor& visitor) override {
        // Alt and title carry markup and quotes so that the page's area map must escape both.
        visitor.area(depth, offset, offset + GPoint(40, 10), ident, L"<alt>", L"\"title\"");
    }

  private:
    ZuvUIdent ident;
};

class HtmlSiteTest : public ::testing::Test {
  protected:
    // The previous home directory is saved so that TearDown can restore it; without this, later
    // tests would write into a removed temporary folder.
    void SetUp() override {
        previousHome = ZuvApplication::getInstance(0)->getHomeDirectory();
        ZuvApplication::getInstance(0)->setHomeDirectory(home.path().string());
    }
    void TearDown() override { ZuvApplication::getInstance(0)->setHomeDirectory(previousHome); }

    // Every page, picture and pending file of the export lands in this folder, with no subfolders
    // expected.
    std::filesystem::path tmp() const { return home.path() / "web" / "tmp"; }
    std::string page(const ZuvUIdent& ident) const {
        return home.read("web/tmp/" + ZuvHtmlPageName(ident, ""));
    }
    // Every entry of the pages' folder with its content ("<folder>" for a folder).
    std::map<std::string, std::string> site() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(tmp())) {
            const std::string name = entry.path().filename().string();
            entries[name] = entry.is_directory() ? "<folder>" : home.read("web/tmp/" + name);
        }
        return entries;
    }
    ZuvUIdent picture(const std::string& path) {
        ZuvObject* media =
            fixture.database().createObject(ZuvUIdent(fixture.dbid(), 0, ZUV_PICTURE));
        dynamic_cast<MObject&>(*media).setPath(path, false);
        return media->getOId();
    }

    TempDir home;
    std::string previousHome;
    FixtureDatabase fixture{"site"};
};

TEST_F(HtmlSiteTest, EveryLinkAndMapAreaOfTheSiteReachesAPage) {
    // A bracketed pair separated by a semicolon gives the event a date range.
    const ZuvUIdent war = fixture.addEvent(L"War", "[01/01/1914;11/11/1918]");
    // Script tags, an ampersand and "]]>" in a name check that every page escapes what it shows.
    const ZuvUIdent battle = fixture.addEvent(L"<script>alert('x')</script> & ]]>", "21/02/1916");
    const ZuvUIdent jean = fixture.addPerson(L"Jean \"le Grand\"");
    fixture.aggregate(war, battle);
    fixture.link(battle, jean);
    fixture.object(war).setComment(0, L"Long.\nIt began in Europe.");
    fixture.object(battle).setComment(0, L"Part of the War.\nWon by nobody.");

    ZuvHtmlLinkList links;
    ZuvHtmlMapper mapper;
    // The book is mapped first so that links holds the names that the later pages turn into links.
    mapper.doMapping({ZuvUIdent(fixture.dbid(), 0, ZUV_DB), nullptr, nullptr, &links});
    GView view(GPoint(200, 100), new urdal::test::GRecordingDevice());
    view.addChild(new AreaElement(battle), GPoint(5, 5), true);
    for (const ZuvUIdent& ident : {war, battle, jean}) {
        // Only the war's page gets the view, so only it has a picture and an area map.
        mapper.doMapping({ident, ident == war ? &view : nullptr, nullptr, &links});
    }

    std::set<std::string> targets;
    const std::regex reference("(?:href|src)=\"([^\"]*)\"");
    for (const auto& entry : std::filesystem::directory_iterator(tmp())) {
        if (entry.path().extension() != ".htm") continue;
        const std::string content = home.read("web/tmp/" + entry.path().filename().string());
        EXPECT_EQ(content.find("<script>"), std::string::npos) << entry.path();
        for (std::sregex_iterator match(content.begin(), content.end(), reference), end;
             match != end; ++match) {
            // "../" names the frame, style and header that the site around
            // the export provides.
            const std::string target = (*match)[1];
            if (target.rfind("../", 0) == 0) continue;
            // A leading "./" is dropped so that the same page reached with and without it counts
            // once.
            targets.insert(target.rfind("./", 0) == 0 ? target.substr(2) : target);
        }
    }
    EXPECT_EQ(targets.size(), 5u);  // the book, three object pages and the view's picture
    for (const std::string& target : targets) {
        EXPECT_TRUE(std::filesystem::exists(tmp() / target)) << target;
    }
    const std::string warPage = page(war);
    // The view's picture takes the page's name followed by ".png".
    EXPECT_TRUE(std::filesystem::exists(tmp() / (ZuvHtmlPageName(war, "") + ".png")));
    // AreaElement placed at (5,5) with its 40 by 10 box gives the coords 5,5,45,15.
    EXPECT_NE(warPage.find("<area shape=\"rect\" coords=\"5,5,45,15\" alt=\"&lt;alt&gt;\" "
                           "title=\"&quot;title&quot;\" href=\"./" +
                           ZuvHtmlPageName(battle, "") + "\"/>"),
              std::string::npos)
        << warPage;
    // The battle's comment names the war, which the book listed: it becomes a link.
    EXPECT_NE(
        page(battle).find("Part of the <a href=\"" + ZuvHtmlPageName(war, "") + "\">War</a>."),
        std::string::npos);
    EXPECT_NE(warPage.find("&lt;script&gt;alert('x')&lt;/script&gt; &amp; ]]&gt;"),
              std::string::npos)
        << warPage;
}

TEST_F(HtmlSiteTest, AggregationsThatLoopEndTheWalks) {
    const ZuvUIdent first = fixture.addEvent(L"first", "1900");
    const ZuvUIdent second = fixture.addEvent(L"second", "1901");
    // The two events aggregate each other, so a walk following aggregations would go round for
    // ever unless it stops at an object it has already met.
    fixture.aggregate(first, second);
    fixture.aggregate(second, first);
    ZuvHtmlMapper mapper;
    mapper.doMapping({first, nullptr, nullptr, nullptr});
    mapper.doMapping({ZuvUIdent(fixture.dbid(), 0, ZUV_DB), nullptr, nullptr, nullptr});
    const std::string page = this->page(first);
    // The first event's page shows the second as a sub-heading but nothing one level deeper, where
    // the first event would appear again.
    EXPECT_NE(page.find("<h2>second"), std::string::npos) << page;
    EXPECT_EQ(page.find("<h3>"), std::string::npos) << page;
    // The database page is still written after mapping the loop.
    EXPECT_FALSE(this->page(ZuvUIdent(fixture.dbid(), 0, ZUV_DB)).empty());
}

TEST_F(HtmlSiteTest, PicturesAreSpreadOverTheParagraphsRightThenLeft) {
    struct Case {
        std::wstring comment;
        int pictures;
        std::vector<std::string> expected;  // pictures and paragraphs in page order
    };
    // With five paragraphs and two pictures, the first picture floats right before p0 and the
    // second floats left before p2. Without text, the three pictures follow one another,
    // alternating right, left and right. Without pictures, only the paragraphs appear.
    const Case cases[] = {
        {L"p0\np1\np2\np3\np4", 2, {"right", "p0", "p1", "left", "p2", "p3", "p4"}},
        {L"", 3, {"right", "left", "right"}},
        {L"p0\n\np1", 0, {"p0", "p1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        // Each case gets its own database, so pictures made for one case are not linked to the
        // event of the next.
        FixtureDatabase own("pictures");
        const ZuvUIdent event = own.addEvent(L"e");
        own.object(event).setComment(0, c.comment);
        for (int i = 0; i < c.pictures; ++i) {
            ZuvObject* media = own.database().createObject(ZuvUIdent(own.dbid(), 0, ZUV_PICTURE));
            dynamic_cast<MObject&>(*media).setPath("/pictures/p" + std::to_string(i) + ".jpg",
                                                   false);
            own.link(event, media->getOId());
        }
        ZuvHtmlMapper().doMapping({event, nullptr, nullptr, nullptr});
        const std::string content = page(event);
        std::vector<std::string> order;
        // Matches either a floating picture, capturing its side, or a one-word paragraph,
        // capturing its text, so the matches give the page order of both.
        const std::regex piece("<img class=\"floating (\\w+) legend\"|<p class=\"std\">(\\w+)</p>");
        for (std::sregex_iterator match(content.begin(), content.end(), piece), end; match != end;
             ++match) {
            // Group 1 is set for a picture and group 2 for a paragraph.
            order.push_back((*match)[1].matched ? (*match)[1].str() : (*match)[2].str());
        }
        EXPECT_EQ(order, c.expected);
    }
}

TEST_F(HtmlSiteTest, ADatabasePageListsItsObjectsAndAFailedPageIsReported) {
    fixture.addEvent(L"War", "1914");
    fixture.addPerson(L"Jean");
    ZuvHtmlLinkList links;
    ZuvHtmlMapper().doMapping({ZuvUIdent(fixture.dbid(), 0, ZUV_DB), nullptr, nullptr, &links});
    const std::string book = page(ZuvUIdent(fixture.dbid(), 0, ZUV_DB));
    // The book's italic line shows the fixture database's name, "site", followed by the version.
    EXPECT_NE(book.find("<p class=\"std\"><span class=\"std2\" style=\"font-style: italic;\">"
                        "site, ur-dal version: 1.2</span>"),
              std::string::npos);
    EXPECT_EQ(links.getLinks().size(), 1u);

    CapturingSink sink;
    std::filesystem::remove_all(home.path() / "web");
    // A plain file named "web" stands where the pages' folder must be created, so the page cannot
    // be written and an error with this prefix is reported.
    home.write("web", "a file where the folder should be");
    ZuvHtmlMapper().doMapping({ZuvUIdent(fixture.dbid(), 0, ZUV_DB), nullptr, nullptr, &links});
    ASSERT_FALSE(sink.errors.empty());
    EXPECT_EQ(sink.errors.back().rfind("Cannot create file on local disk: ", 0), 0u);
}

// Pages written through a batch replace the old site at its commit, all of
// them; a batch that fails keeps every old page and leaves no new file.
TEST_F(HtmlSiteTest, ABatchOfPagesReplacesTheSiteAtItsCommitOrNotAtAll) {
    const ZuvUIdent book(fixture.dbid(), 0, ZUV_DB);
    const ZuvUIdent war = fixture.addEvent(L"War", "1914");
    const ZuvUIdent jean = fixture.addPerson(L"Jean");
    const ZuvUIdent pages[] = {book, war, jean};
    ZuvHtmlMapper mapper;
    // The three pages are first written directly, making the old site.
    for (const ZuvUIdent& page : pages) mapper.doMapping({page, nullptr, nullptr, nullptr});
    // The comments change after the first export, so that new pages can be told from old ones by
    // "Changed.".
    fixture.object(war).setComment(0, L"Changed.");
    fixture.object(jean).setComment(0, L"Changed.");
    const std::map<std::string, std::string> oldSite = site();
    ASSERT_EQ(oldSite.size(), 3u);
    {
        VwSafeFileBatch batch;
        for (const ZuvUIdent& page : pages)
            mapper.doMapping({page, nullptr, nullptr, nullptr, &batch});
        // While the batch is open, each page is written as a pending file beside its old page in
        // the same folder: three old pages plus three pending files, while the old pages read as
        // before.
        EXPECT_EQ(site().size(), 6u);
        const std::string pending = batch.pendingFile(ZuvHtmlPagePath(war, ""));
        EXPECT_NE(pending, ZuvHtmlPagePath(war, ""));
        EXPECT_NE(home.read("web/tmp/" + std::filesystem::path(pending).filename().string())
                      .find("Changed."),
                  std::string::npos);
        EXPECT_EQ(page(war), oldSite.at(ZuvHtmlPageName(war, "")));
        ASSERT_TRUE(batch.commit());
    }
    const std::map<std::string, std::string> newSite = site();
    // After the commit, the pending files have replaced the old pages and none is left behind.
    ASSERT_EQ(newSite.size(), 3u);
    EXPECT_NE(page(war).find("Changed."), std::string::npos);
    EXPECT_NE(page(jean).find("Changed."), std::string::npos);

    // A folder where Jean's page should be stops the batch there.
    CapturingSink sink;
    fixture.object(war).setComment(0, L"Lost.");
    std::filesystem::remove(tmp() / ZuvHtmlPageName(jean, ""));
    // Jean's page becomes a folder, so writing that page fails. The war page, queued before it and
    // changed, shows whether earlier pages of a failing batch are kept back.
    std::filesystem::create_directory(tmp() / ZuvHtmlPageName(jean, ""));
    const std::map<std::string, std::string> before = site();
    VwSafeFileBatch batch;
    for (const ZuvUIdent& page : {war, jean, book})
        mapper.doMapping({page, nullptr, nullptr, nullptr, &batch});
    EXPECT_FALSE(batch.commit());
    // The folder is exactly as before the batch: the war's old page remains and no pending file is
    // left.
    EXPECT_EQ(site(), before);
    ASSERT_FALSE(sink.errors.empty());
    // The first error reported names Jean's page.
    EXPECT_NE(sink.errors.front().find(ZuvHtmlPageName(jean, "")), std::string::npos);
}

TEST_F(HtmlSiteTest, ATablePageListsTheEventsOfTheFiltersSubClassByDate) {
    ZuvPropertyManager& manager = *ZuvPropertyManager::instance();
    const int subClassId = manager.registerName("sub-class", false);
    // Registers "sub-class" as an enumeration property, so that events can carry a named value of
    // it.
    manager.getClasses().add("sub-class", ZuvPropertyClass(subClassId, 1, false, true, false,
                                                           "enum", ZUV_PROPERTY_ENUMERATION));
    ZuvPropertyClass& subClass = manager.getClasses().getClass("sub-class");
    const int battleId = subClass.addValue("battle", ZUV_EVENT, 0, 0);
    // The shown name holds an ampersand; the table header shows it escaped and with a capital
    // first letter.
    subClass.getValueNames(battleId).setText(L"battle & siege", 0);
    const auto setSubClass = [this](const ZuvUIdent& ident, const std::string& value) {
        ZuvPropertyBag& properties = fixture.object(ident).getProperties();
        properties.set("class", ZuvPropertyValue(VwValue("war"), false, true, false), true);
        properties.set("sub-class", ZuvPropertyValue(VwValue(value), false, true, false), true);
    };
    setSubClass(fixture.addEvent(L"Verdun", "21/02/1916"), "battle");
    // Marne is added after Verdun but has the earlier date, so its row coming first shows the
    // table is sorted by date, not by order of creation.
    setSubClass(fixture.addEvent(L"Marne", "05/09/1914"), "battle");
    // The treaty shares the class but not the sub-class, so the filter must leave it out.
    setSubClass(fixture.addEvent(L"Truce", "11/11/1918"), "treaty");

    ZuvStrictFilter battles("sub-class", ZuvFilterOperator::byName("equals"),
                            ZuvFilterPattern(std::string("class::war::battle")));
    const ZuvUIdent book(fixture.dbid(), 0, ZUV_DB);
    // With a filter, the database page becomes a table of the matching events with a count below
    // it.
    ZuvHtmlMapper().doMapping({book, nullptr, &battles, nullptr});
    const std::string table = page(book);
    EXPECT_NE(table.find("nowrap=\"true\">Battle &amp; siege</th>"), std::string::npos) << table;
    const std::size_t marne = table.find("<b>Marne</b>");
    const std::size_t verdun = table.find("<b>Verdun</b>");
    ASSERT_NE(marne, std::string::npos) << table;
    EXPECT_LT(marne, verdun);
    EXPECT_EQ(table.find("Truce"), std::string::npos);
    EXPECT_NE(table.find("<p><b>2 events.</b></p>"), std::string::npos);

    ZuvStrictFilter unnamed("sub-class", ZuvFilterOperator::byName("equals"),
                            ZuvFilterPattern(std::string("class::war::none")));
    ZuvHtmlMapper().doMapping({book, nullptr, &unnamed, nullptr});
    EXPECT_EQ(page(book).find("<table"), std::string::npos);
    ZuvPropertyManager::releaseInstance();
}

// A name that shows nothing would make a link with nothing to see or click:
// such a person is shown by its identifier wherever the site shows it, the
// book's list, the links of the events it belongs to and its own page.
TEST_F(HtmlSiteTest, APersonWhoseNameShowsNothingIsShownByItsIdentifier) {
    // The texts expected in lists and links, and in the title, which shows
    // the name without its slashes; null for the identifier.
    struct Case {
        const wchar_t* name;
        const char* listed;
        const char* titled;
    };
    // Empty names, spaces and tabs, slashes alone, and non-breaking and em spaces all show
    // nothing. Once the slashes are taken out of "</ />", its angle brackets still show, so it
    // keeps its name, escaped in every place.
    const Case cases[] = {
        {L"", nullptr, nullptr},
        {L"   ", nullptr, nullptr},
        {L"//", nullptr, nullptr},
        {L"/", nullptr, nullptr},
        {L" / /\t", nullptr, nullptr},
        {L"\u00A0\u2003", nullptr, nullptr},
        {L"Jean /Martin/", "Jean /Martin/", "Jean Martin"},
        {L"</ />", "&lt;/ /&gt;", "&lt; &gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VwWideToLocal(c.name));
        FixtureDatabase own("unnamed");
        const ZuvUIdent person = own.addPerson(c.name);
        const ZuvUIdent birth = own.addEvent(L"Birth", "1900");
        own.link(birth, person);
        const ZuvUIdent book(own.dbid(), 0, ZUV_DB);
        // The book, the birth that links the person, and the person's own page are the three
        // places the name appears.
        for (const ZuvUIdent& ident : {book, birth, person})
            ZuvHtmlMapper().doMapping({ident, nullptr, nullptr, nullptr});

        // A null text in a case means the person's identifier string is expected.
        const std::string listed = c.listed ? c.listed : person.toString();
        const std::string titled = c.titled ? c.titled : person.toString();
        const std::string href = "href=\"./" + ZuvHtmlPageName(person, "") + "\">";
        EXPECT_NE(page(book).find(href + listed + "</a>"), std::string::npos) << page(book);
        // An event's page shows a linked person in square brackets.
        EXPECT_NE(page(birth).find(href + "[" + listed + "]</a>"), std::string::npos)
            << page(birth);
        EXPECT_NE(page(person).find("<h1>" + listed + "</h1>"), std::string::npos) << page(person);
        // The title begins with "Display Event" and then shows the name without its slashes.
        EXPECT_NE(page(person).find("<title>Display Event " + titled + "</title>"),
                  std::string::npos)
            << page(person);
    }
}

}  // namespace
