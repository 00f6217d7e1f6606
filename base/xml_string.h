#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

// Local (UTF-8) text of an XML-library string, for the span of one call.
class VwLocalString {
  public:
    explicit VwLocalString(const XMLCh* text);
    const char* getText() const { return text_.c_str(); }

  private:
    std::string text_;
};

// An XML-library string of a local text, for the span of one call.
class VwXmlChString {
  public:
    explicit VwXmlChString(const char* text);
    const XMLCh* get() const { return text_.c_str(); }

  private:
    std::u16string text_;
};
