/*
 * Builds the database's persons and family relations from the callbacks of a GEDCOM reader. Each
 * individual gets a number from individualIds, and persons holds its person's identifier at number
 * minus one, so family callbacks find persons by id through findPerson, with the last husband and
 * wife cached. Adoption and pedigree callbacks record, per child and family, how the child
 * belongs; child reads that record when it links each parent, so those callbacks count only if
 * they come first. linksFirstTime keeps a child listed twice in one family from being linked
 * twice.
 */
#include "timeline/storage/gedcom_import.h"

#include "base/text_transcoding.h"
#include "dates/dates_context.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/person.h"
#include "timeline/views/front_end.h"

#include <utility>

namespace {

// The file's own facts, which a save does not write back.
void addFileFact(ZuvObject& object, const std::string& name, const std::string& text) {
    object.getProperties().add(name, ZuvPropertyValue(VwValue(text), true, false, false));
}

// What the child of the link is to the parent in that role: an adoption by
// one of the two leaves the child born to the other; a pedigree without an
// adopter holds for both.
ZuvChildRelation relationTo(const ZuvGedcomChildLink& link, ZuvGedcomAdopter parent) {
    // For example, a child adopted by the husband is kChild to the wife and link.pedigree to the
    // husband. With an adopter that is neither husband nor wife, both parents get the pedigree.
    const bool byOneParent =
        link.adopter == ZuvGedcomAdopter::kHusband || link.adopter == ZuvGedcomAdopter::kWife;
    return byOneParent && link.adopter != parent ? ZuvChildRelation::kChild : link.pedigree;
}

}  // namespace

bool ZuvGedcomSexesGiveRoles(ZuvObject* husband, ZuvObject* wife) {
    // Puts the pair in order through ZuvAddParentCouple, then checks that the husband comes out
    // first. An empty couple counts as agreeing.
    const auto husbandFirst = [&](ZuvObject* first, ZuvObject* second) {
        ZuvCoupleList couple;
        ZuvAddParentCouple(first, second, 0, couple);
        return couple.empty() || couple.front().first == husband;
    };
    if (husband == nullptr || wife == nullptr) {
        // With a parent missing, only the other one is put in order.
        return husbandFirst(husband == nullptr ? wife : husband, nullptr);
    }
    // Both orders are tried, so the answer does not rest on which of the two was passed first.
    return husbandFirst(husband, wife) && husbandFirst(wife, husband);
}

ZuvGedcomImportHandler::ZuvGedcomImportHandler(ZuvDatabaseInstance& database, bool keepSlashes,
                                               ZuvProgress* progress)
    : database(database), builder(database, keepSlashes), progress(progress) {}

void ZuvGedcomImportHandler::begin() {
    builder.setUri(database.getUriName());
    // Replaced, not only added: a database that kept another format would be
    // saved in it over the file that it was read from.
    database.getProperties().set(
        "format", ZuvPropertyValue(VwValue("GEDCOM (5.5)"), true, false, false), true);
}

// path is the one that file() stored.
void ZuvGedcomImportHandler::end() { builder.reportDatesLeftOut(path); }

void ZuvGedcomImportHandler::submitter(const std::string& /*id*/,
                                       const ZuvGedcomProperties& props) {
    ZuvGedcomAddText(database, "author", VwWideToLocal(props.text(ZuvGedcomKey::kName)));
}

ZuvGedcomIndividualSink* ZuvGedcomImportHandler::newIndividual(const std::string& id) {
    ZuvObject* person = database.createObject(ZuvUIdent(database.getDbid(), 0, ZUV_PERSON));
    builder.setPerson(person);
    // A failed creation returns no sink, and its id gets no number.
    if (person == nullptr) return nullptr;
    const int number = individualIds.add(id);
    // Numbers come from add in order, so growing to the number keeps one entry per numbered id in
    // both vectors. A repeated id gets its old number, and nothing grows.
    if (persons.size() < static_cast<std::size_t>(number)) {
        persons.resize(static_cast<std::size_t>(number));
        firstFamilies.resize(static_cast<std::size_t>(number), 0);
    }
    persons[number - 1] = person->getOId();
    // An id met again names the new person from now on.
    recentHusband.known = false;
    recentWife.known = false;
    person->setAutoSize(true, false);
    // Each individual counts as one progress step.
    step();
    return &builder;
}

