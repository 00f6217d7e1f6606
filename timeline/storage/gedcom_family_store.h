#pragma once

#include "timeline/storage/gedcom_words.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The families of a GEDCOM export and their children's links, kept until the
// writer lists them: in each person's record and in the family records at the
// end of the file. An export keeps one or two of each for every person, so
// they are flat and small, with their texts in one arena, as the file writes
// them.
class ZuvGedcomFamilyStore {
  public:
    // A text kept in the arena.
    struct Text {
        std::size_t at = 0;
        std::size_t size = 0;
    };
    struct Family {
        int husband;             // 0 for none
        int wife;                // 0 for none
        std::size_t firstEvent;  // its events follow up to the next family's first
    };
    struct Event {
        Text tag;  // ZuvGedcomTag::kMarriage or kEngagement
        Text date;
        Text time;
    };
    struct ChildLink {
        int child;
        int family;
        ZuvChildRelation pedigree;
        ZuvGedcomAdopter adopter;
        Text date;
        Text time;
    };
    // A person's tie: the person's id and the place of its child link, or
    // the id of its family as a spouse.
    using ChildTie = std::pair<int, std::size_t>;
    using SpouseTie = std::pair<int, int>;

    // Room for so many families and children's links, so that adding them
    // copies nothing.
    void reserve(std::size_t familyCount, std::size_t childCount);
    // Makes a family and answers its id: families are numbered from 1 in the
    // order they are made.
    int addFamily(int husband, int wife);
    // An event of the family made last, after those added before it.
    void addFamilyEvent(const std::wstring& tag, const std::wstring& date,
                        const std::wstring& time);
    // Lists the child in the family of the id, unless it is listed already;
    // nothing for an id that no family has.
    void addChild(int family, int child, const std::wstring& date, const std::wstring& time,
                  ZuvChildRelation pedigree, ZuvGedcomAdopter adopter);

    std::string_view text(Text piece) const;
    std::size_t familyCount() const { return families.size(); }
    // The family of the id, numbered from 1.
    const Family& family(int id) const { return families[static_cast<std::size_t>(id - 1)]; }
    std::span<const Event> eventsOf(int id) const;
    const ChildLink& childLink(std::size_t place) const { return childLinks[place]; }

    // The person's ties, each child link once per family. Fastest when asked
    // for the persons in the order of their ids, as the writer does.
    std::span<const ChildTie> childTiesOf(int person);
    std::span<const SpouseTie> spouseTiesOf(int person);
    // The places of the child links as the families list them: the children
    // of each family in the order they were added, the families in the order
    // of their ids.
    std::vector<std::size_t> linksByFamily();

  private:
    // Appends the first `limit` characters of the text to the arena.
    Text keep(std::wstring_view text, std::size_t limit = std::wstring_view::npos);
    // Sorts the persons' ties, when some were added since, and forgets a
    // child listed again in a family.
    void sortTies();

    std::string texts;
    std::vector<Family> families;  // by id less one
    std::vector<Event> events;
    std::vector<ChildLink> childLinks;  // as added
    // The persons' ties to their families, looked up for every person written:
    // flat arrays sorted by person, where a hash table's nodes would lie all
    // over the heap.
    std::vector<ChildTie> childTies;
    std::vector<SpouseTie> spouseTies;
    bool tiesSorted = true;
    // Where the last person's ties start in each array.
    std::size_t childCursor = 0;
    std::size_t spouseCursor = 0;
};
