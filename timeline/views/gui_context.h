#pragma once

#include "dates/time_codes.h"
#include "dates/time_value.h"
#include "timeline/model/identifiers.h"
#include "timeline/views/workspace.h"

#include <map>
#include <string>

class GTimeUnit;
class ZuvObject;

// The display state of the timeline: the current workspace, named display
// options, the time unit and zoom of the main timeline, the first visible date
// and row, and the size of the timeline area in pixels.
class ZuvGuiContext {
  public:
    // The one context, made on first use; null after release().
    static ZuvGuiContext* getInstance();
    // Deletes the context; nothing may use it afterwards.
    static void release();

    ZuvWorkspace& getWorkspace() { return workspace_; }

    // An option never set is false and stays unset.
    void setOption(const std::string& name, bool value) { options_[name] = value; }
    bool getOption(const std::string& name) const;

    // The time-scale header, with the century band when "CENTURIES" is on.
    int getHeaderHeight() const;
    void setSize(int width, int height);
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    void setFirstDate(const ZuvTime& date);
    const ZuvTime& getFirstDate() const { return firstDate_; }
    // A negative row is ignored.
    void setFirstRow(int row);
    int getFirstRow() const { return firstRow_; }
    int getVisibleRows() const { return visibleRows_; }
    int getRowHeight() const { return rowHeight_; }

    const GTimeUnit* getTimeUnit() const { return timeUnit_; }
    ZuvTimeUnit getSubDivisionUnit() const;
    ZuvTimeUnit getDivisionUnit() const;
    int getSubDivisions() const;
    int getSubDivisionWidth() const { return subDivisionWidth_; }
    // A wider sub-division zooms one step finer, a narrower one coarser; the
    // step may change the width.
    void setSubDivisionWidth(int width);
    // The unit whose sub-divisions are of that unit (decade by year for a
    // code without one), then update(fit).
    void setTimeUnitFor(ZuvTimeUnit code, bool fit);

    // By time-unit code, whatever the context's state: -1 and NONE where the
    // unit has no coarser or finer neighbour.
    static int getUnitsPerCoarserUnit(ZuvTimeUnit code);
    static ZuvTimeUnit getCoarserUnit(ZuvTimeUnit code);
    static ZuvTimeUnit getFinerUnit(ZuvTimeUnit code);

    const int& getCode() const { return code_; }
    void setCode(const int& code) { code_ = code; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The application's selection.
    ZuvUIdent getSelectedObject() const;
    bool hasSelection() const { return getSelectedObject().isValid(); }
    int getSelectedLid() const { return getSelectedObject().getLid(); }
    int getSelectedDbid() const { return getSelectedObject().getDbid(); }
    // The event of the selected database and local id; null when none.
    ZuvObject* getSelectedEvent() const;
    // Selects the object without a parent; true when the selection changed.
    bool select(const ZuvUIdent& ident);

    // Records of the standard views, number 0, in the workspace.
    void initViews();
    // With `fit`, the first date becomes the start of all events' span; then
    // the visible rows are counted again and the first row kept in range.
    void update(bool fit);

  private:
    ZuvGuiContext();

    ZuvTime firstDate_;
    int subDivisionWidth_ = 5;
    const GTimeUnit* timeUnit_;
    int headerHeight_ = 30;
    int code_ = 1;
    ZuvWorkspace workspace_;
    int centuryBandHeight_ = 20;
    int rowHeight_ = 20;
    int visibleRows_ = 0;
    int firstRow_ = 0;
    int width_ = -1;
    int height_ = -1;
    std::map<std::string, bool> options_;
    int tag_ = 0;
};
