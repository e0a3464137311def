// Result rows written to a file in a chosen code through the commands of the running program,
// offscreen on the demo database: characters the code cannot hold are never written as "?"
// unasked. The grid save refuses before writing, as the document's save does; a download and a
// save_file ending with the run, whose rows are known only once written aside, ask before the
// file takes the path.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/main_frame.h"
#include "platform/base/message_box.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char16_t kRows[] = u"select 'a' as k, '한 😀' as v from dual";
const char16_t kLost[] = u"「한」(U+D55C) 「😀」(U+1F600)";

class ResultFilesTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_path = m_sandbox->folder() + "rows.csv";
        write_file_bytes(m_path, "old");
    }
    void Command(UINT id) { m_app->MainFrame()->SendMessage(WM_COMMAND, id, 0); }
    // The save dialog answered: this file in this code, no quotes, the column names.
    ModalScript::Step Choose(const char16_t* code) const
    {
        return [this, code](ModalRequest& dialog) {
            dialog.fields["file"] = utf8_to_u16(m_path);
            dialog.fields["ctrl1012"] = code;
            dialog.fields["ctrl1015"] = u"CRLF(\\r\\n)";
            dialog.fields["ctrl2324"] = u"0";
            dialog.fields["ctrl2341"] = u"1";
            dialog.fields["ctrl2105"] = u"1";
            return IDOK;
        };
    }
    static ModalScript::Step Answer(int answer, std::u16string* text, UINT* type = nullptr)
    {
        return [=](ModalRequest& box) {
            *text = box.text;
            if (type != nullptr)
                *type = box.type;
            return answer;
        };
    }

    std::string m_path;
};

TEST_F(ResultFilesTest, GridSaveRefusesACodeThatCannotHoldTheRows)
{
    {
        ModalRecorder quiet(IDOK);
        RunInEditor(kRows);
    }
    for (const char16_t* code : {u"SJIS", u"EUC", u"JIS"}) {
        std::u16string shown;
        ModalScript person({Choose(code), Answer(IDOK, &shown)});
        Command(ID_SAVE_GRID_DATA);
        EXPECT_EQ(person.requests().size(), 2u);
        EXPECT_EQ(shown, std::u16string(code) +
                             u" では保存できない文字が 2 個あります（最初は 2 行目）。\n" + kLost +
                             u"\n\n文字コードを変えてから保存してください。");
        EXPECT_EQ(read_file_bytes(m_path), "old") << to_utf8(code);
    }
    ModalScript person({Choose(u"UTF8(no signature)")});
    Command(ID_SAVE_GRID_DATA);
    EXPECT_EQ(person.requests().size(), 1u);
    EXPECT_EQ(read_file_bytes(m_path), "K,V\r\na,\xED\x95\x9C \xF0\x9F\x98\x80\r\n");
}

// The rows of a download are known only when written aside: the file takes the path only when
// the user agrees; rows the code holds are written as before, unasked.
TEST_F(ResultFilesTest, DownloadAsksBeforeWritingQuestionMarks)
{
    struct Case {
        const char16_t* sql;
        int answer; // 0: no question expected
        std::string bytes;
    };
    const Case kCases[] = {
        {kRows, IDNO, "old"},
        {u"select 'a' as k, '表' as v from dual", 0, "K,V\r\na,\x95\x5C\r\n"},
        {kRows, IDYES, "K,V\r\na,? ?\r\n"},
    };
    for (const Case& c : kCases) {
        ActiveDoc()->m_sqlText.SetText(c.sql);
        std::u16string question;
        UINT type = 0;
        ModalScript person({Choose(u"SJIS"), Answer(c.answer, &question, &type)});
        Command(ID_DOWNLOAD);
        EXPECT_EQ(read_file_bytes(m_path), c.bytes);
        if (c.answer == 0) {
            EXPECT_EQ(person.requests().size(), 1u);
            continue;
        }
        EXPECT_EQ(person.requests().size(), 2u);
        EXPECT_EQ(question, std::u16string(u"SJIS では保存できない文字が 2 個あります。\n") +
                                kLost + u"\n\nこれらを「?」に置き換えて保存しますか？");
        EXPECT_EQ(type & MB_DEFMASK, UINT(MB_DEFBUTTON2));
    }
}

