/*
 * Gathers marriages, engagements and parents' ties to children, then turns them into numbered
 * families for the writer in feed, which is called once everything has been added. keepLastUnions
 * sorts the unions by couple and builds the sorted spouse list that unionsOf and married search.
 * pairParents then groups each child's ties by pedigree and pairs the parents, spouses first, into
 * members. The families of the unions and of the members are sorted by comesBefore and written
 * with their events; the children are written last, each finding its family through the writer's
 * id.
 */
#include "timeline/storage/gedcom_families.h"

#include "base/prefetch.h"
#include "base/text_transcoding.h"
#include "dates/event_time.h"
#include "timeline/model/object.h"
#include "timeline/storage/gedcom_dates.h"
#include "timeline/storage/gedcom_words.h"
#include "timeline/storage/gedcom_writer.h"

#include <algorithm>
#include <tuple>

namespace {

// The same for a time that may be missing.
void dateOf(const EventTime* when, std::wstring& date, std::wstring& time) {
    // The buffers are reused for every relation, so a missing time gives empty texts instead of
    // the previous relation's date.
    date.clear();
    time.clear();
    if (when != nullptr) ZuvGedcomEventDate(*when, date, time);
}

}  // namespace

ZuvGedcomFamilyRole ZuvGedcomFamilyRoleOf(const ZuvObject& tie) {
    const std::string& role = tie.getProperties().getText(kZuvGedcomFamilyRole);
    return role == "husband" ? ZuvGedcomFamilyRole::kHusband
           : role == "wife"  ? ZuvGedcomFamilyRole::kWife
                             : ZuvGedcomFamilyRole::kUnknown;
}

std::pair<int, int> ZuvGedcomRolesOf(ZuvGedcomFamilyRole role, const ZuvGedcomKin& holder,
                                     const ZuvGedcomKin& partner) {
    // An unknown role leaves the choice to ZuvFirstIsHusband. The pair is (husband, wife): role
    // kWife with holder 7 and partner 3 gives (3, 7).
    const bool holderIsHusband =
        role == ZuvGedcomFamilyRole::kHusband ||
        (role == ZuvGedcomFamilyRole::kUnknown &&
         ZuvFirstIsHusband(*holder.gender, partner.gender != nullptr && *partner.gender == "male"));
    return holderIsHusband ? std::pair(holder.lid, partner.lid)
                           : std::pair(partner.lid, holder.lid);
}

void ZuvGedcomFamilies::keepLastUnions() {
    const auto byCoupleAndKind = [](const Union& l, const Union& r) {
        return std::tie(l.couple, l.kind) < std::tie(r.couple, r.kind);
    };
    // The stable sort keeps each couple's events of one kind in the order they were added. For
    // (5,8) marriage t1, engagement t2 and marriage t3, the runs are [t1, t3] and [t2], so t3 and
    // t2 are kept, marriage first as the enum orders them.
    std::stable_sort(unions.begin(), unions.end(), byCoupleAndKind);
    // The last of each run of a couple and a kind is moved over the first.
    auto kept = unions.begin();
    for (auto run = unions.begin(); run != unions.end();) {
        const auto end = std::upper_bound(run, unions.end(), *run, byCoupleAndKind);
        if (kept != end - 1) *kept = std::move(*(end - 1));
        ++kept;
        run = end;
    }
    unions.erase(kept, unions.end());
    // A couple with both kinds is listed twice here, which binary_search tolerates.
    for (const Union& made : unions) {
        spouses.push_back(std::minmax(made.couple.first, made.couple.second));
    }
    std::sort(spouses.begin(), spouses.end());
}

std::span<const ZuvGedcomFamilies::Union> ZuvGedcomFamilies::unionsOf(const Family& couple) const {
    struct ByCouple {
        bool operator()(const Union& made, const Family& wanted) const {
            return made.couple < wanted;
        }
        bool operator()(const Family& wanted, const Union& made) const {
            return wanted < made.couple;
        }
    };
    // The couple alone is compared, so the span holds both kinds. unions must already be sorted,
    // as keepLastUnions leaves them.
    const auto [first, last] = std::equal_range(unions.begin(), unions.end(), couple, ByCouple());
    return {first, last};
}

bool ZuvGedcomFamilies::married(int first, int second) const {
    // spouses stores the lower id first, so the caller must pass the lower id first. pairGroup
    // does, because its group is sorted by parent id and j > i.
    return std::binary_search(spouses.begin(), spouses.end(), Family(first, second));
}

bool ZuvGedcomFamilies::comesBefore(const Family& left, const Family& right) {
    // A one-parent family is keyed by its lone id, and a couple by its lower id: (9,2) has key 2,
    // (3,7) has key 3 and (0,4) has key 4. Both ids then break ties, so families are equal only
    // when their pairs are.
    const auto first = [](const Family& family) {
        return family.first == 0 || family.second == 0 ? family.first + family.second
                                                       : std::min(family.first, family.second);
    };
    return std::tuple(first(left), left.first, left.second) <
           std::tuple(first(right), right.first, right.second);
}

void ZuvGedcomFamilies::addMember(int child, const ZuvGedcomParentTie& tie,
                                  const ZuvGedcomParentTie* partner) {
    Family family =
        ZuvGedcomRolesOf(tie.role, tie.parent, partner ? partner->parent : ZuvGedcomKin());
    // A couple married in the other roles keeps its children with it.
    const Family swapped(family.second, family.first);
    // Children follow their parents' marriage or engagement rather than starting a second family
    // of the same two persons.
    if (family.first != 0 && family.second != 0 && unionsOf(family).empty() &&
        !unionsOf(swapped).empty()) {
        family = swapped;
    }
    members.push_back({family, child, 0, tie.when, tie.pedigree});
}

