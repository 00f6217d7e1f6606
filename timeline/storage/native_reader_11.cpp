/*
 * Reads version 1.1 files with a state machine driven by the SAX callbacks. The top level opens a
 * section for events, locations, media, GIS or the event container, and section_ remembers the
 * open section so that an object's end tag returns there. Events and locations are built in
 * current_ while IN_OBJECT and gather names, descriptions, times and references; they are added to
 * the database at their end tag. Pictures gather their URL text and are added at theirs.
 * References are recorded against the object's local id as they are read, and a duplicate id
 * discards the object stored earlier.
 */
#include "timeline/storage/native_reader_11.h"

#include "base/xml_string.h"
#include "dates/calendar.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/event.h"
#include "timeline/model/logical_location.h"
#include "timeline/model/media_object.h"

#include <xercesc/sax/AttributeList.hpp>

#include <algorithm>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

// The elements of version 1.1 and their attributes.
constexpr char16_t kDatabase[] = u"database";
constexpr char16_t kDatabaseName[] = u"name";
constexpr char16_t kEvContainer[] = u"evcontainer";
constexpr char16_t kPlacement[] = u"evm";
constexpr char16_t kParentId[] = u"pid";
constexpr char16_t kChildId[] = u"cid";
constexpr char16_t kPosition[] = u"pos";
constexpr char16_t kEvents[] = u"events";
constexpr char16_t kEvent[] = u"event";
constexpr char16_t kLocations[] = u"locations";
constexpr char16_t kLocation[] = u"loc";
constexpr char16_t kMedia[] = u"mobjects";
constexpr char16_t kPicture[] = u"picture";
constexpr char16_t kGis[] = u"gis";
constexpr char16_t kId[] = u"id";
constexpr char16_t kName[] = u"name";
constexpr char16_t kDesc[] = u"desc";
constexpr char16_t kLanguage[] = u"lg";
constexpr char16_t kText[] = u"val";
constexpr char16_t kWhen[] = u"when";
constexpr char16_t kTime[] = u"time";
constexpr char16_t kType[] = u"typ";
constexpr char16_t kModifier[] = u"mod";
constexpr char16_t kYear[] = u"year";
constexpr char16_t kShortYear[] = u"y";
constexpr char16_t kSeconds[] = u"sec";
constexpr char16_t kCentury[] = u"c";
constexpr char16_t kMediaReference[] = u"mobj";
constexpr char16_t kReferences[] = u"references";
constexpr char16_t kEventReference[] = u"ev";
constexpr char16_t kChildEvent[] = u"child-ev";
constexpr char16_t kReferenceDatabase[] = u"dbname";
constexpr char16_t kGisReference[] = u"rgis";
constexpr char16_t kGisTextReference[] = u"rgt";
constexpr char16_t kGisObject[] = u"gt";

// The precision that old files wrote 9 for: date and time.
constexpr int kOldDateTime = 9;

// Any code outside the range from MOD_NONE to MOD_TO reads as MOD_NONE, so an unknown modifier is
// dropped rather than cast into the enum.
ZuvTimeModifier modifierOf(int code) {
    const bool known = code >= static_cast<int>(ZuvTimeModifier::MOD_NONE) &&
                       code <= static_cast<int>(ZuvTimeModifier::MOD_TO);
    return known ? static_cast<ZuvTimeModifier>(code) : ZuvTimeModifier::MOD_NONE;
}

// Seconds beyond the year would name a day that the year does not have.
uint32_t secondsWithinYear(int year, int seconds) {
    const ZuvCalendar* gregorian = ZuvCalendar::find("gregorian");
    const ZuvTime start(year, 0, ZuvTimePrecision::DATE_YEAR, ZuvTimeModifier::MOD_NONE, gregorian);
    // This is the last second of the year: 365 * 86400 - 1 = 31535999 in a common year, 31622399
    // in a leap year. A count of 40000000 in a common year clamps to 31535999, and a negative
    // count clamps to 0.
    const int last = (start.isLeapYear() ? 366 : 365) * 86400 - 1;
    return static_cast<uint32_t>(std::clamp(seconds, 0, last));
}

// What is left of a date whose numbers were refused: only a modifier that
// stands for a date without numbers (an open end, a death).
ZuvTime withoutNumbers(ZuvTimeModifier modifier) {
    // A default time with no numbers. Any modifier other than open or death is dropped too.
    ZuvTime date;
    if (modifier == ZuvTimeModifier::MOD_OPEN || modifier == ZuvTimeModifier::MOD_DEATH) {
        date.setModifier(modifier);
    }
    return date;
}

std::string trimmed(const std::string& text) {
    // Only space, tab, carriage return and line feed count as blanks. A text made only of these
    // trims to empty, and "  a b \n" trims to "a b".
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
}

}  // namespace