TEST_F(ResultFilesTest, ASaveFileEndingWithTheRunAsksTheSame)
{
    for (const int answer : {IDNO, IDYES}) {
        ActiveDoc()->m_sqlText.SetText(u"!save_file " + utf8_to_u16(m_path) +
                                       u" 1 0 1 SJIS CRLF\n" + kRows + u";\n");
        std::u16string question;
        ModalScript person({Answer(answer, &question)});
        Command(ID_SQL_EXECUTE);
        EXPECT_EQ(person.requests().size(), 1u);
        EXPECT_EQ(question.rfind(u"SJIS では保存できない文字が 2 個あります。", 0), 0u)
            << to_utf8(question.c_str());
        EXPECT_EQ(read_file_bytes(m_path), answer == IDNO ? "old" : "K,V\r\na,? ?\r\n");
    }
}

// What a file export cannot hold as the grid shows it is written whole (a long CLOB, a DATE's
// time under the program's date format) or named in what the user is told (a BLOB as its size).
TEST_F(ResultFilesTest, FileExportsWriteLongValuesWholeOrSayWhatIsShort)
{
    {
        ModalRecorder quiet(IDOK);
        RunInEditor(u"create table lv (c clob, d date, b blob);\n"
                    u"insert into lv values (to_clob(rpad('x', 4000, 'ab')) || rpad('y', 4000, "
                    u"'cd') || rpad('z', 1000, 'ef'), to_date('1981-11-17 09:30:15', "
                    u"'YYYY-MM-DD HH24:MI:SS'), hextoraw('00FF'));\ncommit;\n");
    }
    const auto pad = [](char first, const char* fill, size_t length) {
        std::string text(1, first);
        while (text.size() < length)
            text += fill[(text.size() - 1) % 2];
        return text;
    };
    const std::string expectedClob = pad('x', "ab", 4000) + pad('y', "cd", 4000) + pad('z', "ef", 1000);
    const std::string rows = "C,D,B\r\n" + expectedClob;

    ActiveDoc()->m_sqlText.SetText(u"!save_file " + utf8_to_u16(m_path) +
                                   u" 1 0 1 UTF8N CRLF\nselect c, d, b from lv;\n");
    {
        ModalRecorder quiet(IDOK);
        Command(ID_SQL_EXECUTE);
    }
    EXPECT_EQ(read_file_bytes(m_path), rows + ",1981-11-17 09:30:15,<BLOB 2byte>\r\n");
    const std::string output = to_utf8(ActiveDoc()->m_resultText.GetAllText().GetString());
    EXPECT_NE(output.find("BLOB・BFILE の値 1 個は中身でなく大きさを書きました"), std::string::npos)
        << output;

    {
        ModalRecorder quiet(IDOK);
        RunInEditor(u"select c, d, b from lv");
    }
    std::u16string told;
    ModalScript person({Choose(u"UTF8(no signature)"), Answer(IDOK, &told)});
    Command(ID_SAVE_GRID_DATA);
    EXPECT_EQ(person.requests().size(), 2u);
    EXPECT_EQ(read_file_bytes(m_path), rows + ",1981-11-17,<BLOB 2byte>\r\n");
    EXPECT_EQ(told, u"次の列は値の全部でなく表示のとおりに書きました:\nD (YYYY-MM-DD)\nB (大きさ)");
    // This fixture unloads the client before it closes the documents: the results holding LOB
    // locators go first, as when the program closes its window.
    ActiveDoc()->SetModifiedFlag(FALSE);
    ActiveDoc()->OnCloseDocument();
}

} // namespace
