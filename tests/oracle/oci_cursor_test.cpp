// Cursors: define sizes, fetch-array sizes, fetching under both call sets, binds, row counts,
// warnings and the compile-error result, type names and table definitions.
#include "oci_fixture.h"

#include "oracle/oci_cursor.h"
#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "oracle/oci_type_name.h"
#include "platform/base/code_page.h"
#include "platform/base/utf8.h"
#include "support/u16.h"

#include <cstdlib>

#include <vector>

TEST(OciDefine, DefineSizesByTypeAndCallSet)
{
    struct Case {
        ub2 type;
        int size;
        sb2 precision;
        int scale;
        bool oci7;
        bool utf8;
        bool sjis;
        int expected;
    };
    // Character sizes count a terminator before scaling: 10 gives 11, then 22 for UTF-8 and 33
    // when sjis is set too, though the OCI7 row stays at 22. Numbers take the larger of precision
    // and scale plus 3, so (5,2) and (3,5) both give 8, while a negative scale adds its magnitude:
    // (10,-2) gives 10 + 2 + 3 = 15. A scale of 254 is used as it stands, giving 257. Raw data is
    // shown as two digits a byte, so 16 gives 33. An expected 0 marks a type with no define size
    // under that call set.
    const Case cases[] = {
        {SQLT_CHR, 0, 0, 0, false, false, false, 2001},
        {SQLT_CHR, 0, 0, 0, true, true, false, 2001},
        {SQLT_CHR, 10, 0, 0, false, false, false, 11},
        {SQLT_CHR, 10, 0, 0, false, true, false, 22},
        {SQLT_CHR, 10, 0, 0, false, true, true, 33},
        {SQLT_AFC, 10, 0, 0, true, true, true, 22},
        {SQLT_NUM, 22, 5, 2, false, false, false, 8},
        {SQLT_NUM, 22, 0, 129, false, false, false, 133},
        {SQLT_NUM, 22, 0, 0, true, false, false, 41},
        {SQLT_NUM, 22, 3, 5, false, false, false, 8},
        {SQLT_NUM, 22, 10, -2, true, false, false, 15},
        {SQLT_NUM, 22, 10, 254, false, false, false, 257},
        {SQLT_FLT, 22, 126, 0, false, false, false, 129},
        {SQLT_FLT, 22, 0, 0, false, false, false, 133},
        {SQLT_FLT, 22, -1, 0, false, false, false, 3},
        {SQLT_LNG, 0, 0, 0, true, false, false, 65536},
        {SQLT_RID, 10, 0, 0, true, false, false, 24},
        {SQLT_RDD, 10, 0, 0, false, false, false, 24},
        {SQLT_RDD, 10, 0, 0, true, false, false, 0},
        {SQLT_DAT, 7, 0, 0, false, false, false, 32},
        {SQLT_BIN, 16, 0, 0, true, false, false, 33},
        {SQLT_LBI, 0, 0, 0, false, false, false, 2000},
        {SQLT_LBI, 0, 0, 0, true, false, false, 0},
        {SQLT_IBFLOAT, 4, 0, 0, false, false, false, 64},
        {SQLT_IBDOUBLE, 8, 0, 0, false, false, false, 64},
        {SQLT_NTY, 0, 0, 0, false, false, false, 0},
        {SQLT_CLOB, 0, 0, 0, false, false, false, OCI_LOB_HEAD_SIZE + 4096},
        {SQLT_BLOB, 0, 0, 0, false, false, false, OCI_LOB_HEAD_SIZE + 48},
        {SQLT_BFILEE, 0, 0, 0, false, false, false, OCI_LOB_HEAD_SIZE + 512},
        {SQLT_CLOB, 0, 0, 0, true, false, false, 0},
        {SQLT_TIMESTAMP, 11, 0, 0, false, false, false, 48},
        {SQLT_TIMESTAMP_LTZ, 11, 0, 0, true, false, false, 48},
        {999, 1, 0, 0, false, false, false, 0},
    };
    for (const auto& c : cases) {
        // The last field is false for the whole table, which is why SQLT_NTY expects 0 there; the
        // loop further down sets it to true and gets a size.
        oci_define_size_in in{c.type, c.size, c.precision, c.scale, c.oci7, c.utf8, c.sjis, false};
        in.long_read_size = 65536;
        in.clob_read_size = 4096;
        EXPECT_EQ(oci_define_size(in), c.expected)
            << c.type << " size " << c.size << " p " << c.precision << " s " << c.scale
            << (c.oci7 ? " oci7" : " oci8");
    }
    // The read sizes come with the request, loaded once, never from the settings again.
    oci_define_size_in lob{SQLT_CLOB, 0, 0, 0, false, false, false, false};
    // The head and the read size are rounded up together to a multiple of 8, so a read size of 100
    // takes 104 bytes after a head that is itself a multiple of 8. The LONG size below is used
    // unrounded.
    lob.clob_read_size = 100;
    EXPECT_EQ(oci_define_size(lob), (OCI_LOB_HEAD_SIZE + 100 + 7) / 8 * 8);
    lob.data_type = SQLT_LNG;
    lob.long_read_size = 300;
    EXPECT_EQ(oci_define_size(lob), 300);
    // Object columns need only their head in the buffer, and only under OCI8; with oci7 set the
    // same request gives 0.
    for (ub2 type : {SQLT_NTY, SQLT_REF}) {
        oci_define_size_in in{type, 0, 0, 0, false, false, false, true};
        EXPECT_EQ(oci_define_size(in), OCI_OBJ_HEAD_SIZE) << type;
        in.oci7 = true;
        EXPECT_EQ(oci_define_size(in), 0) << type;
    }
}

