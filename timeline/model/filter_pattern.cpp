/*
 * Text given in the local encoding is converted to wide text once on the way in, so the pattern
 * holds only wide text and converts back on each getText call.
 */
#include "timeline/model/filter_pattern.h"

#include "base/text_transcoding.h"

ZuvFilterPattern::ZuvFilterPattern(const std::string& text)
    : kind_(TEXT), text_(VwLocalToWide(text)) {}

void ZuvFilterPattern::setText(const std::string& text) { setText(VwLocalToWide(text)); }

void ZuvFilterPattern::setText(const std::wstring& text) {
    text_ = text;
    // Only the kind changes; the date and object held before stay as they were.
    kind_ = TEXT;
}

void ZuvFilterPattern::setDate(const ZuvTime& date) {
    date_ = date;
    kind_ = DATE;
}

void ZuvFilterPattern::setObject(const ZuvUIdent& object) {
    object_ = object;
    kind_ = OBJECT;
}

std::string ZuvFilterPattern::getText() const { return VwWideToLocal(text_); }
