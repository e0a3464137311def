// The date languages' names, as Oracle's locale data spells them.
#include "date_languages.h"

#include "ascii.h"

namespace ocilite {
namespace {

// Keeps one constant row of names per language and finds a row by its name. The rows are filled by
// position, so their values must stay in the order of DateLanguage's fields; a list of months or
// days one name short would still compile and leave a null pointer at its end. Look-ups hand out
// the address of a row itself, which stays valid as long as the program runs. AMERICAN has to stay
// first, since american_dates() takes it by index, and a row's name must be in upper case to be
// matched.
const DateLanguage kDateLanguages[] = {
    {"AMERICAN",
     {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER",
      "OCTOBER", "NOVEMBER", "DECEMBER"},
     {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
     {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"},
     {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"},
     "AM",
     "PM",
     "A.M.",
     "P.M.",
     false},
    {"GERMAN",
     {"JANUAR", "FEBRUAR", "MÄRZ", "APRIL", "MAI", "JUNI", "JULI", "AUGUST", "SEPTEMBER",
      "OKTOBER", "NOVEMBER", "DEZEMBER"},
     {"JAN", "FEB", "MÄR", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"},
     {"SONNTAG", "MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG", "SAMSTAG"},
     {"SO", "MO", "DI", "MI", "DO", "FR", "SA"},
     "AM",
     "PM",
     "A.M.",
     "P.M.",
     false},
    {"FRENCH",
     {"JANVIER", "FÉVRIER", "MARS", "AVRIL", "MAI", "JUIN", "JUILLET", "AOÛT", "SEPTEMBRE",
      "OCTOBRE", "NOVEMBRE", "DÉCEMBRE"},
     {"JANV.", "FÉVR.", "MARS", "AVR.", "MAI", "JUIN", "JUIL.", "AOÛT", "SEPT.", "OCT.", "NOV.",
      "DÉC."},
     {"DIMANCHE", "LUNDI", "MARDI", "MERCREDI", "JEUDI", "VENDREDI", "SAMEDI"},
     {"DIM.", "LUN.", "MAR.", "MER.", "JEU.", "VEN.", "SAM."},
     "AM",
     "PM",
     "A.M.",
     "P.M.",
     false},
    {"SPANISH",
     {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO", "SEPTIEMBRE",
      "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"},
     {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"},
     {"DOMINGO", "LUNES", "MARTES", "MIÉRCOLES", "JUEVES", "VIERNES", "SÁBADO"},
     {"DOM", "LUN", "MAR", "MIÉ", "JUE", "VIE", "SÁB"},
     "AM",
     "PM",
     "A.M.",
     "P.M.",
     false},
    {"ITALIAN",
     {"GENNAIO", "FEBBRAIO", "MARZO", "APRILE", "MAGGIO", "GIUGNO", "LUGLIO", "AGOSTO",
      "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"},
     {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"},
     {"DOMENICA", "LUNEDÌ", "MARTEDÌ", "MERCOLEDÌ", "GIOVEDÌ", "VENERDÌ", "SABATO"},
     {"DOM", "LUN", "MAR", "MER", "GIO", "VEN", "SAB"},
     "AM",
     "PM",
     "A.M.",
     "P.M.",
     false},
    {"PORTUGUESE",
     {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO", "SETEMBRO",
      "OUTUBRO", "NOVEMBRO", "DEZEMBRO"},
     {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"},
     {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA",
      "SÁBADO"},
     {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"},
     "AM",
     "PM",
     "A.M.",
     "P.M.",
     false},
    {"DUTCH",
     {"JANUARI", "FEBRUARI", "MAART", "APRIL", "MEI", "JUNI", "JULI", "AUGUSTUS", "SEPTEMBER",
      "OKTOBER", "NOVEMBER", "DECEMBER"},
     {"JAN", "FEB", "MRT", "APR", "MEI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEC"},
     {"ZONDAG", "MAANDAG", "DINSDAG", "WOENSDAG", "DONDERDAG", "VRIJDAG", "ZATERDAG"},
     {"ZO", "MA", "DI", "WO", "DO", "VR", "ZA"},
     "AM",
     "PM",
     "A.M.",
     "P.M.",
     false},
    {"JAPANESE",
     {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
     {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
     {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"},
     {"日", "月", "火", "水", "木", "金", "土"},
     "午前",
     "午後",
     "午前",
     "午後",
     true},
};

} // namespace

const DateLanguage& american_dates()
{
    return kDateLanguages[0];
}

// Brings the name to one form, settles the two aliases, then compares it whole with each row: "
// german " becomes "GERMAN" and gives the second row, while "GERM" gives none. Spaces inside the
// name are kept, so an alias written with two spaces between its words is not found.
const DateLanguage* date_language(std::string_view name)
{
    std::string upper = ascii_upper(name);
    // The test for empty comes first because back() on an empty string is undefined; a name of
    // blanks alone ends up empty here and matches no row.
    while (!upper.empty() && upper.back() == ' ')
        upper.pop_back();
    while (!upper.empty() && upper.front() == ' ')
        upper.erase(0, 1);
    // Compared only after the trimming, so that " english " is caught too; no row bears this name.
    if (upper == "ENGLISH")
        return &american_dates();
    if (upper == "BRAZILIAN PORTUGUESE")
        upper = "PORTUGUESE"; // the same names
    // The loop variable must be a reference: with a copy, the address returned would dangle.
    for (const DateLanguage& l : kDateLanguages)
        if (upper == l.name)
            return &l;
    // Callers have to test for null before they read any names.
    return nullptr;
}

} // namespace ocilite