TEST(OciDefine, FetchArraySizes)
{
    struct Case {
        int64_t width;
        int rows;
        int enlarge;
        int max_rows;
        int expected;
    };
    // Wide rows are limited by bytes: 419 rows of 10000 bytes stay under 4 MiB (4194304) and 420
    // would not. The max_rows value caps that further to 400, and a row of 5000000 bytes still
    // gets an array of 1. Enlarging turns 10 rows into 40 and 100 into 400, but 300 stays 300
    // instead of being raised to the cap, and a single row of 200000 bytes only grows to 2.
    const Case cases[] = {
        {10000, 1000, 0, 1000, 419}, {100, 10, 1, 400, 40},     {100, 10, 0, 400, 10},
        {10000, 1000, 0, 400, 400},  {5000000, 100, 0, 400, 1}, {200000, 1, 1, 400, 2},
        {1000, 100, 1, 400, 400},    {1000, 300, 1, 400, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oci_fetch_rows(c.width, c.rows, c.enlarge, c.max_rows), c.expected)
            << c.width << " x " << c.rows;
}

TEST_F(OciTest, QueriesFetchEveryRowUnderBothCallSets)
{
    // The first variant goes through the OCI8 calls and the second lacks them, so the same queries
    // must give the same rows through OCI7.
    for (const char* variant : {"", "no_oci8"}) {
        SCOPED_TRACE(variant);
        ASSERT_EQ(load(variant), ORARC_OK);
        session = login(u"", u"");
        ASSERT_NE(session, nullptr) << to_utf8(msg);
        // The count comes from the server, so the row check below does not depend on a number
        // written into the test.
        std::u16string expected = query_first(session, u"select count(*) from emp");
        // Old servers and the ORA-3113 setting execute a fresh statement, not the described one.
        g_oci_avoid_ora3113 = 1;
        EXPECT_EQ(query_first(session, u"select count(*) from emp"), expected);
        g_oci_avoid_ora3113 = 0;
        // An array of one row makes every batch minimal, 5 needs several batches, and 100 is meant
        // to take the whole table at once. The row total must not depend on the choice.
        for (int rows : {1, 5, 14, 100}) {
            oci_cursor cursor;
            oci_init_cursor(&cursor);
            ASSERT_EQ(oci_cre_sel_cursor(session, &cursor,
                                         u"select empno, ename, hiredate from emp order by empno",
                                         rows, 0, msg),
                      ORARC_OK)
                << to_utf8(msg);
            EXPECT_EQ(cursor.col_cnt, 3);
            EXPECT_EQ(std::u16string(cursor.cols[1].wname), u"ENAME");
            ASSERT_EQ(oci_exec_non_block_cursor(session, &cursor, msg, nullptr, 1, 1), ORARC_OK)
                << to_utf8(msg);
            std::vector<std::u16string> names;
            for (;;) {
                // The execute call has already fetched the first batch, so rows are read before
                // the first explicit fetch. oci_get_fetch_str reads the row at fetch_pos, which
                // the caller has to move.
                for (cursor.fetch_pos = 0; cursor.fetch_pos < cursor.rows_in_batch;
                     ++cursor.fetch_pos)
                    names.push_back(oci_get_fetch_str(&cursor, 1));
                // The end is tested only after the batch has been read, because the last batch can
                // hold rows and carry the end mark together.
                if (oci_is_fetch_end(&cursor))
                    break;
                ASSERT_EQ(oci_fetch_sel_cursor(session, &cursor, msg), ORARC_OK) << to_utf8(msg);
            }
            EXPECT_EQ(std::to_string(names.size()), to_utf8(expected)) << rows;
            EXPECT_EQ(names.front(), u"SMITH");
            EXPECT_EQ(oci_close_cursor(session, &cursor, msg), ORARC_OK);
        }
        oci_ora_logout(session, msg);
        session = nullptr;
        // The library is released before the next pass loads another variant, and the session is
        // logged out first because logout still needs the library.
        oci_free_library();
    }
}

TEST_F(OciTest, BindsAndRowCounts)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    ASSERT_EQ(oci_cre_sel_cursor(session, &cursor,
                                 u"select ename from emp where empno = :id or ename = :name", 10, 0,
                                 msg),
              ORARC_OK);
    // The bind gets the address of id, so the variable has to stay alive until the statement has
    // been executed.
    int id = 7839;
    ASSERT_EQ(oci_bind_int(session, &cursor, u":id", &id, msg), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(oci_bind_str(session, &cursor, u":name", u"SCOTT", msg), ORARC_OK);
    ASSERT_EQ(oci_exec_non_block_cursor(session, &cursor, msg, nullptr, 1, 1), ORARC_OK);
    // Two rows in an array of 10 leave it partly filled, which already proves the end of the data,
    // so no further fetch is needed to set end_of_fetch.
    EXPECT_EQ(cursor.rows_in_batch, 2);
    EXPECT_EQ(cursor.end_of_fetch, 1);
    oci_close_cursor(session, &cursor, msg);

    ASSERT_EQ(oci_cre_cursor(session, &cursor, u"update emp set sal = sal where deptno = 10", msg),
              ORARC_OK);
    ASSERT_EQ(oci_exec_non_block_cursor(session, &cursor, msg, nullptr, 0, 1), ORARC_OK)
        << to_utf8(msg);
    EXPECT_EQ(cursor.cda.ft, 5);
    // The affected-row count is compared with a query over the same condition in the same session,
    // while the cursor is still open. The update writes sal back unchanged and is rolled back
    // afterwards.
    EXPECT_EQ(std::to_string(cursor.cda.rpc),
              to_utf8(query_first(session, u"select count(*) from emp where deptno = 10")));
    oci_close_cursor(session, &cursor, msg);
    EXPECT_EQ(oci_ora_rollback(session, msg), ORARC_OK);
}

TEST_F(OciTest, WarningsOnNonQueriesUnderBothCallSets)
{
    ASSERT_EQ(load("warnings"), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    // The two warnings differ in their result: 24344 is returned as a compile error, whereas 24347
    // counts as success and only leaves its text in msg. Callers that look at the return code
    // alone will not notice the second.
    EXPECT_EQ(oci_exec_sql(session, u"update emp set sal = sal /*warn:24344*/", msg),
              ORARC_PLSQL_COMPILE_ERROR);
    EXPECT_NE(to_utf8(msg).find("ORA-24344"), std::string::npos);
    // Cleared so that the next check can only see text written by the second statement.
    msg[0] = 0;
    EXPECT_EQ(oci_exec_sql(session, u"update emp set sal = sal /*warn:24347*/", msg), ORARC_OK);
    EXPECT_NE(to_utf8(msg).find("ORA-24347"), std::string::npos) << to_utf8(msg);
    oci_ora_logout(session, msg);
    session = nullptr;
    oci_free_library();

    ASSERT_EQ(load("no_oci8"), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    EXPECT_EQ(oci_exec_sql(session, u"update emp set sal = sal /*warn:1*/", msg),
              ORARC_PLSQL_COMPILE_ERROR);
    // Under OCI7 the result code is the same but the message is a fixed text without an ORA
    // number.
    EXPECT_EQ(to_utf8(msg), "PL/SQLのコンパイルエラーです\n");
}

TEST(OciTypeName, NamesAndSizes)
{
    struct Case {
        ub2 type;
        int size;
        sb2 precision;
        ub2 scale;
        BYTE form;
        const char* name;
        const char* size_text;
    };
    // Form 2 selects the national types, and NVARCHAR2 shows characters instead of bytes, so 20
    // becomes 10. Scale 129 means no fixed scale: precision 0 gives a plain NUMBER, precision 126
    // gives FLOAT. The scale field is unsigned, so 254 stands for 254 - 256 = -2 and prints as
    // 10,-2. An unknown code keeps its number in the name, so 77 can still be traced.
    const Case cases[] = {
        {SQLT_CHR, 20, 0, 0, 1, "VARCHAR2", "20"},
        {SQLT_CHR, 20, 0, 0, 2, "NVARCHAR2", "10"},
        {SQLT_NUM, 22, 10, 2, 0, "NUMBER", "10,2"},
        {SQLT_NUM, 22, 10, 0, 0, "NUMBER", "10"},
        {SQLT_NUM, 22, 0, 129, 0, "NUMBER", ""},
        {SQLT_NUM, 22, 126, 129, 0, "FLOAT", "126"},
        {SQLT_NUM, 22, 10, 254, 0, "NUMBER", "10,-2"},
        {SQLT_FLT, 22, 63, 0, 0, "FLOAT", "63"},
        {SQLT_AFC, 5, 0, 0, 1, "CHAR", "5"},
        {SQLT_DAT, 7, 0, 0, 0, "DATE", ""},
        {SQLT_CLOB, 0, 0, 0, 2, "NCLOB", ""},
        {SQLT_TIMESTAMP_TZ, 13, 0, 0, 0, "TIMESTAMP WITH TIME ZONE", ""},
        {SQLT_TIMESTAMP_LTZ, 11, 0, 0, 0, "TIMESTAMP WITH LOCAL TIME ZONE", ""},
        {SQLT_INTERVAL_DS, 11, 0, 0, 0, "INTERVAL DAY(2) TO SECOND(6)", ""},
        {SQLT_RDD, 10, 0, 0, 0, "ROWID", ""},
        {77, 9, 0, 0, 0, "-UNKNOWN-77", "9"},
        {SQLT_NTY, 0, 0, 0, 0, "-UNKNOWN TYPE-108", ""},
    };
    for (const auto& c : cases) {
        oci_col_info col{};
        col.data_type = c.type;
        col.data_size = c.size;
        col.precision = c.precision;
        col.scale = c.scale;
        col.charset_form = c.form;
        char name[100], size[20];
        // No session is passed, so the names must come from the column description alone. An
        // object type therefore ends up as unknown type 108, the value of SQLT_NTY.
        EXPECT_EQ(oci_get_type_name(nullptr, &col, name, size, nullptr), 0);
        EXPECT_STREQ(name, c.name) << c.type;
        EXPECT_STREQ(size, c.size_text) << c.name;
    }
}

TEST_F(OciTest, TableDefinitionsOfTablesAndRefusedNames)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    auto* def = new oci_table_def{};
    ASSERT_EQ(oci_get_table_def2(session, def, u"EMP", msg), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(std::u16string(def->name), u"EMP");
    ASSERT_GE(def->col_cnt, 2);
    EXPECT_EQ(std::u16string(def->cols[0].col.wname), u"EMPNO");
    EXPECT_EQ(std::u16string(def->cols[0].wtype_name), u"NUMBER");
    EXPECT_EQ(std::u16string(def->cols[0].wsize_text), u"4");
    EXPECT_EQ(std::u16string(def->cols[1].wtype_name), u"VARCHAR2");
    EXPECT_EQ(std::u16string(def->cols[1].wsize_text), u"10");
    // Takes the address of the pointer so that it can release the definition and also reset the
    // caller's pointer to null.
    oci_free_table_def(&def);
    EXPECT_EQ(def, nullptr);

    oci_table_def missing{};
    EXPECT_EQ(oci_get_table_def2(session, &missing, u"NO_SUCH", msg), ORARC_OCI_ERROR);
    // After a failed lookup the caller has no column array to release.
    EXPECT_EQ(missing.cols, nullptr);
    // This name is refused for its length as a bad argument, unlike the unknown table above, which
    // fails with an OCI error.
    std::u16string long_name(3997, u'A');
    EXPECT_EQ(oci_get_table_def2(session, &missing, long_name.c_str(), msg), ORARC_BAD_ARGUMENT);
    EXPECT_EQ(to_utf8(msg), "エラー(oci_get_table_def2())\n");
    // The name is pasted into the statement, so only a name passes.
    EXPECT_EQ(oci_get_table_def2(session, &missing, u"EMP A, DEPT", msg), ORARC_BAD_ARGUMENT);
    EXPECT_EQ(missing.cols, nullptr);
    // Bytes must compare as unsigned: 0xE3 is 227 and sorts after 'a' (97), whereas as a signed
    // char it would be -29 and sort before it.
    EXPECT_EQ(oci_compare_str("a", "\xE3"), -1);
}

TEST_F(OciTest, LobColumnsFetchUnderOci8AndAreUnsupportedUnderOci7)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    ASSERT_EQ(oci_cre_sel_cursor(session, &cursor,
                                 u"select doc_id, body, attachment, title from document "
                                 u"order by doc_id",
                                 7, 0, msg),
              ORARC_OK)
        << to_utf8(msg);
    EXPECT_EQ(cursor.lob_col_cnt, 2);
    EXPECT_EQ(cursor.cols[1].obj_kind, OCI_OBJ_KIND_LOB);
    EXPECT_EQ(cursor.cols[1].define_type, SQLT_CLOB);
    EXPECT_EQ(cursor.cols[2].lob_disp_size, 48);
    ASSERT_EQ(oci_exec_non_block_cursor(session, &cursor, msg, nullptr, 1, 1), ORARC_OK)
        << to_utf8(msg);
    int rows = 0;
    for (;;) {
        for (cursor.fetch_pos = 0; cursor.fetch_pos < cursor.rows_in_batch; ++cursor.fetch_pos) {
            ++rows;
            // col_bufs points at the displayable part of the first row, so the head lies
            // OCI_LOB_HEAD_SIZE bytes before it. buf_size is the distance between rows and thus
            // covers the head as well; row 2 starts two buf_size further on.
            auto* head =
                reinterpret_cast<oci_lob_info*>(cursor.col_bufs[1] - OCI_LOB_HEAD_SIZE +
                                                cursor.fetch_pos * cursor.cols[1].buf_size);
            EXPECT_NE(head->locator, nullptr);
            EXPECT_EQ(oci_get_fetch_str(&cursor, 3), u"文書 " + utf8_to_u16(std::to_string(rows)));
        }
        if (oci_is_fetch_end(&cursor))
            break;
        ASSERT_EQ(oci_fetch_sel_cursor(session, &cursor, msg), ORARC_OK) << to_utf8(msg);
    }
    // With 7 rows an array, 50 rows make seven full batches and a last one of a single row, so
    // locators and titles are checked across batch borders.
    EXPECT_EQ(rows, 50);
    EXPECT_EQ(oci_close_cursor(session, &cursor, msg), ORARC_OK);
    oci_ora_logout(session, msg);
    session = nullptr;
    oci_free_library();

    // OCI7 has no LOB types: the other columns are still described.
    ASSERT_EQ(load("no_oci8"), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    oci_table_def def{};
    EXPECT_EQ(oci_get_table_def2(session, &def, u"DOCUMENT", msg), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(def.col_cnt, 7);
    EXPECT_EQ(std::u16string(def.cols[1].wtype_name), u"VARCHAR2");
    EXPECT_EQ(std::u16string(def.cols[2].wtype_name), u"CLOB");
    EXPECT_EQ(std::u16string(def.cols[3].wtype_name), u"BLOB");
    // This definition lives on the stack, so only its column array is released here.
    std::free(def.cols);
    oci_init_cursor(&cursor);
    // Describing the table works without LOB support, but selecting the column needs a buffer, so
    // the failure comes when the cursor is created.
    EXPECT_EQ(
        oci_cre_sel_cursor(session, &cursor, u"select doc_id, body from document", 10, 0, msg),
        ORARC_UNSUPPORTED_TYPE);
    EXPECT_EQ(to_utf8(msg), "サポートしていないデータ型です(項目名:BODY, データ型:112)\n");
    // The columns described before the failure stay readable, and the cursor still has to be
    // closed.
    EXPECT_EQ(cursor.col_cnt, 2);
    EXPECT_EQ(std::u16string(cursor.cols[0].wname), u"DOC_ID");
    oci_close_cursor(session, &cursor, msg);
}

TEST_F(OciTest, Oci7RefusesASelectListOf1024Columns)
{
    ASSERT_EQ(load("no_oci8"), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    // Tries both sides of the limit: 1023 columns must pass and 1024 must be refused with their
    // own result code, not cut down to the first 1023.
    for (int count : {1023, 1024}) {
        std::u16string sql = u"select 1 c1";
        for (int i = 2; i <= count; ++i)
            sql += u", " + utf8_to_u16(std::to_string(i)) + u" c" + utf8_to_u16(std::to_string(i));
        sql += u" from dual";
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        int rc = oci_cre_sel_cursor(session, &cursor, sql.c_str(), 1, 0, msg);
        if (count == 1023) {
            EXPECT_EQ(rc, ORARC_OK) << to_utf8(msg);
            EXPECT_EQ(cursor.col_cnt, 1023);
        } else {
            EXPECT_EQ(rc, ORARC_TOO_MANY_COLUMNS);
            EXPECT_EQ(to_utf8(msg), "検索するカラム数が多すぎます\n");
        }
        // Closed on both paths, since the refused statement has used the cursor as well.
        oci_close_cursor(session, &cursor, msg);
    }
}

TEST_F(OciTest, ABatchEndingExactlyAtTheArrayEndsWithAnEmptyFetch)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    ASSERT_EQ(oci_cre_sel_cursor(session, &cursor, u"select deptno from dept", 4, 0, msg),
              ORARC_OK);
    ASSERT_EQ(oci_exec_non_block_cursor(session, &cursor, msg, nullptr, 1, 1), ORARC_OK);
    // The table has exactly as many rows as the array. A full batch cannot tell whether more rows
    // follow, so the end is not reported yet.
    EXPECT_EQ(cursor.rows_in_batch, 4);
    EXPECT_EQ(oci_is_fetch_end(&cursor), 0);
    // Marks all four rows as read before asking for the next batch. That fetch brings 0 rows and
    // only then sets the end, so callers must accept an empty batch.
    cursor.fetch_pos = 4;
    ASSERT_EQ(oci_fetch_sel_cursor(session, &cursor, msg), ORARC_OK);
    EXPECT_EQ(cursor.rows_in_batch, 0);
    EXPECT_EQ(cursor.end_of_fetch, 1);
    EXPECT_EQ(oci_is_fetch_end(&cursor), 1);
    oci_close_cursor(session, &cursor, msg);
}

TEST_F(OciTest, StringBindsCarryTextOutsideTheLocaleCodePageBothWays)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    // 65001 is UTF-8. The round trip depends on it, because a legacy code page could not hold the
    // emoji and the comparison would fail for another reason.
    ASSERT_EQ(g_oci_code_page, 65001);
    for (const char16_t* value : {u"日本語", u"\U0001F600 emoji", u""}) {
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        ASSERT_EQ(oci_cre_cursor(session, &cursor, u"begin :o := :i; end;", msg), ORARC_OK);
        char out[OCI_BIND_STR_OUT_MAX] = "";
        sb2 ind = 0;
        ASSERT_EQ(oci_bind_str(session, &cursor, u":i", value, msg), ORARC_OK) << to_utf8(msg);
        ASSERT_EQ(oci_bind_str_out(session, &cursor, u":o", out, &ind, msg), ORARC_OK);
        ASSERT_EQ(oci_exec_non_block_cursor(session, &cursor, msg, nullptr, 0, 1), ORARC_OK)
            << to_utf8(msg);
        // Oracle treats an empty string as null, so the third value comes back without data and
        // the out buffer must read as an empty string.
        EXPECT_EQ(oci_mb_to_u16(out), *value ? std::u16string(value) : std::u16string())
            << to_utf8(value);
        oci_close_cursor(session, &cursor, msg);
    }
}

// The client text of a statement is what the code page's converter gives, whatever mix of
// ASCII and other characters it holds and wherever they stand.
TEST(OciWideToMb, GivesTheCodePageConvertersBytes)
{
    const int saved = g_oci_code_page;
    // Code page 0 is the system default and 65001 is UTF-8, so the result is checked for both
    // against the general converter.
    for (const int codePage : {0, 65001}) {
        g_oci_code_page = codePage;
        // The texts put the switch between ASCII and other characters at the start, in the middle
        // and at the end. 0x7F and 0x80 are the two sides of the ASCII border, the emoji is a
        // surrogate pair, and U+FF5E and U+301C are look-alike characters that converters may map
        // differently.
        for (const char16_t* text : {u"", u"insert into t values (1, 'a');", u"日本語", u"x = '表'",
                                     u"'\U0001F600' \uFF5E\u301C end", u"\xA5\\ \x7F\x80"}) {
            // A null buffer only asks for the size. The length -1 makes it include the terminator,
            // which is why one byte is cut off again below before comparing.
            const int size =
                WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
            std::string expected(static_cast<size_t>(size), '\0');
            WideCharToMultiByte(codePage, 0, text, -1, expected.data(), size, nullptr, nullptr);
            expected.resize(static_cast<size_t>(size - 1));
            EXPECT_EQ(oci_wide_to_mb(text), expected) << codePage << " " << to_utf8(text);
        }
    }
    // The code page is shared by the whole program, so later tests would convert with 65001 if it
    // were left changed.
    g_oci_code_page = saved;
}

TEST(OciDefine, AFetchArrayBeyondTheAddressableSizeIsRefusedNotWrapped)
{
    constexpr int kColumns = 300;
    std::vector<oci_col_info> cols(kColumns);
    std::vector<char*> bufs(kColumns);
    std::vector<sb2*> inds(kColumns);
    std::vector<ub2*> rlens(kColumns), rcodes(kColumns);
    for (auto& c : cols)
        c.buf_size = 16777216; // the largest LONG buffer
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    // The cursor only borrows these arrays from the vectors, so nothing here may hand it to a call
    // that frees them.
    cursor.col_cnt = kColumns;
    cursor.cols = cols.data();
    cursor.col_bufs = bufs.data();
    cursor.col_inds = inds.data();
    cursor.col_rlens = rlens.data();
    cursor.col_rcodes = rcodes.data();
    WCHAR text[OCI_MSG_LEN] = {};
    // The request is 300 * 16777216 * 100 = 503316480000 bytes. In 32 bits that would wrap to
    // 805306368, an amount that could well be allocated and then overrun by the fetch, so the size
    // must be refused before any buffer is set.
    EXPECT_EQ(oci_alloc_define_buf(&cursor, 100, 1, text), ORARC_NO_MEMORY);
    EXPECT_EQ(cursor.fetch_buf, nullptr);
    EXPECT_EQ(to_utf8(text), "メモリ確保に失敗しました\n");
}
