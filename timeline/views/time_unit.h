#pragma once

#include "dates/time_codes.h"

#include <string>

class ZuvTime;

// One zoom step of a time axis: divisions (years, say) split into
// sub-divisions (months), the pixel widths at which zooming moves to the next
// finer or coarser step, and the label formats. There are twelve, shared and
// read-only, made by their accessors and deleted only by releaseUnits(): a
// pointer kept across releaseUnits() dangles.
class GTimeUnit {
  public:
    // The values of one unit, in field order.
    struct Table {
        ZuvTimeUnit divisionUnit;
        ZuvTimeUnit subDivisionUnit;
        ZuvTimeUnit fineUnit;
        int subDivisions;
        int fineUnitsPerSubDivision;
        int maxDivisionWidth;  // -1: minSubDivisionWidth × subDivisions
        int minSubDivisionWidth;
        int subDivisionWidthCap;  // -1: none
        int divisionStep;
        int subDivisionStep;
        const char* divisionFormat;
        const char* subDivisionFormat;
        const char* dateFormat;
    };

    explicit GTimeUnit(const Table& table);
    GTimeUnit(const GTimeUnit&) = delete;
    GTimeUnit& operator=(const GTimeUnit&) = delete;
    virtual ~GTimeUnit() = default;

    // The sub-divisions of the division that holds the date.
    virtual int getSubDivisionCount(const ZuvTime& date) const;

    static const GTimeUnit* minuteBySecond();
    static const GTimeUnit* minuteBy15Seconds();
    static const GTimeUnit* hourByMinute();
    static const GTimeUnit* hourBy15Minutes();
    static const GTimeUnit* dayByHour();
    static const GTimeUnit* dayBy4Hours();
    static const GTimeUnit* monthByDay();
    static const GTimeUnit* monthBy10Days();
    static const GTimeUnit* yearByMonth();
    static const GTimeUnit* decadeByYear();
    static const GTimeUnit* centuryByDecade();
    static const GTimeUnit* millenniumByCentury();

    // Makes the twelve units and links the zoom chain from monthByDay up to
    // millenniumByCentury; the other seven stay without neighbours.
    static void createUnits();
    // Deletes every unit; the next accessor call makes a new one, unlinked.
    static void releaseUnits();

    // One zoom step, the width being that of one sub-division in pixels; a
    // caller repeats it until the unit stays the same.
    const GTimeUnit* finer(int& subDivisionWidth) const;
    const GTimeUnit* coarser(int& subDivisionWidth) const;

    ZuvTimeUnit getDivisionUnit() const { return divisionUnit; }
    ZuvTimeUnit getSubDivisionUnit() const { return subDivisionUnit; }
    ZuvTimeUnit getFineUnit() const { return fineUnit; }
    int getSubDivisions() const { return subDivisions; }
    int getFineUnitsPerSubDivision() const { return fineUnitsPerSubDivision; }
    int getMaxDivisionWidth() const;
    int getMinSubDivisionWidth() const { return minSubDivisionWidth; }
    int getSubDivisionWidthCap() const { return subDivisionWidthCap; }
    int getDivisionStep() const { return divisionStep; }
    int getSubDivisionStep() const { return subDivisionStep; }
    const std::string& getDivisionFormat() const { return divisionFormat; }
    const std::string& getSubDivisionFormat() const { return subDivisionFormat; }
    const std::string& getDateFormat() const { return dateFormat; }
    const GTimeUnit* getFiner() const { return finerUnit; }
    const GTimeUnit* getCoarser() const { return coarserUnit; }

  private:
    friend class GTimeUnitRegistry;

    ZuvTimeUnit divisionUnit;
    ZuvTimeUnit subDivisionUnit;
    ZuvTimeUnit fineUnit;
    int subDivisions;
    int fineUnitsPerSubDivision;
    int maxDivisionWidth;
    int minSubDivisionWidth;
    int subDivisionWidthCap;
    int divisionStep;
    int subDivisionStep;
    std::string divisionFormat;
    std::string subDivisionFormat;
    std::string dateFormat;
    const GTimeUnit* finerUnit = nullptr;
    const GTimeUnit* coarserUnit = nullptr;
};
