/*
 * Builds the twelve shared zoom units from one constant table and links five of them into a
 * finer-to-coarser chain. Each static accessor asks a mutex-guarded registry singleton for one
 * step, and the registry builds that unit from its table row on first request. createUnits builds
 * every unit and sets the chain links, while releaseUnits deletes them all. finer and coarser move
 * one link along the chain by comparing a sub-division pixel width with the neighbour's limits,
 * and they rewrite that width. Only the month-by-day unit varies its sub-division count, which it
 * takes from the length of the month.
 */
#include "timeline/views/time_unit.h"

#include "dates/time_value.h"

#include <array>
#include <memory>
#include <mutex>

namespace {

using Unit = ZuvTimeUnit;

// The units in accessor order; the zoom chain runs through five of them.
enum Step : size_t {
    MINUTE_BY_SECOND,
    MINUTE_BY_15_SECONDS,
    HOUR_BY_MINUTE,
    HOUR_BY_15_MINUTES,
    DAY_BY_HOUR,
    DAY_BY_4_HOURS,
    MONTH_BY_DAY,
    MONTH_BY_10_DAYS,
    YEAR_BY_MONTH,
    DECADE_BY_YEAR,
    CENTURY_BY_DECADE,
    MILLENNIUM_BY_CENTURY,
    // STEP_COUNT sizes both kTables and the registry's array, so a new step needs its row in
    // kTables at the same position.
    STEP_COUNT,
};

constexpr const char* kMinuteLabel = "ADYYYY/MM/DD HH24:MI";
constexpr const char* kHourLabel = "ADYYYY/MM/DD HH24";
constexpr const char* kDayLabel = "ADYYYY/MM/DD";
constexpr const char* kMonthLabel = "SM SADYYYY";
constexpr const char* kWeekdayDate = "SADYYYY SDW SM SDD";

// Rows follow Step order and their values follow Table field order; for example, the MONTH_BY_DAY
// row has 31 sub-divisions, a 300 maximum division width, a 10 minimum sub-division width and a
// cap of 20.
constexpr std::array<GTimeUnit::Table, STEP_COUNT> kTables = {{
    {Unit::MINUTE, Unit::SECOND, Unit::SECOND, 60, 1, 150, 10, 10, 1, 1, kMinuteLabel, "SS",
     "SADYYYY MM/DD HH24:MI:SS"},
    {Unit::MINUTE, Unit::SECOND, Unit::SECOND, 4, 1, -1, 28, -1, 1, 15, kMinuteLabel, "SS",
     "SADYYYY MM/DD HH24:MI:SS"},
    {Unit::HOUR, Unit::MINUTE, Unit::SECOND, 60, 60, 150, 10, -1, 1, 1, kHourLabel, "MI",
     "SADYYYY MM/DD HH24:MI"},
    {Unit::HOUR, Unit::MINUTE, Unit::SECOND, 4, 60, -1, 24, -1, 1, 15, kHourLabel, "MI",
     "SADYYYY MM/DD HH24:MI"},
    {Unit::DAY, Unit::HOUR, Unit::MINUTE, 24, 60, 40, 10, -1, 1, 1, kDayLabel, "HH24",
     "SADYYYY MM/DD HH24"},
    {Unit::DAY, Unit::HOUR, Unit::MINUTE, 6, 60, -1, 14, -1, 1, 4, kDayLabel, "HH24",
     "SADYYYY MM/DD HH24"},
    {Unit::MONTH, Unit::DAY, Unit::HOUR, 31, 24, 300, 10, 20, 1, 1, kMonthLabel, "DD",
     "SADYYYY SDW SM SDD HH24"},
    {Unit::MONTH, Unit::DAY, Unit::HOUR, 3, 24, -1, 24, -1, 1, 10, kMonthLabel, "DD", kWeekdayDate},
    {Unit::YEAR, Unit::MONTH, Unit::DAY, 12, 30, -1, 8, -1, 1, 1, "SADYYYY", "M", kWeekdayDate},
    {Unit::DECADE, Unit::YEAR, Unit::DAY, 10, 365, -1, 12, -1, 1, 1, "SADYYYY", "YY", kWeekdayDate},
    {Unit::CENTURY, Unit::DECADE, Unit::MONTH, 10, 120, -1, 16, -1, 1, 1, "ADCC", "USCDEC",
     "SCDEC dec. SADYYYY"},
    {Unit::MILLENNIUM, Unit::CENTURY, Unit::YEAR, 10, 100, -1, 16, -1, 1, 1, "ADMIL", "ADCC",
     "SADYYYY"},
}};

// Ordered finest to coarsest, so after linking monthByDay has no finer unit and
// millenniumByCentury has no coarser one.
constexpr std::array<Step, 5> kZoomChain = {MONTH_BY_DAY, YEAR_BY_MONTH, DECADE_BY_YEAR,
                                            CENTURY_BY_DECADE, MILLENNIUM_BY_CENTURY};

// Its divisions are months, so their sub-division count is the month's length.
class GMonthByDayUnit : public GTimeUnit {
  public:
    using GTimeUnit::GTimeUnit;

