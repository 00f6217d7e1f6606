#pragma once

#include "timeline/storage/native_reader_base.h"

#include <memory>
#include <string>

// Reads native database files of version 1.1: events, locations and
// pictures in sections of their own, dates as numeric fields, and links as
// short reference elements. Elements that the state does not expect are
// passed over without a word.
class ZuvReadHandler11 : public ZuvNativeReadHandler {
  public:
    ZuvReadHandler11(XERCES_CPP_NAMESPACE::SAXParser* parser, ZuvDatabaseInstance& database);
    ~ZuvReadHandler11() override;

    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;

    // A "time" element into the target; an unknown precision is reported and
    // leaves the target as it was.
    void readTime(const Attributes& attributes, EventTime& target) const;

  private:
    enum class State {
        TOP,
        IN_EVCONTAINER,
        EVENTS,
        LOCATIONS,
        MEDIA,
        GIS,
        IN_OBJECT,
        IN_OBJECT_DESCRIPTION,
        OBJECT_LOCATIONS,
        OBJECT_MEDIA,
        OBJECT_REFERENCES,
        IN_PICTURE,
    };

    void startAtTop(std::u16string_view element, const Attributes& attributes);
    void startInObject(std::u16string_view element, const Attributes& attributes);
    void readWhen(const Attributes& attributes);
    // A GIS reference of a location; events may hold none.
    void readGisReference(std::u16string_view element, const Attributes& attributes);
    void readObjectReference(std::u16string_view element, const Attributes& attributes);
    void record(const std::string& dbname, int kind, int id, int ckind);
    // The "dbname" attribute, the URI of this database when it is missing or empty.
    std::string databaseName(const Attributes& attributes) const;
    void endObject();
    void endPicture();

    State state_ = State::TOP;
    State section_ = State::TOP;
    std::unique_ptr<ZuvObject> current_;
    int descLanguage_ = 0;
    ZuvOldDating dating_;
    int pictureId_ = 0;
    std::u16string text_;
};
