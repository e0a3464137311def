// Blank-padded comparison wherever a CHAR value can meet a literal or a CHAR bind: each clause a
// condition or a compared value stands in (writes, MERGE's branches, joins, CASE, DECODE, HAVING,
// hierarchies, correlated subqueries), against CHAR of byte and of character length and NCHAR,
// with wide text that fills a byte length differently from a character length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "one_session_fixture.h"

namespace blank_padded_places {

std::string with(std::string text, char mark, const std::string& by)
{
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + by.size()))
        text.replace(at, 1, by);
    return text;
}

class BlankPaddedPlaces : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        for (const char* ddl :
             {"create table bp (id number, b char(6 byte), c char(4 char), n nchar(4), "
              "v varchar2(8), hit number)",
              "create table bq (id number, b char(9 byte), c char(5 char), n nchar(6))",
              "insert into bp (id, b, c, n, v) values (1, 'é', 'é', 'é', 'é')",
              "insert into bp (id, b, c, n, v) values (2, 'ab', 'ab', 'ab', 'ab')",
              "insert into bp (id, b, c, n, v) values (3, '日本', '日本', '日本', '日本')",
              "insert into bq values (1, 'é', 'é', 'é')",
              "insert into bq values (3, '日本', '日本', '日本')", "commit"})
            ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    }
    // Binds value by name to :V as the client's type dty.
    static SqlSession::Binder bound(ub2 dty, const char* value)
    {
        return [dty, value](OCIStmt* stmt, OCIError* err) {
            OCIBind* handle = nullptr;
            OCIBindByName(stmt, &handle, err, reinterpret_cast<const OraText*>(":V"), 2,
                          const_cast<char*>(value), static_cast<sb4>(std::strlen(value)), dty,
                          nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        };
    }
};

// A literal compared with a CHAR or NCHAR column is padded as the column's values are, in every
// clause: C stands for the column, L for the literal 'é' (row 1 alone holds it).
TEST_F(BlankPaddedPlaces, LiteralsMatchCharColumnsInEveryClause)
{
    struct Case {
        const char* run;
        const char* check; // after run, when run is a write
        const char* expected;
    };
    const Case kCases[] = {
        {"select id from bp where C = L", nullptr, "1"},
        {"update bp set hit = 1 where C = L", "select id from bp where hit = 1", "1"},
        {"update bp t set t.hit = 1 where t.C in (L, 'zz')", "select id from bp where hit = 1",
         "1"},
        {"delete from bp where C = L", "select id from bp order by id", "2,3"},
        {"delete from bp where not (C <> L)", "select id from bp order by id", "2,3"},
        {"merge into bp t using dual on (t.C = L) when matched then update set t.hit = 1",
         "select id from bp where hit = 1", "1"},
        {"merge into bp t using (select id from bq) s on (t.id = s.id) when matched then "
         "update set t.hit = 1 where t.C = L",
         "select id from bp where hit = 1", "1"},
        {"merge into bp t using (select id from bq) s on (t.id = s.id) when matched then "
         "update set t.hit = 1 delete where t.C = L",
         "select id from bp order by id", "2,3"},
        {"merge into bp t using (select id from bq) s on (s.id = t.id) when matched then "
         "update set t.hit = 2 where L = t.C",
         "select id from bp where hit = 2", "1"},
        {"merge into bp t using (select id from bq) s on (t.id = s.id) when matched then "
         "update set t.hit = 1 where case when t.C = L then 1 else 0 end = 1",
         "select id from bp where hit = 1", "1"},
        {"merge into bp t using (select id from bq) s on (t.id = s.id) when matched then "
         "update set t.hit = 1 delete where case t.C when L then 1 end = 1",
         "select id from bp order by id", "2,3"},
        {"select a.id from bp a join bq b on b.id = a.id and a.C = L", nullptr, "1"},
        {"select a.id from bp a, bq b where b.id = a.id and L = a.C", nullptr, "1"},
        {"select sum(case when C = L then id else 0 end) from bp", nullptr, "1"},
        {"select sum(case C when L then id else 0 end) from bp", nullptr, "1"},
        {"select sum(decode(C, 'zz', 0, L, id, 0)) from bp", nullptr, "1"},
        {"select max(id) from bp group by C having C = L", nullptr, "1"},
        {"select id from bp start with C = L connect by prior id = id - 1 order by id", nullptr,
         "1,2,3"},
        {"select id from bp start with id = 2 connect by prior id = id + 1 and C = L "
         "order by id",
         nullptr, "1,2"},
        {"select id from bp where exists (select 1 from bq where bq.id = bp.id and bp.C = L)",
         nullptr, "1"},
        {"select id from bp where id in (select id from bq where bq.C = L)", nullptr, "1"},
    };
    for (const char* column : {"b", "c", "n"})
        for (const Case& c : kCases) {
            const std::string run = with(with(c.run, 'C', column), 'L', "'é'");
            SCOPED_TRACE(run);
            std::string got;
            if (c.check) {
                ASSERT_EQ(sql->exec(run), OCI_SUCCESS) << sql->error_text();
                got = ids(c.check);
                sql->exec("rollback");
            } else {
                got = ids(run);
            }
            EXPECT_EQ(got, c.expected);
        }
}

