// What a column declares holds on every road a value takes into it: each declared type at its
// bounds, given a value inside, at the edge, past it, NULL and of the wrong type, by each way
// a statement, a block, a trigger or a default writes a row, with the outcome the server gives.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "dialect_fixture.h"

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace column_store_grid {

// One column of table SG (or of the triggered table SGT, which has the same columns), and how a
// stored value reads back as text.
struct Column {
    const char* name;
    const char* read; // the select-list item reading the column back
};

const Column kColumns[] = {
    {"v", "v"},
    {"c", "'[' || c || ']'"},
    {"n", "to_char(n)"},
    {"w", "to_char(w)"},
    {"d", "to_char(d, 'YYYY-MM-DD HH24:MI:SS')"},
    {"r", "rawtohex(r)"},
    {"nv", "nv"},
    {"b", "to_char(b)"},
};

const char kColumnsDeclared[] = "(id number, v varchar2(3), c char(3), n number(3, 1), w "
                                "number(2), d date, r raw(2), nv varchar2(2 char), b binary_double)";

struct Value {
    const char* column;
    const char* expression; // as SQL writes it
    std::string stored;     // read back; empty with code set
    int code = 0;
};

const Value kValues[] = {
    {"v", "'abc'", "abc"},
    {"v", "'abcd'", "", 12899},
    {"v", "null", "NULL"},
    {"v", "123", "123"},
    {"v", "1234", "", 12899},
    {"c", "'ab'", "[ab ]"},
    {"c", "'abc'", "[abc]"},
    {"c", "'abcd'", "", 12899},
    {"c", "'日'", "[日]"},
    {"c", "'é'", "[é ]"},
    {"c", "'日a'", "", 12899},
    {"v", "'日'", "日"},
    {"v", "'日a'", "", 12899},
    {"n", "99.94", "99.9"},
    {"n", "-99.94", "-99.9"},
    {"n", "99.95", "", 1438},
    {"n", "'1.25'", "1.3"},
    {"n", "'x'", "", 1722},
    {"n", "null", "NULL"},
    {"w", "99", "99"},
    {"w", "99.4", "99"},
    {"w", "99.5", "", 1438},
    {"w", "-100", "", 1438},
    {"d", "'2024-02-29 23:59:59'", "2024-02-29 23:59:59"},
    {"d", "'2024-01-01 25:00:00'", "", 1850},
    {"d", "'2024-01-01 10:60:00'", "", 1851},
    {"d", "'2024-01-01 10:00:60'", "", 1852},
    {"d", "'2024-13-01 00:00:00'", "", 1843},
    {"d", "'2024-01-32 00:00:00'", "", 1847},
    {"d", "'2023-02-29 00:00:00'", "", 1839},
    {"d", "'2024-04-31 00:00:00'", "", 1839},
    {"d", "null", "NULL"},
    {"r", "'ABCD'", "ABCD"},
    {"r", "'ABCDEF'", "", 12899},
    {"nv", "'äö'", "äö"},
    {"nv", "'äöü'", "", 12899},
    {"nv", "'日本'", "日本"},
    {"nv", "'日本a'", "", 12899},
    {"b", "2/3", "6.666666666666666E-001"},
    {"b", "'Inf'", "Inf"},
    {"b", "'-1.5'", "-1.5E+000"},
    {"b", "'x'", "", 1722},
    {"b", "'Nan'", "", 3001},
};

// A write of row `id` giving `column` the value `expression`.
struct Road {
    const char* name;
    std::string (*statement)(int id, const std::string& column, const std::string& expression);
    const char* before = ""; // run first with the id, when the road changes an existing row
    const char* table = "sg";
};

std::string id_text(int id) { return std::to_string(id); }

const Road kRoads[] = {
    {"insert values",
     [](int id, const std::string& c, const std::string& e) {
         return "insert into sg (id, " + c + ") values (" + id_text(id) + ", " + e + ")";
     }},
    {"bind",
     [](int id, const std::string& c, const std::string& e) {
         return "insert into sg (id, " + c + ") values (" + id_text(id) + ", " + e + ")";
     }},
    {"insert select",
     [](int id, const std::string& c, const std::string& e) {
         return "insert into sg (id, " + c + ") select " + id_text(id) + ", " + e + " from dual";
     }},
    {"update",
     [](int id, const std::string& c, const std::string& e) {
         return "update sg set " + c + " = " + e + " where id = " + id_text(id);
     },
     "insert into sg (id) values (%d)"},
    {"merge update",
     [](int id, const std::string& c, const std::string& e) {
         return "merge into sg t using (select " + id_text(id) +
                " id from dual) s on (t.id = s.id) when matched then update set t." + c + " = " +
                e;
     },
     "insert into sg (id) values (%d)"},
    {"merge insert",
     [](int id, const std::string& c, const std::string& e) {
         return "merge into sg t using (select " + id_text(id) +
                " id from dual) s on (t.id = s.id) when not matched then insert (id, " + c +
                ") values (s.id, " + e + ")";
     }},
    {"block",
     [](int id, const std::string& c, const std::string& e) {
         return "begin insert into sg (id, " + c + ") values (" + id_text(id) + ", " + e +
                "); end;";
     }},
    {"block update",
     [](int id, const std::string& c, const std::string& e) {
         return "begin update sg set " + c + " = " + e + " where id = " + id_text(id) + "; end;";
     },
     "insert into sg (id) values (%d)"},
    {"dynamic",
     [](int id, const std::string& c, const std::string& e) {
         std::string quoted;
         for (char ch : e)
             quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
         return "begin execute immediate 'insert into sg (id, " + c + ") values (" + id_text(id) +
                ", " + quoted + ")'; end;";
     }},
    {"triggered insert",
     [](int id, const std::string& c, const std::string& e) {
         return "insert into sgt (id, " + c + ") values (" + id_text(id) + ", " + e + ")";
     },
     "", "sgt"},
    {"trigger sets :new",
     [](int id, const std::string& c, const std::string& e) {
         return "begin execute immediate 'create or replace trigger sgn_t before insert on sgn "
                "for each row begin :new." +
                c + " := " + [&] {
                    std::string q;
                    for (char ch : e)
                        q += ch == '\'' ? std::string("''") : std::string(1, ch);
                    return q;
                }() + "; end;'; insert into sgn (id) values (" + id_text(id) + "); end;";
     },
     "", "sgn"},
};

// The text a bind gives for a value written as SQL: a literal's characters, NULL as empty.
std::string bound_text(const std::string& expression)
{
    if (expression == "null")
        return {};
    if (expression.front() == '\'')
        return expression.substr(1, expression.size() - 2);
    return expression;
}

class ColumnStoreRoads : public OciliteDialect, public ::testing::WithParamInterface<Road> {};

TEST_P(ColumnStoreRoads, KeepTheColumnsRules)
{
    const Road& road = GetParam();
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'YYYY-MM-DD HH24:MI:SS'"),
              OCI_SUCCESS);
    ASSERT_EQ(sql->exec(std::string("create table ") + road.table + " " + kColumnsDeclared),
              OCI_SUCCESS)
        << sql->error_text();
    if (std::string(road.table) == "sgt") {
        ASSERT_EQ(
            sql->exec("create trigger sgt_t before insert on sgt for each row begin null; end;"),
            OCI_SUCCESS)
            << sql->error_text();
    }
    int id = 0;
    for (const Value& value : kValues) {
        ++id;
        std::string read;
        for (const Column& c : kColumns)
            if (std::string(c.name) == value.column)
                read = c.read;
        if (*road.before) {
            char first[128];
            std::snprintf(first, sizeof first, road.before, id);
            ASSERT_EQ(sql->exec(first), OCI_SUCCESS) << sql->error_text();
        }
        const bool bound = std::string(road.name) == "bind";
        // A bind gives a literal's value; an expression has none to give.
        const std::string expression = value.expression;
        if (bound && expression != "null" && expression.front() != '\'' &&
            expression.find_first_not_of("0123456789.-") != std::string::npos)
            continue;
        const std::string statement =
            road.statement(id, value.column, bound ? ":X0" : value.expression);
        SCOPED_TRACE(std::string(road.name) + ": " + statement + " with " + value.expression);
        if (bound)
            sql->exec(statement, {bound_text(value.expression)});
        else
            sql->exec(statement);
        if (value.code) {
            EXPECT_EQ(sql->error_code(), value.code) << sql->error_text();
            continue;
        }
        ASSERT_EQ(sql->error_code(), 0) << sql->error_text();
        EXPECT_EQ(
            sql->one("select " + read + " from " + road.table + " where id = " + id_text(id)),
            value.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, ColumnStoreRoads, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// A default is stored by its column's rule, whichever road leaves the column to it.
struct DefaultRoad {
    const char* name;
    const char* statement; // %s: the table, %d: the row's id
};

const DefaultRoad kDefaultRoads[] = {
    {"values", "insert into %s (id) values (%d)"},
    {"DEFAULT", "insert into %s (id, x) values (%d, default)"},
    {"select", "insert into %s (id) select %d from dual"},
    {"union", "insert into %s (id) select %d from dual union all select -1 from dual where 0 = 1"},
    {"merge", "merge into %s t using (select %d id from dual) s on (t.id = s.id) when not "
              "matched then insert (id) values (s.id)"},
    {"block", "begin insert into %s (id) values (%d); end;"},
    {"dynamic", "begin execute immediate 'insert into %s (id) values (%d)'; end;"},
};

struct Default {
    const char* declared; // the column X
    std::string stored;   // as X reads back; empty with code set
    int code = 0;
};

const Default kDefaults[] = {
    {"varchar2(3) default 'abc'", "abc"},
    {"varchar2(3) default 'toolong'", "", 12899},
    {"varchar2(3) default on null 'toolong'", "", 12899},
    {"char(4) default 'ab'", "ab  "},
    {"number(3, 1) default 1.25", "1.3"},
    {"number(2) default 100", "", 1438},
    {"raw(1) default 'ABCD'", "", 12899},
    {"date default '2024-02-29 10:00:00'", "2024-02-29 10:00:00"},
    {"date default '2024-01-01 24:00:00'", "", 1850},
};

using ColumnDefaults = OciliteDialect;

TEST_F(ColumnDefaults, AreStoredByTheColumnsRule)
{
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'YYYY-MM-DD HH24:MI:SS'"),
              OCI_SUCCESS);
    int table = 0;
    for (const Default& d : kDefaults) {
        const std::string name = "sd" + std::to_string(++table);
        ASSERT_EQ(sql->exec("create table " + name + " (id number, x " + d.declared + ")"),
                  OCI_SUCCESS)
            << d.declared << ": " << sql->error_text();
        int id = 0;
        for (const DefaultRoad& road : kDefaultRoads) {
            char statement[256];
            std::snprintf(statement, sizeof statement, road.statement, name.c_str(), ++id);
            SCOPED_TRACE(std::string(d.declared) + ", " + road.name + ": " + statement);
            sql->exec(statement);
            if (d.code) {
                EXPECT_EQ(sql->error_code(), d.code) << sql->error_text();
                continue;
            }
            ASSERT_EQ(sql->error_code(), 0) << sql->error_text();
            EXPECT_EQ(sql->one("select to_char(x) from " + name + " where id = " +
                               std::to_string(id)),
                      d.stored);
        }
    }
}

// An object's attributes keep their declared types as columns do, in SQL and in PL/SQL, and
// whichever way the object reaches its table.
TEST_F(ColumnDefaults, ObjectAttributesKeepTheirDeclaredTypes)
{
    ASSERT_EQ(sql->exec("create type sgo as object (a varchar2(20), n number(3, 1), c char(3), r "
                        "raw(2))"),
              OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("create table sgot (id number, o sgo)"), OCI_SUCCESS) << sql->error_text();
    const std::string twenty(20, 'x'), thirty(30, 'x');
    struct Attribute {
        std::string arguments; // of the constructor
        std::string stored;    // a, n, c, r as read back; empty with codes set
        int sql_code = 0, plsql_code = 0;
    };
    const Attribute kAttributes[] = {
        {"'" + twenty + "', 99.94, 'ab', hextoraw('ABCD')", twenty + "|99.9|[ab ]|ABCD"},
        {"'" + thirty + "', 1, 'a', null", "", 22814, 6502},
        {"'a', 99.95, 'a', null", "", 1438, 6502},
        {"'a', 1, 'abcd', null", "", 22814, 6502},
        {"'a', 1, 'a', 'ABCDEF'", "", 22814, 6502},
        {"null, null, null, null", "|||"},
    };
    const char* const kWrites[] = {
        "insert into sgot values (%d, sgo(%s))",
        "insert into sgot select %d, sgo(%s) from dual",
        "declare v sgo; begin v := sgo(%2$s); insert into sgot values (%1$d, v); end;",
    };
    int id = 0;
    for (const Attribute& attribute : kAttributes)
        for (const char* write : kWrites) {
            char statement[512];
            std::snprintf(statement, sizeof statement, write, ++id, attribute.arguments.c_str());
            SCOPED_TRACE(statement);
            sql->exec(statement);
            const int code = statement[0] == 'd' ? attribute.plsql_code : attribute.sql_code;
            if (code) {
                EXPECT_EQ(sql->error_code(), code) << sql->error_text();
                continue;
            }
            ASSERT_EQ(sql->error_code(), 0) << sql->error_text();
            EXPECT_EQ(sql->one("select t.o.a || '|' || to_char(t.o.n) || '|' || nvl2(t.o.c, '[' || "
                               "t.o.c || ']', null) || '|' || rawtohex(t.o.r) from sgot t where "
                               "id = " +
                               std::to_string(id)),
                      attribute.stored);
        }
}

// A CHAR of byte length holds wide text to its bytes, whether INSERT, UPDATE or MERGE stores it,
// and a literal compared with it is padded to the bytes the stored values have.
TEST_F(ColumnDefaults, ByteLengthCharTakesWideTextOnEveryRoad)
{
    ASSERT_EQ(sql->exec("create table sgw (id number, c char(6))"), OCI_SUCCESS)
        << sql->error_text();
    struct Step {
        const char* statement;
        const char* stored; // '[' || c || ']' of row 1 afterwards
        int code = 0;
    };
    const Step kSteps[] = {
        {"insert into sgw values (1, '日本')", "[日本]"},
        {"update sgw set c = '日' where id = 1", "[日   ]"},
        {"update sgw set c = 'x' where c = '日'", "[x     ]"},
        {"update sgw set c = '日本'", "[日本]"},
        {"update sgw set id = 1, c = 'é' where c = '日本'", "[é    ]"},
        {"merge into sgw t using (select 1 id from dual) s on (t.id = s.id) when matched then "
         "update set t.c = '日本'",
         "[日本]"},
        {"update sgw set c = '日本a'", "", 12899},
        {"merge into sgw t using (select 1 id from dual) s on (t.id = s.id) when matched then "
         "update set t.c = '日本a'",
         "", 12899},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.statement);
        sql->exec(step.statement);
        EXPECT_EQ(sql->error_code(), step.code) << sql->error_text();
        if (!step.code) {
            EXPECT_EQ(sql->one("select '[' || c || ']' from sgw where id = 1"), step.stored);
        }
    }
}

// A CHAR of character length pads a literal compared with it to its characters, as one of byte
// length pads to its bytes: the stored blanks do not keep the rows from matching.
TEST_F(ColumnDefaults, CharacterLengthCharMatchesLiteralsPaddedToItsCharacters)
{
    ASSERT_EQ(sql->exec("create table sgc (id number, c char(4 char), v varchar2(8))"),
              OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("insert into sgc values (1, 'ab', 'ab')"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into sgc values (2, '日本', '日本')"), OCI_SUCCESS);
    const struct {
        const char* where;
        const char* ids;
    } kCases[] = {
        {"c = 'ab'", "1"},
        {"'日本' = c", "2"},
        {"c in ('ab', '日本')", "1,2"},
        {"c = 'ab  '", "1"},
        {"c = v", "NULL"}, // a VARCHAR2 beside it compares without padding
        {"c <> 'ab'", "2"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(sql->one(std::string("select listagg(id, ',') within group (order by id) from "
                                       "sgc where ") +
                           c.where),
                  c.ids)
            << sql->error_text();
    }
}

} // namespace column_store_grid
