// INSERTs, and the conditions and SET items of queries, UPDATEs and DELETEs, that differ only in
// their literals share one prepared statement: whatever the literals, the rows, errors and error
// offsets are those the literal text gives on its own, and DDL, grants and session settings
// between two runs of one shape are seen.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "two_schema_fixture.h"

namespace {

// Checks that a statement gives the same result after others of its shape as it does without them.
// The table-driven tests run a priming statement twice on the session sql, then the text under
// test, and then the same text in a second login that skips the priming; results are flattened to
// strings so that one comparison covers rows and errors. Both sessions work on the same tables, so
// the first one commits or rolls back before the second runs. The other tests put something
// between or beside the runs of a shape: DDL, a revoked grant, a new date format, an open cursor
// or a second handle.
class OciliteShapes : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the create below would still run on a session that may not have been set up.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(sql->exec("create table shape_t (id number(6), name varchar2(5), born date, "
                            "amount number(4,1))"),
                  OCI_SUCCESS)
            << sql->error_text();
    }
    // What running text leaves: its error with the offset, or the row it stored.
    static std::string outcome(SqlSession& s, const std::string& text, const std::string& id)
    {
        // The offset goes into the string so that both sessions must point at the same character
        // of the text; the expected values need not name it, as they are only compared with the
        // start.
        if (s.exec(text) != OCI_SUCCESS)
            return s.error_text() + " @" + std::to_string(s.parse_offset());
        // The date is formatted explicitly, so the result does not depend on the date format of
        // the session that reads it.
        Rows rows = s.query("select name, to_char(born, 'YYYY-MM-DD HH24:MI:SS'), amount from "
                            "shape_t where id = " +
                            id);
        // The row count comes first, so a missing or doubled row shows up even before the values:
        // an empty name and a zero amount give "rows 1|NULL|2021-01-01 00:00:00|0".
        std::string out = "rows " + std::to_string(rows.size());
        for (const auto& row : rows)
            for (const auto& v : row)
                out += "|" + v;
        return out;
    }
};

// Each case runs after two statements of its shape with other literals (so it takes the shared
// statement where it has one), and again as the first of its shape in a new session.
TEST_F(OciliteShapes, SharedStatementsGiveWhatTheLiteralTextGives)
{
    // A quoted string rather than a DATE literal: storing it in born makes the server convert it
    // by the session's date format, which is also where 'not a date' fails.
    const std::string dated = "'2020-01-02 03:04:05'";
    // The priming rows use id 1, while the texts under test use ids from 10 up, so looking up or
    // deleting a tested row by its id does not touch them.
    const std::string common = "insert into shape_t values (1, 'ab', " + dated + ", 5)";
    struct Case {
        std::string prime; // a statement of the same shape
        std::string text;
        std::string id;
        std::string expected; // the outcome, or the start of the error text
    };
    // The column types decide most results. amount is number(4,1), which leaves three digits
    // before the point: 123 fits, 0.25 is rounded to .3, '4.44' to 4.4, and 1000 raises ORA-01438.
    // name holds five characters, so 'toolong' raises ORA-12899. The literal of 4001 characters
    // must fail with ORA-01704, the error for a literal that is too long, and not with the
    // column's ORA-12899, which it would get if it were passed on as a plain value. "ORA-01"
    // accepts any date conversion error with that start.
    const Case cases[] = {
        {common, "insert into shape_t values (10, 'it''s', '2021-12-31 23:59:59', 123)", "10",
         "rows 1|it's|2021-12-31 23:59:59|123"},
        {common, "insert into shape_t values (11, '', '2021-01-01 00:00:00', 0)", "11",
         "rows 1|NULL|2021-01-01 00:00:00|0"},
        {common, "insert into shape_t values (12, 'toolong', " + dated + ", 1)", "12", "ORA-12899"},
        {common, "insert into shape_t values (13, 'x', 'not a date', 1)", "13", "ORA-01"},
        {common, "insert into shape_t values (14, 'x', " + dated + ", 1000)", "14", "ORA-01438"},
        {common, "insert into shape_t values (15, 'x', " + dated + ", 123456789012345)", "15",
         "ORA-01438"},
        {common, "insert into shape_t values (16, 'x', " + dated + ", 0.25)", "16",
         "rows 1|x|2020-01-02 03:04:05|.3"},
        {common, "insert into shape_t values (17, 'x', " + dated + ", 007)", "17",
         "rows 1|x|2020-01-02 03:04:05|7"},
        {common, "insert  into shape_t values (18, 'x', " + dated + ", 1) -- note", "18",
         "rows 1|x|2020-01-02 03:04:05|1"},
        {"insert into shape_t values ('2', 'ab', " + dated + ", '5')",
         "insert into shape_t values ('19', 'ab', " + dated + ", '4.44')", "19",
         "rows 1|ab|2020-01-02 03:04:05|4.4"},
        {"insert into shape_t values ('2', 'ab', " + dated + ", '5')",
         "insert into shape_t values ('20', 'ab', " + dated + ", 'abc')", "20", "ORA-01722"},
        {"insert into shape_t (id, name) values (3, 'a')",
         "insert into shape_t (id, nosuch) values (21, 'a')", "21", "ORA-00904"},
        {common, "insert into shape_t values (22, 'x', " + dated + ", 1, 2)", "22", "ORA-00913"},
        {common, "insert into shape_t values (23, 'x', " + dated + ", 1e200)", "23", "ORA-01426"},
        {common,
         "insert into shape_t values (24, '" + std::string(4001, 'x') + "', " + dated + ", 1)",
         "24", "ORA-01704"},
    };
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS);
    SqlSession fresh(*other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(sql->exec(c.prime), OCI_SUCCESS) << sql->error_text();
        std::string shared = outcome(*sql, c.text, c.id);
        // rfind with position 0 can only match at the very start, so this is a "starts with" test;
        // expected may therefore be just the ORA number, without the message text.
        EXPECT_EQ(shared.rfind(c.expected, 0), 0u) << shared;
        // The second session looks the row up by the same id, so the first one's row has to be
        // gone, and gone for others too, or the second would count two rows. After a failed insert
        // this deletes nothing and still succeeds.
        ASSERT_EQ(sql->exec("delete from shape_t where id = " + c.id), OCI_SUCCESS);
        ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
        // Here the whole strings are compared, so the full error message and its offset must agree
        // and not just the start checked above.
        EXPECT_EQ(outcome(fresh, c.text, c.id), shared);
        ASSERT_EQ(fresh.exec("rollback"), OCI_SUCCESS);
    }
    // A compile error keeps pointing into the text however often its shape comes.
    EXPECT_EQ(sql->exec("insert into shape_t (id, nosuch) values (21, 'a')"), OCI_ERROR);
    // The offset counts from 0: "insert into " takes 12 characters, "shape_t " 8 and "(id, " 5, so
    // nosuch starts at 25.
    EXPECT_EQ(sql->parse_offset(), 25);
}