ZuvReadHandler11::ZuvReadHandler11(SAXParser* parser, ZuvDatabaseInstance& database)
    : ZuvNativeReadHandler(parser, database, nullptr) {}

ZuvReadHandler11::~ZuvReadHandler11() = default;

void ZuvReadHandler11::startElement(const XMLCh* const name, AttributeList& attributes) {
    const std::u16string_view element(name);
    switch (state_) {
        case State::TOP:
            startAtTop(element, attributes);
            break;
        case State::IN_EVCONTAINER:
            // A placement needs both of its objects.
            if (element == kPlacement && attributes.getValue(kParentId) &&
                attributes.getValue(kChildId)) {
                // The position falls back to -1 when pos is missing. The reader stays in the
                // container state until the evcontainer end tag, so every evm inside it is read
                // here.
                getDatabase().setPosition(number(attributes, kParentId),
                                          number(attributes, kChildId),
                                          number(attributes, kPosition, -1));
            }
            break;
        // An object without an id takes, from its start, the one that the
        // database would give it when it is added: the references that it
        // holds, and the parents that they make, are filed under that id.
        case State::EVENTS:
            if (element == kEvent) {
                int id = number(attributes, kId);
                if (id == 0) id = ZuvNextLocalId(getDatabase().getEvents());
                // Any object already stored under this id is deleted first. The later of two
                // duplicates wins, while the children that the earlier one aggregated keep their
                // stated parents.
                discardEarlier(ZuvUIdent(getDatabase().getDbid(), id, ZUV_EVENT));
                current_ = std::make_unique<ZuvEvent>(id, getDatabase().getDbid());
                state_ = State::IN_OBJECT;
            }
            break;
        case State::LOCATIONS:
            if (element == kLocation) {
                int id = number(attributes, kId);
                if (id == 0) id = getDatabase().getLocationDatabase().getNextId();
                discardEarlier(ZuvUIdent(getDatabase().getDbid(), id, ZUV_LOCATION));
                current_ = std::make_unique<ZuvLogicalLocation>(id, getDatabase().getDbid());
                state_ = State::IN_OBJECT;
            }
            break;
        case State::MEDIA:
            if (element == kPicture) {
                // The picture's URL is its text content, which characters gathers until the
                // picture's end tag.
                pictureId_ = number(attributes, kId);
                text_.clear();
                state_ = State::IN_PICTURE;
            }
            break;
        case State::IN_OBJECT:
            startInObject(element, attributes);
            break;
        case State::OBJECT_LOCATIONS:
            if (element == kLocation) {
                // A location listed inside an object is a plain link to a location of this
                // database.
                record(getDatabase().getUri(), ZUV_REF_LOC, number(attributes, kId), ZUV_LINK);
            }
            break;
        case State::OBJECT_MEDIA:
            // Without a database name of their own, they name the one being read.
            if (element == kMediaReference) {
                record(getDatabase().getUri(), ZUV_REF_MOBJ, number(attributes, kId), ZUV_LINK);
            }
            break;
        case State::OBJECT_REFERENCES:
            // Only known reference elements are recorded; anything else inside references is
            // skipped.
            readObjectReference(element, attributes);
            break;
        default:
            break;
    }
}

void ZuvReadHandler11::startAtTop(std::u16string_view element, const Attributes& attributes) {
    if (element == kDatabase) {
        nameDatabase(localText(attributes, kDatabaseName));
    } else if (element == kEvContainer) {
        // The event container sets no section, so section_ stays TOP while its placements are
        // read.
        state_ = State::IN_EVCONTAINER;
    } else if (element == kEvents) {
        state_ = section_ = State::EVENTS;
    } else if (element == kLocations) {
        state_ = section_ = State::LOCATIONS;
    } else if (element == kMedia) {
        state_ = section_ = State::MEDIA;
    } else if (element == kGis) {
        // No element inside the GIS section is read, because startElement has no case for that
        // state. The section is passed over until its end tag.
        state_ = section_ = State::GIS;
    }
}

void ZuvReadHandler11::startInObject(std::u16string_view element, const Attributes& attributes) {
    if (element == kName) {
        current_->setName(language(attributes, kLanguage, false), wideText(attributes, kText));
    } else if (element == kDesc) {
        const int languageId = language(attributes, kLanguage, false);
        // A desc with a val attribute is set at once. Without one, its text content is gathered
        // until the end tag and then added.
        if (attributes.getValue(kText)) {
            current_->setComment(languageId, wideText(attributes, kText));
        } else {
            descLanguage_ = languageId;
            text_.clear();
            state_ = State::IN_OBJECT_DESCRIPTION;
        }
    } else if (element == kWhen) {
        readWhen(attributes);
    } else if (element == kTime) {
        // placeTime sets a single time at once. For an interval, the first time only waits for the
        // second, and then the pair is set as a range.
        readTime(attributes, dating_.nextTime());
        dating_.placeTime(*current_);
    } else if (element == kMedia) {
        state_ = State::OBJECT_MEDIA;
    } else if (element == kLocations) {
        state_ = State::OBJECT_LOCATIONS;
    } else if (element == kReferences) {
        state_ = State::OBJECT_REFERENCES;
    } else if (element == kGisReference || element == kGisTextReference || element == kGisObject) {
        readGisReference(element, attributes);
    }
}

