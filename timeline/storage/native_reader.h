#pragma once

#include "dates/time_format.h"
#include "dates/time_value.h"
#include "timeline/model/database_name.h"
#include "timeline/model/reference.h"
#include "timeline/storage/native_reader_base.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZuvCalendar;

// Reads a native database file of version 1.2, 1.3 or 1.4 into an empty
// database, from its root element on: a state machine in which one state
// says what each start tag, end tag and text means. Events, locations and
// media objects go into the database at their start tag, every other object
// at its end tag; references are stored as the file names them and found
// only when asked for, so they may point forward or into other databases.
class ZuvReadHandler12 : public ZuvNativeReadHandler {
  public:
    // In a version 1.2 file, the language code "uk" means English.
    ZuvReadHandler12(XERCES_CPP_NAMESPACE::SAXParser* parser, ZuvDatabaseInstance& database,
                     ZuvProgress* progress, bool ukAsEnglish);
    ~ZuvReadHandler12() override;

    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;

  private:
    enum class State {
        BEFORE_DATABASE,
        IN_DATABASE,
        IN_DATABASE_DESCRIPTION,
        IN_GROUP,
        IN_OBJECT,
        IN_OBJECT_DESCRIPTION,
        IN_DATING,
        IN_DATE_TIME,
        IN_REFERENCE,
        IN_PROPERTY_SET,
        IN_PROPERTY,
    };

    void startDatabase(const Attributes& attributes);
    void startInDatabase(const XMLCh* name, const Attributes& attributes);
    void startObject(const XMLCh* name, const Attributes& attributes);
    void startInObject(const XMLCh* name, const Attributes& attributes);
    void startDateTime(const Attributes& attributes);
    void startProperty(const Attributes& attributes);
    // "name" and "desc" of the database or of an object.
    void readName(const Attributes& attributes);
    void readDescription(const Attributes& attributes, State textState);
    // Nothing when the element designates nothing this reader knows.
    std::optional<ZuvReference> referenceOf(const Attributes& attributes) const;
    void readReference(const Attributes& attributes);

    void endObject();
    void endRelation();
    void endDescription(State next);
    void endDating();
    void endDateTime();
    void endPropertySet();

    ZuvTime& targetDate() { return fillStart_ ? start_ : end_; }
    const ZuvCompiledFormat& compiledFormat();
    // The group's kind when objects of it can be stored, else 0.
    int storableKind(int kind) const;
    int localIdOf(int kind, const Attributes& attributes) const;
    ZuvLocalIdent statedParentOf(const Attributes& attributes);

    bool ukAsEnglish_;
    State state_ = State::BEFORE_DATABASE;
    State returnState_ = State::IN_DATABASE;
    // The object being read: the database itself, or an object of a group.
    ZuvObject* current_ = nullptr;
    // An object that goes into the database at its end tag, ours until then.
    std::unique_ptr<ZuvObject> pending_;
    int groupKind_ = 0;
    // The reference read last in a relation: its link, unless another
    // follows, which makes it one that the relation holds.
    std::optional<ZuvReference> lastOfRelation_;
    // What the relation being read holds, recorded once it is stored.
    std::vector<ZuvReference> heldByRelation_;

    int descLanguage_ = 0;
    // The text of a description or a date, whose chunks the parser may split.
    std::u16string text_;

    bool hasDate_ = false;
    bool fillStart_ = true;
    bool autoSize_ = false;
    bool autoSizeLink_ = false;
    ZuvTime start_;
    ZuvTime end_;
    const ZuvCalendar* calendar_ = nullptr;
    std::string format_;
    // The local form of the date text, kept for its capacity.
    std::string dateText_;
    // The type of parent stated last, and its kind.
    std::u16string parentType_;
    int parentKind_ = 0;
    // The database's name, for the references that name no database.
    ZuvDatabaseName uri_;
    // Files use a handful of patterns: each is compiled once.
    std::map<std::string, ZuvCompiledFormat, std::less<>> formats_;
};
