#include "timeline/storage/native_reader.h"

#include "base/xml_string.h"
#include "dates/calendar.h"
#include "dates/stored_date.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/media_object.h"
#include "timeline/model/object_factory.h"
#include "timeline/storage/native_format.h"

#include <xercesc/sax/AttributeList.hpp>

#include <algorithm>

XERCES_CPP_NAMESPACE_USE

namespace {

bool isKeptAtStart(int kind) {
    return kind == ZUV_EVENT || kind == ZUV_LOCATION || kind == ZUV_PICTURE;
}

}  // namespace

ZuvReadHandler12::ZuvReadHandler12(SAXParser* parser, ZuvDatabaseInstance& database,
                                   ZuvProgress* progress, bool ukAsEnglish)
    : ZuvNativeReadHandler(parser, database, progress), ukAsEnglish_(ukAsEnglish) {}

ZuvReadHandler12::~ZuvReadHandler12() = default;

void ZuvReadHandler12::startElement(const XMLCh* const name, AttributeList& attributes) {
    if (skipStartElement(name)) return;
    switch (state_) {
        case State::BEFORE_DATABASE:
            if (VwXmlNameIs(name, ZuvUdx::kDatabase)) {
                startDatabase(attributes);
            } else {
                reportUnexpectedTag(name);
                skipSubtree(name);
            }
            break;
        case State::IN_DATABASE:
            startInDatabase(name, attributes);
            break;
        case State::IN_GROUP:
            if (VwXmlNameIs(name, ZuvUdx::kObject)) {
                startObject(name, attributes);
            } else {
                reportUnexpectedTag(name);
            }
            break;
        case State::IN_OBJECT:
            startInObject(name, attributes);
            break;
        case State::IN_DATING:
            if (VwXmlNameIs(name, ZuvUdx::kDateTime)) {
                startDateTime(attributes);
            } else {
                reportUnexpectedTag(name);
            }
            break;
        case State::IN_PROPERTY_SET:
            if (VwXmlNameIs(name, ZuvUdx::kProperty)) {
                startProperty(attributes);
            } else {
                reportUnexpectedTag(name);
            }
            break;
        default:
            break;
    }
}

void ZuvReadHandler12::startDatabase(const Attributes& attributes) {
    ZuvDatabaseInstance& database = getDatabase();
    database.setUri(localText(attributes, ZuvUdx::kUname));
    // Nothing that the file holds changes the name afterwards.
    uri_ = database.getUriName();
    database.getProperties().add(
        ZuvUdx::kUrdalVersionProperty,
        ZuvPropertyValue(localText(attributes, ZuvUdx::kUrdalVersion), true, false, false));
    current_ = &database;
    state_ = State::IN_DATABASE;
}

void ZuvReadHandler12::startInDatabase(const XMLCh* name, const Attributes& attributes) {
    if (VwXmlNameIs(name, ZuvUdx::kName)) {
        readName(attributes);
    } else if (VwXmlNameIs(name, ZuvUdx::kDesc)) {
        readDescription(attributes, State::IN_DATABASE_DESCRIPTION);
    } else if (VwXmlNameIs(name, ZuvUdx::kPropertySet)) {
        returnState_ = State::IN_DATABASE;
        state_ = State::IN_PROPERTY_SET;
    } else if (VwXmlNameIs(name, ZuvUdx::kGroup)) {
        groupKind_ = ZuvObjectKindFromName(localText(attributes, ZuvUdx::kObjectTypeName));
        state_ = State::IN_GROUP;
    } else {
        // The GIS part, the property definitions and the workspace have
        // readers of their own.
        skipSubtree(name);
    }
}

int ZuvReadHandler12::storableKind(int kind) const {
    if (isKeptAtStart(kind)) return kind;
    const int type = ZuvObjectTypeOf(kind);
    // GIS objects are refused by the database itself, without harm.
    if (type == ZUV_TYPE_GIS || getDatabase().getFolders().count(type) != 0) return kind;
    return 0;
}