// Each case runs after two statements of its shape with other literals, then alone in a new
// session: both give the same rows, row counts and errors.
TEST_F(OciliteShapes, ConditionsOfASharedShapeGiveWhatTheLiteralTextGives)
{
    // These three committed rows are the starting point of each case: both sessions see them, and
    // each rollback below leads back to them. The amounts 5, 1.5 and -2 are what the expected
    // values are worked out from.
    for (const char* row :
         {"(1, 'ab', '2020-01-02 03:04:05', 5)", "(2, 'it''s', '2020-01-02 03:04:05', 1.5)",
          "(3, 'x', '2021-12-31 23:59:59', -2)"})
        ASSERT_EQ(sql->exec(std::string("insert into shape_t values ") + row), OCI_SUCCESS)
            << sql->error_text();
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    // A query's rows, or what a statement changed and the row `id` after it, or the error.
    auto outcome = [](SqlSession& s, const std::string& text, const std::string& id) {
        const bool query = text.rfind("select", 0) == 0;
        Rows rows;
        std::string out;
        if (query) {
            rows = s.query(text);
            // ORA-01403 only says that the fetch reached its end, which is how a good query
            // finishes, so it does not count as a failure here.
            if (s.error_code() != 0 && s.error_code() != 1403)
                return s.error_text() + " @" + std::to_string(s.parse_offset());
        } else {
            if (s.exec(text) != OCI_SUCCESS)
                return s.error_text() + " @" + std::to_string(s.parse_offset());
            // The count tells a statement that changed nothing from one that changed a row to the
            // value it already had; an update of row 2 to 0.25 reads "changed 1 rows 1|2|it's|.3".
            out = "changed " + std::to_string(s.row_count()) + " ";
            rows = s.query("select id, name, amount from shape_t where id = " + id);
        }
        out += "rows " + std::to_string(rows.size());
        for (const auto& row : rows)
            for (const auto& v : row)
                out += "|" + v;
        return out;
    };
    struct Case {
        std::string prime, text, id, expected; // expected: the outcome, or an error's start
    };
    // Results follow from the three rows. 1.5 - 2.25 is -0.75, stored as -.8; (-2 + 2) * 10 is 0;
    // id - 9 for row 3 is -6; 1.5 * 1000 no longer fits number(4,1). Text compared with a number
    // column is converted first, so '02' finds id 2 and ' 1.2 ' lets 5 and 1.5 through. name = ''
    // finds nothing because an empty string is NULL, and rownum = 2 finds nothing because the
    // first candidate row is numbered 1, is rejected, and the next one is numbered 1 again.
    const Case cases[] = {
        {"select id, name from shape_t where id = 1", "select id, name from shape_t where id = 2",
         "", "rows 1|2|it's"},
        {"select id from shape_t where name = 'ab'", "select id from shape_t where name = 'it''s'",
         "", "rows 1|2"},
        {"select id from shape_t where name = 'ab'", "select id from shape_t where name = ''", "",
         "rows 0"},
        {"select t.id from shape_t t where t.amount = 2.5",
         "select t.id from shape_t t where t.amount = 1.5", "", "rows 1|2"},
        {"select id from shape_t where amount < 2.5 and id >= 1 order by id",
         "select id from shape_t where amount < 1.5 and id >= 3 order by id", "", "rows 1|3"},
        {"select id from shape_t where born = '2020-01-02 03:04:05' order by id",
         "select id from shape_t where born = '2021-12-31 23:59:59' order by id", "", "rows 1|3"},
        {"select id from shape_t where id in (select id from shape_t where amount = 2.5)",
         "select id from shape_t where id in (select id from shape_t where amount = 1.5)", "",
         "rows 1|2"},
        {"select id from shape_t where id = '1'", "select id from shape_t where id = '02'", "",
         "rows 1|2"},
        {"select id from shape_t where id = '1'", "select id from shape_t where id = 'abc'", "",
         "ORA-01722"},
        {"select id from shape_t where amount > '1' order by id",
         "select id from shape_t where amount > ' 1.2 ' order by id", "", "rows 2|1|2"},
        {"delete from shape_t where amount = '1'", "delete from shape_t where amount = 'x'", "1",
         "ORA-01722"},
        {"select id from shape_t where name = 'ab'",
         "select id from shape_t where name = '" + std::string(4001, 'x') + "'", "", "ORA-01704"},
        {"select id from shape_t where amount = 2.5", "select id from shape_t where amount = 1e200",
         "", "ORA-01426"},
        {"select id from shape_t where rownum = 1", "select id from shape_t where rownum = 2", "",
         "rows 0"},
        {"select id from shape_t where id = 1", "select id from shape_t where id = 2 limit 1", "",
         "ORA-00933"},
        {"update shape_t set name = 'q' where id = 1",
         "update shape_t set name = 'toolong' where id = 2", "2", "ORA-12899"},
        {"update shape_t set amount = 7, name = 'q' where id = 1",
         "update shape_t set amount = 1000, name = 'q' where id = 2", "2", "ORA-01438"},
        {"update shape_t set amount = 7.25 where id = 1",
         "update shape_t set amount = 0.25 where id = 2", "2", "changed 1 rows 1|2|it's|.3"},
        {"update shape_t set amount = amount + 1 where id = 1",
         "update shape_t set amount = amount + 1 where id = 3", "3", "changed 1 rows 1|3|x|-1"},
        {"update shape_t set amount = amount - 1 where id = 1",
         "update shape_t set amount = amount - 2.25 where id = 2", "2", "changed 1 rows 1|2|it's|-.8"},
        {"update shape_t set amount = amount - 1.5 where id = 1",
         "update shape_t set amount = amount - 2.25 where id = 2", "2", "changed 1 rows 1|2|it's|-.8"},
        {"update shape_t set amount = (amount + 1) * 3 where id = 1",
         "update shape_t set amount = (amount + 2) * 10 where id = 3", "3", "changed 1 rows 1|3|x|0"},
        {"update shape_t set amount = amount / 2", "update shape_t set amount = amount / 0", "1",
         "ORA-01476"},
        {"update shape_t set amount = amount * 2 where id = 1",
         "update shape_t set amount = amount * 1000 where id = 2", "2", "ORA-01438"},
        {"update shape_t set name = name || 'z' where id = 1",
         "update shape_t set name = name || 'yy' where id = 3", "3", "changed 1 rows 1|3|xyy|-2"},
        {"update shape_t set name = name || 'z' where id = 1",
         "update shape_t set name = name || 'yyyyy' where id = 3", "3", "ORA-12899"},
        {"update shape_t set name = 'q' || name where id = 1",
         "update shape_t set name = 'p' || name where id = 2", "2", "changed 1 rows 1|2|pit's|1.5"},
        {"update shape_t set amount = id - 1 where amount < -100",
         "update shape_t set amount = id - 9 where amount < 0", "3", "changed 1 rows 1|3|x|-6"},
        {"select id from shape_t where amount < 9 and id >= 1 order by id",
         "select id from shape_t where amount < 2 and id >= 2 order by id", "", "rows 2|2|3"},
        {"select id from shape_t where amount < 9 order by id",
         "select id from shape_t where amount < 1.5 order by id", "", "rows 1|3"},
        {"select id from shape_t where amount >= 9 order by id",
         "select id from shape_t where amount >= -2 order by id", "", "rows 3|1|2|3"},
        {"update shape_t set name = 'q' where id = 1", "update shape_t set name = 'r' where id = 7",
         "7", "changed 0 rows 0"},
        {"delete from shape_t where id = 1", "delete from shape_t where id = 2", "2",
         "changed 1 rows 0"},
        {"delete from shape_t where name = 'ab'", "delete from shape_t where name = 'none'", "2",
         "changed 0 rows 1|2|it's|1.5"},
    };
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS);
    SqlSession fresh(*other);
    for (const Case& c : cases) {
        // Cut short because one case carries a literal of 4001 characters, which would flood a
        // failure message.
        SCOPED_TRACE(c.text.substr(0, 80));
        // The primes go through the same lambda, so a query can serve as one too. Id 0 matches no
        // row, and the result is only checked for not starting with an ORA error.
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(outcome(*sql, c.prime, "0").rfind("ORA-", 0), std::string::npos)
                << sql->error_text();
        // The changes of the two primes are still in the transaction at this point, while the
        // second session runs without them. A new case therefore needs a prime that leaves alone
        // the rows its text reads or reports; most here change row 1 and test row 2 or 3.
        std::string shared = outcome(*sql, c.text, c.id);
        EXPECT_EQ(shared.rfind(c.expected, 0), 0u) << shared;
        // Takes back the primes along with the tested change and frees the row locks, on which an
        // update or delete of the second session could otherwise wait.
        ASSERT_EQ(sql->exec("rollback"), OCI_SUCCESS);
        EXPECT_EQ(outcome(fresh, c.text, c.id), shared);
        ASSERT_EQ(fresh.exec("rollback"), OCI_SUCCESS);
    }
}

