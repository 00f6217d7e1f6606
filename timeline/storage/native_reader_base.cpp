/*
 * Holds what the native readers share. That covers converting attribute values into text, numbers
 * and language ids, and naming the database by the first name given. It records references so that
 * an aggregated child keeps the parent the file states, and discards an object stored earlier
 * under the same id. At the end of the document it gives each tie lacking a stored relation a
 * fresh relation id, then settles each object's parent from the aggregations that point at it.
 * ZuvOldDating pairs the two times of an interval.
 */
#include "timeline/storage/native_reader_base.h"

#include "base/xml_read_error.h"
#include "base/xml_string.h"
#include "dates/multi_lang_label.h"
#include "timeline/model/database_instance.h"
#include "timeline/views/front_end.h"

#include <xercesc/sax/AttributeList.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

bool isBlank(char16_t character) {
    return character == u' ' || character == u'\t' || character == u'\n' || character == u'\r';
}

// Numbers longer than this are no ids of any database.
constexpr size_t kLongestNumber = 64;
// So many decimal digits always fit an int.
constexpr size_t kPlainDigits = 9;

}  // namespace

ZuvNativeReadHandler::ZuvNativeReadHandler(SAXParser* parser, ZuvDatabaseInstance& database,
                                           ZuvProgress* progress)
    : VwSaxHandler(parser), database_(database), progress_(progress) {}

void ZuvNativeReadHandler::step() const {
    // A reader made without a progress object reports nothing.
    if (progress_) progress_->step(database_.getDbid(), 0);
}

void ZuvNativeReadHandler::nameDatabase(const std::string& name) {
    // Only the first name is kept; later database elements leave it as it is.
    if (named_) return;
    database_.setUri(name);
    named_ = true;
}

void ZuvNativeReadHandler::recordReference(const ZuvLocalIdent& holder, ZuvReference reference,
                                           bool notify) const {
    // Only an aggregation's child is looked up. Its parent is saved before addReference and
    // restored after, so the parent stated in the file stands until settleParents decides.
    ZuvObject* child = reference.isAggregation() ? childOf(reference) : nullptr;
    const ZuvUIdent parentBefore = child ? child->getPOId() : ZuvUIdent();
    database_.addReference(holder, reference, notify);
    if (child != nullptr) child->setPOId(parentBefore);
}

void ZuvNativeReadHandler::stateParent(ZuvObject& object, const ZuvLocalIdent& parent) const {
    // An invalid local id clears the parent.
    object.setPOId(parent.isValid() ? ZuvUIdent(database_.getDbid(), parent) : ZuvUIdent());
}

void ZuvNativeReadHandler::endDocument() {
    // Both run only once the whole file is read, so references may name objects that come later in
    // it.
    relateTies();
    settleParents();
}

void ZuvNativeReadHandler::settleParents() const {
    // The mirrors of this database's objects are filed under its name.
    const ZuvDatabaseName name = database_.getUriName();
    for (const auto& [lid, event] : database_.getEvents()) settleParent(*event, name);
    for (const auto& [lid, media] : database_.getMObjectDatabase().getObjects()) {
        settleParent(*media, name);
    }
    for (const auto& [lid, location] : database_.getLocationDatabase().getLocations()) {
        settleParent(*location, name);
    }
    for (const auto& [type, folder] : database_.getFolders()) {
        for (const auto& [lid, object] : folder.getObjects()) settleParent(*object, name);
    }
}

void ZuvNativeReadHandler::settleParent(ZuvObject& object, const ZuvDatabaseName& name) const {
    const ZuvUIdent stated = object.getPOId();
    ZuvUIdent parent;
    const ZuvReverseReferenceMap& reverse = database_.getReverseReferenceMap();
    for (const ZuvReference& mirror :
         reverse.lookup(ZuvReferenceTarget{name, object.getLocalOId()})) {
        if (!mirror.isAggregation()) continue;
        const ZuvUIdent holder(database_.getDbid(), mirror.getId(), mirror.getUIdentKind(true));
        // The stated parent wins when it is one of the aggregating holders; otherwise the least
        // holder is taken. For example, stated 3 with holders 5 and 2 gives 2, and no holder
        // leaves the object without a parent.
        if (holder == stated) {
            parent = stated;
            break;
        }
        if (!parent.isValid() || holder < parent) parent = holder;
    }
    object.setPOId(parent);
}

