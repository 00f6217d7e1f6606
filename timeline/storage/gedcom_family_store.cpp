/*
 * Appends families, their events and their children's links to flat arrays, keeping their texts as
 * offsets into one UTF-8 string. A family owns the events added after it until the next addFamily.
 * Adding marks the per-person ties unsorted; the first query after that sorts them and drops a
 * child's repeated link to one family. Each query then gallops forward from where the previous one
 * ended.
 */
#include "timeline/storage/gedcom_family_store.h"

#include "timeline/storage/gedcom_lines.h"

#include <algorithm>
#include <numeric>

namespace {

// The person's ties among ties sorted by person. The persons are mostly
// written in the order of their ids, so the search starts where the last one
// found its person and leaps forward from there: a search over the whole
// array would miss the caches at every step for each person of a large file.
template <class Second>
std::span<const std::pair<int, Second>> tiesOf(const std::vector<std::pair<int, Second>>& ties,
                                               std::size_t& cursor, int person) {
    const auto below = [&](std::size_t at) { return ties[at].first < person; };
    // The cursor is reused only while the person asked for is above the previous one; otherwise
    // the search starts again from 0.
    if (cursor > ties.size() || (cursor > 0 && !below(cursor - 1))) cursor = 0;
    std::size_t low = cursor;  // every tie before it is below the person
    std::size_t step = 1;
    // From cursor 10, with the person's ties starting at 13, ties 10 and 12 are below the person.
    // That gives low 13 and step 4, and the binary search then covers [13, 17).
    while (low + step <= ties.size() && below(low + step - 1)) {
        low += step;
        step *= 2;
    }
    const auto order = [](const std::pair<int, Second>& tie, int id) { return tie.first < id; };
    const auto high = ties.begin() + static_cast<std::ptrdiff_t>(std::min(low + step, ties.size()));
    // The cursor moves to the person's first tie, so the search for the next, higher person starts
    // there.
    cursor = static_cast<std::size_t>(
        std::lower_bound(ties.begin() + static_cast<std::ptrdiff_t>(low), high, person, order) -
        ties.begin());
    std::size_t end = cursor;
    while (end < ties.size() && ties[end].first == person) ++end;
    return std::span(ties).subspan(cursor, end - cursor);
}

}  // namespace

void ZuvGedcomFamilyStore::reserve(std::size_t familyCount, std::size_t childCount) {
    families.reserve(familyCount);
    events.reserve(familyCount);
    spouseTies.reserve(2 * familyCount);
    childLinks.reserve(childCount);
    childTies.reserve(childCount);
}

int ZuvGedcomFamilyStore::addFamily(int husband, int wife) {
    // firstEvent is the count of events so far, which places the events added next under this
    // family.
    families.push_back({husband, wife, events.size()});
    const int id = static_cast<int>(families.size());
    if (husband != 0) spouseTies.emplace_back(husband, id);
    if (wife != 0 && wife != husband) spouseTies.emplace_back(wife, id);
    tiesSorted = false;
    return id;
}

void ZuvGedcomFamilyStore::addFamilyEvent(const std::wstring& tag, const std::wstring& date,
                                          const std::wstring& time) {
    events.push_back({keep(tag), keep(date), keep(time)});
}

void ZuvGedcomFamilyStore::addChild(int family, int child, const std::wstring& date,
                                    const std::wstring& time, ZuvChildRelation pedigree,
                                    ZuvGedcomAdopter adopter) {
    // As a child's link has always kept them.
    constexpr std::size_t kLongestDate = 63;
    // An id of 0, a negative id or an id past the last family is ignored.
    if (family < 1 || static_cast<std::size_t>(family) > families.size()) return;
    childTies.emplace_back(child, childLinks.size());
    childLinks.push_back(
        {child, family, pedigree, adopter, keep(date, kLongestDate), keep(time, kLongestDate)});
    tiesSorted = false;
}

ZuvGedcomFamilyStore::Text ZuvGedcomFamilyStore::keep(std::wstring_view text, std::size_t limit) {
    const std::size_t at = texts.size();
    for (wchar_t c : text.substr(0, limit)) ZuvGedcomAppendUtf8(texts, c);
    // This is an offset rather than a view, because appending to texts can reallocate it and leave
    // a view dangling.
    return {at, texts.size() - at};
}

std::string_view ZuvGedcomFamilyStore::text(Text piece) const {
    return std::string_view(texts).substr(piece.at, piece.size);
}

std::span<const ZuvGedcomFamilyStore::Event> ZuvGedcomFamilyStore::eventsOf(int id) const {
    const auto place = static_cast<std::size_t>(id - 1);
    const std::size_t end =
        place + 1 < families.size() ? families[place + 1].firstEvent : events.size();
    return std::span(events).subspan(families[place].firstEvent, end - families[place].firstEvent);
}

void ZuvGedcomFamilyStore::sortTies() {
    if (tiesSorted) return;
    // Ties are sorted by person and then by link place, which is the order of adding, so a child's
    // earliest link to a family is the one kept.
    std::sort(childTies.begin(), childTies.end());
    std::sort(spouseTies.begin(), spouseTies.end());
    // A child has few ties: the first in each family stays.
    auto kept = childTies.begin();
    for (auto run = childTies.begin(); run != childTies.end();) {
        const auto runKept = kept;
        auto tie = run;
        for (; tie != childTies.end() && tie->first == run->first; ++tie) {
            const int family = childLinks[tie->second].family;
            const auto inFamily = [&](const ChildTie& earlier) {
                return childLinks[earlier.second].family == family;
            };
            if (std::none_of(runKept, kept, inFamily)) *kept++ = *tie;
        }
        run = tie;
    }
    childTies.erase(kept, childTies.end());
    tiesSorted = true;
}

std::span<const ZuvGedcomFamilyStore::ChildTie> ZuvGedcomFamilyStore::childTiesOf(int person) {
    sortTies();
    return tiesOf(childTies, childCursor, person);
}

std::span<const ZuvGedcomFamilyStore::SpouseTie> ZuvGedcomFamilyStore::spouseTiesOf(int person) {
    sortTies();
    return tiesOf(spouseTies, spouseCursor, person);
}

std::vector<std::size_t> ZuvGedcomFamilyStore::linksByFamily() {
    sortTies();
    std::vector<bool> listed(childLinks.size(), false);
    for (const ChildTie& tie : childTies) listed[tie.second] = true;
    // Counted by family, then placed in the order they were added.
    std::vector<std::size_t> firsts(families.size() + 1, 0);
    for (std::size_t link = 0; link < childLinks.size(); ++link) {
        if (listed[link]) ++firsts[childLinks[link].family];
    }
    std::partial_sum(firsts.begin(), firsts.end(), firsts.begin());
    std::vector<std::size_t> links(firsts.back());
    for (std::size_t link = 0; link < childLinks.size(); ++link) {
        if (listed[link]) links[firsts[childLinks[link].family - 1]++] = link;
    }
    return links;
}
