#pragma once

#include "timeline/views/view_listeners.h"

#include <list>
#include <ostream>
#include <string>
#include <vector>

class GView;
class MObject;
class ZuvDatabaseInstance;
class ZuvHtmlLinkList;
class ZuvObject;

// Pieces of the pages of the web export, each written as UTF-8 lines ending
// in a line feed. Every text that comes from data is escaped for where it
// lands, and links and pictures point only at web or local addresses.

// The XML declaration and the XHTML 1.0 Strict document type.
void ZuvHtmlWriteProlog(std::ostream& page);
// The prolog and the head of a page, titled after the object when there is one.
void ZuvHtmlWriteHead(std::ostream& page, const ZuvObject* object);
void ZuvHtmlWriteFoot(std::ostream& page);
void ZuvHtmlWriteStdBar(std::ostream& page);
// The database's own properties in name order.
void ZuvHtmlWriteProperties(std::ostream& page, const ZuvDatabaseInstance& database);
void ZuvHtmlWriteEventHeading(std::ostream& page, const ZuvObject& object);
// The clickable areas of the drawn view.
void ZuvHtmlWriteImageMap(std::ostream& page, GView& view, const std::string& mapName);
void ZuvHtmlWriteImage(std::ostream& page, const std::string& source, const std::string& mapName);
// The works that the object refers to, through its links too.
void ZuvHtmlWriteWorkList(std::ostream& page, const ZuvObject& object);
// The objects as list items, each followed by what it aggregates.
void ZuvHtmlWriteObjectTree(std::ostream& page, const std::list<ZuvObject*>& objects);
// The book, the parent, the location, sub-locations, persons and bookmarks.
void ZuvHtmlWriteInternalLinks(std::ostream& page, const ZuvObject& object);
// A section for each event that the object aggregates, and below it its
// own; headings deepen with each level down to h6.
void ZuvHtmlWriteEventSections(std::ostream& page, const ZuvObject& object, int depth,
                               const ZuvHtmlLinkList& links);
// A floating picture with its legend; other media write nothing.
void ZuvHtmlWritePicture(std::ostream& page, const MObject& media, const std::string& side);

// Five texts about the object, appended to the row: its geographic label (for
// a location or a relation to one) or its name without the parts in
// parentheses, that name, the current language's ISO code, its "class" and
// its "sub-class".
bool ZuvHtmlObjectRow(const ZuvObject& object, std::vector<std::string>& row);

// Writes each area of a drawn tree as an "area" element of an image map.
class ZuvHtmlAreaWriter : public GAreaVisitor {
  public:
    // Without a page it throws the integer 0.
    explicit ZuvHtmlAreaWriter(std::ostream* page);
    void area(int depth, const GPoint& topLeft, const GPoint& bottomRight, const ZuvUIdent& ident,
              const std::wstring& altText, const std::wstring& titleText) override;

  private:
    std::ostream& page;
};
