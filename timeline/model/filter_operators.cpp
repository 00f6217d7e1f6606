/*
 * Implements the named filter operators as one constant table of name and comparison-function
 * pairs. Each TableOperator entry forwards evaluate to its function. byName scans the table in
 * order and hands out pointers into it. Text operators compare the patterns' texts, date operators
 * compare their dates under ZuvTimeOrder, and object operators compare object identities.
 * located-at also asks the open databases whether the attribute's object is reachable from the
 * location.
 */
#include "timeline/model/filter_operators.h"

#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "base/wildcard.h"
#include "dates/time_order.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/filter_pattern.h"

namespace {

using Comparison = bool (*)(const ZuvFilterPattern& attribute, const ZuvFilterPattern& pattern);

bool equals(const ZuvFilterPattern& a, const ZuvFilterPattern& p) {
    return a.getText() == p.getText();
}

bool notEquals(const ZuvFilterPattern& a, const ZuvFilterPattern& p) {
    return a.getText() != p.getText();
}

bool like(const ZuvFilterPattern& a, const ZuvFilterPattern& p) {
    // The pattern's text is the wildcard, and the attribute's text is what gets matched against
    // it.
    return KyxWildcard(p.getText(), true).matches(a.getText());
}

// Lowered as wide text, so that non-ASCII capitals ("É", "Ω", "Ж") fold too.
std::string lowered(const ZuvFilterPattern& pattern) {
    return VwWideToLocal(VwToLower(pattern.getWideText()));
}

bool likeIgnoringCase(const ZuvFilterPattern& a, const ZuvFilterPattern& p) {
    return KyxWildcard(lowered(p), true).matches(lowered(a));
}

bool before(const ZuvFilterPattern& a, const ZuvFilterPattern& p) {
    // An attribute with an invalid date fails both before and after, whatever the pattern's date.
    return a.getDate().isValid() && ZuvTimeOrder()(a.getDate(), p.getDate());
}

bool after(const ZuvFilterPattern& a, const ZuvFilterPattern& p) {
    // The arguments are swapped relative to before, so this is true when the pattern's date orders
    // before the attribute's date.
    return a.getDate().isValid() && ZuvTimeOrder()(p.getDate(), a.getDate());
}

bool sameObject(const ZuvFilterPattern& a, const ZuvFilterPattern& p) {
    return a.getObject() == p.getObject();
}

// The attribute's object is the pattern's location or is reachable from it
// through references, in whatever open database they lead to.
bool locatedAt(const ZuvFilterPattern& a, const ZuvFilterPattern& p) {
    if (sameObject(a, p)) return true;
    const ZuvUIdent& location = p.getObject();
    // Only a location pattern can match beyond identity; any other kind fails once the identity
    // test has failed.
    if (location.getKind() != ZUV_LOCATION) return false;
    ZuvDatabaseGroup& group = ZuvApplication::getInstance(0)->getDatabaseGroup();
    // The location must be found in an open database before its own database is asked about
    // reachability.
    if (group.findObject(location) == nullptr) return false;
    // isReachable's result is compared with 1, so any other value counts as not reachable.
    return group.findDatabase(location.getDbid()).isReachable(location, a.getObject(), true) == 1;
}

bool never(const ZuvFilterPattern&, const ZuvFilterPattern&) { return false; }

class TableOperator final : public ZuvFilterOperator {
  public:
    constexpr TableOperator(const char* name, Comparison comparison)
        : name_(name), comparison_(comparison) {}

    bool evaluate(const ZuvFilterPattern& attribute,
                  const ZuvFilterPattern& pattern) const override {
        return comparison_(attribute, pattern);
    }
    std::string getName() const override { return name_; }

  private:
    const char* name_;
    Comparison comparison_;
};

// Constant-initialised, so they exist before any code asks for them and are
// never destroyed. "exif-equals" has no settled meaning and never matches.
constexpr TableOperator kOperators[] = {
    {"equals", equals},
    {"not equals", notEquals},
    {"like", like},
    {"like-ic", likeIgnoringCase},
    {"before", before},
    {"after", after},
    {"located", sameObject},
    {"located-at", locatedAt},
    {"linked-to", sameObject},
    {"linked-from", sameObject},
    {"exif-equals", never},
};

}  // namespace

const ZuvFilterOperator* ZuvFilterOperator::byName(const std::string& name) {
    for (const TableOperator& candidate : kOperators) {
        if (candidate.getName() == name) return &candidate;
    }
    return &kOperators[0];
}