// An object stored at its end tag and read without an id gets the id that
// storing it would give now, before its references are recorded under it:
// under 0 they would be left behind.
int ZuvReadHandler12::localIdOf(int kind, const Attributes& attributes) const {
    const int lid = number(attributes, ZuvUdx::kId);
    if (lid != 0 || isKeptAtStart(kind)) return lid;
    const auto& folders = getDatabase().getFolders();
    const auto folder = folders.find(ZuvObjectTypeOf(kind));
    return folder == folders.end() ? lid : ZuvNextLocalId(folder->second.getObjects());
}

void ZuvReadHandler12::startObject(const XMLCh* name, const Attributes& attributes) {
    const int kind = storableKind(groupKind_);
    if (kind == 0) {
        reportUnexpectedTag(name);
        skipSubtree(name);
        return;
    }
    ZuvDatabaseInstance& database = getDatabase();
    const ZuvUIdent ident(database.getDbid(), localIdOf(kind, attributes), kind);
    discardEarlier(ident);
    ZuvObject* object = nullptr;
    if (isKeptAtStart(kind)) {
        object = database.createObject(ident);
        if (!object) {
            skipSubtree(name);
            return;
        }
        if (auto* mobject = dynamic_cast<MObject*>(object)) {
            mobject->setPath(localText(attributes, ZuvUdx::kUrl), false);
        }
    } else {
        pending_.reset(ZuvCreateObject(ident));
        object = pending_.get();
    }
    stateParent(*object, statedParentOf(attributes));
    step();
    lastOfRelation_.reset();
    current_ = object;
    state_ = State::IN_OBJECT;
    returnState_ = State::IN_OBJECT;
}

// "null", or nothing readable, for a top-level object. A file names few
// types of parents, mostly one after the other: the last is looked up once.
ZuvLocalIdent ZuvReadHandler12::statedParentOf(const Attributes& attributes) {
    const int id = number(attributes, ZuvUdx::kParentId);
    if (id == 0) return ZuvLocalIdent();
    const std::u16string_view type = text(attributes, ZuvUdx::kParentType);
    if (type != parentType_) {
        parentType_ = type;
        parentKind_ = ZuvObjectKindFromName(localText(attributes, ZuvUdx::kParentType));
    }
    return ZuvLocalIdent(id, parentKind_);
}

void ZuvReadHandler12::startInObject(const XMLCh* name, const Attributes& attributes) {
    if (VwXmlNameIs(name, ZuvUdx::kExtends)) {
        current_->setLink(localText(attributes, ZuvUdx::kExtendsDatabase),
                          number(attributes, ZuvUdx::kRemoteId));
    } else if (VwXmlNameIs(name, ZuvUdx::kName)) {
        readName(attributes);
    } else if (VwXmlNameIs(name, ZuvUdx::kDesc)) {
        readDescription(attributes, State::IN_OBJECT_DESCRIPTION);
    } else if (VwXmlNameIs(name, ZuvUdx::kDating)) {
        autoSize_ = text(attributes, ZuvUdx::kAutoSize) == ZuvUdx::kTrue;
        autoSizeLink_ = text(attributes, ZuvUdx::kAutoSizeLink) == ZuvUdx::kTrue;
        fillStart_ = true;
        hasDate_ = false;
        start_ = ZuvTime();
        end_ = ZuvTime();
        state_ = State::IN_DATING;
    } else if (VwXmlNameIs(name, ZuvUdx::kReference)) {
        readReference(attributes);
        state_ = State::IN_REFERENCE;
    } else if (VwXmlNameIs(name, ZuvUdx::kPropertySet)) {
        returnState_ = State::IN_OBJECT;
        state_ = State::IN_PROPERTY_SET;
    } else {
        reportUnexpectedTag(name);
    }
}

void ZuvReadHandler12::readName(const Attributes& attributes) {
    // A name without its text names nothing.
    if (!attributes.getValue(ZuvUdx::kText)) return;
    current_->setName(language(attributes, ZuvUdx::kLanguage, ukAsEnglish_),
                      wideText(attributes, ZuvUdx::kText));
}

void ZuvReadHandler12::readDescription(const Attributes& attributes, State textState) {
    const int languageId = language(attributes, ZuvUdx::kLanguage, ukAsEnglish_);
    if (attributes.getValue(ZuvUdx::kText)) {
        current_->setComment(languageId, wideText(attributes, ZuvUdx::kText));
        return;
    }
    descLanguage_ = languageId;
    text_.clear();
    state_ = textState;
}

