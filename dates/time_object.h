#pragma once

#include "dates/time_value.h"

#include <cstdint>
#include <iosfwd>

// An interface beside the event time, with one null implementation. Every
// construction and destruction of any of its objects is counted for the whole
// run.
class ZuvTimeObject {
  public:
    ZuvTimeObject();
    virtual ~ZuvTimeObject();
    ZuvTimeObject(const ZuvTimeObject&) = delete;
    ZuvTimeObject& operator=(const ZuvTimeObject&) = delete;

    virtual ZuvTimeObject* getObject() = 0;
    virtual int getValueA() const = 0;
    virtual int getValueB() const = 0;
    virtual std::ostream& print(std::ostream& stream) const = 0;
    virtual ZuvTime getDateA(int index) const = 0;
    virtual ZuvTimeObject* getSelfA() = 0;
    virtual ZuvTime getDateB(int index) const = 0;
    virtual ZuvTimeObject* getSelfB() = 0;
    virtual int getValueC() const = 0;
    virtual ZuvTime getYearDate() const = 0;
    virtual int getFlag() const = 0;
    virtual void apply(int first, int second) = 0;

    static int32_t getCreatedCount();
    static int32_t getDestroyedCount();
};

// The time object that stands for no time; printed "?" like an unknown event
// time. One exists at a time, made on first use.
class ZuvNullTimeObject final : public ZuvTimeObject {
  public:
    static ZuvNullTimeObject* instance();
    // Deletes the one object; the next instance() makes a new one.
    static void release();

    ZuvTimeObject* getObject() override { return instance(); }
    int getValueA() const override { return 0; }
    int getValueB() const override { return 0; }
    std::ostream& print(std::ostream& stream) const override;
    // The Gregorian month date of the year 0.
    ZuvTime getDateA(int index) const override;
    ZuvTimeObject* getSelfA() override { return this; }
    ZuvTime getDateB(int index) const override { return getDateA(index); }
    ZuvTimeObject* getSelfB() override { return this; }
    int getValueC() const override { return 0; }
    // The year date of the year 0.
    ZuvTime getYearDate() const override;
    int getFlag() const override { return 1; }
    void apply(int, int) override {}

  private:
    ZuvNullTimeObject() = default;
    ~ZuvNullTimeObject() override = default;
};
