// A compound query's column is described as all its branches type it, so that a client which
// defines its buffers by the described size fetches every branch's value whole: text as long as
// the widest branch (CHAR only where every branch is CHAR of one length), a binary number where
// any branch is one.
#include <gtest/gtest.h>

#include <algorithm>

#include "described_columns.h"
#include "dialect_fixture.h"

namespace {

class OciliteCompoundColumns : public OciliteDialect {
protected:
    // The first column's rows, fetched into a buffer of the described size as text; a value cut
    // or any other column-level code shows as "!code".
    std::vector<std::string> fetch_described(const std::string& query)
    {
        auto columns = describe(*l, query);
        EXPECT_FALSE(columns.empty()) << query;
        std::vector<std::string> out;
        if (columns.empty())
            return out;
        const ub2 size = columns[0].type == 1 || columns[0].type == 96 ? columns[0].size : 64;
        std::vector<char> buf(size + 1u);
        sb2 indicator = 0;
        ub2 length = 0, code = 0;
        OCIStmt* stmt = prepare(query);
        OCIDefine* define = nullptr;
        OCIDefineByPos(stmt, &define, l->err, 1, buf.data(), static_cast<sb4>(buf.size()),
                       SQLT_STR, &indicator, &length, &code, OCI_DEFAULT);
        EXPECT_EQ(OCIStmtExecute(l->svc, stmt, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS)
            << query;
        sword rc;
        while ((rc = OCIStmtFetch(stmt, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT)) == OCI_SUCCESS ||
               rc == OCI_SUCCESS_WITH_INFO)
            out.push_back(indicator == -1 ? "NULL"
                          : code      ? "!" + std::to_string(code)
                                      : std::string(buf.data()));
        OCIHandleFree(stmt, OCI_HTYPE_STMT);
        return out;
    }
};

TEST_F(OciliteCompoundColumns, EveryBranchsValueFitsTheDescribedColumn)
{
    struct Shape {
        const char* branches; // % stands for the set operator
        ub2 type, size;
        std::vector<std::string> union_all; // the rows under UNION ALL
    };
    const Shape shapes[] = {
        {"select 'UP' from dual % select 'DOWN' from dual % select 'ALWAYS' from dual", 1, 6,
         {"UP", "DOWN", "ALWAYS"}},
        {"select 'ALWAYS' from dual % select 'UP' from dual", 1, 6, {"ALWAYS", "UP"}},
        {"select 'AB' x from dual % select 'CD' from dual", 96, 2, {"AB", "CD"}},
        {"select ename from emp where empno = 7839 % select 'A VERY LONG NAME' from dual", 1,
         16, {"KING", "A VERY LONG NAME"}},
        {"select null from dual % select 'ABCDEFG' from dual", 96, 7, {"NULL", "ABCDEFG"}},
        {"select 'X' from dual % select null from dual % select job from emp where empno = 7839",
         1, 9, {"X", "NULL", "PRESIDENT"}},
        {"select 'X' from dual % select ename || 'xy' from emp where empno = 7839", 1, 12,
         {"X", "KINGxy"}},
    };
    for (const Shape& shape : shapes)
        for (const char* op : {"union all", "union", "minus", "intersect"}) {
            std::string query = shape.branches;
            for (size_t at; (at = query.find('%')) != std::string::npos;)
                query.replace(at, 1, op);
            auto columns = describe(*l, query);
            ASSERT_EQ(columns.size(), 1u) << query;
            EXPECT_EQ(columns[0].type, shape.type) << query;
            EXPECT_EQ(columns[0].size, shape.size) << query;
            std::vector<std::string> rows = fetch_described(query);
            if (std::string(op) == "union all") {
                EXPECT_EQ(rows, shape.union_all) << query;
            }
            for (const std::string& row : rows)
                EXPECT_NE(row[0], '!') << query << ": " << row;
        }
}

TEST_F(OciliteCompoundColumns, NumbersTakeTheBinaryTypeOfAnyBranch)
{
    struct Item {
        const char* query;
        ub2 type;
        std::vector<std::string> rows;
    };
    const Item items[] = {
        {"select 1 from dual union all select 2.5d from dual", 101, {"1.0E+000", "2.5E+000"}},
        {"select 1 from dual union all select 2.5f from dual", 100, {"1.0E+000", "2.5E+000"}},
        {"select 1f from dual union all select 2.5d from dual", 101, {"1.0E+000", "2.5E+000"}},
        {"select 1 from dual union all select 2.5 from dual", 2, {"1", "2.5"}},
    };
    for (const Item& item : items) {
        auto columns = describe(*l, item.query);
        ASSERT_EQ(columns.size(), 1u) << item.query;
        EXPECT_EQ(columns[0].type, item.type) << item.query;
        EXPECT_EQ(fetch_described(item.query), item.rows) << item.query;
    }
    // A star over an inline view's compound column is text, never a number.
    auto star = describe(*l, "select * from (select 'UP' a from dual union all select 'DOWN' "
                             "from dual)");
    ASSERT_EQ(star.size(), 1u);
    EXPECT_EQ(star[0].name, "A");
    EXPECT_EQ(star[0].type, 1);
    EXPECT_EQ(fetch_described("select * from (select 'UP' a from dual union all select 'DOWN' "
                              "from dual)"),
              (std::vector<std::string>{"UP", "DOWN"}));
}

// DATE beside a TIMESTAMP kind is a value of that kind (its fraction digits too), its time taken
// in the session's zone: the same text with and without an ORDER BY, whichever branch comes first, with DISTINCT
// leading a branch, in a session whose zone is not the database's.
TEST_F(OciliteCompoundColumns, DatesBesideTimestampsTakeTheTimestampsKind)
{
    run({{"alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SSXFF'", {}},
         {"alter session set nls_timestamp_tz_format = 'YYYY-MM-DD HH24:MI:SSXFF TZH:TZM'", {}},
         {"alter session set time_zone = '+05:00'", {}},
         {"create table mixed (d date, ts timestamp(3), tl timestamp with local time zone, "
          "tz timestamp(2) with time zone)",
          {}},
         {"insert into mixed values (date '2024-03-04', timestamp '2024-01-02 03:04:05.123', "
          "timestamp '2024-02-15 22:55:01.5', timestamp '2024-02-15 22:55:01.25 +02:00')",
          {}}});
    struct Shape {
        const char* query;
        Rows rows; // in the order ORDER BY 1 gives
    };
    const Shape shapes[] = {
        {"select d from mixed union select ts from mixed",
         {{"2024-01-02 03:04:05.123"}, {"2024-03-04 00:00:00.000"}}},
        {"select distinct d from mixed union select tl from mixed",
         {{"2024-02-15 22:55:01.500000"}, {"2024-03-04 00:00:00.000000"}}},
        {"select tl x from mixed union all select d from mixed",
         {{"2024-02-15 22:55:01.500000"}, {"2024-03-04 00:00:00.000000"}}},
        {"select d from mixed union all select tz from mixed",
         {{"2024-02-15 22:55:01.25 +02:00"}, {"2024-03-04 00:00:00.00 +05:00"}}},
    };
    for (const Shape& shape : shapes) {
        const std::string ordered = std::string(shape.query) + " order by 1";
        EXPECT_EQ(sql->query(ordered), shape.rows) << ordered << " " << sql->error_text();
        Rows unordered = sql->query(shape.query);
        std::sort(unordered.begin(), unordered.end());
        EXPECT_EQ(unordered, shape.rows) << shape.query << " " << sql->error_text();
    }
}

// WITH TIME ZONE and WITH LOCAL TIME ZONE meeting in one column (NVL, COALESCE, DECODE, CASE,
// a set operator): each value shows the instant it holds, a local one once in the session's
// zone, as a value of the column's described kind.
TEST_F(OciliteCompoundColumns, ZonedAndLocalValuesMeetAsTheColumnsKind)
{
    run({{"alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SSXFF'", {}},
         {"alter session set nls_timestamp_tz_format = 'YYYY-MM-DD HH24:MI:SSXFF TZH:TZM'", {}},
         {"alter session set time_zone = '+05:00'", {}},
         {"create table zones (a timestamp with time zone, b timestamp with local time zone)", {}},
         {"insert into zones values (timestamp '2020-01-02 03:04:05 +02:00', "
          "timestamp '2020-01-02 03:04:05 +02:00')",
          {}}});
    const char* const zoned = "2020-01-02 03:04:05.000000 +02:00";
    const char* const local_zoned = "2020-01-02 06:04:05.000000 +05:00";
    const char* const local = "2020-01-02 06:04:05.000000";
    struct Item {
        const char* query;
        ub2 type;
        std::vector<std::string> rows;
    };
    const Item items[] = {
        {"select nvl(b, a) from zones", 231, {local}},
        {"select coalesce(b, a) from zones", 231, {local}},
        {"select nvl(a, b) from zones", 181, {zoned}},
        {"select case when a is null then a else b end from zones", 181, {local_zoned}},
        {"select decode(1, 0, a, b) from zones", 181, {local_zoned}},
        {"select a from zones union all select b from zones", 181, {zoned, local_zoned}},
        {"select b from zones union all select a from zones", 231, {local, local}},
    };
    for (const Item& item : items) {
        auto columns = describe(*l, item.query);
        ASSERT_EQ(columns.size(), 1u) << item.query;
        EXPECT_EQ(columns[0].type, item.type) << item.query;
        EXPECT_EQ(fetch_described(item.query), item.rows) << item.query;
    }
}

} // namespace