// Two CHAR or NCHAR columns of other lengths (or one of bytes, one of characters) compare
// blank-padded; a CHAR beside a VARCHAR2 compares unpadded.
TEST_F(BlankPaddedPlaces, CharColumnsOfOtherLengthsMatchBlankPadded)
{
    const struct {
        const char* query;
        const char* ids;
    } kCases[] = {
        {"select bp.id from bp join bq on bp.b = bq.b order by 1", "1,3"},
        {"select bp.id from bp join bq on bq.c = bp.b order by 1", "1,3"},
        {"select bp.id from bp, bq where bp.n = bq.n order by 1", "1,3"},
        {"select bp.id from bp, bq where bp.c = bq.n and bq.b = bp.n order by 1", "1,3"},
        {"select id from bp where b = c and c = n and n = b order by 1", "1,2,3"},
        {"select id from bp where exists (select 1 from bq where bq.c = bp.c) order by 1", "1,3"},
        {"select id from bp where b in (select c from bq) order by 1", "1,3"},
        {"select id from bp where b = v order by 1", "3"},
        {"select id from bp where v = c order by 1", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ids(c.query), c.ids) << c.query;
}

// A bind the client gives as CHAR meets a CHAR or NCHAR column blank-padded, padded as the
// column is (to bytes or to characters); one given as VARCHAR2 meets it unpadded, so matching
// only a value that fills the column exactly.
TEST_F(BlankPaddedPlaces, CharBindsPadAsTheColumnTheyMeet)
{
    struct Case {
        ub2 dty;
        const char* value;
        const char* ids; // of the b, c and n columns' rows matching "= :V"
    };
    const Case kCases[] = {
        {SQLT_AFC, "日本", "3|3|3"},   {SQLT_AFC, "é", "1|1|1"},
        {SQLT_AFC, "é  ", "1|1|1"},    {SQLT_AFC, "ab      ", "2|2|2"},
        {SQLT_CHR, "日本", "3||"},     {SQLT_CHR, "é", "||"},
        {SQLT_CHR, "ab  ", "|2|2"},    {SQLT_CHR, "é    ", "1||"},
    };
    for (const Case& c : kCases) {
        std::string got;
        for (const char* column : {"b", "c", "n"}) {
            const std::string query =
                std::string("select id from bp where ") + column + " = :V order by id";
            Rows rows = sql->query_bound(query, bound(c.dty, c.value));
            std::string ids = sql->error_code() ? sql->error_text() : "";
            for (const auto& row : rows)
                ids += (ids.empty() ? "" : ",") + row[0];
            got += (column[0] == 'b' ? "" : "|") + ids;
        }
        EXPECT_EQ(got, c.ids) << "bound as " << c.dty << " '" << c.value << "'";
    }
}

// The writes that go row by row (a MERGE with a DELETE clause, a table with triggers) keep a
// bind's CHAR type as the statement's own translation does.
TEST_F(BlankPaddedPlaces, CharBindsPadOnRowByRowWrites)
{
    ASSERT_EQ(sql->exec("create table bt (id number, b char(6 byte), hit number)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("create trigger bt_rows before update on bt for each row begin "
                        ":new.hit := nvl(:new.hit, 0) + 10; end;"),
              OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("insert into bt select id, b, null from bp"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    const struct {
        ub2 dty;
        const char* write;
        const char* check;
        const char* ids;
    } kCases[] = {
        {SQLT_AFC, "update bt set hit = 1 where b = :V", "select id from bt where hit = 11", "3"},
        {SQLT_CHR, "update bt set hit = 1 where b = :V", "select id from bt where hit = 11", "3"},
        {SQLT_AFC, "merge into bp t using (select id from bq) s on (t.id = s.id) when matched "
                   "then update set t.hit = 2 delete where t.c = :V",
         "select id from bp order by id", "1,2"},
        {SQLT_CHR, "merge into bp t using (select id from bq) s on (t.id = s.id) when matched "
                   "then update set t.hit = 2 delete where t.c = :V",
         "select id from bp order by id", "1,2,3"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.write);
        ASSERT_EQ(sql->exec_bound(c.write, bound(c.dty, "日本")), OCI_SUCCESS) << sql->error_text();
        EXPECT_EQ(ids(c.check), c.ids) << c.dty;
        sql->exec("rollback");
    }
}

} // namespace blank_padded_places
