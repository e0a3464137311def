// The one-answer dictionary routines: a view's text read again with a larger LONG size, an
// object's row by its type, table privileges, the owner of a table name and the default
// tablespace.
#include "access_fixture.h"

#include "oracle/object_queries.h"
#include "oracle/oci_env.h"
#include "platform/base/msg_buf.h"
#include "support/u16.h"

namespace {

// Adds one table, view, sequence and public grant to the schema of AccessTest. The tests compare
// against exactly these objects, so a further grant on orders or a changed view text breaks them.
class ObjectQueriesTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        exec(u"create table orders (id number primary key, amount number)");
        exec(u"create view orders_v as select id, amount from orders where amount > 0");
        exec(u"create sequence order_seq");
        exec(u"grant select on orders to public");
        saved_long_size = g_long_read_buf_size;
    }
    void TearDown() override
    {
        // Restored here because a failed ASSERT leaves a test before any clean-up at its end.
        g_long_read_buf_size = saved_long_size;
        AccessTest::TearDown();
    }
    int saved_long_size = 0;
};

TEST_F(ObjectQueriesTest, ViewTextLongerThanTheReadSizeIsReadAgain)
{
    // Must repeat the query of orders_v character for character, as Oracle keeps a view's text as
    // written.
    const std::u16string text = u"select id, amount from orders where amount > 0";
    const int length = static_cast<int>(text.size());
    // Below, at and above the text's length; the read size is restored each time.
    for (int read_size : {8, length, length + 1, 4096}) {
        g_long_read_buf_size = read_size;
        renew();
        ASSERT_EQ(get_view_text(session, u"SCOTT", u"ORDERS_V", ds), ORARC_OK)
            << to_utf8(g_msg_buf);
        EXPECT_EQ(cell(0, u"TEXT"), text) << read_size;
        EXPECT_EQ(g_long_read_buf_size, read_size);
    }

    renew();
    EXPECT_EQ(get_view_text(session, u"SCOTT", u"NO_SUCH_VIEW", ds), 1);
    EXPECT_EQ(to_utf8(g_msg_buf), "ViewのSQLが取得できませんでした");
}

TEST_F(ObjectQueriesTest, PropertiesComeFromTheViewOfTheType)
{
    struct Case {
        const char16_t* type;
        const char16_t* name;
        const char16_t* column; // a column only that view has
    };
    // No function is called ORDERS, so the last case expects the right columns but no row.
    const Case kCases[] = {
        {u"TABLE", u"ORDERS", u"TABLESPACE_NAME"},
        {u"VIEW", u"ORDERS_V", u"TEXT_LENGTH"},
        {u"SEQUENCE", u"ORDER_SEQ", u"INCREMENT_BY"},
        {u"FUNCTION", u"ORDERS", u"OBJECT_TYPE"},
    };
    for (const Case& c : kCases) {
        renew();
        ASSERT_EQ(get_object_properties(u"SCOTT", c.type, c.name, ds), ORARC_OK)
            << to_utf8(c.type) << ": " << to_utf8(g_msg_buf);
        bool has = false;
        for (const auto& name : column_names())
            has = has || name == c.column;
        EXPECT_TRUE(has) << to_utf8(c.type);
        // c.type is a pointer, and the std::u16string makes this a comparison of characters.
        EXPECT_EQ(ds->row_cnt, std::u16string(c.type) == u"FUNCTION" ? 0 : 1) << to_utf8(c.type);
    }
    renew();
    // An empty name is not an error: the call succeeds and leaves a dataset without columns, so a
    // caller has to look at col_cnt.
    EXPECT_EQ(get_object_properties(u"SCOTT", u"TABLE", u"", ds), ORARC_OK);
    EXPECT_EQ(ds->col_cnt, 0);
}

TEST_F(ObjectQueriesTest, PrivilegesOwnersAndTablespaces)
{
    ASSERT_EQ(get_table_privileges(session, u"SCOTT", u"ORDERS", ds), ORARC_OK)
        << to_utf8(g_msg_buf);
    ASSERT_EQ(ds->row_cnt, 1);
    EXPECT_EQ(cell(0, u"GRANTEE"), u"PUBLIC");
    EXPECT_EQ(cell(0, u"PRIVILEGE"), u"SELECT");

    // The starting value shows that the routine overwrites its output. Likewise owner still holds
    // SCOTT before the first NO_SUCH call, so the empty result there proves that it is cleared.
    CString owner = u"stale";
    get_table_owner(owner, session, u"SCOTT", u"", u"ORDERS");
    EXPECT_EQ(owner.str(), u"SCOTT");
    get_table_owner(owner, session, u"SCOTT", u"SCOTT", u"ORDERS");
    EXPECT_EQ(owner.str(), u"SCOTT");
    get_table_owner(owner, session, u"SCOTT", u"SCOTT", u"NO_SUCH");
    EXPECT_EQ(owner.str(), u"");
    get_table_owner(owner, session, u"SCOTT", u"", u"NO_SUCH");
    EXPECT_EQ(owner.str(), u"");

    CString tablespace;
    get_default_tablespace(tablespace, u"SCOTT");
    EXPECT_FALSE(tablespace.IsEmpty());
    // The routine returns no code here. A failed lookup shows as an empty string, replacing the
    // name found by the call before.
    get_default_tablespace(tablespace, u"SOMEONE_ELSE");
    EXPECT_EQ(tablespace.str(), u"") << "dba_users needs rights SCOTT lacks";
}

} // namespace
