#pragma once

#include "timeline/storage/element_sink.h"

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class ZuvDatabaseInstance;
class ZuvLocalIdent;
class ZuvMultiLangLabel;
class ZuvObject;
class ZuvPropertySet;
class ZuvReference;
class ZuvTime;

// The element writers that the database file, the workspace file and the
// object relation document share, written once over an element sink; the
// DOM forms are for the documents built as trees.

// Creates the element and appends it to the parent.
XERCES_CPP_NAMESPACE::DOMElement* ZuvAppendElement(XERCES_CPP_NAMESPACE::DOMElement* parent,
                                                   XERCES_CPP_NAMESPACE::DOMDocument* document,
                                                   const char16_t* name);
// Attribute values from UTF-8 text, from wide text and from numbers.
void ZuvSetAttribute(XERCES_CPP_NAMESPACE::DOMElement* element, const char16_t* name,
                     const std::string& value);
void ZuvSetWideAttribute(XERCES_CPP_NAMESPACE::DOMElement* element, const char16_t* name,
                         const std::wstring& value);
void ZuvSetIntAttribute(XERCES_CPP_NAMESPACE::DOMElement* element, const char16_t* name, int value);

// "true" or "false".
void ZuvSetBoolAttribute(bool flag, const char* name, XERCES_CPP_NAMESPACE::DOMElement* element);

// One "name" per language, in language-id order, with "lg" and "val".
void ZuvWriteNames(const ZuvMultiLangLabel& label, ZuvElementSink& sink);
void ZuvWriteNames(const ZuvMultiLangLabel& label, XERCES_CPP_NAMESPACE::DOMElement* parent,
                   XERCES_CPP_NAMESPACE::DOMDocument* document);
// One "desc" per language, in language-id order, the text as content.
void ZuvWriteDescriptions(const ZuvMultiLangLabel& label, ZuvElementSink& sink);
// A "property-set" when the set is not empty, with its persistent properties
// in name order.
void ZuvWritePropertySet(ZuvElementSink& sink, const ZuvPropertySet& set);
void ZuvWritePropertySet(XERCES_CPP_NAMESPACE::DOMElement* parent, const ZuvPropertySet& set,
                         XERCES_CPP_NAMESPACE::DOMDocument* document);
// One "date-time" element of the date.
void ZuvWriteDateTime(ZuvElementSink& sink, const ZuvTime& date);
// One "reference"; "db-uri" only for a reference out of the database.
void ZuvWriteReference(ZuvElementSink& sink, const ZuvReference& reference,
                       const ZuvDatabaseInstance& database);

// False, after a message, for a null object or an identifier without a local
// id: such an object is left out.
bool ZuvIsWritableObject(const ZuvLocalIdent& ident, const ZuvObject* object);
// The attributes and children of the object's element, just opened. An event
// time of an unknown type throws the integer 0.
void ZuvWriteObjectContent(ZuvElementSink& sink, const ZuvLocalIdent& ident,
                           const ZuvObject& object, const ZuvDatabaseInstance& database);
// Fills an "object" element; false when the object is not writable (the
// caller then drops the element).
bool ZuvWriteObjectElements(XERCES_CPP_NAMESPACE::DOMElement* element, const ZuvLocalIdent& ident,
                            const ZuvObject* object, const ZuvDatabaseInstance& database,
                            XERCES_CPP_NAMESPACE::DOMDocument* document);
