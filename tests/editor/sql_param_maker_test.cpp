// Parameter hints against ocilite: overloads of a package procedure and of a built-in
// function, the routine found from inside its arguments or on its name, qualified and quoted
// names, routines known to have no hint, the shared cache, and failed or slow look-ups that
// show nothing and never hold up typing for long.
#include "sql_edit_fixture.h"

#include "editor/cancel_hook_guard.h"
#include "editor/param_list_cache.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "support/edit_text.h"
#include "support/ocilite_db.h"
#include "support/scott_session.h"
#include "support/u16.h"

#include <memory>

namespace {

// Each test gets its own ocilite database with a logged-in main session and the same few routines.
// Hint() calls the look-up directly, so most tests compare the signature text without opening a
// hint window.
class SqlParamMakerTest : public SqlEditCtrlTest {
protected:
    void SetUp() override
    {
        SqlEditCtrlTest::SetUp();
        m_db = std::make_unique<OciliteDb>(false);
        ASSERT_TRUE(m_db->ok()) << m_db->error();
        ASSERT_TRUE(LoginScottAsMainSession());
        g_connected = 1;
        // A loaded test machine must not turn a look-up into a cancelled one.
        g_completion_wait_ms = 60000;
        // The hint memory outlives a test, so signatures left by an earlier one would otherwise
        // answer without a query.
        ResetParamHintMemory();
        Exec(u"create or replace package pkg as\n"
             u"  procedure proc(p_id in number);\n"
             u"  procedure proc(p_name in varchar2, p_flag out number);\n"
             u"  procedure reset;\n"
             u"end pkg;");
        // The quoted package keeps its mixed case, while the unquoted Run is stored as RUN; a hint
        // therefore reads MyPkg.RUN.
        Exec(u"create or replace package \"MyPkg\" as\n"
             u"  procedure Run(n in number);\n"
             u"end \"MyPkg\";");
        Exec(u"create or replace function addup(a in number, b in number) return number is\n"
             u"begin return a + b; end;");
    }
    void TearDown() override
    {
        // A test may end with a fault still set, so it is cleared before the logout. The session
        // must end before the library is freed, and g_session may be null because TearDown also
        // runs after a failed SetUp.
        SetKnob("fault", "");
        g_completion_wait_ms = m_savedWaitMs;
        ResetParamHintMemory();
        g_connected = 0;
        if (g_session != nullptr)
            oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
        SqlEditCtrlTest::TearDown();
    }
    // A failed ASSERT leaves only this helper; the calling SetUp or test goes on.
    void Exec(const char16_t* sql)
    {
        ASSERT_EQ(oci_exec_sql(g_session, sql, g_msg_buf), ORARC_OK) << to_utf8(g_msg_buf);
    }
    void SetKnob(const char* name, const char* value)
    {
        using SetKnobFn = void (*)(const char*, const char*);
        // The setter is found by name at run time, so nothing checks that the cast matches its
        // real signature.
        auto set = reinterpret_cast<SetKnobFn>(m_db->symbol("ocilite_set_knob"));
        ASSERT_NE(set, nullptr);
        set(name, value);
    }
    // The hint lines for text with its caret at "|", or "<none>".
    std::u16string Hint(const std::u16string& text)
    {
        Make(text);
        CEditData signatures;
        // Copied before the call, because FindRoutine gets the document itself and could leave its
        // caret elsewhere.
        const POINT caret = data.m_caret;
        const BOOL found =
            edit.m_paramMaker.FindRoutine(&signatures, &data, &m_nameStart, &m_parenPos);
        EXPECT_TRUE(TextPosEqual(caret, data.m_caret)) << "the caret is put back";
        EXPECT_EQ(g_session->cancel_cb, nullptr) << "the time limit ends with the look-up";
        return found ? AllText(signatures) : u"<none>";
    }
    // Whether the next statement on the session fails with the fault set before.
    bool FaultStillPending()
    {
        // The probe statement takes the fault if no earlier one did, so true means that nothing
        // was sent since SetKnob. It also uses the fault up: set it again before the next check.
        TempDataset rows = make_temp_dataset();
        return oci_select(g_session, rows.get(), u"select 1 from dual", 1, g_msg_buf, u"") !=
               ORARC_OK;
    }

    std::unique_ptr<OciliteDb> m_db;
    // Initialised when the fixture is constructed, before SetUp raises the limit, so TearDown can
    // restore the real value.
    int m_savedWaitMs = g_completion_wait_ms;
    POINT m_nameStart = {-1, -1};
    POINT m_parenPos = {-1, -1};
};

} // namespace