// Found as the database finds the child of an aggregation, for the parent it
// gives: one without a database name designates an object of this database.
ZuvObject* ZuvNativeReadHandler::childOf(const ZuvReference& aggregation) const {
    if (!aggregation.hasEmptyDatabaseName()) return aggregation.getObject();
    // This may return null when no such object is stored.
    return database_.findObjectQuietly(
        ZuvUIdent(database_.getDbid(), aggregation.getId(), aggregation.getUIdentKind(true)));
}

void ZuvNativeReadHandler::recordTie(const ZuvLocalIdent& holder,
                                     const ZuvReference& reference) const {
    // Aggregations and references that already carry a relation id are added without notification.
    // Other ties are only filed, and relateTies gives them a relation id at the end.
    if (reference.isAggregation() || reference.hasRelid()) {
        recordReference(holder, reference, false);
    } else {
        database_.fileReference(holder, reference);
    }
}

void ZuvNativeReadHandler::relateTies() const {
    const auto& folders = database_.getFolders();
    const auto folder = folders.find(ZUV_TYPE_RELATION);
    // Without a relation folder nothing is related.
    if (folder == folders.end()) return;
    const ZuvObjectTable& relations = folder->second.getObjects();
    std::unordered_set<int> named;
    auto nameIn = [&](const ZuvReference& reference) {
        const int relid = reference.getRelid();
        // Two kinds of id are taken: a relation id that no stored relation has, and the id of a
        // relation in this database that a reference names. No new id may repeat them.
        if (relid != 0 && relations.count(relid) == 0) named.insert(relid);
        if (reference.getKind() == ZUV_REF_RELATION &&
            reference.getDatabaseNameHandle() == database_.getUriName()) {
            named.insert(reference.getId());
        }
    };
    std::vector<std::pair<ZuvLocalIdent, size_t>> lacking;
    for (const auto& [holder, list] : database_.getReferenceMap()) {
        const ZuvReferenceSpan references = list.items();
        for (size_t index = 0; index < references.size(); ++index) {
            const ZuvReference& reference = references[index];
            nameIn(reference);
            if (!reference.isAggregation() &&
                (!reference.hasRelid() || relations.count(reference.getRelid()) == 0)) {
                // A tie lacks a relation when it has no relation id or its id names no stored
                // relation. It is kept as its holder and its index in the holder's list.
                lacking.emplace_back(holder, index);
            }
        }
    }
    if (lacking.empty()) return;
    // The links of the stored relations may name ids too.
    for (const auto& entry : relations) nameIn(entry.second->getLink());
    // In the order of the holders, not of the hashed table.
    std::ranges::sort(lacking);
    int relid = 0;
    for (const auto& [holder, index] : lacking) {
        do {
            ++relid;
        } while (relations.count(relid) != 0 || named.count(relid) != 0);
        database_.relateTie(holder, index, relid);
    }
}

void ZuvNativeReadHandler::discardEarlier(const ZuvUIdent& ident) const {
    // Nothing is done when no object is stored under the id.
    if (!database_.stores(ident)) return;
    // What the earlier one aggregated keeps the parent that the file states
    // for it, which letting it go would replace by another holder.
    std::vector<std::pair<ZuvUIdent, ZuvUIdent>> stated;
    for (const ZuvReference& reference : database_.getReferences(ident.getLocalIdent())) {
        const ZuvObject* child = reference.isAggregation() ? childOf(reference) : nullptr;
        if (child != nullptr && child->getOId().getDbid() == database_.getDbid()) {
            stated.emplace_back(child->getOId(), child->getPOId());
        }
    }
    database_.deleteObject(ident, false);
    for (const auto& [child, parent] : stated) {
        // A child that the deletion took with it is not found again and is skipped.
        if (ZuvObject* object = database_.findObjectQuietly(child)) object->setPOId(parent);
    }
}

