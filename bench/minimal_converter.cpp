// The baseline of the converter benchmark: the least a converter of
// "YYYY-MM-DD" Gregorian dates must do. It reads the file in 1 MiB blocks,
// cuts it into blank-separated words, reads three numbers from each, finds
// the day number with the days-from-civil algorithm, takes the target
// calendar's year, month and day from it, and writes one date a line through
// a 1 MiB buffer. It knows only what the benchmark feeds it: well-formed
// dates of positive years, each followed by a line feed.
//
// Usage: minimal_converter julian|french|indian|islamic INPUT OUTPUT

#include "arguments.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kBlock = 1 << 20;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Julian day number of a proleptic Gregorian date (days from civil, shifted).
int64_t dayFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe + 1721120;
}

struct Ymd {
    int64_t y;
    int m;
    int d;
};

Ymd julianFromDay(int64_t jdn) {
    const int64_t c = jdn + 32082;
    const int64_t d4 = (4 * c + 3) / 1461;
    const int64_t e = c - (1461 * d4) / 4;
    const int64_t m5 = (5 * e + 2) / 153;
    return {d4 - 4800 + m5 / 10, static_cast<int>(m5 + 3 - 12 * (m5 / 10)),
            static_cast<int>(e - (153 * m5 + 2) / 5 + 1)};
}

// Day of the year (from 1) split into months of the given lengths.
Ymd splitYear(int64_t year, int dayOfYear, const int* lengths, int months) {
    int m = 0;
    while (m < months - 1 && dayOfYear > lengths[m]) dayOfYear -= lengths[m++];
    return {year, m + 1, dayOfYear};
}

bool gregorianLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// French republican years 21 on: the Gregorian rule with every 4000th year common.
int64_t frenchLeapDaysBefore(int64_t y) {
    static constexpr int early[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    if (y <= 20) return early[y];
    const int64_t b = y - 1;
    return b / 4 - b / 100 + b / 400 - b / 4000;
}
int64_t frenchNewYear(int64_t y) { return 2375840 + 365 * (y - 1) + frenchLeapDaysBefore(y); }

Ymd frenchFromDay(int64_t jdn) {
    int64_t y = (jdn - 2375840) * 4000 / 1460969 + 1;
    while (frenchNewYear(y) > jdn) --y;
    while (frenchNewYear(y + 1) <= jdn) ++y;
    const int doy = static_cast<int>(jdn - frenchNewYear(y));
    return {y, doy / 30 + 1, doy % 30 + 1};
}

int64_t indianNewYear(int64_t y) {
    const int64_t g = y + 77;
    return 365 * y + g / 4 - g / 100 + g / 400 + 1749611;
}

Ymd indianFromDay(int64_t jdn) {
    int64_t y = (jdn - 1749611) * 400 / 146097;
    while (indianNewYear(y) > jdn) --y;
    while (indianNewYear(y + 1) <= jdn) ++y;
    static constexpr int common[] = {30, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30};
    static constexpr int leap[] = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30};
    const int doy = static_cast<int>(jdn - indianNewYear(y)) + 1;
    return splitYear(y, doy, gregorianLeap(y + 78) ? leap : common, 12);
}

int64_t islamicNewYear(int64_t y) { return 1948439 + 354 * (y - 1) + floorDiv(11 * y + 3, 30); }

Ymd islamicFromDay(int64_t jdn) {
    int64_t y = (jdn - 1948439) * 30 / 10631 + 1;
    while (islamicNewYear(y) > jdn) --y;
    while (islamicNewYear(y + 1) <= jdn) ++y;
    static constexpr int months[] = {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 30};
    return splitYear(y, static_cast<int>(jdn - islamicNewYear(y)) + 1, months, 12);
}

bool isBlank(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code <= ' ' && (code == ' ' || (code >= '\t' && code <= '\r'));
}

char* writeNumber(char* out, int64_t value, int width) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < width) digits[count++] = '0';
    while (count > 0) *out++ = digits[--count];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(
        argc, argv, "minimal_converter julian|french|indian|islamic INPUT OUTPUT", 3, 3);
    Ymd (*const conversions[])(int64_t) = {julianFromDay, frenchFromDay, indianFromDay,
                                           islamicFromDay};
    Ymd (*convert)(int64_t) =
        conversions[arguments.word(1, "calendar", {"julian", "french", "indian", "islamic"})];
    const int in = open(arguments.operand(2, "INPUT"), O_RDONLY);
    const int out = open(arguments.operand(3, "OUTPUT"), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) return 1;
    static char input[kBlock + 16];
    static char output[kBlock + 64];
    size_t kept = 0;
    size_t written = 0;
    for (;;) {
        const ssize_t got = read(in, input + kept, kBlock - kept);
        if (got < 0) return 1;
        const size_t size = kept + static_cast<size_t>(got);
        const char* p = input;
        const char* end = input + size;
        for (;;) {
            while (p < end && isBlank(*p)) ++p;
            // A word that the block cuts waits for the next block, unless the file ends.
            const char* word = p;
            while (p < end && !isBlank(*p)) ++p;
            if (p == word || (p == end && got != 0)) {
                p = word;
                break;
            }
            int64_t fields[3] = {0, 0, 0};
            const char* q = word;
            for (int64_t& field : fields) {
                while (q < p && *q >= '0' && *q <= '9') field = field * 10 + (*q++ - '0');
                ++q;  // the separator
            }
            const Ymd date = convert(
                dayFromCivil(fields[0], static_cast<int>(fields[1]), static_cast<int>(fields[2])));
            char* o = output + written;
            o = writeNumber(o, date.y, 1);
            *o++ = '-';
            o = writeNumber(o, date.m, 2);
            *o++ = '-';
            o = writeNumber(o, date.d, 2);
            *o++ = '\n';
            written = static_cast<size_t>(o - output);
            if (written >= kBlock) {
                if (write(out, output, written) != static_cast<ssize_t>(written)) return 1;
                written = 0;
            }
        }
        kept = static_cast<size_t>(end - p);
        std::memmove(input, p, kept);
        if (got == 0) break;
    }
    if (write(out, output, written) != static_cast<ssize_t>(written)) return 1;
    return close(out) == 0 ? 0 : 1;
}
