#pragma once

#include "base/releasable_instance.h"
#include "dates/calendar.h"
#include "dates/multi_lang_label.h"

// The base of the calendars: their display name by language.
class ZuvNamedCalendar : public ZuvCalendar {
  public:
    // The name in the language, with the label's fallbacks.
    std::wstring getLabel(int languageId) const override;

  protected:
    ZuvNamedCalendar() = default;

    // The English name under the id that "en" has now (0 while it has none),
    // then the French one under "fr", registering that code when it is new.
    void setDisplayNames(const std::wstring& english, const std::wstring& french);

    ZuvMultiLangLabel label;
};

// The one instance of each calendar, made on first use by whichever thread
// comes first, so two dates share a calendar exactly when the pointers are
// equal. `release` exists for tests and leaves plain pointers to it dangling;
// dates keep the calendar's type and ask for the instance anew.
template <class Calendar>
class ZuvCalendarSingleton {
  public:
    static const ZuvCalendar* instance() {
        return holder.get([] { return new Calendar(); });
    }
    static void release() { delete holder.take(); }

  private:
    static inline VwReleasableInstance<Calendar> holder;
};