std::u16string_view ZuvNativeReadHandler::text(const Attributes& attributes, const XMLCh* name) {
    const XMLCh* value = attributes.getValue(name);
    // The view refers into the attribute list's value rather than a copy. A missing attribute
    // gives an empty view.
    return value ? std::u16string_view(value) : std::u16string_view();
}

std::wstring ZuvNativeReadHandler::wideText(const Attributes& attributes, const XMLCh* name) {
    const XMLCh* value = attributes.getValue(name);
    return value ? VwXmlChToWide(value) : std::wstring();
}

std::string ZuvNativeReadHandler::localText(const Attributes& attributes, const XMLCh* name) {
    const XMLCh* value = attributes.getValue(name);
    return value ? std::string(VwLocalString(value).getText()) : std::string();
}

int ZuvNativeReadHandler::number(const Attributes& attributes, const XMLCh* name, int missing) {
    const XMLCh* value = attributes.getValue(name);
    // Only a missing attribute gives the fallback. A value that is present but empty, blank or
    // longer than 64 characters gives 0.
    if (!value) return missing;
    std::u16string_view digits(value);
    while (!digits.empty() && isBlank(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && isBlank(digits.back())) digits.remove_suffix(1);
    if (digits.empty() || digits.size() > kLongestNumber) return 0;
    // Ids are written as plain digits: those that surely fit need no parse.
    if (digits.size() <= kPlainDigits &&
        std::ranges::all_of(digits, [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        // This is the fast path: "0042" gives 42, and nine digits reach at most 999999999, below
        // INT_MAX.
        int plain = 0;
        for (const char16_t digit : digits) plain = plain * 10 + (digit - u'0');
        return plain;
    }
    char ascii[kLongestNumber];
    for (size_t i = 0; i < digits.size(); ++i) {
        // Any character beyond ASCII makes the value unreadable.
        if (digits[i] > 0x7F) return 0;
        ascii[i] = static_cast<char>(digits[i]);
    }
    const char* first = ascii;
    if (*first == '+') ++first;
    double parsed = 0;
    // Other text is parsed as a double, so "-5" gives -5, "1e3" gives 1000 and "12.7" gives 12.
    // Trailing text gives 0.
    const auto [end, error] = std::from_chars(first, ascii + digits.size(), parsed);
    if (error != std::errc() || end != ascii + digits.size() || std::isnan(parsed)) return 0;
    // Values outside the int range are clamped, so "9999999999" gives INT_MAX.
    if (parsed <= INT_MIN) return INT_MIN;
    if (parsed >= INT_MAX) return INT_MAX;
    return static_cast<int>(parsed);
}

int ZuvNativeReadHandler::language(const Attributes& attributes, const XMLCh* name,
                                   bool ukAsEnglish) {
    const std::u16string_view code = text(attributes, name);
    // There is one cache for each setting of ukAsEnglish, keyed by the code's text. A missing
    // attribute is cached under the empty code.
    auto& known = languages_[ukAsEnglish ? 1 : 0];
    const auto found = known.find(std::u16string(code));
    if (found != known.end()) return found->second;
    const int id = ZuvGetLanguageId(localText(attributes, name), ukAsEnglish);
    known.emplace(code, id);
    return id;
}

void ZuvNativeReadHandler::fail(const std::string& message) { throw VwXmlReadError(message); }

void ZuvOldDating::placeTime(ZuvObject& object) {
    // Every kind but an interval sets the first time on each call.
    if (kind_ != kInterval) {
        object.setWhen(first_);
    } else if (firstTime_) {
        firstTime_ = false;
    } else {
        object.setWhen(EventTime(ZuvTimeRange(first_.getTime(), second_.getTime())));
        firstTime_ = true;
    }
}
