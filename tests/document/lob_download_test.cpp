// Saving a CLOB cell to a file: the value's own line ends written unchanged in the chosen code,
// the code remembered, a NULL cell asking nothing, and characters the code cannot hold written
// as "?" only when the user agrees; a read that fails midway leaves the file that was there.
#include "document/lob_download.h"

#include "oracle/main_session.h"
#include "oracle/oci_cursor.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_define.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/scott_session.h"
#include "support/u16.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Saves CLOB cells through the real save path while scripted answers stand in for the user. SetUp
// fills a table with three values, one with mixed line ends, one NULL and one with characters
// Shift_JIS lacks, and selects them into m_ds. A test installs its answers, passes the cell at a
// zero-based row and column 1 to SaveClobToFile, and then compares the bytes of the file and the
// questions asked. The answers have to be in place before the call, which returns only after its
// last dialog. The session must stay open, since the values are read when they are saved.
class LobDownloadTest : public ScottSessionTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function leaves only that function. The wrapper makes
        // SetUp stop as well, so nothing below runs without a session.
        ASSERT_NO_FATAL_FAILURE(ScottSessionTest::SetUp());
        Exec(u"create table docs (id number(4), body clob)");
        // One CR LF and one bare LF in the same value: any conversion to a single kind of line end
        // would change the bytes.
        Exec(u"insert into docs values (1, 'a' || chr(13) || chr(10) || '表' || chr(10) || 'b')");
        Exec(u"insert into docs values (2, NULL)");
        Exec(u"insert into docs values (3, '表 한 😀')");
        oci_init_dataset(&m_ds);
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        ASSERT_EQ(oci_cre_sel_cursor(g_session, &cursor, u"select id, body from docs order by id",
                                     10, 0, g_msg_buf),
                  ORARC_OK)
            << to_utf8(g_msg_buf);
        ASSERT_EQ(oci_select_dataset(g_session, &cursor, m_ds, g_msg_buf, nullptr, nullptr),
                  ORARC_OK)
            << to_utf8(g_msg_buf);
        oci_close_cursor(g_session, &cursor, nullptr);
    }
    // The dataset is released while its session is still there, then the session, and the library
    // last. The session is tested because the setup may have failed before the login.
    void TearDown() override
    {
        oci_delete_dataset(&m_ds);
        if (g_session != nullptr)
            oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
    }
    void Exec(const char16_t* sql)
    {
        ASSERT_EQ(oci_exec_sql(g_session, sql, g_msg_buf), ORARC_OK) << to_utf8(g_msg_buf);
    }

    ProfileSandbox m_sandbox;
    oci_dataset* m_ds = nullptr;
};

TEST_F(LobDownloadTest, ClobIsWrittenWithItsOwnLineEndsInTheChosenCode)
{
    const std::string path = m_sandbox.folder() + "body.txt";
    ModalRecorder recorder;
    // One answerer serves both requests, the file dialog and the closing message, so it has to
    // tell them apart by kind.
    SetModalAnswerer([&](ModalRequest& request) {
        if (request.kind == "MessageBox") {
            EXPECT_EQ(request.text, u"ダウンロード完了");
            return IDOK;
        }
        // Nothing has been stored in the fresh profile yet, so the dialog starts with SJIS.
        EXPECT_EQ(request.fields["ctrl1012"], u"SJIS");
        request.fields["file"] = utf8_to_u16(path);
        request.fields["ctrl1012"] = u"UTF8(no signature)";
        return IDOK;
    });
    ModalDeadline deadline;
    SaveClobToFile(oci_get_lob_info(m_ds, 0, 1));
    // The three bytes are the UTF-8 form of the one kanji. No signature precedes the "a", and both
    // line ends are as they were stored.
    EXPECT_EQ(read_file_bytes(path), "a\r\n\xE8\xA1\xA8\nb");
    EXPECT_EQ(GetProfileInt(u"CLOB_SAVE", u"KANJI_CODE", 0), KANJI_CODE_UTF8N);

    // The second row is the NULL value: the call returns without opening even the file dialog.
    ModalRecorder nothing(IDCANCEL);
    SaveClobToFile(oci_get_lob_info(m_ds, 1, 1));
    EXPECT_TRUE(nothing.requests().empty());
}

TEST_F(LobDownloadTest, CharactersTheCodeCannotHoldAreWrittenOnlyWhenAgreed)
{
    const std::string path = m_sandbox.folder() + "body.txt";
    write_file_bytes(path, "old");
    // No comes first, while the file still holds "old"; Yes then overwrites it. The other way
    // round the untouched file could not be recognised.
    for (const int answer : {IDNO, IDYES}) {
        ModalScript person({
            [&](ModalRequest& dialog) {
                dialog.fields["file"] = utf8_to_u16(path);
                dialog.fields["ctrl1012"] = u"SJIS";
                return IDOK;
            },
            [&](ModalRequest& question) {
                // Two characters are counted although the emoji takes two UTF-16 units, so the
                // count and the "?" replacements go by whole code points.
                EXPECT_EQ(question.text, u"SJIS では保存できない文字が 2 個あります。\n"
                                         u"「한」(U+D55C) 「😀」(U+1F600)\n\n"
                                         u"これらを「?」に置き換えて保存しますか？");
                // The second button, No, is the default, so pressing Enter by habit does not lose
                // characters.
                EXPECT_EQ(question.type & MB_DEFMASK, UINT(MB_DEFBUTTON2));
                return answer;
            },
            [](ModalRequest& done) {
                EXPECT_EQ(done.text, u"ダウンロード完了");
                return IDOK;
            },
        });
        ModalDeadline deadline;
        SaveClobToFile(oci_get_lob_info(m_ds, 2, 1));
        // After No the closing message is missing: two requests, not three.
        EXPECT_EQ(person.requests().size(), answer == IDNO ? 2u : 3u);
        EXPECT_EQ(read_file_bytes(path), answer == IDNO ? "old" : "\x95\x5C ? ?");
    }
}

TEST_F(LobDownloadTest, AReadThatFailsLeavesTheOldFile)
{
    const std::string path = m_sandbox.folder() + "body.txt";
    write_file_bytes(path, "old");
    using SetKnob = void (*)(const char*, const char*);
    // The switch belongs to the database library loaded at run time, so it is looked up by name
    // and the test stops if it is not there.
    auto setKnob = reinterpret_cast<SetKnob>(m_db->symbol("ocilite_set_knob"));
    ASSERT_NE(setKnob, nullptr);
    setKnob("fault", "lob_read:1:3113");
    ModalScript person({
        [&](ModalRequest& dialog) {
            dialog.fields["file"] = utf8_to_u16(path);
            return IDOK;
        },
        [](ModalRequest& error) {
            EXPECT_EQ(error.title, u"ERROR");
            return IDOK;
        },
    });
    ModalDeadline deadline;
    SaveClobToFile(oci_get_lob_info(m_ds, 0, 1));
    setKnob("fault", "");
    // The file dialog and the error box are all that appears; there is no completion message.
    // Since "old" is still in the file, the target must not be emptied before the value has been
    // read.
    EXPECT_EQ(person.requests().size(), 2u);
    EXPECT_EQ(read_file_bytes(path), "old");
}

} // namespace