    // The count is looked up per date from the calendar; a month of 0 is looked up as month 1.
    int getSubDivisionCount(const ZuvTime& date) const override {
        const int month = date.getMonth();
        return ZuvTime::getMonthLength(date.getYear(), month == 0 ? 1 : month, date.getCalendar());
    }
};

}  // namespace

// The twelve units, each made on first use, all deleted at release.
class GTimeUnitRegistry {
  public:
    // A function-local static is initialised once, even with concurrent first calls, and lives
    // until the program exits.
    static GTimeUnitRegistry& instance() {
        static GTimeUnitRegistry registry;
        return registry;
    }

    const GTimeUnit* get(Step step) {
        std::lock_guard lock(mutex);
        return getLocked(step);
    }

    // Builds any missing unit first, then links neighbours; after releaseUnits, calling this again
    // links the new instances.
    void createAndLink() {
        std::lock_guard lock(mutex);
        for (size_t step = 0; step < STEP_COUNT; ++step) getLocked(static_cast<Step>(step));
        // Writing i + 1 < size avoids unsigned wrap-around and gives four links for the five chain
        // units.
        for (size_t i = 0; i + 1 < kZoomChain.size(); ++i) {
            GTimeUnit* fine = getLocked(kZoomChain[i]);
            GTimeUnit* coarse = getLocked(kZoomChain[i + 1]);
            fine->coarserUnit = coarse;
            coarse->finerUnit = fine;
        }
    }

    // Units are deleted but the array slots stay, so a later accessor builds a fresh unit that has
    // no links until createAndLink runs again.
    void release() {
        std::lock_guard lock(mutex);
        for (std::unique_ptr<GTimeUnit>& unit : units) unit.reset();
    }

  private:
    // The caller must hold the mutex; only MONTH_BY_DAY gets the subclass whose sub-division count
    // depends on the date.
    GTimeUnit* getLocked(Step step) {
        std::unique_ptr<GTimeUnit>& unit = units[step];
        if (!unit) {
            unit = step == MONTH_BY_DAY ? std::make_unique<GMonthByDayUnit>(kTables[step])
                                        : std::make_unique<GTimeUnit>(kTables[step]);
        }
        return unit.get();
    }

    std::mutex mutex;
    std::array<std::unique_ptr<GTimeUnit>, STEP_COUNT> units;
};

GTimeUnit::GTimeUnit(const Table& table)
    : divisionUnit(table.divisionUnit),
      subDivisionUnit(table.subDivisionUnit),
      fineUnit(table.fineUnit),
      subDivisions(table.subDivisions),
      fineUnitsPerSubDivision(table.fineUnitsPerSubDivision),
      maxDivisionWidth(table.maxDivisionWidth),
      minSubDivisionWidth(table.minSubDivisionWidth),
      subDivisionWidthCap(table.subDivisionWidthCap),
      divisionStep(table.divisionStep),
      subDivisionStep(table.subDivisionStep),
      divisionFormat(table.divisionFormat),
      subDivisionFormat(table.subDivisionFormat),
      dateFormat(table.dateFormat) {}

