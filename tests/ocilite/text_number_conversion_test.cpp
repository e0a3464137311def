// Where text meets a number, the text is read as TO_NUMBER reads it, whichever side it stands
// on and however it is written (a column, a literal, a bind): in every comparison, IN list and
// subquery, BETWEEN, quantified comparison, join, inline view, MERGE, CHECK, CASE, DECODE,
// NVL, GREATEST and LEAST, the numeric arguments of LPAD and SUBSTR, and SQL run from PL/SQL.
// A grid of value kinds x positions x forms, each answer worked out here from that rule. Dates
// and numbers never meet silently: ORA-00932, and ORA-01790 across a set operator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

// How a value reads as a number: a number (7), no value at all, or no number (ORA-01722).
enum class Reads { Seven, Null, NoNumber };

struct ValueKind {
    const char* text; // nullptr: NULL
    Reads reads;
};

const ValueKind kKinds[] = {
    {"7", Reads::Seven},       {" 7 ", Reads::Seven},      {"7e0", Reads::Seven},
    {"70e-1", Reads::Seven},   {"+7.0", Reads::Seven},     {"x7", Reads::NoNumber},
    {"7 7", Reads::NoNumber},  {"7-", Reads::NoNumber},    {nullptr, Reads::Null},
    {"", Reads::Null},
};

enum Form { kColumn = 1, kLiteral = 2, kBind = 4, kAnyForm = 7 };

// A statement with T (the only capital letter) standing for the text operand; `check` (when set) is the query whose rows
// show what `run` did. Rows for a value that reads as 7 and for one that is NULL.
struct Position {
    const char* run;
    Rows seven, null;
    int forms = kAnyForm;
    const char* check = nullptr;
};

const Rows kOne{{"1"}}, kZero{{"0"}}, kNone{}, kNullRow{{"NULL"}};

const Position kPositions[] = {
    {"select count(*) from v where T = 7", kOne, kZero},
    {"select count(*) from v where 7 = T", kOne, kZero},
    {"select count(*) from v where T > 6.5", kOne, kZero},
    {"select count(*) from v where T + 0 = 7", kOne, kZero},
    {"select count(*) from v where T in (6, 7)", kOne, kZero},
    {"select count(*) from v where T not in (6, 8)", kOne, kZero},
    {"select count(*) from v where T between 6 and 8", kOne, kZero},
    {"select count(*) from v where 7 between T and 8", kOne, kZero},
    {"select count(*) from v where T = any (6, 7)", kOne, kZero},
    {"select count(*) from v where T <> all (6, 8)", kOne, kZero},
    {"select count(*) from v having max(T) = 7", kOne, kNone},
    {"select count(*) from v join nums u on T = u.n", kOne, kZero},
    {"select count(*) from v, nums u where u.n = T", kOne, kZero},
    {"select count(*) from v where T in (select n from nums)", kOne, kZero},
    {"select count(*) from v where T = any (select n from nums)", kOne, kZero},
    {"select count(*) from nums u where u.n in (select T from v)", kOne, kZero},
    {"select count(*) from nums u where exists (select 1 from v where T = u.n)", kOne, kZero},
    {"select count(*) from (select T c from v) x where x.c = 7", kOne, kZero},
    {"select case when T = 7 then 'y' else 'n' end from v", {{"y"}}, {{"n"}}},
    {"select decode(T, 7, 'y', 'n') from v", {{"y"}}, {{"n"}}},
    {"select nvl(nn, T) from v", {{"7"}}, kNullRow},
    {"select greatest(6, T) from v", {{"7"}}, kNullRow},
    {"select least(8, T) from v", {{"7"}}, kNullRow},
    {"select lpad('x', T) from v", {{"      x"}}, kNullRow},
    {"select substr('abcdefgh', T) from v", {{"gh"}}, kNullRow},
    {"merge into nums u using v on (u.n = T) when matched then update set u.hit = 1",
     kOne,
     kZero,
     kAnyForm,
     "select count(*) from nums where hit = 1"},
    {"begin insert into got select count(*) from v where T = 7; end;",
     kOne,
     kZero,
     kAnyForm,
     "select c from got"},
    {"begin execute immediate 'insert into got select count(*) from v where s = :1 + 0' "
     "using 7; end;",
     kOne,
     kZero,
     kColumn,
     "select c from got"},
    {"insert into checked values (T)", kOne, kOne, kLiteral | kBind,
     "select count(*) from checked"},
};

// Where the positions in conditions end and those in calls and whole statements begin.
const size_t kFirstCall = 19;