TEST_F(SqlParamMakerTest, OverloadsOfAPackageProcedureAndOfABuiltInFunction)
{
    EXPECT_EQ(Hint(u"begin\n  pkg.proc(|"),
              u"PKG.PROC(P_ID IN NUMBER)\nPKG.PROC(P_NAME IN VARCHAR2,P_FLAG OUT NUMBER)");
    // In "  pkg.proc(" the package starts at column 2, proc at 6 and the parenthesis at 10: the
    // name start is that of the last part, not of the whole qualified name.
    EXPECT_EQ(m_nameStart.x, 6);
    EXPECT_EQ(m_nameStart.y, 1);
    EXPECT_EQ(m_parenPos.x, 10);

    const std::u16string nvl = Hint(u"select nvl(|");
    EXPECT_TRUE(nvl.starts_with(u"NVL(B1 IN VARCHAR2,B2 IN VARCHAR2)return VARCHAR2\n"
                                u"NVL(B1 IN NUMBER,B2 IN NUMBER)return NUMBER\n"))
        << to_utf8(nvl) << ": built-ins carry no package prefix";
    // Three line breaks separate four overloads; only the first two are compared word for word.
    EXPECT_EQ(std::count(nvl.begin(), nvl.end(), u'\n'), 3) << to_utf8(nvl);

    EXPECT_EQ(Hint(u"x := addup(1, |"), u"ADDUP(A IN NUMBER,B IN NUMBER)return NUMBER");
    EXPECT_EQ(Hint(u"pkg.reset|"), u"PKG.RESET ") << "on the name before any \"(\"";
    EXPECT_EQ(Hint(u"scott.pkg.proc(1|"),
              u"PKG.PROC(P_ID IN NUMBER)\nPKG.PROC(P_NAME IN VARCHAR2,P_FLAG OUT NUMBER)");
    EXPECT_EQ(Hint(u"\"MyPkg\".Run(|"), u"MyPkg.RUN(N IN NUMBER)");
    EXPECT_EQ(Hint(u"mypkg.run(|"), u"<none>") << "an unquoted name is upper-cased";
}

TEST_F(SqlParamMakerTest, TheCallIsFoundFromInsideItsArgumentsAndFromEnclosingCalls)
{
    // The parentheses of nvl are closed before the caret, so the search passes over them to the
    // open one of addup.
    EXPECT_EQ(Hint(u"x := addup(nvl(a, 0), |"), u"ADDUP(A IN NUMBER,B IN NUMBER)return NUMBER");
    EXPECT_EQ(Hint(u"x := addup(1,\n  nosuch(|"), u"ADDUP(A IN NUMBER,B IN NUMBER)return NUMBER")
        << "an unknown inner routine gives way to the enclosing call";
    EXPECT_EQ(Hint(u"addup(1, 2); x := 1 + |"), u"<none>") << "a \";\" ends the search";
    EXPECT_EQ(Hint(u"x := 'addup(' || |"), u"<none>") << "a \"(\" in a literal is no call";
    // The session stays open here; the flag alone is enough to suppress the hint.
    g_connected = 0;
    EXPECT_EQ(Hint(u"addup(|"), u"<none>") << "no hint without a connection";
}

TEST_F(SqlParamMakerTest, RoutinesWithoutAHintAreAskedForOnceUntilTheNextReset)
{
    EXPECT_EQ(Hint(u"insert into t values (|"), u"<none>");
    EXPECT_EQ(g_noParamKeys.size(), 1u) << "VALUES is never looked up";

    EXPECT_EQ(Hint(u"nosuch(|"), u"<none>");
    // False means the key is already remembered as having no hint. The two dots stand for an empty
    // package and schema.
    EXPECT_FALSE(IsUnknownParamKey(u"NOSUCH.."));
    SetKnob("fault", "execute:1:3113");
    EXPECT_EQ(Hint(u"nosuch(|"), u"<none>");
    EXPECT_TRUE(FaultStillPending()) << "the known routine sent no query";

    ResetParamHintMemory();
    EXPECT_TRUE(IsUnknownParamKey(u"NOSUCH.."));
    EXPECT_FALSE(IsUnknownParamKey(u"VALUES.."));

    SetKnob("fault", "execute:1:3113");
    EXPECT_EQ(Hint(u"addup(|"), u"<none>") << "a failed look-up shows nothing";
    // The failure is remembered like a missing routine, so ADDUP is not asked for again before a
    // reset.
    EXPECT_FALSE(IsUnknownParamKey(u"ADDUP.."));
}