void ZuvReadHandler12::startDateTime(const Attributes& attributes) {
    hasDate_ = true;
    const ZuvTimeModifier modifier = ZuvUdx::modifierOfWord(text(attributes, ZuvUdx::kModifier));
    ZuvTime& target = targetDate();
    if (modifier == ZuvTimeModifier::MOD_OPEN) target.setNow(ZuvTimeUnit::SECOND);
    target.setModifier(modifier);
    std::string key = localText(attributes, ZuvUdx::kCalendar);
    if (key.empty()) key = ZuvUdx::kDefaultCalendar;
    calendar_ = ZuvCalendar::find(key, nullptr);
    if (!calendar_) fail("Unknown calendar: " + key);
    const XMLCh* format = attributes.getValue(ZuvUdx::kFormat);
    format_.clear();
    if (format) VwXmlChToLocal(format, std::char_traits<char16_t>::length(format), format_);
    text_.clear();
    state_ = State::IN_DATE_TIME;
}

std::optional<ZuvReference> ZuvReadHandler12::referenceOf(const Attributes& attributes) const {
    // A reference without its target's id designates nothing.
    if (!attributes.getValue(ZuvUdx::kId)) return std::nullopt;
    const int kind = ZuvUdx::referenceKindOfType(text(attributes, ZuvUdx::kType));
    if (kind == ZUV_REF_NONE) return std::nullopt;
    const std::string dbname = localText(attributes, ZuvUdx::kReferenceDatabase);
    const int ckind =
        text(attributes, ZuvUdx::kConnectionKind) == ZuvUdx::kAggregation ? ZUV_AGG : ZUV_LINK;
    ZuvReference reference(dbname.empty() ? uri_ : ZuvDatabaseName(dbname), kind,
                           number(attributes, ZuvUdx::kId), ckind);
    reference.setRelid(number(attributes, ZuvUdx::kRelationId));
    return reference;
}

// A relation's link is written as its last reference, after those it holds:
// until another follows, the reference read last may be the link. One that
// designates nothing still takes that place, as an unset link is written so.
void ZuvReadHandler12::readReference(const Attributes& attributes) {
    const std::optional<ZuvReference> reference = referenceOf(attributes);
    if (current_->getType() != ZUV_TYPE_RELATION) {
        if (reference) recordTie(current_->getLocalOId(), *reference);
        return;
    }
    if (lastOfRelation_) heldByRelation_.push_back(*lastOfRelation_);
    lastOfRelation_ = reference;
}

// An aggregation as a link is held as well, unless the relation holds it
// already: a writer either writes the held copy in its place or leaves out
// a last one that the link stands for.
void ZuvReadHandler12::endRelation() {
    if (!lastOfRelation_) return;
    const ZuvReference& link = *lastOfRelation_;
    if (link.isAggregation() &&
        std::ranges::none_of(heldByRelation_, [&link](const ZuvReference& held) {
            return held.isSameConnection(link);
        })) {
        heldByRelation_.push_back(link);
    }
    current_->setLink(*lastOfRelation_);
    lastOfRelation_.reset();
}

void ZuvReadHandler12::startProperty(const Attributes& attributes) {
    state_ = State::IN_PROPERTY;
    const std::string name = localText(attributes, ZuvUdx::kPropertyName);
    const bool readOnly =
        returnState_ == State::IN_DATABASE && ZuvUdx::isReadOnlyDatabaseProperty(name);
    current_->getProperties().add(
        name, ZuvPropertyValue(localText(attributes, ZuvUdx::kPropertyValue), readOnly, true,
                               ZuvIsInternalProperty(name)));
}