class TextNumberConversion : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        for (const char* ddl : {"create table v (id number, s varchar2(10), nn number)",
                                "create table nums (n number, hit number)",
                                "insert into nums values (6, 0)", "insert into nums values (7, 0)",
                                "create table got (c number)",
                                "create table checked (s varchar2(10) check (s > 0))", "commit"})
            ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    }

    // The positions [from, to) in one form, for every kind of value.
    void run_grid(Form form, size_t from, size_t to)
    {
        for (const ValueKind& kind : kKinds) {
            std::string value = kind.text ? std::string(kind.text) : std::string();
            std::string literal = kind.text ? "'" + value + "'" : "null";
            std::string operand = form == kColumn ? "s" : form == kLiteral ? literal : ":X0";
            sql->exec("delete from v");
            sql->exec("insert into v (id, s) values (1, " + (form == kColumn ? literal : "'0'") +
                      ")");
            sql->exec("commit");
            for (size_t at = from; at < to; ++at) {
                const Position& p = kPositions[at];
                if (!(p.forms & form))
                    continue;
                std::string run = p.run;
                for (size_t t = run.find('T'); t != std::string::npos;
                     t = run.find('T', t + operand.size()))
                    run.replace(t, 1, operand);
                run_one(run, p, kind, form == kBind ? std::vector<std::string>{value}
                                                    : std::vector<std::string>{});
                sql->exec("rollback");
            }
        }
    }

private:
    void run_one(const std::string& run, const Position& p, const ValueKind& kind,
                 const std::vector<std::string>& binds)
    {
        std::string shown = run + "  [" + (kind.text ? kind.text : "NULL") + "]";
        bool query = run.rfind("select", 0) == 0;
        Rows got;
        if (query)
            got = sql->query(run, binds);
        else
            sql->exec(run, binds);
        if (kind.reads == Reads::NoNumber) {
            EXPECT_EQ(sql->error_code(), 1722) << shown << "\n" << sql->error_text();
            return;
        }
        ASSERT_EQ(sql->error_code(), 0) << shown << "\n" << sql->error_text();
        if (p.check)
            got = sql->query(p.check);
        EXPECT_EQ(got, kind.reads == Reads::Seven ? p.seven : p.null) << shown;
    }
};

TEST_F(TextNumberConversion, TextColumnsInConditionsReadAsNumbers)
{
    run_grid(kColumn, 0, kFirstCall);
}

TEST_F(TextNumberConversion, TextColumnsInCallsAndStatementsReadAsNumbers)
{
    run_grid(kColumn, kFirstCall, std::size(kPositions));
}

TEST_F(TextNumberConversion, TextLiteralsInConditionsReadAsNumbers)
{
    run_grid(kLiteral, 0, kFirstCall);
}

TEST_F(TextNumberConversion, TextLiteralsInCallsAndStatementsReadAsNumbers)
{
    run_grid(kLiteral, kFirstCall, std::size(kPositions));
}

TEST_F(TextNumberConversion, TextBindsInConditionsReadAsNumbers)
{
    run_grid(kBind, 0, kFirstCall);
}

TEST_F(TextNumberConversion, TextBindsInCallsAndStatementsReadAsNumbers)
{
    run_grid(kBind, kFirstCall, std::size(kPositions));
}

TEST_F(TextNumberConversion, TextMeetingTextStaysTextAndDatesNeverMeetNumbers)
{
    check_cases(*sql, {
                          {"select count(*) from dual where '10' > '9'", {{"0"}}},
                          {"select count(*) from dual where ' 3 ' = '3'", {{"0"}}},
                          {"select count(*) from dual where ' 3 ' = 3", {{"1"}}},
                          {"select count(*) from dual where '1e3' = 1000", {{"1"}}},
                          {"select count(*) from dual where '3cat' = 3", {}, 1722},
                          {"select count(*) from nums where to_char(n) = 7", {{"1"}}},
                          {"select count(*) from nums where to_char(n) > '10'", {{"2"}}},
                          {"select decode('a', 'a', 1, 2) from dual", {{"1"}}},
                          {"select greatest('a', 1) from dual", {{"a"}}},
                          {"select nvl('a', 1) from dual", {{"a"}}},
                          // The dictionary shows the CHECK condition as written.
                          {"select search_condition from user_constraints where table_name = "
                           "'CHECKED'",
                           {{"S > 0"}}},
                          {"select count(*) from emp where ename = nvl(comm, 1)", {}, 1722},
                          {"select count(*) from emp where to_char(empno) = (select max(empno) "
                           "from emp)",
                           {{"1"}}},
                          {"select count(*) from emp where empno = (select 1, 2 from dual)",
                           {},
                           913},
                          {"select count(*) from emp where hiredate = 19810101", {}, 932},
                          {"select count(*) from emp where sal = sysdate", {}, 932},
                          {"select count(*) from emp where hiredate in (1, 2)", {}, 932},
                          {"select sal from emp union select ename from emp", {}, 1790},
                          {"select ename from emp union all select sal from emp", {}, 1790},
                          {"select hiredate from emp minus select sal from emp", {}, 1790},
                          {"select case sal when 'a' then 1 end from emp", {}, 932},
                          {"select case ename when 1 then 1 end from emp", {}, 932},
                      });
}

TEST_F(TextNumberConversion, InconsistentTypesNameWhatWasExpectedThenWhatCame)
{
    sql->query("select count(*) from emp where hiredate = 19810101");
    EXPECT_NE(sql->error_text().find("expected DATE got NUMBER"), std::string::npos)
        << sql->error_text();
    sql->query("select count(*) from emp where sal = sysdate");
    EXPECT_NE(sql->error_text().find("expected NUMBER got DATE"), std::string::npos)
        << sql->error_text();
}

} // namespace