// Each child's parents once under each pedigree, by their first ties, in the
// order of the children, then of the pedigrees and then of the parents.
void ZuvGedcomFamilies::pairParents() {
    const auto key = [](const ChildTie& made) {
        return std::tuple(made.child, made.tie.pedigree, made.tie.parent.lid);
    };
    // The order of the ties decides among equal keys, as a stable sort would
    // without the room that it takes.
    std::sort(parentTies.begin(), parentTies.end(), [&](const ChildTie& l, const ChildTie& r) {
        return std::tuple_cat(key(l), std::tuple(l.order)) <
               std::tuple_cat(key(r), std::tuple(r.order));
    });
    // std::unique keeps the first of each run, which after the sort is the earliest tie added for
    // that child, pedigree and parent.
    parentTies.erase(
        std::unique(parentTies.begin(), parentTies.end(),
                    [&](const ChildTie& l, const ChildTie& r) { return key(l) == key(r); }),
        parentTies.end());
    std::vector<ZuvGedcomParentTie> group;
    for (auto start = parentTies.begin(); start != parentTies.end();) {
        group.clear();
        auto end = start;
        for (; end != parentTies.end() && end->child == start->child &&
               end->tie.pedigree == start->tie.pedigree;
             ++end) {
            group.push_back(end->tie);
        }
        pairGroup(start->child, group);
        start = end;
    }
}

void ZuvGedcomFamilies::pairGroup(int child, std::span<const ZuvGedcomParentTie> group) {
    // Spouses make couples first, then the other parents pair up in the
    // order of their ids; one left over stays alone.
    std::vector<bool> paired(group.size(), false);
    const auto married = [&](std::size_t i, std::size_t j) {
        return this->married(group[i].parent.lid, group[j].parent.lid);
    };
    // With parents 2, 5 and 9, where 5 and 9 are married, the first pass pairs 5 with 9 and the
    // second finds no free partner for 2, so 2 gets a one-parent family.
    for (const bool spousesOnly : {true, false}) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            for (std::size_t j = i + 1; !paired[i] && j < group.size(); ++j) {
                if (paired[j] || (spousesOnly && !married(i, j))) continue;
                paired[i] = paired[j] = true;
                // The role, the date and the pedigree come from the lower id's tie.
                addMember(child, group[i], &group[j]);
            }
        }
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (!paired[i]) addMember(child, group[i], nullptr);
    }
}

void ZuvGedcomFamilies::feed(ZuvGedcomWriter& writer) {
    // Must run before pairParents, whose married and addMember calls need the sorted unions and
    // spouses.
    keepLastUnions();
    members.reserve(parentTies.size());
    pairParents();
    std::vector<Family> families;
    families.reserve(unions.size() + members.size());
    for (const Union& made : unions) families.push_back(made.couple);
    for (const Member& member : members) families.push_back(member.family);
    std::sort(families.begin(), families.end(), comesBefore);
    // Since comesBefore orders by both ids, equal pairs lie side by side, so a couple with both
    // unions and children is written once.
    families.erase(std::unique(families.begin(), families.end()), families.end());
    std::vector<int> ids;
    ids.reserve(families.size());
    writer.reserve(families.size(), members.size());
    std::wstring date;
    std::wstring time;
    static const std::wstring kMarriage = VwLocalToWide(ZuvGedcomTag::kMarriage);
    static const std::wstring kEngagement = VwLocalToWide(ZuvGedcomTag::kEngagement);
    std::vector<std::span<const Union>> made(families.size());
    std::transform(families.begin(), families.end(), made.begin(),
                   [&](const Family& family) { return unionsOf(family); });
    for (std::size_t at = 0; at < families.size(); ++at) {
        VwPrefetchAhead(made, at, [](std::span<const Union> events) {
            return events.empty() ? nullptr : events.front().when;
        });
        ids.push_back(writer.addFamily(families[at].first, families[at].second));
        for (const Union& event : made[at]) {
            dateOf(event.when, date, time);
            writer.addFamilyEvent(event.kind == UnionKind::kMarriage ? kMarriage : kEngagement,
                                  date, time);
        }
    }
    // Children in the order of their ids, each in the order of its families;
    // a child listed twice in one family keeps its lowest pedigree.
    for (Member& member : members) {
        // Each member's family is in families, so lower_bound finds its exact place, which indexes
        // ids.
        member.number = static_cast<int>(
            std::lower_bound(families.begin(), families.end(), member.family, comesBefore) -
            families.begin());
    }
    // A child's lowest pedigree comes first in each family. The store keeps the first link per
    // child and family, so that pedigree is written.
    std::sort(members.begin(), members.end(), [](const Member& l, const Member& r) {
        return std::tuple(l.child, l.number, l.pedigree) <
               std::tuple(r.child, r.number, r.pedigree);
    });
    for (std::size_t at = 0; at < members.size(); ++at) {
        VwPrefetchAhead(members, at, [](const Member& member) { return member.when; });
        const Member& member = members[at];
        dateOf(member.when, date, time);
        writer.addChild(ids[member.number], member.child, date, time, member.pedigree,
                        ZuvGedcomAdopter::kBoth);
    }
}