void ZuvGedcomImportHandler::header(const ZuvGedcomProperties& props) {
    const std::string path = VwWideToLocal(props.text(ZuvGedcomKey::kName));
    const std::string oldUri = database.getUri();
    // Only a different name renames, so what was read under the old uri follows the database to
    // the header's name.
    if (path != oldUri) {
        database.setUri(path);
        // What was read before the header keeps designating this database.
        database.renameDatabase(oldUri, path);
        builder.setUri(database.getUriName());
    }
    database.setName(ZuvDatesContext::current().getCurrentLanguage(), VwLocalToWide(path));
    std::wstring created = props.text(ZuvGedcomKey::kDate);
    const std::wstring& time = props.text(ZuvGedcomKey::kTime);
    // A date D and a time T give "D T"; with no time, the date stands alone.
    if (!time.empty()) created += L" " + time;
    ZuvGedcomAddText(database, "creation date", VwWideToLocal(created));
    // Source and charset describe the file itself, so they go in as file facts, while the rest go
    // in as texts.
    addFileFact(database, "source", VwWideToLocal(props.text(ZuvGedcomKey::kSource)));
    addFileFact(database, "charset", VwWideToLocal(props.text(ZuvGedcomKey::kCharset)));
    ZuvGedcomAddText(database, "dest", VwWideToLocal(props.text(ZuvGedcomKey::kDest)));
}

void ZuvGedcomImportHandler::familyEvent(const std::string& husband, const std::string& wife,
                                         const std::string& tag, const ZuvGedcomProperties& props) {
    ZuvObject* man = findPerson(husband, recentHusband);
    ZuvObject* woman = findPerson(wife, recentWife);
    // An event without both spouses as persons adds no relation, but it still counts a step.
    if (man != nullptr && woman != nullptr) {
        // The reference from husband to wife brings a relation with the link's relid, which is
        // looked up next to take the event's class, role and time.
        ZuvReference link = builder.referenceTo(ZUV_REF_PERSON, woman->getOId().getLid(), ZUV_LINK);
        database.addReference(man->getLocalOId(), link, true);
        if (ZuvObject* relation =
                database.findObject(ZuvUIdent(database.getDbid(), link.getRelid(), ZUV_RELATION))) {
            // Tags other than marriage and engagement leave the relation without a class.
            const char* subClass = tag == ZuvGedcomTag::kMarriage     ? "mariage"
                                   : tag == ZuvGedcomTag::kEngagement ? "engagement"
                                                                      : "";
            if (*subClass != '\0') {
                builder.giveProperties(*relation, {{"class", "civil"}, {"sub-class", subClass}});
            }
            // The husband holds the tie.
            if (!ZuvGedcomSexesGiveRoles(man, woman)) {
                // Written only when the sexes do not already place man first and woman second.
                ZuvGedcomAddText(*relation, kZuvGedcomFamilyRole, "husband");
            }
            builder.setTime(*relation, props);
        }
    }
    step();
}

void ZuvGedcomImportHandler::adoption(const std::string& individual, const std::string& family,
                                      const std::string& adopter,
                                      const ZuvGedcomProperties& props) {
    // operator[] makes the entry on first sight, so adoption and pedigree of the same pair can
    // come in either order.
    ZuvGedcomChildLink& link = childLinks[individual][family];
    // A foster or sealing pedigree read before stays.
    if (link.pedigree == ZuvChildRelation::kChild) link.pedigree = ZuvChildRelation::kAdopted;
    // A later adoption of the same pair replaces the adopter and texts of the earlier one.
    link.adopter = ZuvGedcomAdopterOf(adopter);
    link.props = props;
}

void ZuvGedcomImportHandler::pedigree(const std::string& individual, const std::string& family,
                                      const std::string& word) {
    // A birth pedigree does not undo an adoption of the family.
    const ZuvChildRelation relation = ZuvGedcomPedigreeOf(word);
    // Only a word other than birth is stored, which keeps childLinks to the children who are not
    // simply born to the family.
    if (relation != ZuvChildRelation::kChild) childLinks[individual][family].pedigree = relation;
}

