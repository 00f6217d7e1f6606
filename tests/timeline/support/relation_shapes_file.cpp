/*
 * Writes the text of a version 1.4 database file whose relations are drawn one by one in random
 * shapes. ShapesFile draws the numbers of persons and events first. Then text draws 1 to 6
 * relations: each records its ties in held_ under the end that holds them and appends the relation
 * object, with its link, to relations_. Only after that are the event and person groups written,
 * each object carrying the ties it holds, with the relation group last. So the relations must be
 * drawn before any group is written.
 */
#include "timeline/support/relation_shapes_file.h"

#include <array>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

namespace urdal::test {
namespace {

// Each relation takes one of these, drawn evenly from kShapes.
enum class Shape {
    kPlain,
    kLinkToAnother,
    kNoLink,
    kTwoTargets,
    kShared,
    kLinkElsewhere,
    kTieElsewhere,
    kAggregationLink,
};

constexpr std::array kShapes = {
    Shape::kPlain,  Shape::kLinkToAnother, Shape::kNoLink,       Shape::kTwoTargets,
    Shape::kShared, Shape::kLinkElsewhere, Shape::kTieElsewhere, Shape::kAggregationLink,
};

constexpr std::array kNames = {"Anna", "Jean", "Wedding", "Baptism", "river", ""};

// A person or an event of the file, or a person of the database that is not
// open.
struct End {
    std::string_view type;
    int id;
    // Marks an end in the database named elsewhere, which the file does not hold.
    bool elsewhere = false;

    auto operator<=>(const End&) const = default;
};

// A relation id of 0 writes no oid, which is how a relation's link differs from a tie; person 2
// tied by relation 3 gives <reference type="person" oid="3" id="2"/>.
std::string reference(const End& target, int relid, bool aggregation) {
    std::ostringstream out;
    out << "<reference type=\"" << target.type << "\"";
    if (aggregation) out << " c-kind=\"agg\"";
    if (target.elsewhere) out << " db-uri=\"elsewhere\"";
    if (relid != 0) out << " oid=\"" << relid << "\"";
    out << " id=\"" << target.id << "\"/>";
    return out.str();
}

class ShapesFile {
  public:
    explicit ShapesFile(Draw& draw)
        : draw_(draw), persons_(draw.between(3, 8)), events_(draw.between(0, 4)) {}

    std::string text(const std::string& name) {
        for (int relid = 1, count = draw_.between(1, 6); relid <= count; ++relid) relation(relid);
        std::ostringstream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database uname=\"" << name
            << "\" version=\"1.4\" ur-dal-version=\"1.1.5.4\">\n";
        group(out, "event", events_);
        group(out, "person", persons_);
        out << "<group object-type-name=\"relation\">\n" << relations_.str() << "</group>\n";
        out << "</database>\n";
        return out.str();
    }

  private:
    End anyEnd() {
        if (events_ > 0 && draw_.chance(30)) return End{"event", draw_.between(1, events_)};
        return End{"person", draw_.between(1, persons_)};
    }

    End otherEnd(const End& than) {
        End end = anyEnd();
        while (end == than) end = anyEnd();
        return end;
    }

    void tie(const End& holder, const End& target, int relid) {
        held_[holder] += reference(target, relid, false);
    }

    void relation(int relid) {
        // The target is drawn before the shape, then replaced for a tie into the database that is
        // not open.
        const End holder = anyEnd();
        End target = otherEnd(holder);
        const Shape shape = draw_.pick(kShapes);
        if (shape == Shape::kTieElsewhere) target = End{"person", draw_.between(1, 5), true};
        tie(holder, target, relid);
        // By default the link names the tie's target, without an oid.
        std::string link = reference(target, 0, false);
        switch (shape) {
            case Shape::kLinkToAnother:
                link = reference(otherEnd(target), 0, false);
                break;
            case Shape::kNoLink:
                link.clear();
                break;
            case Shape::kTwoTargets: {
                const End second = anyEnd();
                // A second tie under the same relation id, from a holder drawn afresh, which may
                // be the first one.
                tie(second, otherEnd(second), relid);
                break;
            }
            case Shape::kShared:
                for (int more = draw_.between(1, 2); more > 0; --more) {
                    // Each extra holder is any end but the target, tying to that same target.
                    tie(otherEnd(target), target, relid);
                }
                break;
            case Shape::kLinkElsewhere:
                link = reference(End{"person", draw_.between(1, 5), true}, 0, false);
                break;
            case Shape::kAggregationLink:
                link = reference(target, 0, true);
                break;
            default:
                break;
        }
        relations_ << "<object id=\"" << relid << "\" pid=\"null\"><dating/>";
        if (draw_.chance(50)) {
            relations_ << "<property-set><property name=\"class\" value=\"genealogy\"/>"
                       << "<property name=\"sub-class\" value=\"child\"/></property-set>";
        }
        relations_ << link << "</object>\n";
    }

    void group(std::ostream& out, const char* type, int count) {
        out << "<group object-type-name=\"" << type << "\">\n";
        for (int id = 1; id <= count; ++id) {
            out << "<object id=\"" << id << "\" pid=\"null\"><name lg=\"en\" val=\""
                << draw_.pick(kNames) << "\"/>";
            if (draw_.chance(60)) {
                // Year 1700 to 1900, month 01 to 09 and day 10 to 19, so draws of 1850, 7 and 3
                // write 1850-07-13.
                out << "<dating><date-time format=\"ADYYYY-MM-DD\">" << draw_.between(1700, 1900)
                    << "-0" << draw_.between(1, 9) << "-1" << draw_.below(10)
                    << "</date-time></dating>";
            } else {
                out << "<dating/>";
            }
            // Holders are never elsewhere, so a key with the default flag finds their ties.
            const auto held = held_.find(End{type, id});
            if (held != held_.end()) out << held->second;
            out << "</object>\n";
        }
        out << "</group>\n";
    }

    Draw& draw_;
    int persons_;
    int events_;
    std::map<End, std::string> held_;
    std::ostringstream relations_;
};

}  // namespace

std::string relationShapesFile(Draw& draw, const std::string& name) {
    return ShapesFile(draw).text(name);
}

}  // namespace urdal::test