void ZuvReadHandler11::readWhen(const Attributes& attributes) {
    const std::u16string_view type = text(attributes, kType);
    // An undefined type leaves the dating's kind as it is for this object.
    if (type == u"0" || type == u"undef") return;
    if (type == u"1" || type == u"punctual") {
        dating_.setKind(ZuvOldDating::kSingle);
    } else if (type == u"2" || type == u"interval") {
        dating_.setKind(ZuvOldDating::kInterval);
    } else {
        // An unknown precision in readTime is only reported, but an unknown time type throws
        // through fail and ends the read.
        fail("Unsupported time type: " + localText(attributes, kType));
    }
}

void ZuvReadHandler11::readTime(const Attributes& attributes, EventTime& target) const {
    int precision = number(attributes, kType);
    // Old files wrote precision 9, which becomes DATE_TIME before the switch. For example, typ="9"
    // year="1990" sec="3600" gives a date and time one hour into 1990.
    if (precision == kOldDateTime) precision = static_cast<int>(ZuvTimePrecision::DATE_TIME);
    const ZuvTimeModifier modifier =
        modifierOf(number(attributes, kModifier, static_cast<int>(ZuvTimeModifier::MOD_NONE)));
    const ZuvCalendar* gregorian = ZuvCalendar::find("gregorian");
    ZuvTime date;
    int numbered = 0;  // the year, or the century
    bool holdable = false;
    switch (static_cast<ZuvTimePrecision>(precision)) {
        case ZuvTimePrecision::DATE_YEAR:
        case ZuvTimePrecision::DATE_MONTH:
        case ZuvTimePrecision::DATE:
        case ZuvTimePrecision::DATE_TIME_HOUR:
        case ZuvTimePrecision::DATE_TIME_MINUTE:
        case ZuvTimePrecision::DATE_TIME:
            // The long "year" attribute wins over the short "y" when both are present.
            numbered = attributes.getValue(kYear) ? number(attributes, kYear)
                                                  : number(attributes, kShortYear);
            holdable = ZuvIsHoldableYear(numbered);
            // The seconds are clamped to the year, so an oversized count lands on the year's last
            // second instead of naming a day past its end.
            date = ZuvTime(numbered, secondsWithinYear(numbered, number(attributes, kSeconds)),
                           static_cast<ZuvTimePrecision>(precision), modifier, gregorian);
            break;
        case ZuvTimePrecision::DATE_CENTURY:
            numbered = number(attributes, kCentury);
            holdable = ZuvIsHoldableCentury(numbered);
            // A century date carries no seconds.
            date = ZuvTime(numbered, 0, ZuvTimePrecision::DATE_CENTURY, modifier, gregorian);
            break;
        default:
            // In this case the target is left untouched.
            reportError("Invalid time type: " + localText(attributes, kType));
            return;
    }
    // A missing or unreadable number reads as 0, a year that no date has; a
    // number beyond the years that a date holds could not be read back.
    if (date.namesYearZero() || !holdable) {
        reportError("Invalid year " + std::to_string(numbered) + " in a time of type " +
                    localText(attributes, kType));
        // Only an open or death modifier survives. The rest of the date is dropped and the read
        // goes on.
        date = withoutNumbers(modifier);
    }
    target = EventTime(date);
}

void ZuvReadHandler11::readGisReference(std::u16string_view element, const Attributes& attributes) {
    const bool isObject = element == kGisObject;
    // section_ tells which kind of object holds the element, since IN_OBJECT is reached only from
    // the events or locations sections.
    if (section_ == State::EVENTS) {
        reportError(isObject ? "gt tag cannot be included in event."
                             : "rgis or rgt tag cannot be included in event.");
    } else if (section_ == State::LOCATIONS) {
        // A gt element names an object of this database. rgis and rgt take the database from their
        // dbname attribute.
        record(isObject ? getDatabase().getUri() : databaseName(attributes), ZUV_REF_GIS,
               number(attributes, kId), ZUV_LINK);
    }
}

