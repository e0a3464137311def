// A broken constraint is named as the dictionary names it, with its owner: a key or unique index
// by its name (system-named ones SYS_Cnnnn), a check by its name, a foreign key by the one of
// the table's keys the write broke, a NULL by owner, table and column; whether a statement, PL/SQL
// (SQLERRM), a trigger's write, MERGE or a deferred key at COMMIT broke it.
#include <string>
#include <vector>

#include "dialect_fixture.h"
#include "two_schema_fixture.h"

namespace {

using ConstraintNames = OciliteDialect;

// The rows set up first make one particular rule fail for a given write. The writes are all
// expected to fail, so they leave the tables unchanged and each starts from the same rows; one
// that succeeded could change the outcome of those after it.
TEST_F(ConstraintNames, EachKindOfConstraintIsNamedWithItsOwner)
{
    // Parents come before children and tables before the trigger that writes to them. The 5 put
    // into cn_log is there for the trigger: a later insert of (1, 5) into cn_t makes it write 5 a
    // second time, which breaks CN_LOG_PK and not a key of cn_t.
    for (const char* ddl : {
             "create table cn_p (id number constraint cn_p_pk primary key, a number, b number, "
             "n varchar2(5) not null, c number check (c > 0), v number constraint cn_p_v check "
             "(v < 100), u number unique, constraint cn_p_ba unique (b, a))",
             "create unique index cn_p_n on cn_p (n)",
             "create table cn_c (id number, p number constraint cn_c_p references cn_p, "
             "q number constraint cn_c_q references cn_p)",
             "create table cn_e (p number constraint cn_e_p references cn_p)",
             "create table cn_log (id number constraint cn_log_pk primary key)",
             "create table cn_t (id number primary key, a number)",
             "create trigger cn_t_ai after insert on cn_t for each row "
             "begin insert into cn_log values (:new.a); end;",
             "insert into cn_p (id, a, b, n, u) values (1, 1, 1, 'x', 1)",
             "insert into cn_p (id, a, b, n) values (2, 2, 2, 'y')",
             "insert into cn_c values (1, 1, 1)",
             "insert into cn_log values (5)",
         })
        ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    const std::string me = sql->one("select user from dual");
    // Looks up a name the test cannot know beforehand, by constraint type and column within CN_P.
    // The column is needed because the NOT NULL on n is also of type C, and because cn_p has a
    // second unique constraint, on (b, a).
    auto system_named = [&](const char* type, const char* column) {
        return me + "." +
               sql->one(std::string("select c.constraint_name from user_constraints c join "
                                    "user_cons_columns n on n.constraint_name = c.constraint_name "
                                    "where c.table_name = 'CN_P' and c.constraint_type = '") +
                        type + "' and n.column_name = '" + column + "'");
    };
    const std::string check_c = system_named("C", "C"), unique_u = system_named("U", "U");
    // A name that does not start with the owner and SYS_C stops the test here, before expected
    // messages are built from it.
    ASSERT_EQ(check_c.find(me + ".SYS_C"), 0u) << check_c;
    ASSERT_EQ(unique_u.find(me + ".SYS_C"), 0u) << unique_u;
    // These are the beginnings of messages, up to the opening parenthesis; owner and constraint
    // name are appended per case.
    const std::string unique = "ORA-00001: unique constraint (",
                      parent = "ORA-02291: integrity "
                               "constraint (",
                      child = "ORA-02292: integrity constraint (";
    struct Write {
        std::string sql, error;
    };
    // The other values of a row are picked to be valid, so that one rule is broken. With id 1 and
    // 2 present, (3, 1, 1, 'z') has a free id and n but repeats the pair (b, a) of row 1, which
    // leaves CN_P_BA. CN_P_N is a unique index without a constraint and is reported the same way.
    // Where row 1 of cn_p is referenced by both p and q of cn_c, the key expected is CN_C_P, the
    // one declared first.
    const std::vector<Write> writes = {
        {"insert into cn_p (id, a, b, n) values (1, 5, 5, 'z')", unique + me + ".CN_P_PK"},
        {"insert into cn_p (id, a, b, n) values (3, 1, 1, 'z')", unique + me + ".CN_P_BA"},
        {"insert into cn_p (id, a, b, n) values (3, 5, 5, 'x')", unique + me + ".CN_P_N"},
        {"insert into cn_p (id, a, b, n, u) values (3, 5, 5, 'z', 1)", unique + unique_u},
        {"update cn_p set b = 1, a = 1 where id = 2", unique + me + ".CN_P_BA"},
        {"insert into cn_t values (1, 5)", unique + me + ".CN_LOG_PK"},
        {"begin insert into cn_p (id, a, b, n) values (1, 5, 5, 'z'); exception when others "
         "then raise_application_error(-20001, sqlerrm); end;",
         "ORA-20001: " + unique + me + ".CN_P_PK"},
        {"begin execute immediate 'update cn_p set id = 1'; end;", unique + me + ".CN_P_PK"},
        {"merge into cn_p d using (select 9 id from dual) s on (d.id = s.id) when not matched "
         "then insert (id, a, b, n) values (s.id, 1, 1, 'z')",
         unique + me + ".CN_P_BA"},
        {"insert into cn_p (id, a, b, n) values (3, 5, 5, null)",
         "ORA-01400: cannot insert NULL into (\"" + me + "\".\"CN_P\".\"N\""},
        {"insert into cn_p (id, a, b, n) values (null, 5, 5, 'z')",
         "ORA-01400: cannot insert NULL into (\"" + me + "\".\"CN_P\".\"ID\""},
        {"update cn_p set n = null", "ORA-01407: cannot update (\"" + me + "\".\"CN_P\".\"N\""},
        {"insert into cn_p (id, a, b, n, c) values (3, 5, 5, 'z', 0)",
         "ORA-02290: check constraint (" + check_c},
        {"update cn_p set v = 100", "ORA-02290: check constraint (" + me + ".CN_P_V"},
        {"insert into cn_c values (2, 9, 1)", parent + me + ".CN_C_P"},
        {"insert into cn_c values (2, 1, 9)", parent + me + ".CN_C_Q"},
        {"update cn_c set q = 8", parent + me + ".CN_C_Q"},
        {"begin update cn_c set p = 8; end;", parent + me + ".CN_C_P"},
        {"update cn_p set id = 7 where id = 1", child + me + ".CN_C_P"},
        {"delete from cn_p", child + me + ".CN_C_P"},
    };
    for (const Write& w : writes) {
        EXPECT_NE(sql->exec(w.sql), OCI_SUCCESS) << w.sql;
        // Compares just as many characters as the expected text has, so the closing parenthesis
        // and the words after it are not checked here.
        EXPECT_EQ(sql->error_text().substr(0, w.error.size()), w.error) << w.sql;
    }
    // The parent's other children: a key without a broken row is not the one named.
    ASSERT_EQ(sql->exec("delete from cn_c"), OCI_SUCCESS) << sql->error_text();
    // With cn_c empty and 2 in cn_e, id 2 is the one parent row still referenced, so CN_E_P is the
    // sole key the delete can break.
    ASSERT_EQ(sql->exec("insert into cn_e values (2)"), OCI_SUCCESS) << sql->error_text();
    EXPECT_NE(sql->exec("delete from cn_p"), OCI_SUCCESS);
    // The 7 is the length of `.CN_E_P`.
    EXPECT_EQ(sql->error_text().substr(0, child.size() + me.size() + 7), child + me + ".CN_E_P")
        << sql->error_text();
}

// Both keys are deferred, so the row (1, 9) goes in without an error and COMMIT is the first to
// check it. Parent 1 exists and 9 does not, so DK_C_Q must be named although DK_C_P is declared
// before it. The parent row is committed earlier, which leaves the child row as the work to be
// rolled back.
TEST_F(ConstraintNames, ADeferredKeyIsNamedWhenCommitRollsBack)
{
    run({
        {"create table dk_p (id number primary key)", {}},
        {"create table dk_c (p number constraint dk_c_p references dk_p deferrable initially "
         "deferred, q number constraint dk_c_q references dk_p deferrable initially deferred)",
         {}},
        {"insert into dk_p values (1)", {}},
        {"commit", {}},
        {"insert into dk_c values (1, 9)", {}},
    });
    const std::string me = sql->one("select user from dual");
    EXPECT_NE(sql->exec("commit"), OCI_SUCCESS);
    // The whole text is compared, because the order counts: the rollback comes first and its cause
    // on the next line.
    EXPECT_EQ(sql->error_text(), "ORA-02091: transaction rolled back\nORA-02291: integrity "
                                 "constraint (" +
                                     me + ".DK_C_Q) violated - parent key not found\n");
    run({{"select count(*) from dk_c", {{"0"}}}});
}

// Which of several keys a row broke is read from the values it gives them, so that a sequence
// (or any call) in the row runs once, as it does on the server; a row whose key values come
// from a query still finds its key.
TEST_F(ConstraintNames, AKeyOfSeveralIsNamedWithoutRunningTheRowTwice)
{
    run({
        {"create table sk_p (id number primary key, code char(3) unique)", {}},
        {"create table sk_c (id number, p number constraint sk_c_p references sk_p, "
         "q number constraint sk_c_q references sk_p, r char(3) constraint sk_c_r references "
         "sk_p (code))",
         {}},
        {"insert into sk_p values (1, 'AB')", {}},
        {"create sequence sk_s", {}},
    });
    struct Row {
        const char* insert;
        const char* key;
    };
    // The rows vary how a key gets its value: literals, a column list in another order, arithmetic
    // such as 2 * 4 giving the missing parent 8, and nulls, which satisfy a foreign key. The code
    // column is char(3), so 'AB' must match the stored, blank-padded value; otherwise SK_C_R could
    // be named in place of the key that is really broken.
    const Row rows[] = {
        {"insert into sk_c values (sk_s.nextval, 1, 9, 'AB')", "SK_C_Q"},
        {"insert into sk_c values (sk_s.nextval, 9, 1, 'AB')", "SK_C_P"},
        {"insert into sk_c values (sk_s.nextval, 1, 1, 'ZZ')", "SK_C_R"},
        {"insert into sk_c (r, id, q, p) values ('AB', sk_s.nextval, 8, null)", "SK_C_Q"},
        {"insert into sk_c values (sk_s.nextval, 1 + 0, 2 * 4, 'AB')", "SK_C_Q"},
        {"insert into sk_c values (sk_s.nextval, null, null, 'A')", "SK_C_R"},
    };
    const std::string me = sql->one("select user from dual");
    // The value the sequence must have reached, starting at 1 and rising by one per row. A failed
    // insert does not give its number back, so the count goes on across the errors.
    long long next = 1;
    for (const Row& row : rows) {
        EXPECT_NE(sql->exec(row.insert), OCI_SUCCESS) << row.insert;
        EXPECT_EQ(sql->error_text(), "ORA-02291: integrity constraint (" + me + "." + row.key +
                                         ") violated - parent key not found\n")
            << row.insert;
        // If the row were evaluated again to find its key, NEXTVAL would run twice and CURRVAL
        // would be 2 after the first insert.
        EXPECT_EQ(sql->one("select sk_s.currval from dual"), std::to_string(next++)) << row.insert;
    }
    // The single parent row has id 1, so the query yields p = 1, which exists, and q = 2, which
    // does not.
    EXPECT_NE(sql->exec("insert into sk_c select 5, 1, id + 1, code from sk_p"), OCI_SUCCESS);
    EXPECT_NE(sql->error_text().find(me + ".SK_C_Q"), std::string::npos) << sql->error_text();
    run({{"select count(*) from sk_c", {{"0"}}}});
}

using OwnedConstraintNames = TwoSchemaFixture;

// The owner is the written table's, not the session's, though the session has a table of the
// same name.
TEST_F(OwnedConstraintNames, AnotherSchemasTableNamesItsOwner)
{
    // Row 1 is committed before scott writes, since the duplicate key case needs it. The foreign
    // key refers to its own table, and its null p passes.
    for (const char* s : {"create table oc_t (id number constraint oc_t_pk primary key, "
                          "n number not null, p number constraint oc_t_p references oc_t)",
                          "insert into oc_t values (1, 1, null)", "commit",
                          "grant select, insert, update on oc_t to scott"})
        run(*owner, s);
    // The unqualified name oc_t means this table for scott. Its key has a different name, so a
    // message that mixed up the two tables would show MINE_PK where OC_T_PK is due, or the
    // reverse.
    run(*scott, "create table oc_t (id number constraint mine_pk primary key, n number)");
    run(*scott, "insert into oc_t values (1, null)");
    const std::string t = owner_name + ".oc_t";
    // The first three writes go to the owner's table through its qualified name and the last to
    // scott's own. In (2, 1, 5) the id is free and n is filled, so p = 5, which no row has as its
    // id, is all that can fail.
    const std::vector<std::pair<std::string, std::string>> writes = {
        {"insert into " + t + " values (1, 1, null)",
         "ORA-00001: unique constraint (" + owner_name + ".OC_T_PK) violated\n"},
        {"insert into " + t + " values (2, null, null)",
         "ORA-01400: cannot insert NULL into (\"" + owner_name + "\".\"OC_T\".\"N\")\n"},
        {"insert into " + t + " values (2, 1, 5)",
         "ORA-02291: integrity constraint (" + owner_name +
             ".OC_T_P) violated - parent key not found\n"},
        {"insert into oc_t values (1, 1)",
         "ORA-00001: unique constraint (SCOTT.MINE_PK) violated\n"},
    };
    for (const auto& [statement, error] : writes) {
        EXPECT_NE(scott->exec(statement), OCI_SUCCESS) << statement;
        EXPECT_EQ(scott->error_text(), error) << statement;
    }
}

} // namespace
