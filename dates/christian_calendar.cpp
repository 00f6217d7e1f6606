/*
 * Supplies the ZuvCalendar members that the Gregorian and Julian calendars share. These are
 * weekday and month names from fixed English and French tables, labels found through translation
 * keys, the Monday-based weekday taken from the Julian day, and Easter found from the paschal full
 * moon. Any language other than French gets the English tables.
 */
#include "dates/christian_calendar.h"

#include "base/text_transcoding.h"
#include "dates/language_registry.h"
#include "dates/translation.h"

namespace {

constexpr int kDaysPerWeek = 7;
constexpr int kMonthsPerYear = 12;
// The index of Sunday in the Monday-based numbering that getWeekDay returns.
constexpr int kSunday = 6;

constexpr const char* kWeekDaysEnglish[kDaysPerWeek] = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr const char* kWeekDaysFrench[kDaysPerWeek] = {"Lundi",    "Mardi",  "Mercredi", "Jeudi",
                                                       "Vendredi", "Samedi", "Dimanche"};
constexpr const char* kWeekDayKeys[kDaysPerWeek] = {"monday", "tuesday",  "wednesday", "thursday",
                                                    "friday", "saturday", "sunday"};
constexpr const char* kMonthsEnglish[kMonthsPerYear] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kMonthsFrench[kMonthsPerYear] = {
    "Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
    "Juillet", "Aout",    "Septembre", "Octobre", "Novembre", "Décembre"};
constexpr const char* kMonthKeys[kMonthsPerYear] = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

bool isFrench(int languageId) { return languageId == ZuvFrenchLanguageId; }

// Entry `index` of a table of `size` names; the empty text outside it.
const char* entry(const char* const* table, int size, int index) {
    // An index out of range, a negative one included, gives an empty name instead of reading
    // outside the table.
    return index >= 0 && index < size ? table[index] : "";
}

}  // namespace

ZuvTime ZuvChristianCalendar::getEasterSunday(int year) const {
    // The first Sunday strictly after the paschal full moon.
    const ZuvTime fullMoon = getPaschalFullMoon(year);
    if (!fullMoon.isValid()) {
        return fullMoon;
    }
    const int weekDay = getWeekDay(fullMoon);
    // A full moon on Wednesday (2) moves 6 - 2 = 4 days to Sunday; a full moon on a Sunday moves a
    // whole week, so Easter never falls on the day of the full moon itself. An invalid full moon
    // is returned as it is.
    return shiftDays(fullMoon, weekDay < kSunday ? kSunday - weekDay : kDaysPerWeek);
}

int ZuvChristianCalendar::getWeekDay(const ZuvTime& date) const {
    return mondayBasedWeekDay(toJulianDay(date));
}

const char* ZuvChristianCalendar::getWeekDayName(int index, int languageId) const {
    return entry(getWeekDayNames(languageId), kDaysPerWeek, index);
}

std::wstring ZuvChristianCalendar::getWeekDayLabel(int index, int languageId) const {
    const char* key = entry(kWeekDayKeys, kDaysPerWeek, index);
    std::wstring label = ZuvTranslate(key, languageId);
    // Falls back to the key itself in wide text, so a language with no dictionary entry still gets
    // the lowercase English name; an index out of range gives the empty key.
    return label.empty() ? VwLocalToWide(key) : label;
}

const char* const* ZuvChristianCalendar::getWeekDayNames(int languageId) const {
    return isFrench(languageId) ? kWeekDaysFrench : kWeekDaysEnglish;
}

const char* ZuvChristianCalendar::getMonthName(int index, int languageId) const {
    return entry(getMonthNames(languageId), kMonthsPerYear, index);
}

std::wstring ZuvChristianCalendar::getMonthLabel(int index, int languageId) const {
    // Unlike the weekday label, this has no fallback, so a missing translation gives empty text.
    return ZuvTranslate(entry(kMonthKeys, kMonthsPerYear, index), languageId);
}

const char* const* ZuvChristianCalendar::getMonthNames(int languageId) const {
    return isFrench(languageId) ? kMonthsFrench : kMonthsEnglish;
}

int ZuvChristianCalendar::getMonthCount() const { return kMonthsPerYear; }

// Replaces the default, which goes through the Julian calendar, by the year the date already
// holds.
int64_t ZuvChristianCalendar::getChristianYear(const ZuvTime& date) const { return date.getYear(); }