void ZuvReadHandler12::endElement(const XMLCh* const name) {
    if (skipEndElement(name)) return;
    switch (state_) {
        case State::IN_DATABASE:
            if (VwXmlNameIs(name, ZuvUdx::kDatabase)) {
                state_ = State::BEFORE_DATABASE;
                current_ = nullptr;
            }
            break;
        case State::IN_GROUP:
            if (VwXmlNameIs(name, ZuvUdx::kGroup)) {
                // Names, descriptions and properties may follow the groups.
                current_ = &getDatabase();
                state_ = State::IN_DATABASE;
            }
            break;
        case State::IN_DATABASE_DESCRIPTION:
            endDescription(State::IN_DATABASE);
            break;
        case State::IN_OBJECT:
            if (VwXmlNameIs(name, ZuvUdx::kObject)) endObject();
            break;
        case State::IN_OBJECT_DESCRIPTION:
            endDescription(State::IN_OBJECT);
            break;
        case State::IN_DATING:
            if (VwXmlNameIs(name, ZuvUdx::kDating)) endDating();
            break;
        case State::IN_DATE_TIME:
            if (VwXmlNameIs(name, ZuvUdx::kDateTime)) endDateTime();
            break;
        case State::IN_REFERENCE:
            if (VwXmlNameIs(name, ZuvUdx::kReference)) state_ = State::IN_OBJECT;
            break;
        case State::IN_PROPERTY_SET:
            if (VwXmlNameIs(name, ZuvUdx::kPropertySet)) endPropertySet();
            break;
        case State::IN_PROPERTY:
            if (VwXmlNameIs(name, ZuvUdx::kProperty)) state_ = State::IN_PROPERTY_SET;
            break;
        case State::BEFORE_DATABASE:
            break;
    }
}

void ZuvReadHandler12::endObject() {
    if (current_->getType() == ZUV_TYPE_RELATION) endRelation();
    const ZuvLocalIdent ident = current_->getLocalOId();
    if (pending_) {
        getDatabase().addObject(pending_.release());
        step();
    }
    // Recorded once the relation is stored: a tie that the file gives no
    // relation of its own gets a new one, which must not take this one's id.
    for (const ZuvReference& held : heldByRelation_) recordTie(ident, held);
    heldByRelation_.clear();
    current_ = nullptr;
    state_ = State::IN_GROUP;
}

// An empty description is kept, as an empty name is: the writer writes an
// empty element for it, which must read back as the same model.
void ZuvReadHandler12::endDescription(State next) {
    std::wstring chunk = VwXmlChToWide(text_.data(), text_.size());
    const std::wstring& before = current_->getComments().getText(descLanguage_, true);
    if (before.empty()) {
        current_->setComment(descLanguage_, std::move(chunk));
    } else if (!chunk.empty()) {
        current_->setComment(descLanguage_, before + chunk);
    }
    state_ = next;
}

void ZuvReadHandler12::endDating() {
    // A single text that gives no date leaves the time unknown, qualifier
    // and all, as the writer writes such a time: a qualifier without a date
    // qualifies nothing.
    const bool single = !fillStart_;
    if (hasDate_ && (!single || start_.isValid())) {
        current_->setWhen(single ? EventTime(start_) : EventTime(ZuvTimeRange(start_, end_)));
    }
    if (autoSize_) current_->setAutoSize(true, autoSizeLink_);
    state_ = State::IN_OBJECT;
}

const ZuvCompiledFormat& ZuvReadHandler12::compiledFormat() {
    auto found = formats_.find(format_);
    if (found == formats_.end())
        found = formats_.emplace(format_, ZuvCompiledFormat(format_)).first;
    return found->second;
}

void ZuvReadHandler12::endDateTime() {
    ZuvTime& target = targetDate();
    // An open end is "now", whatever the text says.
    if (!text_.empty() && target.getModifier() != ZuvTimeModifier::MOD_OPEN) {
        target = ZuvReadStoredDate(VwXmlChToLocal(text_.data(), text_.size(), dateText_),
                                   compiledFormat(), target.getModifier(), calendar_);
    }
    fillStart_ = !fillStart_;
    state_ = State::IN_DATING;
}

void ZuvReadHandler12::endPropertySet() {
    if (returnState_ == State::IN_DATABASE) ZuvUdx::addDefaultProperties(current_->getProperties());
    state_ = returnState_;
}

void ZuvReadHandler12::characters(const XMLCh* const chars, const XMLSize_t length) {
    if (state_ == State::IN_DATABASE_DESCRIPTION || state_ == State::IN_OBJECT_DESCRIPTION ||
        state_ == State::IN_DATE_TIME) {
        text_.append(chars, length);
    }
}
