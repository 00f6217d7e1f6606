#pragma once

#include "base/sax_handler.h"
#include "dates/event_time.h"
#include "timeline/model/identifiers.h"

#include <string>
#include <string_view>
#include <unordered_map>

XERCES_CPP_NAMESPACE_BEGIN
class AttributeList;
XERCES_CPP_NAMESPACE_END

class ZuvDatabaseInstance;
class ZuvDatabaseName;
class ZuvObject;
class ZuvProgress;
class ZuvReference;

// What the readers of every version of native database files share: the
// database they fill, the caller's progress, and the checked reading of the
// attributes of a file that may come from anywhere.
class ZuvNativeReadHandler : public VwSaxHandler {
  protected:
    using Attributes = XERCES_CPP_NAMESPACE::AttributeList;

    ZuvNativeReadHandler(XERCES_CPP_NAMESPACE::SAXParser* parser, ZuvDatabaseInstance& database,
                         ZuvProgress* progress);

    ZuvDatabaseInstance& getDatabase() const { return database_; }
    // One more object was read.
    void step() const;
    // Gives the database the name of the file's first database element, its
    // root. Another one within it, which only a damaged file holds, would
    // rename the database under the references already filed by that name.
    void nameDatabase(const std::string& name);
    // Records the reference of the holder. The parent that an aggregation
    // would give its object is taken back: a file never changes another open
    // database, and an object of this one holds the parent that the file
    // states for it until the whole file is read (settleParents).
    void recordReference(const ZuvLocalIdent& holder, ZuvReference reference, bool notify) const;
    // The parent that the file states for the object, held as its parent
    // until the whole file is read; an invalid one states none.
    void stateParent(ZuvObject& object, const ZuvLocalIdent& parent) const;
    // Records the reference; a tie that names no relation is filed without
    // one until relateTies.
    void recordTie(const ZuvLocalIdent& holder, const ZuvReference& reference) const;
    // An object read again under an id in use takes the place of the first,
    // which goes with all it held before the newcomer's references are
    // filed under the same id; what it aggregated keeps its stated parent.
    void discardEarlier(const ZuvUIdent& ident) const;

    // The attribute's text; empty when it is missing.
    static std::u16string_view text(const Attributes& attributes, const XMLCh* name);
    static std::wstring wideText(const Attributes& attributes, const XMLCh* name);
    static std::string localText(const Attributes& attributes, const XMLCh* name);
    // A decimal number (fractions and exponents too) truncated to an int;
    // `missing` when the attribute is absent, 0 when it holds no number,
    // the nearest int beyond that range.
    static int number(const Attributes& attributes, const XMLCh* name, int missing = 0);
    // The language of the attribute's code.
    int language(const Attributes& attributes, const XMLCh* name, bool ukAsEnglish);

    // Ends the read as a failure, which the parse driver reports with the
    // message where the reader stands.
    [[noreturn]] static void fail(const std::string& message);

    // Once the whole file is read: relations for the ties that lack one,
    // and the parents of the objects.
    void endDocument() override;

  private:
    ZuvObject* childOf(const ZuvReference& aggregation) const;
    // Gives every tie whose relation the file lacks a relation object of its
    // own: of an id that no relation holds and no reference names, so that
    // nothing the file names comes to designate it, and no tie shares it
    // with one that the user makes later.
    void relateTies() const;
    // Each object that the file aggregates gets the parent that the file
    // states for it when that is one of its holders, else the least holder,
    // in whatever order the file names them: its parent reads back the same
    // after a write. One that no holder of this database aggregates is
    // top-level.
    void settleParents() const;
    void settleParent(ZuvObject& object, const ZuvDatabaseName& name) const;
    ZuvDatabaseInstance& database_;
    ZuvProgress* progress_;
    bool named_ = false;
    // Files name few languages: each code is looked up once.
    std::unordered_map<std::u16string, int> languages_[2];
};

// The dating of the old versions: a "when" tells whether the "time"
// elements that follow make one date or an interval. Each object starts
// afresh, so that one left half-dated or with a time that was not read
// never passes a date on to the next.
class ZuvOldDating {
  public:
    static constexpr int kSingle = 1;
    static constexpr int kInterval = 2;

    void setKind(int kind) { kind_ = kind; }
    // Where the next "time" goes: the start, or the end of an interval.
    EventTime& nextTime() { return kind_ == kInterval && !firstTime_ ? second_ : first_; }
    // Gives the object the time just read into nextTime(): at once for a
    // single date, with the end for an interval.
    void placeTime(ZuvObject& object);

  private:
    int kind_ = 0;
    bool firstTime_ = true;
    EventTime first_;
    EventTime second_;
};
