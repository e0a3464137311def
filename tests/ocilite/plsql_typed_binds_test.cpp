// A PL/SQL value reaches SQL as the value it is, under every session setting a user may change:
// a DATE or TIMESTAMP is never written as text in the session's format and read back by it. Each
// case is one type under one setting, through every road a value takes into SQL.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlTypedBinds = PlsqlFixture;

struct CrossingType {
    const char* column;
    const char* type;
    const char* value; // a PL/SQL expression of the value the table's one row holds
};

const CrossingType kCrossingTypes[] = {
    {"d", "date", "date '2005-01-01'"},
    {"ts", "timestamp", "timestamp '2005-01-01 10:11:12.123456'"},
    {"tw", "timestamp", "timestamp '2005-01-01 10:11:12'"},
    {"n", "number", "1234567890.12345678901234567890123456"},
    {"bf", "binary_float", "1.5"},
    {"bd", "binary_double", "0.1d"},
    {"r", "raw(8)", "hextoraw('0AFF')"},
    // Bytes that are also a NUMBER's byte form stay bytes.
    {"rn", "raw(8)", "hextoraw('0A0B')"},
    {"c", "char(5)", "'ab'"},
    {"i", "tb.i%type", "numtodsinterval(93784.5, 'second')"},
    {"y", "tb.y%type", "numtoyminterval(14, 'month')"},
};

struct SessionSetting {
    const char* set;
};

const SessionSetting kSessionSettings[] = {
    {"nls_date_format = 'YYYY-MM-DD HH24:MI:SS'"},
    {"nls_date_format = 'DD-MON-RR'"},
    {"nls_date_format = 'DD-MON-YYYY'"},
    {"nls_date_format = 'MM/DD/YYYY'"},
    {"nls_date_format = 'DD/MM/YYYY'"},
    {"nls_date_format = 'YYYY-MM-DD'"},
    {"nls_timestamp_format = 'DD-MON-RR HH.MI.SSXFF AM'"},
    {"nls_numeric_characters = ',.'"},
    {"time_zone = '-07:00'"},
    {"nls_timestamp_tz_format = 'DD.MM.RR HH24:MI TZR'"},
};

// Counts the table's rows equal to the value through each road into SQL, one line each: SELECT
// INTO, a cursor FOR loop, an explicit cursor's parameter given, defaulted, given as a literal,
// dynamic SQL with USING, an INSERT whose row is found again, and the column read back into a
// variable that PL/SQL compares.
std::string CrossingBlock(const CrossingType& t)
{
    const std::string col = t.column, type = t.type, value = t.value;
    const std::string where = " from tb where " + col + " = ";
    return "declare v " + type + " := " + value + "; w " + type + "; k number; " +
           "cursor c(p " + type + ") is select count(*)" + where + "p; " +
           "cursor e(p " + type + " := " + value + ") is select count(*)" + where + "p; " +
           "procedure show(n number) is begin dbms_output.put_line(n); end; " +
           "begin select count(*) into k" + where + "v; show(k); " +
           "for r in (select count(*) n" + where + "v) loop show(r.n); end loop; " +
           "open c(v); fetch c into k; close c; show(k); " +
           "open e; fetch e into k; close e; show(k); " +
           "open c(" + value + "); fetch c into k; close c; show(k); " +
           "execute immediate 'select count(*)" + where + ":1' into k using v; show(k); " +
           "delete from tc; insert into tc (" + col + ") values (v); " +
           "select count(*) into k from tb join tc on tb." + col + " = tc." + col + "; show(k); " +
           "select " + col + " into w from tb; show(case when w = v then 1 else 0 end); end;";
}

class PlsqlTypedBindsUnder : public PlsqlFixture,
                             public ::testing::WithParamInterface<SessionSetting> {
};

