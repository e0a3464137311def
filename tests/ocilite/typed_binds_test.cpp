// A bind takes part in implicit conversion as the type the client bound it as: a number bound
// against a VARCHAR2 column reads the column as TO_NUMBER does, text bound against a NUMBER or a
// DATE column is read as a number or by the session's date format. The grid runs each kind of
// bind against each column type in each clause, beside the same statement with a literal of the
// bind's type written out, and asks for the same rows or the same error. A PL/SQL variable
// reaches SQL as a bind of its type, on every road a block's SQL takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "one_session_fixture.h"

namespace {

// A value as a client binds it, and the literal of the same type and value.
struct TypedBind {
    const char* shown;
    ub2 dty;
    std::vector<unsigned char> bytes; // the value as bound
    const char* literal;
};

void PrintTo(const TypedBind& b, std::ostream* os)
{
    *os << b.shown;
}

std::vector<unsigned char> int_bytes(int32_t v)
{
    std::vector<unsigned char> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

std::vector<unsigned char> double_bytes(double v)
{
    std::vector<unsigned char> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

std::vector<unsigned char> odt_bytes(sb2 year, ub1 month, ub1 day, ub1 hour, ub1 minute)
{
    OCIDate d{};
    d.OCIDateYYYY = year;
    d.OCIDateMM = month;
    d.OCIDateDD = day;
    d.OCIDateTime = {hour, minute, 0};
    std::vector<unsigned char> b(sizeof d);
    std::memcpy(b.data(), &d, sizeof d);
    return b;
}

std::vector<unsigned char> text_bytes(const char* t, bool terminated)
{
    std::vector<unsigned char> b(t, t + std::strlen(t));
    if (terminated)
        b.push_back(0);
    return b;
}

const TypedBind kBinds[] = {
    {"INT 7", SQLT_INT, int_bytes(7), "7"},
    {"INT -3", SQLT_INT, int_bytes(-3), "-3"},
    {"FLT 0.5", SQLT_FLT, double_bytes(0.5), "0.5"},
    // Oracle's byte form of 7 after its length byte.
    {"VNU 7", SQLT_VNU, {2, 0xC1, 0x08}, "7"},
    {"STR '7'", SQLT_STR, text_bytes("7", true), "'7'"},
    {"STR ' 7 '", SQLT_STR, text_bytes(" 7 ", true), "' 7 '"},
    {"STR 'x7'", SQLT_STR, text_bytes("x7", true), "'x7'"},
    {"CHR '0.5'", SQLT_CHR, text_bytes("0.5", false), "'0.5'"},
    {"AFC '-3'", SQLT_AFC, text_bytes("-3", false), "'-3'"},
    {"STR '17-DEC-80'", SQLT_STR, text_bytes("17-DEC-80", true), "'17-DEC-80'"},
    // A date in the session's format.
    {"STR '1980-12-17'", SQLT_STR, text_bytes("1980-12-17", true), "'1980-12-17'"},
    // Oracle's seven bytes of a date: century and year past 100, the time's fields past 1.
    {"DAT 1980-12-17", SQLT_DAT, {119, 180, 12, 17, 1, 1, 1}, "date '1980-12-17'"},
    {"DAT 1981-01-01 10:30",
     SQLT_DAT,
     {119, 181, 1, 1, 11, 31, 1},
     "to_date('1981-01-01 10:30', 'YYYY-MM-DD HH24:MI')"},
    {"ODT 1980-12-17", SQLT_ODT, odt_bytes(1980, 12, 17, 0, 0), "date '1980-12-17'"},
    {"ODT 1981-01-01 10:30",
     SQLT_ODT,
     odt_bytes(1981, 1, 1, 10, 30),
     "to_date('1981-01-01 10:30', 'YYYY-MM-DD HH24:MI')"},
};

// Of each type: NUMBER, VARCHAR2 whose every value reads as a number, VARCHAR2 with one that
// does not, DATE.
const char* const kColumns[] = {"n", "s", "x", "d"};

// C stands for the column, V for the value; `check` (when set) shows what a write did.
struct Clause {
    const char* run;
    const char* check = nullptr;
};

const Clause kComparisons[] = {
    {"select id from t where C = V order by id"},
    {"select id from t where V = C order by id"},
    {"select id from t where C < V order by id"},
    {"select id from t where trunc(C) = V order by id"},
    {"select id from t where C + 0 = V order by id"},
};

const Clause kConditions[] = {
    {"select id from t where C in (V, 99) order by id"},
    {"select id from t where C between V and V order by id"},
    {"select id from t where C like V order by id"},
    {"select t.id from t join t u on u.id = t.id and u.C = V order by 1"},
    {"select id from t group by id having max(C) = V order by id"},
};

const Clause kValues[] = {
    {"select id, case when C = V then 1 else 0 end from t order by id"},
    {"select id, decode(C, V, 1, 0) from t order by id"},
    {"select id, decode(V, C, 1, 0) from t order by id"},
    {"select id, nvl(C, V) from t order by id"},
    {"select id, greatest(C, V) from t order by id"},
    {"select id, case C when V then 1 else 0 end from t order by id"},
    {"select C from t where id = 1 union select V from dual"},
};

// Each kind of write, on a table without triggers and on one with (whose writes take the rows
// one by one), reading the value where it compares and where it is stored.
const Clause kWrites[] = {
    {"update t set hit = 1 where C = V", "select id from t where hit = 1 order by id"},
    {"update t set C = V where id = 1", "select C from t order by id"},
    {"delete from t where C < V", "select id from t order by id"},
    {"insert into t (id, C) select 9, V from dual", "select C from t where id = 9"},
    {"insert into t (id, C) values (9, V)", "select C from t where id = 9"},
    {"merge into t using dual on (t.C = V) when matched then update set t.hit = 1",
     "select id from t where hit = 1 order by id"},
    {"merge into t using dual on (t.id = 1) when matched then update set t.C = V",
     "select C from t order by id"},
    {"merge into t using dual on (t.id > 0) when matched then update set t.hit = 1 where t.C = V",
     "select id from t where hit = 1 order by id"},
    {"merge into t using dual on (t.id > 0) when matched then update set t.hit = 1 delete where "
     "t.C < V",
     "select id from t order by id"},
    {"merge into t using dual on (t.id = 9) when not matched then insert (id, C) values (9, V)",
     "select C from t where id = 9"},
    {"merge into t using (select V v from dual) u on (t.C = u.v) when matched then update set "
     "t.hit = 1",
     "select id from t where hit = 1 order by id"},
};

// A PL/SQL variable's declared type and value, and the literal of the same.
struct Variable {
    const char* type;
    const char* literal;
};

void PrintTo(const Variable& v, std::ostream* os)
{
    *os << v.type << " " << v.literal;
}

const Variable kVariables[] = {
    {"number", "7"},
    {"number", "-3"},
    {"binary_double", "0.5d"},
    {"varchar2(20)", "'7'"},
    {"varchar2(20)", "' 7 '"},
    {"varchar2(20)", "'x7'"},
    {"varchar2(20)", "'17-DEC-80'"},
};

// A condition on C with V for the value, and the roads a block's SQL takes, each counting the
// rows where it holds into GOT; P is the condition with V made the dynamic placeholder.
const char* const kVariableConditions[] = {"C = V", "C < V", "C in (V, 99)"};
const char* const kRoads[] = {
    "insert into got select count(*) from t where W;",
    "for r in (select count(*) n from t where W) loop insert into got values (r.n); end loop;",
    "execute immediate 'insert into got select count(*) from t where P' using v;",
};

const SqlSession::Binder kNoBinds = [](OCIStmt*, OCIError*) {};

class TypedBinds : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        for (const char* ddl :
             {"create table t (id number, n number, s varchar2(20), x varchar2(20), d date, "
              "hit number)",
              "insert into t values (1, 7, '7', '7', date '1980-12-17', 0)",
              "insert into t values (2, 0.5, ' 7 ', 'x7', date '1981-01-01', 0)",
              "insert into t values (3, -3, '-3', '7', null, 0)",
              "insert into t values (4, null, '0.5', null, date '1980-12-17', 0)", "commit"})
            ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    }

    // The rows a statement gave, or its error; a write is followed by its check.
    std::string outcome(const std::string& run, const char* check, const SqlSession::Binder& bind)
    {
        Rows rows;
        if (run.rfind("select", 0) == 0)
            rows = sql->query_bound(run, bind);
        else
            sql->exec_bound(run, bind);
        std::string out;
        if (sql->error_code())
            out = "ORA-" + std::to_string(sql->error_code());
        else if (check)
            rows = sql->query(check);
        for (const auto& row : rows) {
            out += "(";
            for (const auto& v : row)
                out += v + ";";
            out += ")";
        }
        sql->exec("rollback");
        return out;
    }

    void run_variable(const Variable& v)
    {
        ASSERT_EQ(sql->exec("create table got (c number)"), OCI_SUCCESS) << sql->error_text();
        for (const char* column : kColumns)
            for (const char* condition : kVariableConditions) {
                const std::string on = with(condition, 'C', column);
                const std::string written =
                    "select count(*) from t where " + with(on, 'V', v.literal);
                const std::string want = outcome(written, nullptr, kNoBinds);
                for (const char* road : kRoads) {
                    const std::string block =
                        std::string("declare v ") + v.type + " := " + v.literal + "; begin " +
                        with(with(road, 'W', with(on, 'V', "v")), 'P', with(on, 'V', ":1")) +
                        " end;";
                    const std::string got = outcome(block, "select c from got", kNoBinds);
                    EXPECT_EQ(got, want) << block;
                }
            }
    }

    void run_grid(const TypedBind& b, const Clause* clauses, size_t count)
    {
        for (const char* column : kColumns)
            for (size_t k = 0; k < count; ++k) {
                const std::string bound = with(with(clauses[k].run, 'C', column), 'V', ":V");
                const std::string written = with(with(clauses[k].run, 'C', column), 'V', b.literal);
                const char* check = clauses[k].check;
                std::string checked = check ? with(check, 'C', column) : std::string();
                const std::string want =
                    outcome(written, check ? checked.c_str() : nullptr, kNoBinds);
                const std::string got =
                    outcome(bound, check ? checked.c_str() : nullptr,
                            [&](OCIStmt* stmt, OCIError* err) { bind_by_name(stmt, err, b); });
                EXPECT_EQ(got, want) << written << "  [bound as " << b.shown << "]";
            }
    }

    static void bind_by_name(OCIStmt* stmt, OCIError* err, const TypedBind& b)
    {
        OCIBind* handle = nullptr;
        ASSERT_EQ(OCIBindByName(stmt, &handle, err, reinterpret_cast<const OraText*>(":V"), 2,
                                const_cast<unsigned char*>(b.bytes.data()),
                                static_cast<sb4>(b.bytes.size()), b.dty, nullptr, nullptr, nullptr,
                                0, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS);
    }

private:
    static std::string with(std::string text, char mark, const std::string& by)
    {
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + by.size()))
            text.replace(at, 1, by);
        return text;
    }
};

