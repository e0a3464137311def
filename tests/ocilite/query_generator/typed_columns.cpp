// Columns of the types past NUMBER, VARCHAR2 and DATE, which every class then draws where it
// draws a number, a text or a date: blank-padded CHAR, NVARCHAR2 of Japanese text, NUMBER with
// a scale that rounds what is stored, BINARY_DOUBLE, and TIMESTAMP of a precision that rounds
// its fraction, with a time zone and with the session's.
#include <cstdio>

#include "query_generator/grammar.h"

namespace querygen {

void Grammar::add_typed_columns()
{
    auto typed = [](const char* name, Ty ty, const char* declared, bool stamp = false) {
        return Column{name, ty, false, declared, stamp};
    };
    for (const Column& c : {typed("C", Ty::Text, "CHAR(3)"), typed("NV", Ty::Text, "NVARCHAR2(6)"),
                            typed("P", Ty::Num, "NUMBER(5,2)"), typed("B", Ty::Num, "BINARY_DOUBLE"),
                            typed("TS", Ty::Date, "TIMESTAMP(3)", true),
                            typed("TZ", Ty::Date, "TIMESTAMP(2) WITH TIME ZONE", true),
                            typed("TL", Ty::Date, "TIMESTAMP WITH LOCAL TIME ZONE", true)})
        tables_[0].columns.push_back(c);
    // CHAR of another length, which a CHAR(3) meets blank-padded, and a timestamp of whole seconds.
    tables_[1].columns.push_back(typed("C", Ty::Text, "CHAR(2)"));
    tables_[1].columns.push_back(typed("TS", Ty::Date, "TIMESTAMP(0)", true));
}

std::string Grammar::typed_value(const Column& c)
{
    const std::string& type = c.declared;
    if (type.rfind("CHAR", 0) == 0)
        return type == "CHAR(3)" ? one_of(std::vector<std::string>{"'a'", "'ab'", "'B'", "'ab '", "' b'", "'Zz'"})
                                 : one_of(std::vector<std::string>{"'a'", "'ab'", "'B'", "' b'"});
    if (type.rfind("NVARCHAR2", 0) == 0)
        return one_of(std::vector<std::string>{"N'日本'", "N'ｶﾅ'", "N'本a'", "N'a'", "N'語語語'", "N'Ab'"});
    // Scale 2: the third decimal rounds, half away from zero.
    if (type.rfind("NUMBER", 0) == 0)
        return one_of(std::vector<std::string>{"1.235", "-0.005", "12.5", "3", "-2.999", "0.125", "2"});
    // Values a double holds exactly, so that sums in any order agree.
    if (type == "BINARY_DOUBLE")
        return one_of(std::vector<std::string>{".5", "-1.25", "3", "0", "2.75", "1.5d", "TO_BINARY_DOUBLE(.25)", "-2"});
    char buf[96];
    const int month = 1 + pick(3), day = 1 + pick(28), hour = pick(24), minute = pick(60), second = pick(60);
    const std::string fraction =
        one_of(std::vector<std::string>{"", ".5", ".123456", ".9996", ".001", ".999999999"});
    std::string zone;
    if (type.find("WITH TIME ZONE") != std::string::npos || (type.find("LOCAL") != std::string::npos && chance(40)))
        zone = " " + one_of(std::vector<std::string>{"+02:00", "-05:30", "+00:00", "+09:00"});
    snprintf(buf, sizeof buf, "TIMESTAMP '2024-%02d-%02d %02d:%02d:%02d%s%s'", month, day, hour, minute, second,
             fraction.c_str(), zone.c_str());
    return buf;
}

} // namespace querygen