TEST_F(SqlParamMakerTest, CachedSignaturesAreSharedBySpellingsAndNeedNoQuery)
{
    EXPECT_EQ(Hint(u"DBMS_OUTPUT.put_line(|"), u"DBMS_OUTPUT.PUT_LINE(A IN VARCHAR2)");
    SetKnob("fault", "execute:1:3113");
    EXPECT_EQ(Hint(u"dbms_output.PUT_LINE(|"), u"DBMS_OUTPUT.PUT_LINE(A IN VARCHAR2)");
    EXPECT_TRUE(FaultStillPending()) << "the second spelling came from the cache";
}

TEST_F(SqlParamMakerTest, TypingTheParenthesisShowsTheHintInTheEditor)
{
    Make(u"begin pkg.proc|");
    edit.SendMessage(WM_CHAR, u'(', 0);
    ASSERT_TRUE(edit.m_hintShown);
    // The window text holds the first overload only, though the look-up finds two for this name.
    EXPECT_EQ(AllText(edit.m_hintWnd.m_text), u"PKG.PROC(P_ID IN NUMBER)");
    edit.HideHint();
}

TEST_F(SqlParamMakerTest, ASlowLookupIsBrokenOffWithinTheTimeAllowed)
{
    TempDataset rows = make_temp_dataset();
    int rc;
    {
        // The inner block destroys the guard before the checks: the callback must be gone by then,
        // while Cancelled() must still report the break.
        g_completion_wait_ms = 50;
        const CancelHookGuard limit(g_session);
        rc = oci_select(g_session, rows.get(), u"select ocilite_sleep(30) from dual", 1, g_msg_buf,
                        u"");
    }
    EXPECT_EQ(rc, ORARC_CANCELLED) << to_utf8(g_msg_buf);
    EXPECT_TRUE(CancelHookGuard::Cancelled());
    EXPECT_EQ(g_session->cancel_cb, nullptr);
}

TEST(ParamListCacheTest, TheEleventhRoutineEvictsTheOneUsedLongestAgo)
{
    ResetParamHintMemory();
    CString text;
    auto key = [](int i) {
        CString k;
        k.Format(u"R%d..", i);
        return k;
    };
    for (int i = 0; i < kParamListCacheSize; ++i) {
        // Each store follows a missed look-up of the same key; keep that order when adding
        // entries.
        ASSERT_FALSE(LookupParamListCache(key(i), &text));
        StoreFrontParamList(key(i), key(i) + u"()");
    }
    // After the loop R0 is the oldest entry. This hit moves it to the front and leaves R1 as the
    // next to go.
    ASSERT_TRUE(LookupParamListCache(key(0), &text)) << "R0 becomes the most recent";
    EXPECT_EQ(text.str(), u"R0..()");
    EXPECT_FALSE(LookupParamListCache(u"MISS..", &text))
        << "a miss left unfilled keeps its slot free";
    ASSERT_FALSE(LookupParamListCache(key(10), &text));
    StoreFrontParamList(key(10), u"R10()");
    // R2 shows that only one entry was evicted: had the unfilled MISS taken a place too, R2 would
    // have gone after R1.
    for (int i : {0, 2, 9, 10})
        EXPECT_TRUE(LookupParamListCache(key(i), &text)) << i;
    EXPECT_FALSE(LookupParamListCache(key(1), &text)) << "R1 was used longest ago";
    ResetParamHintMemory();
    EXPECT_FALSE(LookupParamListCache(key(10), &text));
}

TEST(ParamListCacheTest, RoutineKeysKeepQuotedPartsAndUpperCaseTheRest)
{
    // The key runs from routine to package to schema, and both dots stay when a part is empty, as
    // in "NVL..".
    EXPECT_EQ(MakeRoutineKey(u"put_line", u"dbms_output", u"").str(), u"PUT_LINE.DBMS_OUTPUT.");
    EXPECT_EQ(MakeRoutineKey(u"put_line", u"dbms_output", u"sys").str(),
              u"PUT_LINE.DBMS_OUTPUT.SYS");
    EXPECT_EQ(MakeRoutineKey(u"nvl", u"", u"").str(), u"NVL..");
    // Quotes are dropped but protect the case: "MyPkg" stays MyPkg, while the unquoted Run becomes
    // RUN.
    EXPECT_EQ(MakeRoutineKey(u"Run", u"\"MyPkg\"", u"").str(), u"RUN.MyPkg.");
}
