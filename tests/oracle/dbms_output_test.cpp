// DBMS_OUTPUT of the main session: enabling with and without a limit (and the fall-back to the
// size), the read loop over empty lines and 50 KB of output, block by block, losing nothing,
// reads whose first line is empty or alone, and the kept read block after a failed read and
// across a new login.
#include "access_fixture.h"

#include "oracle/dbms_output.h"
#include "oracle/oci_exec.h"
#include "platform/base/msg_buf.h"
#include "support/u16.h"

namespace {

class DbmsOutputTest : public AccessTest {
protected:
    // Reads until the server's buffer is empty; the number of calls in *calls.
    std::u16string read_all(int* calls)
    {
        std::u16string all;
        int status = 0;
        *calls = 0;
        while (status == 0 && *calls < 1000) {
            CString block = u"stale";
            EXPECT_EQ(get_dbms_output(block, &status, msg), ORARC_OK) << to_utf8(msg);
            all += block.str();
            ++*calls;
        }
        return all;
    }
};

TEST_F(DbmsOutputTest, EmptyLinesAndLongOutputArriveWhole)
{
    ASSERT_EQ(set_dbms_output(20000, 1), ORARC_OK) << to_utf8(g_msg_buf);
    // 500 lines of 100 bytes with an empty line after every tenth: about 50 KB.
    exec(u"begin for i in 1 .. 500 loop dbms_output.put_line(lpad(i, 100, '.')); "
         u"if mod(i, 10) = 0 then dbms_output.put_line(''); end if; end loop; end;");
    int calls = 0;
    std::u16string all = read_all(&calls);
    std::u16string expected;
    for (int i = 1; i <= 500; ++i) {
        std::string n = std::to_string(i);
        expected +=
            std::u16string(100 - n.size(), u'.') + std::u16string(n.begin(), n.end()) + u"\n";
        if (i % 10 == 0)
            expected += u"\n";
    }
    EXPECT_EQ(all.size(), expected.size());
    EXPECT_TRUE(all == expected);
    EXPECT_GE(calls, 5) << "blocks of about 10 KB";
    EXPECT_LE(calls, 6);

    CString nothing = u"stale";
    int status = 0;
    ASSERT_EQ(get_dbms_output(nothing, &status, msg), ORARC_OK);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(nothing.str(), u"");
}

TEST_F(DbmsOutputTest, FirstLineOfAReadMayBeEmptyOrTheOnlyOne)
{
    ASSERT_EQ(set_dbms_output(20000, 0), ORARC_OK) << to_utf8(g_msg_buf);
    const struct {
        const char16_t* block;
        const char16_t* expected;
    } cases[] = {
        {u"begin dbms_output.put_line(''); end;", u"\n"},
        {u"begin dbms_output.put_line(''); dbms_output.put_line('b'); end;", u"\nb\n"},
        {u"begin dbms_output.put_line('only'); end;", u"only\n"},
        {u"begin dbms_output.put_line('a'); dbms_output.put_line(''); end;", u"a\n\n"},
        {u"begin null; end;", u""},
    };
    for (const auto& c : cases) {
        exec(c.block);
        int calls = 0;
        EXPECT_EQ(to_utf8(read_all(&calls)), to_utf8(c.expected)) << to_utf8(c.block);
        EXPECT_EQ(calls, 1) << to_utf8(c.block);
    }
}

TEST_F(DbmsOutputTest, BlockStopsAtTheLimitWithTheLineThatPassedIt)
{
    ASSERT_EQ(set_dbms_output(100000, 0), ORARC_OK) << to_utf8(g_msg_buf);
    exec(u"begin for i in 1 .. 15 loop dbms_output.put_line(rpad('x', 999, 'x')); end loop; "
         u"dbms_output.put_line(''); end;");
    CString block;
    int status = 0;
    ASSERT_EQ(get_dbms_output(block, &status, msg), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(block.GetLength(), 11 * 1000) << "ten lines fit in 10,240 bytes, the eleventh passed";
    ASSERT_EQ(get_dbms_output(block, &status, msg), ORARC_OK);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(block.GetLength(), 4 * 1000 + 1) << "four lines and the empty one";
}

TEST_F(DbmsOutputTest, UnlimitedFallsBackToTheSizeWhenTheServerRefusesIt)
{
    // The second statement (enable(NULL)) fails as on a server that needs a size.
    set_knob("fault", "execute:2:6550");
    ASSERT_EQ(set_dbms_output(2000, 1), ORARC_OK) << to_utf8(g_msg_buf);
    exec(u"begin dbms_output.put_line('kept'); end;");
    CString block;
    int status = 0;
    ASSERT_EQ(get_dbms_output(block, &status, msg), ORARC_OK);
    EXPECT_EQ(block.str(), u"kept\n");
    // The size holds: 3,000 bytes overflow it.
    EXPECT_NE(oci_exec_sql(session,
                           u"begin for i in 1 .. 3 loop dbms_output.put_line(rpad('x', 999, 'x')); "
                           u"end loop; end;",
                           msg),
              ORARC_OK);
}

TEST_F(DbmsOutputTest, ReadsAgainAfterAFailedReadAndAfterANewLogin)
{
    ASSERT_EQ(set_dbms_output(20000, 0), ORARC_OK) << to_utf8(g_msg_buf);
    auto read = [this](const char16_t* expected) {
        CString block;
        int status = 0;
        ASSERT_EQ(get_dbms_output(block, &status, msg), ORARC_OK) << to_utf8(msg);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(block.str(), expected);
    };
    exec(u"begin dbms_output.put_line('one'); end;");
    read(u"one\n");
    set_knob("fault", "execute:1:6550");
    CString block;
    int status = 0;
    EXPECT_EQ(get_dbms_output(block, &status, msg), ORARC_OCI_ERROR);
    exec(u"begin dbms_output.put_line('two'); end;");
    read(u"two\n");
    // The kept block belongs to the session that is gone.
    ASSERT_EQ(oci_ora_logout(session, msg), ORARC_OK) << to_utf8(msg);
    session = login();
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    g_session = session;
    ASSERT_EQ(set_dbms_output(20000, 0), ORARC_OK) << to_utf8(g_msg_buf);
    exec(u"begin dbms_output.put_line('three'); end;");
    read(u"three\n");
}

} // namespace