// The runner describes a query before it runs it: a handle holding a shared statement describes
// the columns, then fetches the row its own literal finds.
TEST_F(OciliteShapes, DescribedQueryOfASharedShapeFetchesItsOwnRow)
{
    ASSERT_EQ(sql->exec("insert into shape_t (id, name) values (1, 'one')"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into shape_t (id, name) values (2, 'two')"), OCI_SUCCESS);
    // The primes ask for id 1, so a statement that kept their literal would return "1 one" in the
    // steps below instead of "2 two".
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(sql->query("select id, name from shape_t where id = 1"), (Rows{{"1", "one"}}));
    OCIStmt* s = prepare("select id, name from shape_t where id = 2");
    // OCI_DESCRIBE_ONLY makes the column list available without running the query, so the count
    // can be read before any output buffer is defined.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
              OCI_SUCCESS);
    ub4 count = 0;
    OCIAttrGet(s, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, l->err);
    EXPECT_EQ(count, 2u);
    char id[16] = "", name[16] = "";
    OCIDefine* d = nullptr;
    // Both columns are fetched as NUL-terminated text, so the number in id arrives as "2". The
    // defines are made after the describe and have to stay in force for the real execute that
    // follows on the same handle.
    OCIDefineByPos(s, &d, l->err, 1, id, sizeof id, SQLT_STR, nullptr, nullptr, nullptr,
                   OCI_DEFAULT);
    OCIDefineByPos(s, &d, l->err, 2, name, sizeof name, SQLT_STR, nullptr, nullptr, nullptr,
                   OCI_DEFAULT);
    // Zero iterations again, so this execute brings no row into the buffers and the fetch after it
    // has to deliver the first one.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    ASSERT_EQ(OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_EQ(std::string(id) + " " + name, "2 two");
    // The second fetch must find the end: the condition on id 2 holds for exactly one row.
    EXPECT_EQ(OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

// A query's shape is not kept across what changes its meaning: the table made again with other
// columns by another session, or a new date format of the session.
TEST_F(OciliteShapes, ChangesBetweenRunsOfAQueryShapeAreSeen)
{
    ASSERT_EQ(sql->exec("insert into shape_t (id, name, born) values (1, 'one', "
                        "'2020-01-02 00:00:00')"),
              OCI_SUCCESS);
    // Ends this session's transaction, which would otherwise stand in the way of the other session
    // dropping the table, and makes the row visible outside.
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    // Only the number of rows is checked, as these runs just bring the shape into use before the
    // table changes under it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sql->query("select * from shape_t where id = 1").size(), 1u);
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS);
    SqlSession second(*other);
    // The new table keeps the name and the id column but has two columns in place of four, so a
    // statement kept from the old table would describe and fetch the wrong columns. The insert
    // needs its own commit to be seen by the first session.
    for (const char* ddl : {"drop table shape_t",
                            "create table shape_t (id number, other "
                            "varchar2(3))",
                            "insert into shape_t values (2, 'new')", "commit"})
        ASSERT_EQ(second.exec(ddl), OCI_SUCCESS) << ddl << ": " << second.error_text();
    EXPECT_EQ(sql->query("select * from shape_t where id = 2"), (Rows{{"2", "new"}}));
    // The same text as in the loop above, which found one row there; that row went with the old
    // table.
    EXPECT_EQ(sql->query("select * from shape_t where id = 1"), Rows{});
    // The column other exists only in the new table, so this compiles only against the new
    // definition.
    EXPECT_EQ(sql->query("select id from shape_t where other = 'new'"), (Rows{{"2"}}));

    ASSERT_EQ(sql->exec("create table dated_t (id number, born date)"), OCI_SUCCESS);
    // A DATE literal has a fixed form, so the stored day does not depend on the session formats
    // set below.
    ASSERT_EQ(sql->exec("insert into dated_t values (1, date '2020-01-02')"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'YYYY-MM-DD'"), OCI_SUCCESS);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sql->query("select id from dated_t where born = '2020-01-02'"), (Rows{{"1"}}));
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'DD.MM.YYYY'"), OCI_SUCCESS);
    // The shape is the same as in the loop above and only the literal differs. Converted by the
    // earlier format 'YYYY-MM-DD', '02.01.2020' would not give 2 January 2020, so finding the row
    // shows that the new format is in use.
    EXPECT_EQ(sql->query("select id from dated_t where born = '02.01.2020'"), (Rows{{"1"}}));
}

// A script's blocks differ from one another in their literals: each block's statements run
// after two blocks of the same shapes with other literals, and alone in a new session; both give
// the same rows and errors. A loop runs its statement again, and a block variable beside the
// literals keeps its value.
TEST_F(OciliteShapes, BlocksOfOneShapeGiveWhatTheLiteralTextGives)
{
    for (const char* row : {"(1, 'ab', date '2020-01-02', 5)", "(2, 'cd', date '2020-01-03', 1.5)"})
        ASSERT_EQ(sql->exec(std::string("insert into shape_t values ") + row), OCI_SUCCESS)
            << sql->error_text();
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    // Row 1 is left out because the primes work on it; the order by keeps the joined string the
    // same from run to run.
    const std::string check = "select id, name, to_char(born, 'YYYY-MM-DD'), amount from shape_t "
                              "where id >= 2 order by id";
    // The rows the block leaves, or its error.
    auto outcome = [&check](SqlSession& s, const std::string& block) {
        // Only the error text is returned, without an offset, so unlike the two tests above this
        // one does not compare where in the text an error lies.
        if (s.exec(block) != OCI_SUCCESS)
            return s.error_text();
        std::string out;
        for (const auto& row : s.query(check))
            for (const auto& v : row)
                out += v + "|";
        return out;
    };
    struct Case {
        std::string prime, block, expected; // expected: the rows, or an error's start
    };
    // Rows are listed from id 2 up, each value followed by a bar. In the last case the loop bound
    // and the number added are both literals: i runs from 1 to 3 and i + 14 gives the ids 15, 16
    // and 17. In the case with v, the name 'cd' read from row 2 has to reach the new row 13 next
    // to that row's own literals, and n := 8 has to arrive as the amount of row 14. Columns an
    // insert does not name come back as NULL.
    const Case cases[] = {
        {"begin insert into shape_t values (7, 'x', date '2021-01-01', 1); end;",
         "begin insert into shape_t values (10, 'it''s', date '2021-12-31', 12.5); end;",
         "2|cd|2020-01-03|1.5|10|it's|2021-12-31|12.5|"},
        {"begin insert into shape_t values (7, 'x', date '2021-01-01', 1); end;",
         "begin insert into shape_t values (11, 'toolong', date '2021-12-31', 1); end;",
         "ORA-12899"},
        {"begin insert into shape_t values (7, 'x', date '2021-01-01', 1); end;",
         "begin insert into shape_t values (12, 'x', date '2021-12-31', 1000); end;", "ORA-01438"},
        {"begin update shape_t set amount = amount + 1 where id = 1; end;",
         "begin update shape_t set amount = amount + 1 where id = 2; end;", "2|cd|2020-01-03|2.5|"},
        {"begin delete from shape_t where id = 1; end;",
         "begin delete from shape_t where id = 2; end;", ""},
        {"declare v varchar2(5); begin select name into v from shape_t where id = 1; "
         "insert into shape_t (id, name) values (3, v); end;",
         "declare v varchar2(5); begin select name into v from shape_t where id = 2; "
         "insert into shape_t (id, name) values (13, v); end;",
         "2|cd|2020-01-03|1.5|13|cd|NULL|NULL|"},
        {"declare v varchar2(5); begin select name into v from shape_t where id = 1; end;",
         "declare v varchar2(5); begin select name into v from shape_t where id = 99; end;",
         "ORA-01403"},
        {"declare n number := 7; begin insert into shape_t (id, name, amount) values (3, 'v', "
         "n); end;",
         "declare n number := 8; begin insert into shape_t (id, name, amount) values (14, 'w', "
         "n); end;",
         "2|cd|2020-01-03|1.5|14|w|NULL|8|"},
        {"begin for i in 1 .. 2 loop insert into shape_t (id, name) values (i + 2, 'a'); end "
         "loop; end;",
         "begin for i in 1 .. 3 loop insert into shape_t (id, name) values (i + 14, 'b'); end "
         "loop; end;",
         "2|cd|2020-01-03|1.5|15|b|NULL|NULL|16|b|NULL|NULL|17|b|NULL|NULL|"},
    };
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS);
    SqlSession fresh(*other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(sql->exec(c.prime), OCI_SUCCESS) << sql->error_text();
            // Some primes insert row 3 or 7, which the check query would list with the tested
            // rows, so each prime is undone at once.
            ASSERT_EQ(sql->exec("rollback"), OCI_SUCCESS);
        }
        std::string shared = outcome(*sql, c.block);
        EXPECT_EQ(shared.rfind(c.expected, 0), 0u) << shared;
        // The rows of the block must be gone before the second session runs the same block, and
        // the locks of an update or delete with them.
        ASSERT_EQ(sql->exec("rollback"), OCI_SUCCESS);
        EXPECT_EQ(outcome(fresh, c.block), shared);
        ASSERT_EQ(fresh.exec("rollback"), OCI_SUCCESS);
    }
}

// A block's statement whose shared statement a cursor still holds, and one whose table another
// session made again since the last block, run as their own text says.
TEST_F(OciliteShapes, BlocksMeetHeldSharedStatementsAndOtherSessionsDdl)
{
    ASSERT_EQ(sql->exec("insert into shape_t (id, name) values (1, 'one')"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into shape_t (id, name) values (2, 'two')"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    // These runs, the cursor held below and the select inside the block differ only in the id they
    // look for.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(sql->query("select name from shape_t where id = 1"), (Rows{{"one"}}));
    char name[16] = "";
    OCIStmt* held = prepare_into("select name from shape_t where id = 1", name);
    // One iteration fetches the first row during the execute, so name is filled right away. The
    // cursor stays open, as its end has not been fetched yet.
    ASSERT_EQ(OCIStmtExecute(l->svc, held, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    EXPECT_STREQ(name, "one");
    // While the cursor on id 1 is open, the block runs the same shape for id 2. It must read 'two'
    // without taking over or moving the held cursor; the new row 3 shows which name it got.
    ASSERT_EQ(sql->exec("declare v varchar2(5); begin select name into v from shape_t where id = "
                        "2; insert into shape_t (id, name) values (3, v); end;"),
              OCI_SUCCESS)
        << sql->error_text();
    EXPECT_EQ(sql->query("select name from shape_t where id = 3"), (Rows{{"two"}}));
    // The held cursor goes on from where it stood: its only row was already fetched, so the next
    // fetch reports the end.
    EXPECT_EQ(OCIStmtFetch(held, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
    OCIHandleFree(held, OCI_HTYPE_STMT);
    // The other session is about to drop the table, which an open transaction on it would hinder.
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);

    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS);
    SqlSession second(*other);
    // name grows from five to nine characters, so the value inserted next, nine characters long,
    // is accepted only by a statement compiled against the new table.
    for (const char* ddl : {"drop table shape_t", "create table shape_t (id number, name "
                                                  "varchar2(9), born date, amount number)"})
        ASSERT_EQ(second.exec(ddl), OCI_SUCCESS) << ddl << ": " << second.error_text();
    ASSERT_EQ(sql->exec("begin insert into shape_t (id, name) values (4, 'ninexxxxx'); end;"),
              OCI_SUCCESS)
        << sql->error_text();
    // Row 4 is alone because the earlier rows went with the dropped table.
    EXPECT_EQ(sql->query("select id, name from shape_t"), (Rows{{"4", "ninexxxxx"}}));
}

// Needs two schemas, so that one user's access can be granted and revoked by another, and so that
// one unqualified table name can stand for two tables.
class OciliteShapeRights : public TwoSchemaFixture {};

// A shape another schema's table is read through loses the table with the grant, and sessions
// of two schemas running one text each read their own table.
TEST_F(OciliteShapeRights, RevokedGrantAndOtherSessionsAreSeen)
{
    run(*owner, "create table shared_t (id number, v varchar2(10))");
    run(*owner, "insert into shared_t values (1, 'owner')");
    run(*owner, "commit");
    run(*owner, "grant select on shared_t to scott");
    // The owner's name is part of the text, so scott reads the owner's table through the grant and
    // not a table of his own.
    const std::string qualified = "select v from " + owner_name + ".shared_t where id = ";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scott->query(qualified + "1"), (Rows{{"owner"}})) << scott->error_text();
    run(*owner, "revoke select on shared_t from scott");
    // No row has id 2, so the empty result alone would prove nothing; it is the error code below
    // that shows the revoke took effect. ORA-00942 reports the table as missing, which is how
    // Oracle answers a user without any right on it.
    EXPECT_EQ(scott->query(qualified + "2"), Rows{});
    EXPECT_EQ(scott->error_code(), 942);

    run(*scott, "create table shared_t (id number, v varchar2(10))");
    run(*scott, "insert into shared_t values (1, 'scott')");
    // The sessions take turns, so each query comes right after the same text was run in the other
    // schema; a statement shared by text alone would return the other owner's row.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(owner->query("select v from shared_t where id = 1"), (Rows{{"owner"}}));
        EXPECT_EQ(scott->query("select v from shared_t where id = 1"), (Rows{{"scott"}}));
    }
}

// Decimals, negative numbers, exponents, wide numbers, dates and quoted text share a statement
// and store exactly what the literal text stores on its own.
TEST_F(OciliteShapes, LiteralsOfEveryKindStoreTheirExactValue)
{
    ASSERT_EQ(sql->exec("create table lit_t (id number, n number, d date, s varchar2(40))"),
              OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    struct Case {
        // Serves twice: as the column the literal is inserted into and as the choice of which
        // selected value to return.
        const char* column;
        std::string prime; // another literal of the same form
        std::string literal;
        std::string expected;
    };
    // to_char leaves out the zero before the point, so -0.5 comes back as "-.5", and it writes
    // exponents out: 1e-5 is .00001 and -2.5E3 is -2500. The two long numbers have far more digits
    // than a double can hold, so they would come back changed if a literal passed through floating
    // point. In the last case each doubled quote inside the literal stands for one quote in the
    // stored text.
    const Case cases[] = {
        {"n", "1.5", "12.34", "12.34"},
        {"n", "-1.5", "-0.5", "-.5"},
        {"n", "2e-3", "1e-5", ".00001"},
        {"n", "-1E3", "-2.5E3", "-2500"},
        {"n", "-8", "-7", "-7"},
        {"n", "1.0000000000000000000001", "123456789012345678901234567890.123",
         "123456789012345678901234567890.123"},
        {"n", "0.1234567890123456789", "0.9999999999999999999999999999999999999",
         ".9999999999999999999999999999999999999"},
        {"d", "DATE '2001-01-01'", "DATE '2024-02-29'", "2024-02-29 00:00:00"},
        {"d", "TO_DATE('01.01.2001 00:00', 'DD.MM.YYYY HH24:MI')",
         "TO_DATE('31.12.2023 23:59', 'DD.MM.YYYY HH24:MI')", "2023-12-31 23:59:00"},
        {"s", "'a'", "'it''s ''quoted'''", "it's 'quoted'"},
    };
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS);
    SqlSession fresh(*other);
    // Inserts the literal into its one column and reads it back as text. The id is part of the
    // statement's text as well, so it is a literal that changes from run to run beside the tested
    // one.
    auto stored = [](SqlSession& s, const Case& c, int id) {
        std::string insert = std::string("insert into lit_t (id, ") + c.column + ") values (" +
                             std::to_string(id) + ", " + c.literal + ")";
        if (s.exec(insert) != OCI_SUCCESS)
            return s.error_text();
        Rows rows = s.query("select to_char(n), to_char(d, 'YYYY-MM-DD HH24:MI:SS'), s from "
                            "lit_t where id = " +
                            std::to_string(id));
        std::string column = c.column;
        // Any number of rows other than one is returned as a "rows N" string, which matches none
        // of the expected values and so fails the comparison with a readable message.
        return rows.size() != 1 ? "rows " + std::to_string(rows.size())
               : column == "n"  ? rows[0][0]
               : column == "d"  ? rows[0][1]
                                : rows[0][2];
    };
    // Each case takes two ids, 101 and 102 for the first one. The row of the first session is
    // committed and stays in the table, so the second session needs an id of its own to find just
    // one row; the primes all use id 1.
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(sql->exec(std::string("insert into lit_t (id, ") + c.column +
                                ") values (1, " + c.prime + ")"),
                      OCI_SUCCESS)
                << sql->error_text();
        // Unlike the outcome tests above, this compares the complete value, since a prefix would
        // hide lost digits at the end.
        EXPECT_EQ(stored(*sql, c, ++id), c.expected);
        ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
        EXPECT_EQ(stored(fresh, c, ++id), c.expected);
        ASSERT_EQ(fresh.exec("rollback"), OCI_SUCCESS);
    }
}

// Two handles of one shape alive at once each keep their own literals.
TEST_F(OciliteShapes, HandlesOfOneShapeKeepTheirOwnLiterals)
{
    auto run = [&](OCIStmt* s) {
        return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    };
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(sql->exec("insert into shape_t (id, name) values (1, 'one')"), OCI_SUCCESS);
    // Both handles are prepared before either runs, so the second prepare must not replace the
    // literals the first one holds.
    OCIStmt* a = prepare("insert into shape_t (id, name) values (2, 'two')");
    OCIStmt* b = prepare("insert into shape_t (id, name) values (3, 'three')");
    EXPECT_EQ(run(a), OCI_SUCCESS);
    EXPECT_EQ(run(b), OCI_SUCCESS);
    // Running the first handle again after the second shows that its values also survive a run of
    // the other; freeing it before the last run shows that the second does not depend on it.
    EXPECT_EQ(run(a), OCI_SUCCESS);
    OCIHandleFree(a, OCI_HTYPE_STMT);
    EXPECT_EQ(run(b), OCI_SUCCESS);
    OCIHandleFree(b, OCI_HTYPE_STMT);
    // The condition id > 1 leaves out the two priming rows. Each handle ran twice and id has no
    // unique constraint, so both rows appear twice.
    Rows rows = sql->query("select id, name from shape_t where id > 1 order by id");
    EXPECT_EQ(rows, (Rows{{"2", "two"}, {"2", "two"}, {"3", "three"}, {"3", "three"}}));
}

// The statement's own placeholders keep their values beside the literals bound with them.
TEST_F(OciliteShapes, PlaceholdersBesideLiteralsKeepTheirValues)
{
    const char* names[] = {"one", "two", "three", "four"};
    // In each run the id changes as a literal in the text, the 7 stays the same, and the name
    // comes through :X0. A mix-up between the bound value and the literals would put a value in
    // the wrong column or repeat the name of an earlier run.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(sql->exec("insert into shape_t (id, name, amount) values (" + std::to_string(i) +
                                ", :X0, 7)",
                            {names[i]}),
                  OCI_SUCCESS)
            << sql->error_text();
    Rows rows = sql->query("select id, name, amount from shape_t order by id");
    EXPECT_EQ(
        rows,
        (Rows{{"0", "one", "7"}, {"1", "two", "7"}, {"2", "three", "7"}, {"3", "four", "7"}}));
}

// A column widened between two runs of a shape, by this session or by another one, takes the
// longer value: the shared statement is not kept across DDL.
TEST_F(OciliteShapes, DdlBetweenRunsOfAShapeIsSeen)
{
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS);
    SqlSession second(*other);
    // The session that runs the DDL is part of the step, so the same checks cover a change made by
    // the inserting session itself and one made by another.
    struct Step {
        SqlSession* ddl_by;
        const char* ddl;
        const char* value;
    };
    // Each value is exactly as long as the new column: 7 characters, then 9. It is too long for
    // the width before the step, which was 5 and then 7.
    const Step steps[] = {
        {sql.get(), "alter table shape_t modify name varchar2(7)", "sevenxx"},
        {&second, "alter table shape_t modify name varchar2(9)", "ninexxxxx"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ddl);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(sql->exec("insert into shape_t (id, name) values (1, 'a')"), OCI_SUCCESS);
        // Ends the transaction before the table is altered; in the second step another session
        // does that and would meet this one's open changes.
        ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
        // With the extra x the value has 8 characters in the first step and 10 in the second, too
        // long for the old width. The shape has therefore both succeeded and failed under the old
        // definition by the time the DDL runs.
        ASSERT_EQ(sql->exec(std::string("insert into shape_t (id, name) values (2, '") +
                            step.value + "x')"),
                  OCI_ERROR);
        EXPECT_EQ(sql->error_code(), 12899);
        ASSERT_EQ(step.ddl_by->exec(step.ddl), OCI_SUCCESS) << step.ddl_by->error_text();
        // The value without the extra x fits only the new width, so checking it against the
        // remembered old one would raise ORA-12899 again.
        EXPECT_EQ(sql->exec(std::string("insert into shape_t (id, name) values (2, '") +
                            step.value + "')"),
                  OCI_SUCCESS)
            << sql->error_text();
        ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    }
}

} // namespace
