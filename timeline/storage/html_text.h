#pragma once

#include <string>

class ZuvObject;

// Texts of objects as the web pages write them, escaped for element content
// or for attribute values.
namespace ZuvHtmlText {

// Wide text as UTF-8, escaped for element content.
std::string text(const std::wstring& wide);
// The object's name in the current language, escaped for element content.
// A name that shows nothing (empty, blanks, or only the slashes around a
// surname not known, as in GEDCOM's "//") gives the object's identifier
// instead, so that every link to the object has a text to see and click.
std::string name(const ZuvObject& object);
// The same from the display name, which has every "/" removed.
std::string displayName(const ZuvObject& object);
// The object's comment in the current language, unescaped UTF-8.
std::string comment(const ZuvObject& object);
// The event time's text form, escaped; empty when the time is not valid.
std::string when(const ZuvObject& object);
// The URL when it is a web address, a local file or a relative path, "#"
// for any other scheme, which a browser could run.
std::string safeUrl(const std::string& url);
// "./" and the page of the object, for an attribute value.
std::string pageLink(const ZuvObject& object);
// The text with each line feed preceded by "<br/>".
std::string withBreaks(const std::string& html);

}  // namespace ZuvHtmlText