void ZuvGedcomImportHandler::child(const std::string& family, const std::string& husband,
                                   const std::string& wife, const std::string& child) {
    const ZuvGedcomChildLink& link = childLink(child, family);
    // Number 0, for an id no individual had, gives a null kid, and then linksFirstTime is skipped,
    // as it needs a number of at least 1.
    const int kidNumber = individualIds.find(child);
    const ZuvObject* kid = findPerson(kidNumber);
    // familyIds.add numbers each family the first time a child of it is linked.
    if (kid != nullptr && linksFirstTime(familyIds.add(family), kidNumber)) {
        ZuvObject* father = findPerson(husband, recentHusband);
        ZuvObject* mother = findPerson(wife, recentWife);
        // When the sexes do not order the parents as husband and wife, each relation gets its role
        // written.
        const bool keepRoles = !ZuvGedcomSexesGiveRoles(father, mother);
        if (father != nullptr) {
            // For example, with an adoption by the wife, the father gets kChild and the mother
            // gets link.pedigree.
            addChildRelation(*father, *kid, relationTo(link, ZuvGedcomAdopter::kHusband),
                             link.props, keepRoles ? "husband" : nullptr);
        }
        if (mother != nullptr) {
            addChildRelation(*mother, *kid, relationTo(link, ZuvGedcomAdopter::kWife), link.props,
                             keepRoles ? "wife" : nullptr);
        }
    }
    step();
}

bool ZuvGedcomImportHandler::isCancelled() {
    // Without a progress object, the import is never cancelled.
    return progress != nullptr && progress->isCancelled();
}

const ZuvGedcomChildLink& ZuvGedcomImportHandler::childLink(const std::string& child,
                                                            const std::string& family) const {
    // Only adoptions are stored: any other child has the empty link.
    static const ZuvGedcomChildLink kBorn;
    const auto links = childLinks.find(child);
    if (links == childLinks.end()) return kBorn;
    const auto found = links->second.find(family);
    return found == links->second.end() ? kBorn : found->second;
}

bool ZuvGedcomImportHandler::linksFirstTime(int family, int child) {
    // firstFamilies was grown in newIndividual to cover every individual's number.
    int& first = firstFamilies[child - 1];
    // The usual case needs no set. With first 0, family 5 fills the slot and returns true; family
    // 5 again returns false.
    if (first == 0 || first == family) return std::exchange(first, family) == 0;
    // A second family goes to the set, keyed with the family in the high 32 bits and the child in
    // the low ones. For example, family 2 and child 7 give 2<<32 | 7, and insert's second is false
    // for a repeat.
    const auto pair = static_cast<std::uint64_t>(family) << 32 | static_cast<std::uint32_t>(child);
    return linkedChildren.insert(pair).second;
}

ZuvObject* ZuvGedcomImportHandler::findPerson(const std::string& id) {
    return findPerson(individualIds.find(id));
}

ZuvObject* ZuvGedcomImportHandler::findPerson(const std::string& id, RecentPerson& recent) {
    // The lookup runs again only for a different id; a null person for an unknown id is cached
    // too.
    if (!recent.known || recent.id != id) {
        recent.id = id;
        recent.person = findPerson(id);
        recent.known = true;
    }
    return recent.person;
}

ZuvObject* ZuvGedcomImportHandler::findPerson(int number) {
    // 0 is what find gives for an id it never numbered.
    return number == 0 ? nullptr : database.findObject(persons[number - 1]);
}

void ZuvGedcomImportHandler::addChildRelation(ZuvObject& parent, const ZuvObject& child,
                                              ZuvChildRelation childRelation,
                                              const ZuvGedcomProperties& props, const char* role) {
    // As in familyEvent, the reference brings a relation that is looked up by the link's relid.
    ZuvReference link = builder.referenceTo(ZUV_REF_PERSON, child.getOId().getLid(), ZUV_LINK);
    database.addReference(parent.getLocalOId(), link, true);
    ZuvObject* relation =
        database.findObject(ZuvUIdent(database.getDbid(), link.getRelid(), ZUV_RELATION));
    // Without a relation object, the class, role and time are not given.
    if (relation == nullptr) return;
    builder.giveProperties(
        *relation, {{"class", "genealogy"}, {"sub-class", ZuvChildRelationName(childRelation)}});
    if (role != nullptr) ZuvGedcomAddText(*relation, kZuvGedcomFamilyRole, role);
    builder.setTime(*relation, props);
}

void ZuvGedcomImportHandler::step() {
    // Without a progress object, the step is dropped.
    if (progress != nullptr) progress->step(database.getDbid(), 0);
}
