// The data-dictionary helpers against ocilite: object lists of every type and the combined
// list, column lists through their three query forms, NLS parameters, the server check, CLOB
// text into an editor buffer, primary keys through a synonym, and the name checks that guard
// the statements which cannot take binds.
#include "access_fixture.h"

#include "oracle/dictionary.h"
#include "oracle/kept_queries.h"
#include "oracle/main_session.h"
#include "oracle/oci_env.h"
#include "oracle/oci_select.h"
#include "oracle/sql_name.h"
#include "support/edit_text.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Names = std::vector<std::u16string>;

// Checks the dictionary helpers on a small schema that set-up builds anew for each test. Most
// tests call a helper that fills the shared dataset, then compare its column names and values with
// exact lists, so order matters as much as content. Tests of older servers set a knob, log in
// again and look at the global variant flags, which record the query forms that failed and are
// skipped from then on. The last test covers text helpers alone and uses no session.
class DictionaryTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        // The order counts: the comments, view, synonym and index all refer to orders, so that
        // table comes first. Only orders and its amount column get a comment, which leaves the
        // other rows to show the empty case.
        for (const char16_t* sql : {
                 u"create table orders (id number(6) primary key, code varchar2(10 char), "
                 u"amount number(8,2), note varchar2(20))",
                 u"comment on table orders is 'the orders'",
                 u"comment on column orders.amount is 'in yen'",
                 u"create table lines (order_id number, line_no number, constraint lines_pk "
                 u"primary key (order_id, line_no))",
                 u"create table loose (x number)",
                 u"create view orders_v as select id, amount from orders",
                 u"create synonym ord for orders",
                 u"create index orders_ix on orders (code)",
                 u"create sequence order_seq",
             })
            exec(sql);
    }
    // Logs the main session in again, so that knobs read at login apply.
    void relogin()
    {
        oci_ora_logout(session, nullptr);
        session = login();
        ASSERT_NE(session, nullptr) << to_utf8(msg);
        // The global still names the session just logged out, so it has to move together with the
        // member.
        g_session = session;
    }
    bool has(const Names& names, const char16_t* name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST_F(DictionaryTest, ObjectListsGiveEachTypeItsColumns)
{
    struct Case {
        const char16_t* type;
        Names columns;
        const char16_t* member; // a name in the first column, or null for an empty list
    };
    const Case kCases[] = {
        {u"TABLE", {u"TABLE_NAME", u"COMMENTS", u"TABLESPACE_NAME"}, u"LOOSE"},
        {u"VIEW", {u"VIEW_NAME", u"COMMENTS"}, u"ORDERS_V"},
        {u"SYNONYM",
         {u"SYNONYM_NAME", u"COMMENTS", u"TABLE_OWNER", u"TABLE_NAME", u"DB_LINK"},
         u"ORD"},
        {u"INDEX",
         {u"INDEX_NAME", u"UNIQUENESS", u"TABLE_OWNER", u"TABLE_NAME", u"TABLESPACE_NAME"},
         u"ORDERS_IX"},
        {u"SEQUENCE", {u"OBJECT_NAME", u"STATUS", u"LAST_DDL_TIME", u"CREATED"}, u"ORDER_SEQ"},
        {u"TRIGGER",
         {u"TRIGGER_NAME", u"TABLE_OWNER", u"TABLE_NAME", u"TRIGGER_TYPE", u"TRIGGERING_EVENT",
          u"STATUS"},
         nullptr},
        {u"CLUSTER", {u"CLUSTER_NAME", u"CLUSTER_TYPE", u"TABLESPACE_NAME"}, nullptr},
        {u"DATABASE LINK", {u"DB_LINK", u"USERNAME", u"HOST"}, nullptr},
        {u"SNAPSHOT",
         {u"NAME", u"TABLE_NAME", u"MASTER_VIEW", u"MASTER_OWNER", u"MASTER", u"MASTER_LINK",
          u"LAST_REFRESH"},
         nullptr},
        {u"SNAPSHOT LOG", {u"MASTER", u"LOG_TABLE", u"LOG_TRIGGER", u"CURRENT_SNAPSHOTS"}, nullptr},
    };
    for (const Case& c : kCases) {
        renew();
        ASSERT_EQ(get_object_list(session, u"SCOTT", c.type, ds, msg, nullptr), ORARC_OK)
            << to_utf8(c.type) << ": " << to_utf8(msg);
        EXPECT_EQ(column_names(), c.columns) << to_utf8(c.type);
        // The member is looked up under the first expected column, so that column has to be the
        // one holding the object's name, as OBJECT_NAME does for sequences.
        if (c.member)
            EXPECT_TRUE(has(column(c.columns[0].c_str()), c.member)) << to_utf8(c.type);
        else
            EXPECT_EQ(ds->row_cnt, 0) << to_utf8(c.type);
    }

    renew();
    ASSERT_EQ(get_object_list(session, u"SCOTT", u"TABLE", ds, msg, nullptr), ORARC_OK);
    // The whole list is compared, which fixes the order by name and ties the comments to it: the
    // third row is ORDERS, the only table with a comment.
    EXPECT_EQ(column(u"TABLE_NAME"), (Names{u"LINES", u"LOOSE", u"ORDERS"}));
    EXPECT_EQ(column(u"COMMENTS"), (Names{u"", u"", u"the orders"}));
    renew();
    ASSERT_EQ(get_object_list(session, u"SCOTT", u"SYNONYM", ds, msg, nullptr), ORARC_OK);
    EXPECT_EQ(cell(0, u"COMMENTS"), u"the orders") << "the comment of the synonym's target";
    EXPECT_EQ(cell(0, u"TABLE_NAME"), u"ORDERS");
}

TEST_F(DictionaryTest, CombinedListSortsTablesViewsAndSynonyms)
{
    ASSERT_EQ(get_object_list(session, u"SCOTT", u"TABLE|VIEW|SYNONYM", ds, msg, nullptr), ORARC_OK)
        << to_utf8(msg);
    EXPECT_EQ(column_names(), (Names{u"OBJECT_NAME", u"OBJECT_TYPE", u"COMMENTS"}));
    // Names are sorted across the types, not type by type: the synonym ORD falls between the
    // tables LOOSE and ORDERS. Rows 2 and 3 below are therefore the synonym and its target, and
    // both show the target's comment.
    EXPECT_EQ(column(u"OBJECT_NAME"), (Names{u"LINES", u"LOOSE", u"ORD", u"ORDERS", u"ORDERS_V"}));
    EXPECT_EQ(column(u"OBJECT_TYPE"), (Names{u"TABLE", u"TABLE", u"SYNONYM", u"TABLE", u"VIEW"}));
    EXPECT_EQ(cell(2, u"COMMENTS"), u"the orders");
    EXPECT_EQ(cell(3, u"COMMENTS"), u"the orders");
}

TEST_F(DictionaryTest, ObjectListThreadStoresItsResultAndHonoursCancel)
{
    // The thread procedure is called directly on the test thread, so its stored result can be read
    // at once without waiting.
    ObjectListThreadParam param{session, u"SCOTT", u"VIEW", ds, msg, {0}, -1};
    EXPECT_EQ(ObjectListThreadProc(&param), ORARC_OK);
    EXPECT_EQ(param.result, ORARC_OK);
    EXPECT_EQ(column(u"VIEW_NAME"), (Names{u"ORDERS_V"}));

    renew();
    // The cancel flag is set before the call, so the outcome does not depend on timing. The
    // procedure has to report the cancel both as its return value and in the parameter block.
    ObjectListThreadParam cancelled{session, u"SCOTT", u"INDEX", ds, msg, {CANCEL_FLAG_CANCEL}, -1};
    EXPECT_EQ(ObjectListThreadProc(&cancelled), ORARC_CANCELLED);
    EXPECT_EQ(cancelled.result, ORARC_CANCELLED);
}

TEST_F(DictionaryTest, TableListsStopAskingForSnapshotCommentsOnAnOldServer)
{
    ASSERT_EQ(get_object_list(session, u"SCOTT", u"TABLE", ds, msg, nullptr), ORARC_OK);
    EXPECT_EQ(g_dict_variant_failed[DICT_VARIANT_MVIEW_COMMENTS], 0);

    set_knob("old_dictionary", "1");
    // The knob is read at login, so the session already open would go on acting as a newer server.
    relogin();
    renew();
    ASSERT_EQ(get_object_list(session, u"SCOTT", u"TABLE", ds, msg, nullptr), ORARC_OK)
        << to_utf8(msg);
    // The list is the same as a newer server gives; only the flag below shows that the fall-back
    // was used.
    EXPECT_EQ(column(u"COMMENTS"), (Names{u"", u"", u"the orders"}));
    EXPECT_EQ(g_dict_variant_failed[DICT_VARIANT_MVIEW_COMMENTS], 1);
    // The next dictionary query is the first to fail: the list must not send the old one.
    set_knob("fault", "dictionary:3:942");
    renew();
    EXPECT_EQ(get_object_list(session, u"SCOTT", u"TABLE", ds, msg, nullptr), ORARC_OK)
        << to_utf8(msg);
}

TEST_F(DictionaryTest, ColumnListsFallBackToOlderQueriesAndRememberIt)
{
    ASSERT_EQ(get_table_column_list(session, u"SCOTT", u"ORDERS", ds, msg), ORARC_OK);
    EXPECT_EQ(column_names(), (Names{u"COLUMN_ID", u"COLUMN_NAME", u"DATA_TYPE", u"DATA_LENGTH",
                                     u"CHAR_USED", u"NULLABLE", u"DATA_DEFAULT", u"COMMENTS"}));
    // The length is a text made to suit the type: number(6) gives 6, varchar2(10 char) gives 10,
    // and number(8,2) gives precision and scale as 8,2.
    EXPECT_EQ(column(u"DATA_LENGTH"), (Names{u"6", u"10", u"8,2", u"20"}));
    EXPECT_EQ(column(u"COMMENTS"), (Names{u"", u"", u"in yen", u""}));

    // The newest form fails once (on a session that has not kept its cursor): the second form
    // answers, now and later.
    oci_drop_kept_queries(session);
    set_knob("fault", "dictionary:1:904");
    renew();
    ASSERT_EQ(get_table_column_list(session, u"SCOTT", u"ORDERS", ds, msg), ORARC_OK);
    // CHAR_USED is gone, so seven columns in place of eight show that the second form answered.
    EXPECT_EQ(column_names(), (Names{u"COLUMN_ID", u"COLUMN_NAME", u"DATA_TYPE", u"DATA_LENGTH",
                                     u"NULLABLE", u"DATA_DEFAULT", u"COMMENTS"}));
    EXPECT_EQ(g_dict_variant_failed[DICT_VARIANT_COLUMNS_1], 1);
    renew();
    // This is the other column-list function, called with no new fault set up, to show that both
    // functions obey the same flag.
    ASSERT_EQ(get_column_list(session, u"SCOTT", u"ORDERS", ds, msg), ORARC_OK);
    EXPECT_EQ(column_names().size(), 7u) << "the shared flag skips the newest form";
    // Even amount has an empty comment here, though it is commented 'in yen'; that text comes from
    // get_table_column_list.
    EXPECT_EQ(column(u"COMMENTS"), (Names{u"", u"", u"", u""}));

    // An old dictionary hides the columns both newer forms read.
    oci_clear_dict_variant_flags();
    set_knob("old_dictionary", "1");
    relogin();
    renew();
    ASSERT_EQ(get_column_list(session, u"SCOTT", u"ORDERS", ds, msg), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(column(u"DATA_TYPE"), (Names{u"NUMBER", u"VARCHAR2", u"NUMBER", u"VARCHAR2"}));
    EXPECT_EQ(g_dict_variant_failed[DICT_VARIANT_COLUMNS_1], 1);
    EXPECT_EQ(g_dict_variant_failed[DICT_VARIANT_COLUMNS_2], 1);
    oci_clear_dict_variant_flags();
    EXPECT_EQ(g_dict_variant_failed[DICT_VARIANT_COLUMNS_2], 0);

    // The empty dataset matters: both calls below return success without running a query, so
    // columns left from the list above would still be counted.
    renew();
    EXPECT_EQ(get_table_column_list(session, u"", u"ORDERS", ds, msg), ORARC_OK);
    EXPECT_EQ(get_column_list(session, u"SCOTT", nullptr, ds, msg), ORARC_OK);
    EXPECT_EQ(ds->col_cnt, 0) << "no query without a name";
}

TEST_F(DictionaryTest, NlsParametersAreReadAndSetWithoutPastingSql)
{
    CString value = u"unchanged";
    ASSERT_EQ(set_nls_session_param(session, u"NLS_DATE_FORMAT", u"YYYY/MM/DD", msg), ORARC_OK)
        << to_utf8(msg);
    ASSERT_EQ(get_nls_session_param(session, value, u"NLS_DATE_FORMAT", msg), ORARC_OK);
    EXPECT_EQ(value.str(), u"YYYY/MM/DD");
    // A parameter that does not exist is no error, so a caller has to give the value a sensible
    // content beforehand.
    ASSERT_EQ(get_nls_session_param(session, value, u"NO_SUCH_PARAMETER", msg), ORARC_OK);
    EXPECT_EQ(value.str(), u"YYYY/MM/DD") << "no row leaves the value";

    // A quote in a value stays inside the literal.
    EXPECT_NE(set_nls_session_param(session, u"NLS_DATE_FORMAT", u"YYYY' NLS_SORT = 'X", msg),
              ORARC_OK);
    // A value can be sent as a quoted literal but a parameter name cannot, so a name is refused as
    // a bad argument if it carries more than one plain word, is empty or is itself quoted.
    for (const char16_t* name : {u"NLS_DATE_FORMAT = 'YY' NLS_SORT", u"", u"\"NLS_SORT\""})
        EXPECT_EQ(set_nls_session_param(session, name, u"BINARY", msg), ORARC_BAD_ARGUMENT)
            << to_utf8(name);
    // Reading the format back shows that none of the refused calls changed the setting.
    ASSERT_EQ(get_nls_session_param(session, value, u"NLS_DATE_FORMAT", msg), ORARC_OK);
    EXPECT_EQ(value.str(), u"YYYY/MM/DD");

    get_nls_database_param(value, session, u"NLS_CHARACTERSET");
    EXPECT_EQ(value.str(), u"AL32UTF8");
    // Unlike the session form, which keeps the old value when there is no row, this one empties
    // it.
    get_nls_database_param(value, session, u"NO_SUCH_PARAMETER");
    EXPECT_EQ(value.str(), u"");
}

TEST_F(DictionaryTest, ServerCheckReadsTheVersionAndFlagsOldServersForUtf8Clients)
{
    struct Case {
        const char* version;
        int code_page;
        double expected;
        int old;
    };
    // Only the first two parts of the version count, so 10.2.0.5.0 reads as 10.2. The flag needs
    // both conditions: 10.2 with code page 65001 sets it, while 11.2 with that page, or 10.2 with
    // page 0, does not.
    const Case kCases[] = {
        {"10.2.0.5.0", 65001, 10.2, 1}, {"11.2.0.4.0", 65001, 11.2, 0},
        {"10.2.0.5.0", 0, 10.2, 0},     {"9.2.0.1.0", 65001, 9.2, 1},
        {"12.1.0.2.0", 65001, 12.1, 0}, {"10.1.0.3.0", 65001, 10.1, 1},
    };
    int code_page = g_oci_code_page;
    for (const Case& c : kCases) {
        set_knob("server_version", c.version);
        relogin();
        // The code page is changed only around the check, so the login for the next case runs with
        // the original one.
        g_oci_code_page = c.code_page;
        check_server_charset();
        g_oci_code_page = code_page;
        EXPECT_DOUBLE_EQ(g_server_version, c.expected) << c.version;
        EXPECT_EQ(g_oci_old_server, c.old) << c.version << " " << c.code_page;
    }
    // The last case leaves the flag at 1, and as a global it would carry over into later tests.
    g_oci_old_server = 0;
}

TEST_F(DictionaryTest, ClobTextFillsTheEditorBufferWithItsLineEnds)
{
    exec(u"create table docs (id number, body clob)");
    // The empty literal adds nothing between the two line feeds, so the text has an empty second
    // line that loading must keep.
    exec(u"insert into docs values (1, 'select 1' || chr(10) || '' || chr(10) || 'from dual')");
    exec(u"insert into docs values (2, 'a' || chr(13) || chr(10) || 'b')");
    exec(u"insert into docs values (3, NULL)");
    ASSERT_EQ(oci_select(session, ds, u"select body from docs order by id", 10, msg, u""), ORARC_OK)
        << to_utf8(msg);
    struct Case {
        int row;
        std::u16string text;
        int line_end;
    };
    // The buffer joins lines with a single line feed whatever the source had, and keeps the
    // original kind apart: row 1 reads as a, line feed, b, and is marked CRLF. A NULL CLOB changes
    // neither the text nor the line end.
    const Case kCases[] = {
        {0, u"select 1\n\nfrom dual", LINE_END_LF},
        {1, u"a\nb", LINE_END_CRLF},
        {2, u"kept", LINE_END_CR},
    };
    for (const Case& c : kCases) {
        CEditData text;
        LoadText(text, u"kept");
        // Neither CLOB uses CR, so a line end that was not updated would show. The NULL row also
        // keeps its starting text, to prove that the buffer is left alone.
        text.SetLineEnd(LINE_END_CR);
        if (c.row < 2)
            text.ClearText();
        text.MoveCaretToEnd();
        ASSERT_EQ(fetch_clob_text(session, &text, oci_get_lob_info(ds, c.row, 0), msg), ORARC_OK)
            << to_utf8(msg);
        EXPECT_EQ(AllText(text), c.text);
        EXPECT_EQ(text.GetLineEnd(), c.line_end);
        // For the three-line text of row 0 this shows that the caret is back on the first line and
        // not after the loaded text.
        EXPECT_EQ(text.GetCaretPos().y, 0);
        EXPECT_EQ(text.IsModified(), 0);
        // Undo returns nonzero when it has nothing to take back.
        EXPECT_NE(text.Undo(), 0) << "no undo history";
    }
}

TEST_F(DictionaryTest, PrimaryKeyColumnsComeThroughASynonym)
{
    struct Case {
        const char16_t* name;
        Names columns;
    };
    // ORD is a synonym, so its key is that of ORDERS, and the two columns of LINES come in key
    // order. A table without a key and a name that does not exist both give success with no rows,
    // so a caller cannot tell them apart by the return code.
    const Case kCases[] = {
        {u"ORD", {u"ID"}},
        {u"LINES", {u"ORDER_ID", u"LINE_NO"}},
        {u"LOOSE", {}},
        {u"NO_SUCH", {}},
    };
    for (const Case& c : kCases) {
        renew();
        ASSERT_EQ(get_primary_key_columns(ds, u"SCOTT", c.name, msg), ORARC_OK) << to_utf8(msg);
        EXPECT_EQ(column(u"COLUMN_NAME"), c.columns) << to_utf8(c.name);
    }
}

TEST_F(DictionaryTest, DescribedColumnsGiveTypeAndSizeTexts)
{
    oci_table_def def{};
    ASSERT_EQ(oci_get_table_def2(session, &def, u"ORDERS", msg), ORARC_OK) << to_utf8(msg);
    CString type, size;
    // Columns count from 0 in the order of the create statement: 3 is note varchar2(20) and 2 is
    // amount number(8,2).
    get_table_def_type(&def, 3, type, size);
    EXPECT_EQ(type.str(), u"VARCHAR2");
    EXPECT_EQ(size.str(), u"20");
    get_table_def_type(&def, 2, type, size);
    EXPECT_EQ(type.str(), u"NUMBER");
    EXPECT_EQ(size.str(), u"8,2");
    // The count itself is one past the last column. Both strings still hold NUMBER and 8,2 from
    // the call before, so the check shows that they are emptied and not just left.
    get_table_def_type(&def, def.col_cnt, type, size);
    EXPECT_TRUE(type.IsEmpty() && size.IsEmpty());
    // The column array belongs to the caller once the call succeeds, and is released with free.
    std::free(def.cols);
}

TEST(DictionaryText, TypeInListsLengthsAndNames)
{
    WCHAR sql[128] = u"where owner = :X0 \n";
    // The text is added after what the buffer already holds, and the binds count from 1 because
    // :X0 is taken by the owner.
    append_object_type_in(sql, 3);
    EXPECT_EQ(std::u16string(sql), u"where owner = :X0 \nand object_type in (:X1,:X2,:X3) \n");
    // The added text is 34 characters, so with the terminator the room for three types has to be
    // at least 35.
    EXPECT_LE(static_cast<int>(std::u16string(u"and object_type in (:X1,:X2,:X3) \n").size()) + 1,
              object_type_in_room(3));

    struct Length {
        const char16_t* type;
        bool takes;
    };
    // A type that already carries its size in brackets takes no further length, so TIMESTAMP does
    // and TIMESTAMP(6) does not. LONG RAW is refused without any brackets, although LONG is
    // accepted.
    const Length kLengths[] = {
        {u"VARCHAR2", true},
        {u"TIMESTAMP", true},
        {u"TIMESTAMP(6)", false},
        {u"LONG RAW", false},
        {u"LONG", true},
        {u"INTERVAL DAY(2) TO SECOND(6)", false},
        {u"INTERVAL YEAR(2) TO MONTH", false},
    };
    for (const Length& c : kLengths)
        EXPECT_EQ(type_takes_length(c.type), c.takes) << to_utf8(c.type);

    struct Name {
        const char16_t* text;
        bool plain, object;
    };
    // A plain name is one unquoted identifier, and letters outside ASCII count. An object name may
    // also have an owner, quoted parts or a database link, so SCOTT.EMP passes only the second
    // check. Both refuse spaces outside quotes, comment marks, a leading digit, a trailing dot and
    // a doubled quote inside a quoted part.
    const Name kNames[] = {
        {u"EMP", true, true},
        {u"emp_1$#", true, true},
        {u"社員", true, true},
        {u"SCOTT.EMP", false, true},
        {u"\"Mixed Case\".\"T\"", false, true},
        {u"EMP@REMOTE.WORLD", false, true},
        {u"1EMP", false, false},
        {u"EMP A, DEPT", false, false},
        {u"EMP--", false, false},
        {u"\"a\"\"b\"", false, false},
        {u"SCOTT.", false, false},
        {u"", false, false},
        {u"EMP WHERE 1=1", false, false},
    };
    for (const Name& c : kNames) {
        EXPECT_EQ(oci_is_plain_identifier(c.text), c.plain) << to_utf8(c.text);
        EXPECT_EQ(oci_is_object_name(c.text), c.object) << to_utf8(c.text);
    }
    // Each quote is doubled, three becoming six here, and the enclosing quotes are left to the
    // caller.
    EXPECT_EQ(oci_literal_body(u"it's ''"), u"it''s ''''");
}

} // namespace
