/*
 * Maps day numbers to the French revolutionary calendar: twelve months of 30 days, then five or
 * six complementary days, counted in decades of ten days. The tabular base class is built from the
 * month tables below. This class supplies the day on which each year starts, which years are leap
 * years, an estimate of the year for a day number, and how a day of the year splits into day and
 * month. Leap years up to year 20 come from a fixed table and later ones from a rule. Easter is
 * derived from the Julian calendar's paschal full moon for the same year number.
 */
#include "dates/french_calendar.h"

#include "dates/calendar_registry.h"

#include "dates/day_arithmetic.h"
#include "dates/julian_calendar.h"

namespace {

// Also the smallest Julian day this calendar answers for, and the start of year 1, because
// firstDayOfYear(1) adds no days to it.
constexpr int kFrenchFirstDay = 2375840;  // 1 Vendémiaire of year 1, 22 September 1792
constexpr int kFrenchMonthCount = 13;
constexpr int kDaysPerDecade = 10;
constexpr int kDaysInMonth = 30;
constexpr int kDaysInTwelveMonths = 360;

// The two rows differ only in the thirteenth month, with 5 days for a common year and 6 for a leap
// year.
constexpr int kFrenchMonthLengths[2][kFrenchMonthCount] = {
    {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 5},
    {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 6},
};
// Running totals of the row above: each entry is the day of the year on which that month ends, for
// example 360 at the end of Fructidor.
constexpr int kFrenchCumulativeDays[2][kFrenchMonthCount] = {
    {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 365},
    {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 366},
};

// The leap days before each of the years 0 to 20, whose leap years (3, 7, 11,
// 15 and 20) follow the equinox rather than a rule.
constexpr int kLeapDaysBefore[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
// The last year looked up in kLeapDaysBefore; the arithmetic rule covers every later year.
constexpr int kLastEarlyYear = 20;

// Holds one entry more than there are months, at index 13.
constexpr const char* kFrenchMonthNames[kFrenchMonthCount + 1] = {
    "Vendémiaire", "Brumaire", "Frimaire", "Nivôse",    "Pluviôse",  "Ventôse",      "Germinal",
    "Floréal",     "Prairial", "Messidor", "Thermidor", "Fructidor", "Sanculotides", "Undefined"};

// The ten days of the decade, then the six complementary days.
constexpr const char* kFrenchWeekDayNames[] = {"Primidi",
                                               "Duodi",
                                               "Tridi",
                                               "Quartidi",
                                               "Quintidi",
                                               "Sextidi",
                                               "Septidi",
                                               "Octidi",
                                               "Nonidi",
                                               "Decadi",
                                               "Fête de la vertu",
                                               "Fête du génie",
                                               "Fête du travail",
                                               "Fête de l'opinion",
                                               "Fête des récompenses",
                                               "Jour de la révolution"};
// Days 361 to 366 take the weekday names from index 10 on.
constexpr int kComplementaryDayOffset = kDaysInTwelveMonths + 1 - kDaysPerDecade;

// One name for each day of the twelve months, read at the day of the year minus 1; the
// complementary days are named through the weekday names instead.
constexpr const char* kDayNames[kDaysInTwelveMonths] = {
    // Vendémiaire
    "Raisin",
    "Safran",
    "Châtaigne",
    "Colchique",
    "Cheval",
    "Balsamine",
    "Carotte",
    "Amaranthe",
    "Panais",
    "Cuve",
    "Pomme de terre",
    "Immortelle",
    "Potiron",
    "Réséda",
    "Âne",
    "Belle de nuit",
    "Citrouille",
    "Sarrasin",
    "Tournesol",
    "Pressoir",
    "Chanvre",
    "Pêche",
    "Navet",
    "Amaryllis",
    "Bœuf",
    "Aubergine",
    "Piment",
    "Tomate",
    "Orge",
    "Tonneau",
    // Brumaire
    "Pomme",
    "Céleri",
    "Poire",
    "Betterave",
    "Oie",
    "Héliotrope",
    "Figue",
    "Scorsonère",
    "Alisier",
    "Charrue",
    "Salsifis",
    "Macre",
    "Topinambour",
    "Endive",
    "Dindon",
    "Chervis",
    "Cresson",
    "Dentelaire",
    "Grenade",
    "Herse",
    "Bacchante",
    "Azerole",
    "Garance",
    "Orange",
    "Faisan",
    "Pistache",
    "Macjonc",
    "Coing",
    "Cormier",
    "Rouleau",
    // Frimaire
    "Raiponce",
    "Turneps",
    "Chicorée",
    "Nèfle",
    "Cochon",
    "Mâche",
    "Chou-fleur",
    "Miel",
    "Genièvre",
    "Pioche",
    "Cire",
    "Raifort",
    "Cèdre",
    "Sapin",
    "Chevreuil",
    "Ajonc",
    "Cyprès",
    "Lierre",
    "Sabine",
    "Hoyau",
    "Érable sucré",
    "Bruyère",
    "Roseau",
    "Oseille",
    "Grillon",
    "Pignon",
    "Liège",
    "Truffe",
    "Olive",
    "Pelle",
    // Nivôse
    "Tourbe",
    "Houille",
    "Bitume",
    "Soufre",
    "Chien",
    "Lave",
    "Terre végétale",
    "Fumier",
    "Salpêtre",
    "Fléau",
    "Granit",
    "Argile",
    "Ardoise",
    "Grès",
    "Lapin",
    "Silex",
    "Marne",
    "Pierre à chaux",
    "Marbre",
    "Van",
    "Pierre à plâtre",
    "Sel",
    "Fer",
    "Cuivre",
    "Chat",
    "Étain",
    "Plomb",
    "Zinc",
    "Mercure",
    "Crible",
    // Pluviôse
    "Lauréole",
    "Mousse",
    "Fragon",
    "Perce-neige",
    "taureau",
    "Laurier thym",
    "Amadouvier",
    "Mézéréon",
    "Peuplier",
    "Coignée",
    "Ellébore",
    "Brocoli",
    "Laurier",
    "Avelinier",
    "Vache",
    "Buis",
    "Lichen",
    "If",
    "Pulmonaire",
    "Serpette",
    "Thlaspi",
    "Thimele",
    "Chiendent",
    "Trainasse",
    "Lièvre",
    "Guède",
    "Noisetier",
    "Cyclamen",
    "Chélidoine",
    "Traîneau",
    // Ventôse
    "Tussilage",
    "Cornouiller",
    "Violier",
    "Troène",
    "Bouc",
    "Asaret",
    "Alaterne",
    "Violette",
    "Marceau",
    "Bêche",
    "Narcisse",
    "Orme",
    "Fumeterre",
    "Vélar",
    "Chèvre",
    "Épinard",
    "Doronic",
    "Mouron",
    "Cerfeuil",
    "Cordeau",
    "Mandragore",
    "Persil",
    "Cochléaria",
    "Pâquerette",
    "Thon",
    "Pissenlit",
    "Sylvie",
    "Capillaire",
    "Frêne",
    "Plantoir",
    // Germinal
    "Primevère",
    "Platane",
    "Asperge",
    "Tulipe",
    "Poule",
    "Bette",
    "Bouleau",
    "Jonquille",
    "Aulne",
    "Couvoir",
    "Pervenche",
    "Charme",
    "Morille",
    "Hêtre",
    "Abeille",
    "Laitue",
    "Mélèze",
    "Ciguë",
    "Radis",
    "Ruche",
    "Gainier",
    "Romaine",
    "Marronnier",
    "Roquette",
    "Pigeon",
    "Lilas",
    "Anémone",
    "Pensée",
    "Myrtille",
    "Greffoir",
    // Floréal
    "Rose",
    "Chêne",
    "Fougère",
    "Aubépine",
    "Rossignol",
    "Ancolie",
    "Muguet",
    "Champignon",
    "Hyacinthe",
    "Râteau",
    "Rhubarbe",
    "Sainfoin",
    "Bâton-d'or",
    "Chamerops",
    "Ver à soie",
    "Consoude",
    "Pimprenelle",
    "Corbeille d'or",
    "Arroche",
    "Sarcloir",
    "Statice",
    "Fritillaire",
    "Bourrache",
    "Valériane",
    "Carpe",
    "Fusain",
    "Civette",
    "Buglosse",
    "Sénevé",
    "Houlette",
    // Prairial
    "Luzerne",
    "Hémérocalle",
    "Trèfle",
    "Angélique",
    "Canard",
    "Mélisse",
    "Fromental",
    "Martagon",
    "Serpolet",
    "Faux",
    "Fraise",
    "Bétoine",
    "Pois",
    "Acacia",
    "Caille",
    "Œillet",
    "Sureau",
    "Pavot",
    "Tilleul",
    "Fourche",
    "Barbeau",
    "Camomille",
    "Chèvrefeuille",
    "Caille-lait",
    "Tanche",
    "Jasmin",
    "Verveine",
    "Thym",
    "Pivoine",
    "Chariot",
    // Messidor
    "Seigle",
    "Avoine",
    "Oignon",
    "Véronique",
    "Mulet",
    "Romarin",
    "Concombre",
    "Échalote",
    "Absinthe",
    "Faucille",
    "Coriandre",
    "Artichaut",
    "Girofle",
    "Lavande",
    "Chamois",
    "Tabac",
    "Groseille",
    "Gesse",
    "Cerise",
    "Parc",
    "Menthe",
    "Cumin",
    "Haricot",
    "Orcanète",
    "Pintade",
    "Sauge",
    "ail",
    "Vesce",
    "Blé",
    "Chalémie",
    // Thermidor
    "Épeautre",
    "Bouillon blanc",
    "Melon",
    "Ivraie",
    "Bélier",
    "Prêle",
    "Armoise",
    "Carthame",
    "Mûre",
    "Arrosoir",
    "Panis",
    "Salicorne",
    "Abricot",
    "Basilic",
    "Brebis",
    "Guimauve",
    "Lin",
    "Amande",
    "Gentiane",
    "Écluse",
    "Carline",
    "Câprier",
    "Lentille",
    "Aunée",
    "Loutre",
    "Myrte",
    "Colza",
    "Lupin",
    "Coton",
    "Moulin",
    // Fructidor
    "Prune",
    "Millet",
    "Lycoperdon",
    "Escourgeon",
    "Saumon",
    "Tubéreuse",
    "Sucrion",
    "Apocyn",
    "Réglisse",
    "Échelle",
    "Pastèque",
    "Fenouil",
    "Épine vinette",
    "Noix",
    "Truite",
    "Citron",
    "Cardère",
    "Nerprun",
    "Tagette",
    "Hotte",
    "Églantier",
    "Noisette",
    "Houblon",
    "Sorgho",
    "Écrevisse",
    "Bigarade",
    "Verge d'or",
    "Maïs",
    "Marron",
    "Panier",
};

constexpr ZuvCalendarTables kFrenchTables = ZuvMakeCalendarTables(
    kFrenchMonthLengths, kFrenchCumulativeDays, kFrenchMonthNames, kFrenchWeekDayNames, true);

// Leap days in the years from 1 up to the year (excluded); none before year 1,
// which are all common.
int64_t leapDaysBefore(int64_t year) {
    // Years before 0 count no leap days, so each year before year 1 is 365 days long and
    // estimatedYear can divide by 365 there.
    if (year < 0) {
        return 0;
    }
    // Example: leapDaysBefore(4) is 1, because year 3 is the only leap year before it.
    if (year <= kLastEarlyYear) {
        return kLeapDaysBefore[year];
    }
    // Counts, among the years before this one, the multiples of 4, less those of 100, plus those
    // of 400, less those of 4000. At year 21 this gives 20 / 4 = 5, the same as the table's 4 plus
    // year 20 itself, so the table and the rule agree at the changeover.
    const int64_t yearsBefore = year - 1;
    return yearsBefore / 4 - yearsBefore / 100 + yearsBefore / 400 - yearsBefore / 4000;
}

}  // namespace

ZuvFrenchCalendar::ZuvFrenchCalendar() : ZuvTabularCalendar(kFrenchTables) {
    setDisplayNames(L"French revolutionary", L"Révolutionnaire Français");
}

std::string ZuvFrenchCalendar::getName() const { return "french"; }

int ZuvFrenchCalendar::getType() const { return static_cast<int>(ZuvCalendarType::French); }

long double ZuvFrenchCalendar::getMinJulianDay() const { return kFrenchFirstDay; }

bool ZuvFrenchCalendar::isDefault() const { return false; }

// A year is leap when the count rises across it. Example: year 20 gives leapDaysBefore(21) = 5
// against leapDaysBefore(20) = 4, so it is leap.
bool ZuvFrenchCalendar::isLeapYear(int year) const {
    return leapDaysBefore(int64_t{year} + 1) > leapDaysBefore(year);
}

// Year 2 starts 365 days after year 1, and year 5 starts 4 * 365 + 1 days after it.
int64_t ZuvFrenchCalendar::firstDayOfYear(int64_t year) const {
    return kFrenchFirstDay + 365 * (year - 1) + leapDaysBefore(year);
}

// 1460969 is 4000 * 365 plus 1000 - 40 + 10 - 1, the leap days the rule gives in 4000 years.
// Before year 1 the floor division is exact: kFrenchFirstDay - 1 gives -1 / 365 floored to -1,
// plus 1, which is year 0.
int64_t ZuvFrenchCalendar::estimatedYear(int64_t dayNumber) const {
    // Years before 1 are all common; later ones average 1460969 days every 4000 years.
    const int64_t days = dayNumber - kFrenchFirstDay;
    return days < 0 ? ZuvFloorDiv(days, 365) + 1 : ZuvFloorDiv(days * 4000, 1460969) + 1;
}

bool ZuvFrenchCalendar::isBeforeFirstDay(int64_t dayNumber) const {
    return dayNumber < kFrenchFirstDay;
}

// Every month before the thirteenth has 30 days, so the month is found by division. Example: day
// 45 gives month 2 and day 15. Day 360 gives month 12 and remainder 0, which becomes day 30. Days
// 361 to 366 give month 13 and days 1 to 6.
void ZuvFrenchCalendar::getDayAndMonth(const ZuvTime& date, int& day, int& month) const {
    const int dayOfYear = date.getDayOfYear();
    month = (dayOfYear - 1) / kDaysInMonth + 1;
    if (month >= kFrenchMonthCount) {
        month = kFrenchMonthCount;
        day = dayOfYear - kDaysInTwelveMonths;
        return;
    }
    day = dayOfYear % kDaysInMonth;
    if (day == 0) {
        day = kDaysInMonth;
    }
}

// Answers 0 to 9 for the place in the decade and 10 to 15 for the complementary days, matching the
// order of kFrenchWeekDayNames. Example: day 15 of a month gives 4, and day 363 of the year (month
// 13, day 3) gives 12.
int ZuvFrenchCalendar::getWeekDay(const ZuvTime& date) const {
    int day = 0;
    int month = 0;
    getDayAndMonth(date, day, month);
    const int complementary = month == kFrenchMonthCount ? kDaysPerDecade : 0;
    return (day - 1) % kDaysPerDecade + complementary;
}

// Decades are counted from the start of the year rather than of the month. Days 361 to 366 fall in
// decade 37.
int ZuvFrenchCalendar::getWeekNumber(const ZuvTime& date) const {
    return (date.getDayOfYear() - 1) / kDaysPerDecade + 1;
}

int ZuvFrenchCalendar::getDaysPerWeek() const { return kDaysPerDecade; }

// kComplementaryDayOffset is 351, so day 361 maps to weekday index 10 and day 366 to index 15. A
// day of the year of 0 or less maps below 10 and gets an empty name.
const char* ZuvFrenchCalendar::getDayName(int dayOfYear, int languageId) const {
    if (dayOfYear >= 1 && dayOfYear <= kDaysInTwelveMonths) {
        return kDayNames[dayOfYear - 1];
    }
    const int complementaryDay = dayOfYear - kComplementaryDayOffset;
    return complementaryDay >= kDaysPerDecade ? getWeekDayName(complementaryDay, languageId) : "";
}

// Gives 1 to 19 for any year that is not negative.
int ZuvFrenchCalendar::getGoldenNumber(int year) const { return year % 19 + 1; }

// Example: year 20 has golden number 2 and epact 11.
int ZuvFrenchCalendar::getEpact(int year) const { return 11 * (getGoldenNumber(year) - 1) % 30; }

// Reads the day and month of the Julian full moon, then builds a date in this calendar with the
// same year, month and day numbers. An invalid Julian result is returned unchanged.
ZuvTime ZuvFrenchCalendar::getPaschalFullMoon(int year) const {
    // The Julian calendar finds its table entry by the same golden number.
    const ZuvTime julianFullMoon = ZuvJulianCalendar::instance()->getPaschalFullMoon(year);
    if (!julianFullMoon.isValid()) {
        return julianFullMoon;
    }
    int day = 0;
    int month = 0;
    julianFullMoon.getDayAndMonth(day, month);
    return ZuvTime(year, static_cast<uint32_t>(getSecondsBeforeDay(year, month, day)),
                   ZuvTimePrecision::DATE, ZuvTimeModifier::MOD_NONE, this);
}

// Moves the date on by 7 minus its index from getWeekDay; an index of 3, for example, moves it 4
// days later. An invalid full moon is returned as it is.
ZuvTime ZuvFrenchCalendar::getEasterSunday(int year) const {
    ZuvTime sunday = getPaschalFullMoon(year);
    if (sunday.isValid()) {
        sunday.add(ZuvTimeUnit::DAY, 7 - getWeekDay(sunday), false);
    }
    return sunday;
}
