#pragma once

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
// object relation document share. Every element is made in the namespace of
// the document's root element, so that a namespaced document gets no
// `xmlns=""` on its children.

XERCES_CPP_NAMESPACE::DOMElement* ZuvCreateElement(XERCES_CPP_NAMESPACE::DOMDocument* document,
                                                   const char16_t* name);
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
void ZuvWriteNames(const ZuvMultiLangLabel& label, XERCES_CPP_NAMESPACE::DOMElement* parent,
                   XERCES_CPP_NAMESPACE::DOMDocument* document);
// One "desc" per language, in language-id order, the text as content.
void ZuvWriteDescriptions(const ZuvMultiLangLabel& label, XERCES_CPP_NAMESPACE::DOMElement* parent,
                          XERCES_CPP_NAMESPACE::DOMDocument* document);
// A "property-set" when the set is not empty, with its persistent properties
// in name order.
void ZuvWritePropertySet(XERCES_CPP_NAMESPACE::DOMElement* parent, const ZuvPropertySet& set,
                         XERCES_CPP_NAMESPACE::DOMDocument* document);
// The "date-time" element of the date, not yet appended.
XERCES_CPP_NAMESPACE::DOMElement* ZuvWriteDateTime(XERCES_CPP_NAMESPACE::DOMDocument* document,
                                                   const ZuvTime& date);
// Appends one "reference"; "db-uri" only for a reference out of the database.
void ZuvWriteReference(const ZuvReference& reference, const ZuvDatabaseInstance& database,
                       XERCES_CPP_NAMESPACE::DOMElement* parent,
                       XERCES_CPP_NAMESPACE::DOMDocument* document);
// Fills an "object" element; false, after a message, for a null object or an
// identifier without a local id (the caller then drops the element). An event
// time of an unknown type throws the integer 0.
bool ZuvWriteObjectElements(XERCES_CPP_NAMESPACE::DOMElement* element, const ZuvLocalIdent& ident,
                            const ZuvObject* object, const ZuvDatabaseInstance& database,
                            XERCES_CPP_NAMESPACE::DOMDocument* document);
