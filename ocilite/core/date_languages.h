// The names of NLS_DATE_LANGUAGE: months, days and their abbreviations and the meridian
// indicators of each language ocilite writes and reads dates in, in upper case UTF-8 as Oracle
// spells them. Static tables, read by any thread.
#pragma once
#include <string_view>

namespace ocilite {

struct DateLanguage {
    const char* name;
    const char* months[12];
    const char* month_abbreviations[12];
    const char* days[7]; // Sunday first
    const char* day_abbreviations[7];
    const char* am;
    const char* pm;
    const char* am_dotted; // A.M.
    const char* pm_dotted;
    // Names keep their form whatever the case of the element, and are not padded (JAPANESE).
    bool as_written;
};

const DateLanguage& american_dates();
// The language an NLS_DATE_LANGUAGE or NLS_LANGUAGE value names, in any case; ENGLISH is
// AMERICAN's names and BRAZILIAN PORTUGUESE PORTUGUESE's. nullptr for a language without tables
// here.
const DateLanguage* date_language(std::string_view name);

} // namespace ocilite
