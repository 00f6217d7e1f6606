/*
 * Checks how URL templates are filled and opened by name. Each $N marker takes the Nth argument,
 * percent-encoded. RecordingNavigation keeps the URLs it is asked to open instead of opening them,
 * so a test can check what navigation would open.
 */
#include "timeline/storage/html_navigation.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the URLs it is asked to open.
class RecordingNavigation : public ZuvHtmlNavigation {
  public:
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

TEST(HtmlNavigationTest, FillsMarkersOnceWithEncodedArguments) {
    struct Case {
        const char* templateText;
        std::vector<std::string> arguments;
        const char* url;
    };
    const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    // Markers are filled in one pass, so an argument "$2" stays as written with its $ encoded as
    // %24. "$10" takes the tenth argument. A marker with no argument, "$0", a lone $ or an
    // overflowing number is left unchanged.
    const Case cases[] = {
        {"http://h/$1?q=$2", {"a b", "c"}, "http://h/a%20b?q=c"},
        {"http://h/$1/$2/$3", {"x", "y"}, "http://h/x/y/$3"},
        {"$1-$10-$2", ten, "a-j-b"},
        {"$10", {"a"}, "$10"},
        {"$1|$2", {"$2", "$1"}, "%242|%241"},
        {"q=$1", {"R&D/#1?x=%"}, "q=R%26D%2F%231%3Fx%3D%25"},
        {"q=$1", {"Zo\xC3\xAB"}, "q=Zo%C3%AB"},
        {"cost $ $0 $1$", {"5"}, "cost $ $0 5$"},
        {"$99999999999999999999", {"a"}, "$99999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateText);
        EXPECT_EQ(ZuvFillUrlTemplate(c.templateText, c.arguments), c.url);
    }
}

TEST(HtmlNavigationTest, NavigateOpensTheFilledTemplateOfAKnownName) {
    urdal::test::LogCapture log;
    RecordingNavigation navigation;
    navigation.addUrl("wiki", "http://w/$1");
    // A second template under a name already known is ignored, and the first one stays.
    navigation.addUrl("wiki", "http://other/$1");
    EXPECT_EQ(navigation.getUrls().size(), 1u);
    EXPECT_EQ(navigation.getUrls().at("wiki"), "http://w/$1");

    EXPECT_TRUE(navigation.navigate("wiki", {"Jean Valjean"}));
    // An unknown name opens nothing and is logged, yet navigate still returns true.
    EXPECT_TRUE(navigation.navigate("unknown", {"x"}));
    EXPECT_EQ(navigation.opened, std::vector<std::string>{"http://w/Jean%20Valjean"});
    EXPECT_NE(log.text().find("url_short_name=\"unknown\" \n"), std::string::npos);

    ZuvHtmlNavigation plain;
    EXPECT_FALSE(plain.openUrl("http://w/"));
}

}  // namespace