// One handle bound again as another type, and statements that share a translation but for their
// literals, bound as one type and then the other: each run reads its bind as bound then.
TEST_F(TypedBinds, ABindOfAnotherTypeIsReadAsThatType)
{
    const TypedBind& text = kBinds[4];
    const TypedBind& number = kBinds[0];
    ASSERT_EQ(text.dty, SQLT_STR);
    ASSERT_EQ(number.dty, SQLT_INT);
    char buf[16] = "";
    OCIStmt* stmt = prepare_into("select count(*) from t where s = :V", buf);
    for (const auto& [b, count] :
         {std::pair{&text, "1"}, std::pair{&number, "2"}, std::pair{&text, "1"}}) {
        bind_by_name(stmt, l->err, *b);
        ASSERT_EQ(OCIStmtExecute(l->svc, stmt, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS)
            << b->shown;
        EXPECT_STREQ(buf, count) << b->shown;
    }
    OCIHandleFree(stmt, OCI_HTYPE_STMT);
    for (int round = 0; round < 3; ++round)
        for (const char* limit : {"3", "4"})
            for (const auto& [b, count] : {std::pair{&text, "1"}, std::pair{&number, "2"}}) {
                const std::string query =
                    std::string("select count(*) from t where s = :V and id < ") + limit;
                Rows rows = sql->query_bound(
                    query, [&](OCIStmt* st, OCIError* err) { bind_by_name(st, err, *b); });
                EXPECT_EQ(rows, Rows{{count}}) << query << "  [bound as " << b->shown << "]";
            }
}

TEST_F(TypedBinds, DateBytesThatHoldNoDateAreRefused)
{
    struct Refused {
        std::vector<unsigned char> bytes;
        int code;
    };
    const Refused kRefused[] = {
        {{100, 100, 1, 1, 1, 1, 1}, 1841},  {{119, 180, 13, 1, 1, 1, 1}, 1843},
        {{119, 180, 2, 30, 1, 1, 1}, 1847}, {{119, 180, 1, 1, 25, 1, 1}, 1850},
        {{119, 180, 1, 1, 1, 61, 1}, 1851}, {{119, 180, 1, 1, 1, 1, 61}, 1852},
    };
    for (const Refused& r : kRefused) {
        const TypedBind b{"DAT", SQLT_DAT, r.bytes, nullptr};
        sql->query_bound("select count(*) from t where d = :V",
                         [&](OCIStmt* stmt, OCIError* err) { bind_by_name(stmt, err, b); });
        EXPECT_EQ(sql->error_code(), r.code) << sql->error_text();
    }
}

// A bind bound as CHAR compares blank-padded with what is CHAR too (a CHAR column, a literal),
// and plainly with a VARCHAR2 column, as a bind bound as VARCHAR2 compares with everything.
TEST_F(TypedBinds, CharBindsCompareBlankPaddedWithCharValues)
{
    for (const char* ddl : {"create table ct (id number, c char(5), v varchar2(8))",
                            "insert into ct values (1, 'ab', 'ab')",
                            "insert into ct values (2, 'abc', 'ab ')",
                            "insert into ct values (3, 'ab', 'ab   ')", "commit"})
        ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    struct Case {
        ub2 dty;
        const char* value;
        const char* where;
        const char* ids;
    };
    const Case kCases[] = {
        {SQLT_AFC, "ab", "c = :V", "1,3"},
        {SQLT_AFC, "ab", ":V = c", "1,3"},
        {SQLT_AFC, "ab", "c <> :V", "2"},
        {SQLT_AFC, "ab", "c > :V", "2"},
        {SQLT_AFC, "ab", "c in (:V, 'zz')", "1,3"},
        {SQLT_AFC, "ab", "c between :V and :V", "1,3"},
        {SQLT_AFC, "ab", "c = any (:V)", "1,3"},
        {SQLT_AFC, "ab", "id in (select id from ct u where u.c = :V)", "1,3"},
        {SQLT_AFC, "ab", ":V = 'ab   ' and id = 1", "1"},
        {SQLT_AFC, "ab", "'ab ' = :V and id = 1", "1"},
        {SQLT_AFC, "ab", "v = :V", "1"},
        {SQLT_AFC, "abc", "c = :V", "2"},
        {SQLT_AFC, "ab   ", "c = :V", "1,3"},
        {SQLT_AFC, "ab      ", "c = :V", "1,3"},
        {SQLT_AFC, "ab   ", "v = :V", "3"},
        {SQLT_CHR, "ab", "c = :V", ""},
        {SQLT_CHR, "ab", ":V = c", ""},
        {SQLT_CHR, "ab", "c in (:V, 'zz')", ""},
        {SQLT_CHR, "ab   ", "c = :V", "1,3"},
        {SQLT_CHR, "ab", "v = :V", "1"},
        {SQLT_STR, "ab", "c = :V", ""},
        {SQLT_STR, "ab", ":V = 'ab '", ""},
    };
    for (const Case& c : kCases) {
        const TypedBind b{c.value, c.dty, text_bytes(c.value, c.dty == SQLT_STR), nullptr};
        const std::string query = std::string("select id from ct where ") + c.where + " order by id";
        Rows rows = sql->query_bound(
            query, [&](OCIStmt* stmt, OCIError* err) { bind_by_name(stmt, err, b); });
        std::string ids = sql->error_code() ? sql->error_text() : "";
        for (const auto& row : rows)
            ids += (ids.empty() ? "" : ",") + row[0];
        EXPECT_EQ(ids, c.ids) << query << "  [bound as " << c.dty << " '" << c.value << "']";
    }
    // Stored into a CHAR column, a bind of either kind is padded as a literal is.
    for (ub2 dty : {SQLT_AFC, SQLT_CHR}) {
        const TypedBind b{"x", dty, text_bytes("x", false), nullptr};
        for (const char* write :
             {"insert into ct (id, c) values (9, :V)", "update ct set c = :V where id = 1"})
            ASSERT_EQ(sql->exec_bound(write,
                                      [&](OCIStmt* stmt, OCIError* err) {
                                          bind_by_name(stmt, err, b);
                                      }),
                      OCI_SUCCESS)
                << write << "\n"
                << sql->error_text();
        EXPECT_EQ(sql->query("select id, length(c) from ct where c = 'x' order by id"),
                  (Rows{{"1", "5"}, {"9", "5"}}))
            << dty;
        sql->exec("rollback");
    }
}

// A date crosses as the client's seven bytes or its OCIDate both ways: bound into a block, out of
// it and fetched, whatever the session's date format; the client's types that ocilite takes no
// value of are refused by name.
TEST_F(TypedBinds, DatesCrossAsTheClientsDateTypesBothWays)
{
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'DD.MM.RR'"), OCI_SUCCESS);
    const TypedBind kDates[] = {kBinds[11], kBinds[14]};
    for (const TypedBind& in : kDates) {
        std::vector<unsigned char> out(in.bytes.size(), 0);
        char text[32] = "";
        OCIStmt* stmt = prepare("begin :o := :i + 1; :t := to_char(:i, 'YYYY-MM-DD HH24:MI'); end;");
        OCIBind* handles[3] = {};
        ASSERT_EQ(OCIBindByName(stmt, &handles[0], l->err, reinterpret_cast<const OraText*>(":I"),
                                2, const_cast<unsigned char*>(in.bytes.data()),
                                static_cast<sb4>(in.bytes.size()), in.dty, nullptr, nullptr,
                                nullptr, 0, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS);
        OCIBindByName(stmt, &handles[1], l->err, reinterpret_cast<const OraText*>(":O"), 2,
                      out.data(), static_cast<sb4>(out.size()), in.dty, nullptr, nullptr, nullptr,
                      0, nullptr, OCI_DEFAULT);
        OCIBindByName(stmt, &handles[2], l->err, reinterpret_cast<const OraText*>(":T"), 2, text,
                      sizeof text, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        EXPECT_EQ(OCIStmtExecute(l->svc, stmt, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS)
            << in.shown << " " << error_of(l->err);
        OCIHandleFree(stmt, OCI_HTYPE_STMT);
        EXPECT_STREQ(text, in.dty == SQLT_DAT ? "1980-12-17 00:00" : "1981-01-01 10:30")
            << in.shown;
        // The day after, read back through the statement as a date of the same type.
        std::vector<unsigned char> fetched(in.bytes.size(), 0);
        stmt = prepare("select :O - 1 from dual");
        OCIBind* back = nullptr;
        OCIBindByName(stmt, &back, l->err, reinterpret_cast<const OraText*>(":O"), 2, out.data(),
                      static_cast<sb4>(out.size()), in.dty, nullptr, nullptr, nullptr, 0, nullptr,
                      OCI_DEFAULT);
        OCIDefine* d = nullptr;
        ASSERT_EQ(OCIDefineByPos(stmt, &d, l->err, 1, fetched.data(),
                                 static_cast<sb4>(fetched.size()), in.dty, nullptr, nullptr,
                                 nullptr, OCI_DEFAULT),
                  OCI_SUCCESS)
            << error_of(l->err);
        EXPECT_EQ(OCIStmtExecute(l->svc, stmt, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS)
            << in.shown << " " << error_of(l->err);
        OCIHandleFree(stmt, OCI_HTYPE_STMT);
        EXPECT_EQ(fetched, in.bytes) << in.shown;
        EXPECT_NE(out, in.bytes) << in.shown;
    }
    // A timestamp column fetched as a date loses its fraction, as Oracle's conversion does.
    unsigned char seven[7] = {};
    OCIStmt* stmt = prepare("select timestamp '1980-12-17 10:30:00.75' from dual");
    OCIDefine* d = nullptr;
    OCIDefineByPos(stmt, &d, l->err, 1, seven, sizeof seven, SQLT_DAT, nullptr, nullptr, nullptr,
                   OCI_DEFAULT);
    EXPECT_EQ(OCIStmtExecute(l->svc, stmt, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << error_of(l->err);
    OCIHandleFree(stmt, OCI_HTYPE_STMT);
    EXPECT_EQ(std::vector<unsigned char>(seven, seven + 7),
              (std::vector<unsigned char>{119, 180, 12, 17, 11, 31, 1}));
    for (ub2 dty : {SQLT_TIMESTAMP, SQLT_TIMESTAMP_TZ, SQLT_TIMESTAMP_LTZ, SQLT_INTERVAL_YM,
                    SQLT_INTERVAL_DS}) {
        void* descriptor = nullptr;
        const TypedBind b{"", dty, std::vector<unsigned char>(sizeof descriptor), nullptr};
        sql->query_bound("select count(*) from t where d = :V",
                         [&](OCIStmt* st, OCIError* err) { bind_by_name(st, err, b); });
        EXPECT_EQ(sql->error_code(), 3001) << dty;
        EXPECT_NE(sql->error_text().find(": SQLT_"), std::string::npos) << sql->error_text();
        stmt = prepare("select d from t");
        EXPECT_EQ(OCIDefineByPos(stmt, &d, l->err, 1, &descriptor, sizeof descriptor, dty,
                                 nullptr, nullptr, nullptr, OCI_DEFAULT),
                  OCI_ERROR);
        EXPECT_EQ(error_of(l->err), 3001) << dty;
        OCIHandleFree(stmt, OCI_HTYPE_STMT);
    }
}

class TypedBindsOfEachKind : public TypedBinds, public ::testing::WithParamInterface<TypedBind> {};

TEST_P(TypedBindsOfEachKind, ConvertInComparisonsAsALiteralOfTheirType)
{
    run_grid(GetParam(), kComparisons, std::size(kComparisons));
}

TEST_P(TypedBindsOfEachKind, ConvertInConditionsAsALiteralOfTheirType)
{
    run_grid(GetParam(), kConditions, std::size(kConditions));
}

TEST_P(TypedBindsOfEachKind, ConvertInValuesAndWritesAsALiteralOfTheirType)
{
    run_grid(GetParam(), kValues, std::size(kValues));
}

TEST_P(TypedBindsOfEachKind, ConvertInWritesAsALiteralOfTheirType)
{
    run_grid(GetParam(), kWrites, std::size(kWrites));
}

TEST_P(TypedBindsOfEachKind, ConvertInWritesThroughTriggersAsALiteralOfTheirType)
{
    ASSERT_EQ(sql->exec("create trigger t_rows before insert or update or delete on t for each "
                        "row begin null; end;"),
              OCI_SUCCESS)
        << sql->error_text();
    run_grid(GetParam(), kWrites, std::size(kWrites));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TypedBindsOfEachKind, ::testing::ValuesIn(kBinds));

class PlsqlVariablesOfEachType : public TypedBinds,
                                 public ::testing::WithParamInterface<Variable> {};

TEST_P(PlsqlVariablesOfEachType, ConvertAsALiteralOfTheirType)
{
    run_variable(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Types, PlsqlVariablesOfEachType, ::testing::ValuesIn(kVariables));

} // namespace