TEST_P(PlsqlTypedBindsUnder, ValuesCrossIntoSqlUnchanged)
{
    SqlSession& s = pl->sql();
    const std::string columns = "(d date, ts timestamp, tw timestamp, n number, bf binary_float, "
                                "bd binary_double, r raw(8), rn raw(8), c char(5), i interval "
                                "day to second, y interval year to month)";
    ASSERT_EQ(s.exec("create table tb " + columns), OCI_SUCCESS) << s.error_text();
    ASSERT_EQ(s.exec("create table tc " + columns), OCI_SUCCESS) << s.error_text();
    ASSERT_EQ(s.exec("insert into tb values (date '2005-01-01', "
                     "timestamp '2005-01-01 10:11:12.123456', timestamp '2005-01-01 10:11:12', "
                     "1234567890.12345678901234567890123456, 1.5, 0.1, hextoraw('0AFF'), "
                     "hextoraw('0A0B'), 'ab', interval '1 02:03:04.5' day to second, interval "
                     "'1-2' year to month)"),
              OCI_SUCCESS)
        << s.error_text();
    const SessionSetting& setting = GetParam();
    ASSERT_EQ(s.exec(std::string("alter session set ") + setting.set), OCI_SUCCESS)
        << s.error_text();
    for (const CrossingType& t : kCrossingTypes) {
        pl->run(CrossingBlock(t));
        EXPECT_EQ(pl->error_code(), 0) << setting.set << " " << t.type << "\n"
                                       << pl->error_text();
        EXPECT_EQ(joined(pl->output()), "1|1|1|1|1|1|1|1|") << setting.set << " " << t.type;
    }
}

INSTANTIATE_TEST_SUITE_P(EverySetting, PlsqlTypedBindsUnder, ::testing::ValuesIn(kSessionSettings));

// Variables of a zone's types, however declared, keep what the type keeps: the zone, or the
// instant shown at the session's clock; values of one instant are equal whatever their zones.
TEST_F(PlsqlTypedBinds, ZonedVariablesKeepTheirZone)
{
    SqlSession& s = pl->sql();
    for (const char* ddl :
         {"create table tz (id number, t timestamp with time zone, l timestamp with local time "
          "zone)",
          "insert into tz values (1, timestamp '2005-01-01 10:11:12 +05:00', timestamp "
          "'2005-01-01 10:11:12')",
          "alter session set time_zone = '-07:00'"})
        ASSERT_EQ(s.exec(ddl), OCI_SUCCESS) << ddl << "\n" << s.error_text();
    const std::string show = "dbms_output.put_line(";
    const std::vector<OraBlockCase> cases = {
        {"declare v tz.t%type; w tz.l%type; begin select t, l into v, w from tz; " + show +
             "to_char(v, 'YYYY-MM-DD HH24:MI:SS TZR') || ' ' || to_char(w, 'HH24:MI')); end;",
         "2005-01-01 10:11:12 +05:00 03:11|", 0},
        {"declare r tz%rowtype; cursor c is select l from tz; q c%rowtype; begin select * into r "
         "from tz; open c; fetch c into q; close c; " + show +
             "to_char(r.t, 'HH24:MI TZR') || ' ' || to_char(q.l, 'HH24:MI')); end;",
         "10:11 +05:00 03:11|", 0},
        {"begin for r in (select id, t from tz) loop " + show + "to_char(r.t, 'TZR')); end loop; "
         "end;",
         "+05:00|", 0},
        {"declare a timestamp(3) with time zone := timestamp '2005-01-01 10:00:00.12345 +05:00'; "
         "b timestamp with time zone := timestamp '2005-01-01 06:00:00.123 +01:00'; begin if a = "
         "b then " + show + "'same instant'); end if; if a = timestamp '2004-12-31 "
         "22:00:00.123' then " + show + "'session clock'); end if; " + show +
             "to_char(a, 'HH24:MI:SS.FF3 TZR')); end;",
         "same instant|session clock|10:00:00.123 +05:00|", 0},
    };
    run_ora_block_cases(*pl, cases);
    pl->run("declare n number; begin insert into tz (id, t) select id + 1, t from tz; select "
            "count(*) into n from tz a join tz b on a.t = b.t and a.id < b.id; "
            "dbms_output.put_line(n); end;");
    EXPECT_EQ(pl->error_code(), 0) << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "1|");
}

// A DATE variable against a DATE column, as a script written for Oracle's default format has it.
TEST_F(PlsqlTypedBinds, DateVariableFiltersUnderEveryDateFormat)
{
    SqlSession& s = pl->sql();
    const std::string expected =
        s.one("select count(*) from emp where hiredate > date '1981-06-01'") + "|";
    for (const char* format :
         {"DD-MON-RR", "DD-MON-YYYY", "MM/DD/YYYY", "DD/MM/YYYY", "YYYY-MM-DD"}) {
        ASSERT_EQ(s.exec(std::string("alter session set nls_date_format = '") + format + "'"),
                  OCI_SUCCESS);
        pl->run("declare d date := date '1981-06-01'; n number; begin select count(*) into n "
                "from emp where hiredate > d; dbms_output.put_line(n); end;");
        EXPECT_EQ(pl->error_code(), 0) << format << "\n" << pl->error_text();
        EXPECT_EQ(joined(pl->output()), expected) << format;
    }
}

} // namespace
