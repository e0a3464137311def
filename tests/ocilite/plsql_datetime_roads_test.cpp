// Every kind of datetime expression reaches every place PL/SQL keeps a value (variable, record
// field, collection element, parameter, return value, SELECT INTO, FETCH, bind) under three sets
// of session formats, each beside each of their three zoned formats, the server's defaults among
// them: the value's type decides how it arrives, never the text one of the formats writes.
// TO_CHAR runs with and without a model.
#include <gtest/gtest.h>

#include <tuple>

#include "plsql_fixture.h"

namespace {

enum class Kind { Date, Timestamp, Zoned };

// The session's formats and how they write 2026-03-04 hh:14:15 with the fraction .25 or none
// and a zone.
struct FormatSet {
    const char* date;
    const char* timestamp;
    const char* zoned;
    bool fraction_digits_fixed; // FF3: the text does not hang on the expression's precision
    std::string (*write)(Kind, int hour, bool fraction, const std::string& zone);
};

std::string two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

const FormatSet kFormatSets[] = {
    {"YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD HH24:MI:SS.FF3", "YYYY-MM-DD HH24:MI:SS.FF3 TZH:TZM",
     true,
     [](Kind k, int h, bool f, const std::string& zone) {
         std::string s = "2026-03-04 " + two(h) + ":14:15";
         if (k == Kind::Date)
             return s;
         s += f ? ".250" : ".000";
         return k == Kind::Zoned ? s + " " + zone : s;
     }},
    // The server's defaults.
    {"DD-MON-RR", "DD-MON-RR HH.MI.SSXFF AM", "DD-MON-RR HH.MI.SSXFF AM TZR", false,
     [](Kind k, int h, bool f, const std::string& zone) {
         std::string s = "04-MAR-26";
         if (k == Kind::Date)
             return s;
         s += " " + two(h % 12 == 0 ? 12 : h % 12) + ".14.15" + (f ? ".250000" : ".000000") +
              (h < 12 ? " AM" : " PM");
         return k == Kind::Zoned ? s + " " + zone : s;
     }},
    {"DD.MM.YYYY HH24:MI", "DD.MM.YYYY HH24:MI:SS.FF3", "DD.MM.YYYY HH24:MI:SS.FF3 TZR", true,
     [](Kind k, int h, bool f, const std::string& zone) {
         std::string s = "04.03.2026 " + two(h) + ":14";
         if (k == Kind::Date)
             return s;
         s += std::string(":15") + (f ? ".250" : ".000");
         return k == Kind::Zoned ? s + " " + zone : s;
     }},
};

// An expression of a known moment on 2026-03-04 at hour:14:15, or of now (reference names
// the DATE it is close to).
struct Expression {
    std::string text;
    Kind kind;
    int hour = 13;
    bool fraction = false;
    std::string zone = {};
    const char* reference = nullptr;
};

const std::string kZoned = "to_timestamp_tz('2026-03-04 13:14:15.25 +05:00', "
                           "'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM')";
const std::string kStamp = "timestamp '2026-03-04 13:14:15.25'";

// The session is at -03:00.
const Expression kExpressions[] = {
    {"to_date('2026-03-04 13:14:15', 'YYYY-MM-DD HH24:MI:SS')", Kind::Date},
    {"date '2026-03-04' + 47655 / 86400", Kind::Date},
    {kStamp, Kind::Timestamp, 13, true},
    {"to_timestamp('2026-03-04 13:14:15.25', 'YYYY-MM-DD HH24:MI:SS.FF')", Kind::Timestamp, 13,
     true},
    {"cast(" + kStamp + " as timestamp)", Kind::Timestamp, 13, true},
    {kZoned, Kind::Zoned, 13, true, "+05:00"},
    {"from_tz(" + kStamp + ", '+05:00')", Kind::Zoned, 13, true, "+05:00"},
    {"cast(" + kStamp + " as timestamp with time zone)", Kind::Zoned, 13, true, "-03:00"},
    // Variables of the zoned types; the local kind shows its instant in the session's zone.
    {"zv", Kind::Zoned, 13, true, "+05:00"},
    {"lv", Kind::Timestamp, 5, true},
    {"cast(lv as timestamp with time zone)", Kind::Zoned, 5, true, "-03:00"},
    {"cast(cast(" + kZoned + " as timestamp with local time zone) as timestamp with time zone)",
     Kind::Zoned, 5, true, "-03:00"},
    {"cast(" + kZoned + " as date)", Kind::Date},
    {"cast(" + kZoned + " as timestamp)", Kind::Timestamp, 13, true},
    {kZoned + " + 0", Kind::Date},
    {"timestamp '2026-03-05 13:14:15.25' - 1", Kind::Date},
    {"sysdate", Kind::Date, 0, false, {}, "sysdate"},
    {"current_date", Kind::Date, 0, false, {}, "current_date"},
    {"systimestamp", Kind::Zoned, 0, false, {}, "sysdate"},
    {"current_timestamp", Kind::Zoned, 0, false, {}, "current_date"},
    {"localtimestamp", Kind::Timestamp, 0, false, {}, "current_date"},
    {"cast(systimestamp as date)", Kind::Date, 0, false, {}, "sysdate"},
};

// The block: each target takes the expression, then shows it with and without a model.
std::string RoadsBlock(const Expression& e, const FormatSet& f)
{
    auto show = [&](const char* type, const char* model, const char* session) {
        const std::string x = std::string(type) == "date" ? "x" : "cast(x as date)";
        const std::string shown =
            e.reference ? "case when abs(" + x + " - " + e.reference +
                              ") < 1 / 1440 then 'now' else to_char(x, '" + model +
                              "') end || ' ' || case when to_char(x) = to_char(x, '" + session +
                              "') then 'same' else to_char(x) end"
                        : "to_char(x, '" + std::string(model) + "') || ' ' || to_char(x)";
        return "dbms_output.put_line(" + shown + ");";
    };
    // "@" stands for the expression.
    std::string block =
        "declare type rt is record (d date, t timestamp); "
        "type tt is table of timestamp index by pls_integer; "
        "zv timestamp with time zone := ZONED; lv timestamp with local time zone := zv; "
        "d date; t timestamp; r rt; c tt; cursor k is select @ from dual; "
        "procedure show_date(x date) is begin SHOW_DATE end; "
        "procedure show_ts(x timestamp) is begin SHOW_TS end; "
        "function g return timestamp is begin return @; end; "
        "begin d := @; show_date(d); t := @; show_ts(t); "
        "r.d := @; r.t := @; show_date(r.d); show_ts(r.t); "
        "c(1) := @; show_ts(c(1)); show_date(@); show_ts(g); "
        "select @ into d from dual; show_date(d); "
        "open k; fetch k into t; close k; show_ts(t); :b := @; "
        "dbms_output.put_line(to_char(@, 'YYYY-MM-DD HH24:MI:SS')); "
        "dbms_output.put_line(to_char(@)); end;";
    auto replace = [&](const std::string& what, const std::string& with) {
        for (size_t at; (at = block.find(what)) != std::string::npos;)
            block.replace(at, what.size(), with);
    };
    replace("SHOW_DATE", show("date", "YYYY-MM-DD HH24:MI:SS", f.date));
    replace("SHOW_TS", show("timestamp", "YYYY-MM-DD HH24:MI:SS.FF3", f.timestamp));
    replace("ZONED", kZoned);
    replace("@", e.text);
    return block;
}

// The session's DATE and TIMESTAMP formats of one set, its zoned format of another.
class PlsqlDatetimeRoads : public PlsqlFixture,
                           public ::testing::WithParamInterface<std::tuple<FormatSet, FormatSet>> {
};

TEST_P(PlsqlDatetimeRoads, EveryExpressionReachesEveryTarget)
{
    SqlSession& s = pl->sql();
    ASSERT_EQ(s.exec("alter session set time_zone = '-03:00'"), OCI_SUCCESS) << s.error_text();
    const FormatSet& f = std::get<0>(GetParam());
    const FormatSet& z = std::get<1>(GetParam());
    for (const std::string& set : {std::string("nls_date_format = '") + f.date + "'",
                                   std::string("nls_timestamp_format = '") + f.timestamp + "'",
                                   std::string("nls_timestamp_tz_format = '") + z.zoned + "'"})
        ASSERT_EQ(s.exec("alter session set " + set), OCI_SUCCESS) << s.error_text();
    for (const Expression& e : kExpressions) {
        std::string date_line, stamp_line;
        if (e.reference) {
            date_line = stamp_line = "now same";
        } else {
            const std::string plain_zone;
            date_line = "2026-03-04 " + two(e.hour) + ":14:15 " +
                        f.write(Kind::Date, e.hour, false, plain_zone);
            stamp_line = "2026-03-04 " + two(e.hour) + ":14:15" + (e.fraction ? ".250 " : ".000 ") +
                         f.write(Kind::Timestamp, e.hour, e.fraction, plain_zone);
        }
        std::string expected;
        for (bool date : {true, false, true, false, false, true, false, true, false})
            expected += (date ? date_line : stamp_line) + "|";
        const FormatSet& own_set = e.kind == Kind::Zoned ? z : f;
        const std::string own =
            e.reference ? std::string() : own_set.write(e.kind, e.hour, e.fraction, e.zone);
        std::vector<PlsqlSession::Bind> binds{{"B"}};
        pl->run(RoadsBlock(e, f), binds);
        EXPECT_EQ(pl->error_code(), 0) << z.zoned << "\n" << e.text << "\n" << pl->error_text();
        std::vector<std::string> lines = pl->output();
        if (lines.size() != 11u) {
            ADD_FAILURE() << z.zoned << "\n" << e.text << "\n" << joined(lines);
            continue;
        }
        const std::string with_model = lines[9], without = lines[10];
        lines.resize(9);
        EXPECT_EQ(joined(lines), expected) << z.zoned << "\n" << e.text;
        if (e.reference) {
            EXPECT_EQ(with_model.size(), 19u) << z.zoned << "\n" << e.text << "\n" << with_model;
            EXPECT_FALSE(binds[0].text.empty()) << e.text;
            continue;
        }
        EXPECT_EQ(with_model, "2026-03-04 " + two(e.hour) + ":14:15") << z.zoned << "\n" << e.text;
        EXPECT_EQ(binds[0].text, own) << z.zoned << "\n" << e.text;
        // Without FF3 the text hangs on the expression's precision, which only the targets
        // above fix.
        if (own_set.fraction_digits_fixed) {
            EXPECT_EQ(without, own) << z.zoned << "\n" << e.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FormatSetsByZonedFormats, PlsqlDatetimeRoads,
                         ::testing::Combine(::testing::ValuesIn(kFormatSets),
                                            ::testing::ValuesIn(kFormatSets)));

} // namespace
