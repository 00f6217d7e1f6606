// Writes a small web site of a generated database into the "web/tmp" folder
// of the home directory given as argument, with the event view of its war
// drawn as a PNG picture whose map areas lead to the event pages, and the
// page of a person without a name. The browser test opens what it writes.
#include "timeline/devices/cairo_device.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/event.h"
#include "timeline/storage/html_links.h"
#include "timeline/storage/html_mapper.h"
#include "timeline/storage/html_page_names.h"
#include "timeline/views/element.h"
#include "timeline/views/view.h"
#include "timeline/views/view_listeners.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A bar standing for one event: drawn as a filled box and clickable.
class EventBar : public GElement {
  public:
    EventBar(const ZuvUIdent& ident, std::wstring title) : ident(ident), title(std::move(title)) {}

    GPoint getExtent(GPoint& topLeft, GPoint& bottomRight) const override {
        topLeft = GPoint(0, 0);
        bottomRight = kSize;
        return kSize;
    }
    void draw(GView& view, const GPoint& offset, int pass) override {
        if (pass == 0) view.drawRectangle(offset, offset + kSize, true);
    }
    void visitAreas(int depth, const GPoint& offset, GAreaVisitor& visitor) override {
        visitor.area(depth, offset, offset + kSize, ident, title, title);
    }

  private:
    static inline const GPoint kSize{120, 20};
    ZuvUIdent ident;
    std::wstring title;
};

ZuvUIdent addEvent(ZuvDatabaseInstance& database, const std::wstring& name,
                   const std::string& when) {
    ZuvEvent event;
    event.setName(0, name);
    event.setWhen(EventTime(when));
    database.addEvent(event);
    return event.getOId();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s HOME\n", argv[0]);
        return 2;
    }
    ZuvApplication::getInstance(0)->setHomeDirectory(argv[1]);
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("browser <site> & \"friends\"");
    ZuvDatabaseInstance& database = group.getDatabase(dbid);
    const ZuvUIdent war =
        addEvent(database, L"War <script>alert(1)</script>", "[01/01/1914;11/11/1918]");
    const ZuvUIdent battle = addEvent(database, L"Battle \"of\" Verdun", "21/02/1916");
    const ZuvUIdent truce = addEvent(database, L"Truce & peace", "11/11/1918");
    for (const ZuvUIdent& part : {battle, truce}) {
        ZuvReference reference(part, ZUV_AGG);
        database.addReference(war.getLocalIdent(), reference, false);
    }
    // A soldier whose name is not known ("//" in GEDCOM, read without its
    // slashes): the book lists him.
    ZuvObject* soldier = database.createObject(ZuvUIdent(dbid, 0, ZUV_PERSON));
    soldier->setName(0, L"");

    ZuvHtmlLinkList links;
    ZuvHtmlMapper mapper;
    mapper.doMapping({ZuvUIdent(dbid, 0, ZUV_DB), nullptr, nullptr, &links});
    {
        GView view(GPoint(300, 80), new GCairoDevice(300, 80));
        view.addChild(new EventBar(battle, L"Battle"), GPoint(10, 10), true);
        view.addChild(new EventBar(truce, L"Truce"), GPoint(150, 40), true);
        mapper.doMapping({war, &view, nullptr, &links});
    }
    for (const ZuvUIdent& ident : {battle, truce, soldier->getOId()})
        mapper.doMapping({ident, nullptr, nullptr, &links});
    GCairoDevice::releaseFontCaches();
    std::printf("%s\n", ZuvHtmlPagePath(ZuvUIdent(dbid, 0, ZUV_DB), "").c_str());
    return 0;
}