// Ignores the date: every unit except month-by-day has a fixed count.
int GTimeUnit::getSubDivisionCount(const ZuvTime&) const { return subDivisions; }

const GTimeUnit* GTimeUnit::minuteBySecond() {
    return GTimeUnitRegistry::instance().get(MINUTE_BY_SECOND);
}
const GTimeUnit* GTimeUnit::minuteBy15Seconds() {
    return GTimeUnitRegistry::instance().get(MINUTE_BY_15_SECONDS);
}
const GTimeUnit* GTimeUnit::hourByMinute() {
    return GTimeUnitRegistry::instance().get(HOUR_BY_MINUTE);
}
const GTimeUnit* GTimeUnit::hourBy15Minutes() {
    return GTimeUnitRegistry::instance().get(HOUR_BY_15_MINUTES);
}
const GTimeUnit* GTimeUnit::dayByHour() { return GTimeUnitRegistry::instance().get(DAY_BY_HOUR); }
const GTimeUnit* GTimeUnit::dayBy4Hours() {
    return GTimeUnitRegistry::instance().get(DAY_BY_4_HOURS);
}
const GTimeUnit* GTimeUnit::monthByDay() { return GTimeUnitRegistry::instance().get(MONTH_BY_DAY); }
const GTimeUnit* GTimeUnit::monthBy10Days() {
    return GTimeUnitRegistry::instance().get(MONTH_BY_10_DAYS);
}
const GTimeUnit* GTimeUnit::yearByMonth() {
    return GTimeUnitRegistry::instance().get(YEAR_BY_MONTH);
}
const GTimeUnit* GTimeUnit::decadeByYear() {
    return GTimeUnitRegistry::instance().get(DECADE_BY_YEAR);
}
const GTimeUnit* GTimeUnit::centuryByDecade() {
    return GTimeUnitRegistry::instance().get(CENTURY_BY_DECADE);
}
const GTimeUnit* GTimeUnit::millenniumByCentury() {
    return GTimeUnitRegistry::instance().get(MILLENNIUM_BY_CENTURY);
}

void GTimeUnit::createUnits() { GTimeUnitRegistry::instance().createAndLink(); }

void GTimeUnit::releaseUnits() { GTimeUnitRegistry::instance().release(); }

// With -1 the width is derived; for example, HOUR_BY_15_MINUTES gives 24 × 4 = 96, while
// MINUTE_BY_SECOND returns its stored 150.
int GTimeUnit::getMaxDivisionWidth() const {
    return maxDivisionWidth == -1 ? minSubDivisionWidth * subDivisions : maxDivisionWidth;
}

const GTimeUnit* GTimeUnit::finer(int& subDivisionWidth) const {
    // Zooms in once one whole finer division fits in a sub-division of this unit; for example,
    // yearByMonth at width 300 reaches monthByDay's 300 and continues at width 10.
    if (finerUnit != nullptr && subDivisionWidth >= finerUnit->getMaxDivisionWidth()) {
        subDivisionWidth = finerUnit->minSubDivisionWidth;
        return finerUnit;
    }
    // Applies only when no move happens; for example, monthByDay has no finer unit, so a width of
    // 35 is cut to its cap of 20.
    if (subDivisionWidthCap != -1 && subDivisionWidth > subDivisionWidthCap) {
        subDivisionWidth = subDivisionWidthCap;
    }
    return this;
}

const GTimeUnit* GTimeUnit::coarser(int& subDivisionWidth) const {
    // For example, decadeByYear (minimum 12) at width 5 moves up to centuryByDecade with width
    // 120, which is its own 12 × 10 division.
    if (subDivisionWidth >= minSubDivisionWidth) return this;
    if (coarserUnit != nullptr) {
        subDivisionWidth = getMaxDivisionWidth();
        return coarserUnit;
    }
    // At the top of the chain, or on an unlinked unit, the width is raised to the minimum instead;
    // for example, millenniumByCentury turns 5 into 16.
    subDivisionWidth = minSubDivisionWidth;
    return this;
}
