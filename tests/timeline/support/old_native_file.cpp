/*
 * Generates random XML database files in the older format: events with names, optional
 * descriptions, datings and references, followed by a container of child placements. OldFile
 * writes all events into a buffer first, because reference() records parents as it goes and
 * placements() needs those records. placements() is emitted before the events section even though
 * it is computed after it.
 */
#include "timeline/support/old_native_file.h"

#include <array>
#include <sstream>
#include <vector>

namespace urdal::test {
namespace {

// Markup, accents (as character references: the file says nothing of its
// encoding) and nothing at all.
constexpr std::array kOldNames = {"Treaty", "Siege &amp; fall", "&#201;t&#233;",
                                  "Rome",   "river &lt;3&gt;",  ""};

// One of three time records is drawn, each with a modifier from draw.between(1, 7).
void writeTime(std::ostream& out, Draw& draw) {
    const int modifier = draw.between(1, 7);
    switch (draw.below(3)) {
        case 0:
            out << "<time typ=\"4\" year=\"" << draw.between(1000, 2100) << "\" mod=\"" << modifier
                << "\"/>";
            break;
        case 1:
            // A day and an hour of the year, by its seconds.
            out << "<time typ=\"9\" year=\"" << draw.between(1000, 2100) << "\" sec=\""
                << 3600 * draw.below(24 * 365) << "\" mod=\"" << modifier << "\"/>";
            break;
        default:
            out << "<time typ=\"13\" c=\"" << draw.between(10, 21) << "\" mod=\"" << modifier
                << "\"/>";
            break;
    }
}

// Writes no dating, a punctual dating followed by one time, or an interval followed by two times.
void writeDating(std::ostream& out, Draw& draw) {
    switch (draw.below(3)) {
        case 0:
            return;
        case 1:
            out << "<when typ=\"punctual\"/>";
            writeTime(out, draw);
            return;
        default:
            out << "<when typ=\"interval\"/>";
            writeTime(out, draw);
            writeTime(out, draw);
    }
}

class OldFile {
  public:
    // parents_ has one slot per event id from 1, plus the unused slot 0; a 0 value means no parent
    // yet.
    OldFile(Draw& draw, int events) : draw_(draw), parents_(events + 1, 0), events_(events) {}

    std::string text(const std::string& name) {
        std::ostringstream events;
        for (int id = 1; id <= events_; ++id) event(events, id);
        std::ostringstream out;
        out << "<?xml version=\"1.0\"?>\n<database version=\"1.1\" name=\"" << name << "\">\n";
        placements(out);
        out << "<events>\n" << events.str() << "</events>\n</database>\n";
        return out.str();
    }

  private:
    void event(std::ostream& out, int id) {
        out << "<event id=\"" << id << "\"><name lg=\"en\" val=\"" << draw_.pick(kOldNames)
            << "\"/>";
        if (draw_.chance(30)) out << "<name lg=\"fr\" val=\"" << draw_.pick(kOldNames) << "\"/>";
        if (draw_.chance(20)) out << "<desc lg=\"en\">" << draw_.pick(kOldNames) << "</desc>";
        writeDating(out, draw_);
        out << "<references>";
        for (int i = draw_.below(4); i > 0; --i) reference(out, id);
        out << "</references></event>\n";
    }

    // Each event is aggregated by one earlier event at most, which keeps the
    // events a forest.
    void reference(std::ostream& out, int holder) {
        // A tenth of the draws link to the same id in another database. Otherwise a later event
        // with no parent may become a child with even chance. A self-target falls through and
        // writes nothing.
        const int target = draw_.between(1, events_);
        if (draw_.chance(10)) {
            out << "<ev id=\"" << target << "\" dbname=\"elsewhere\"/>";
        } else if (target > holder && parents_[target] == 0 && draw_.chance(50)) {
            parents_[target] = holder;
            out << "<child-ev id=\"" << target << "\"/>";
        } else if (target != holder) {
            out << "<ev id=\"" << target << "\"/>";
        }
    }

    void placements(std::ostream& out) {
        out << "<evcontainer>";
        for (int child = 1; child <= events_; ++child) {
            // Only children that have a parent can be placed, and each one only with even chance,
            // at a position below 5.
            if (parents_[child] != 0 && draw_.chance(50)) {
                out << "<evm pid=\"" << parents_[child] << "\" cid=\"" << child << "\" pos=\""
                    << draw_.below(5) << "\"/>";
            }
        }
        out << "</evcontainer>\n";
    }

    Draw& draw_;
    std::vector<int> parents_;
    int events_;
};

}  // namespace

std::string oldNativeFile(Draw& draw, const std::string& name) {
    // Each file holds between 1 and 12 events.
    const int events = draw.between(1, 12);
    return OldFile(draw, events).text(name);
}

}  // namespace urdal::test
