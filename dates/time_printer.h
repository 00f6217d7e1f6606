#pragma once

#include "dates/time_format.h"
#include "dates/time_value.h"

#include <string>
#include <string_view>

// Writes a date as wide text by a format pattern. It never refuses: a token it
// does not know is written as it stands.
class ZuvTimePrinter : public ZuvTimeFormatHandler {
  public:
    // Appends the text to `output`, which a caller writing many dates keeps
    // from one to the next so that its room is allocated once.
    ZuvTimePrinter(const ZuvTime& date, std::wstring& output) : output(output), date(date) {}

    void onError() override;
    bool onToken(std::string_view token) override;
    bool onCodedToken(ZuvFormatToken code, std::string_view token) override;
    void onSeparator(std::string_view separator) override;
    void onBlank() override;
    void onEnd() override;

  private:
    using Writer = void (ZuvTimePrinter::*)();
    static Writer writerOf(ZuvFormatToken code);

    // Numbers as a stream writes them: the width applies to the next number
    // only, the zero fill stays once set.
    void writeNumber(long long value);
    void writeNumber(long long value, int width);
    void writeZeroFilled(long long value);
    void writeNarrow(std::string_view text);
    void writeRoman(int value);
    void writeEra(int value, const char* beforeEra, const char* afterEra, bool roman);

    void writeYear();
    void writeAstronomicalYear();
    void writeEraYear();
    void writeIslamicYear();
    void writeEraIslamicYear();
    void writeShortYear();
    void writeYearDigit();
    void writeMonth();
    void writeMonthInitial();
    void writeMonthLabel();
    void writeMonthAbbreviation();
    void writeDay();
    void writeDayWithSuffix();
    void writeWeekDay();
    void writeWeekDayLabel();
    void writeDayOfYear();
    void writeDayName();
    void writeHour();
    void writeHour12();
    void writeMinute();
    void writeSecond();
    void writeCentury();
    void writeEraCentury();
    void writeIslamicEraCentury();
    void writeMillennium();
    void writeEraMillennium();
    void writeDecade();
    void writeDecadeWithSuffix();
    void writeDecadeOfCentury();
    void writeUnsignedDecadeOfCentury();
    void writeDecadeOfCenturyNumber(bool unsignedPlace);
    void writeJulianDayNumber();
    void writeWeekNumber();
    void writeLabelledWeekNumber();
    void writeCalendarName();
    void writeModifier();

    // The day and month of the date, split once for all the tokens that print them.
    void splitDayAndMonth();
    int dayOfDate();
    int monthOfDate();

    bool isCoarserThan(ZuvTimeUnit unit) const;
    static int currentLanguage();

    std::wstring& output;
    ZuvTime date;
    wchar_t fill = L' ';
    int width = 0;
    bool dayAndMonthKnown = false;
    int splitDay = 0;
    int splitMonth = 0;
};