void ZuvReadHandler11::readObjectReference(std::u16string_view element,
                                           const Attributes& attributes) {
    int kind = ZUV_REF_NONE;
    int ckind = ZUV_LINK;
    if (element == kLocation) {
        kind = ZUV_REF_LOC;
    } else if (element == kEventReference) {
        kind = ZUV_REF_EVENT;
    } else if (element == kChildEvent) {
        kind = ZUV_REF_EVENT;
        // A child-ev is an aggregation, so the referenced event is filed as a child of the object
        // being read. Every other kind is a plain link.
        ckind = ZUV_AGG;
    } else if (element == kMediaReference) {
        kind = ZUV_REF_MOBJ;
    } else {
        return;
    }
    record(databaseName(attributes), kind, number(attributes, kId), ckind);
}

std::string ZuvReadHandler11::databaseName(const Attributes& attributes) const {
    std::string dbname = localText(attributes, kReferenceDatabase);
    // An empty dbname counts as missing.
    return dbname.empty() ? getDatabase().getUri() : dbname;
}

void ZuvReadHandler11::record(const std::string& dbname, int kind, int id, int ckind) {
    // The reference is recorded with notification, under the local id that the object took at its
    // start tag. recordReference keeps an aggregated child's stated parent as it was.
    recordReference(current_->getLocalOId(), ZuvReference(dbname, kind, id, ckind), true);
}

void ZuvReadHandler11::endElement(const XMLCh* const name) {
    const std::u16string_view element(name);
    switch (state_) {
        case State::EVENTS:
        case State::LOCATIONS:
        case State::MEDIA:
        case State::IN_EVCONTAINER:
        case State::GIS: {
            // Each section ends only at its own end tag. Other end tags inside it, such as those
            // of a GIS section's contents, change nothing.
            const State section = state_;
            if ((section == State::EVENTS && element == kEvents) ||
                (section == State::LOCATIONS && element == kLocations) ||
                (section == State::MEDIA && element == kMedia) ||
                (section == State::IN_EVCONTAINER && element == kEvContainer) ||
                (section == State::GIS && element == kGis)) {
                state_ = section_ = State::TOP;
            }
            break;
        }
        case State::IN_OBJECT:
            // Only the object's own end tag ends it, not that of an element
            // of the same name that it holds.
            if (element == (section_ == State::EVENTS ? kEvent : kLocation)) endObject();
            break;
        case State::IN_OBJECT_DESCRIPTION:
            // Any end tag closes a description, which holds only text. An empty text leaves the
            // comment as it was.
            if (!text_.empty()) {
                // The gathered text is appended after what the object already holds for that
                // language, not put in its place.
                current_->setComment(descLanguage_, current_->getComment(descLanguage_, true) +
                                                        VwXmlChToWide(text_.c_str()));
            }
            state_ = State::IN_OBJECT;
            break;
        case State::OBJECT_LOCATIONS:
            // These lists return to the object only at their own end tag; the end tags of their
            // items are passed over.
            if (element == kLocations) state_ = State::IN_OBJECT;
            break;
        case State::OBJECT_MEDIA:
            if (element == kMedia) state_ = State::IN_OBJECT;
            break;
        case State::OBJECT_REFERENCES:
            if (element == kReferences) state_ = State::IN_OBJECT;
            break;
        case State::IN_PICTURE:
            if (element == kPicture) endPicture();
            break;
        case State::TOP:
            break;
    }
}

void ZuvReadHandler11::endObject() {
    ZuvDatabaseInstance& database = getDatabase();
    // Only events and locations are built in current_, and each goes to the database through its
    // own add method.
    if (auto* event = dynamic_cast<ZuvEvent*>(current_.get())) {
        database.addEvent(*event);
    } else if (auto* location = dynamic_cast<ZuvLogicalLocation*>(current_.get())) {
        database.addLocation(*location);
    }
    // The object and the dating are cleared after adding, so the next object starts without a
    // half-read interval.
    current_.reset();
    dating_ = ZuvOldDating();
    // The reader goes back to the section the object stood in, where the next object of the same
    // kind may start.
    state_ = section_;
}

void ZuvReadHandler11::endPicture() {
    // The whole text, however the parser cut it: a URL holds "&amp;" and queries.
    const std::string url = trimmed(VwLocalString(text_.c_str()).getText());
    // The picture keeps the id from its start tag, and its URL is the trimmed text.
    getDatabase().getMObjectDatabase().add(new MObject(pictureId_, getDatabase().getDbid(), url));
    state_ = State::MEDIA;
}

void ZuvReadHandler11::characters(const XMLCh* const chars, const XMLSize_t length) {
    // Text in every other state is ignored. The chunks are appended because the parser may split
    // one text into several calls.
    if (state_ == State::IN_OBJECT_DESCRIPTION || state_ == State::IN_PICTURE) {
        text_.append(chars, length);
    }
}
