/*
 * A GISVisitor that turns each call into one line of text, so a test can compare a traversal with
 * an expected list. Shapes go through record into the narrow calls, and texts, whose content is
 * wide, go into texts.
 */
#pragma once

#include "gis/text.h"
#include "gis/visitor.h"

#include <sstream>
#include <string>
#include <vector>

// Writes down every shape that it receives, one line a call.
class RecordingVisitor : public GISVisitor {
  public:
    void visitSegment(const GISSegment& segment) override { record("segment ", segment); }
    void visitPolygon(const GISPointList& points, int layer) override {
        record("polygon " + std::to_string(layer) + " ", points);
    }
    void visitPolyline(const GISPointList& points) override { record("polyline ", points); }
    void visitText(const GISText& text, int flag) override {
        std::wostringstream line;
        line << L"text " << flag << L" " << text.getPosition().getX() << L","
             << text.getPosition().getY() << L" " << text.getText();
        texts.push_back(line.str());
    }

    // One entry per call, in the order the calls arrived.
    std::vector<std::string> calls;
    std::vector<std::wstring> texts;

  private:
    template <typename Shape>
    void record(const std::string& prefix, const Shape& shape) {
        std::ostringstream line;
        line << prefix;
        print(line, shape);
        calls.push_back(line.str());
    }
    static void print(std::ostream& out, const GISSegment& segment) { out << segment; }
    // Points print back to back with no separator, as in "(0,0)(3,4)".
    static void print(std::ostream& out, const GISPointList& points) {
        for (const GISPoint& point : points) out << point;
    }
};
