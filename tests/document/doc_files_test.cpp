// The SQL document's files: open, modify, save and reload in every encoding and line end with
// byte-exact files; saves that fail keep the old file and the modified mark; a text the code
// cannot hold is refused; a file read with bytes its code cannot read is not overwritten
// unasked; a reload of a vanished file keeps the text; the close query's answers; the
// file-format text of the status bar.
#include "controls/common/status_texts.h"
#include "document/close_all_state.h"
#include "document/open_encoding.h"
#include "document/pevrane_doc.h"
#include "document/query_close_dlg.h"
#include "platform/base/file.h"
#include "platform/base/message_box.h"
#include "platform/base/utf8.h"
#include "settings/option_data.h"
#include "support/iconv_cmd.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows of the file before and after the edit; "表" is 0x95 0x5C in Shift_JIS, whose second byte
// is a backslash.
const char* const kBefore[] = {"select '表' from dual; -- 日本語", "", "end;"};
// These are the kBefore rows plus the one that Type adds with "\nselect 2;", so the two arrays and
// that typed text have to change together.
const char* const kAfter[] = {"select '表' from dual; -- 日本語", "", "end;", "select 2;"};

// The separator goes in front of each row but the first, so the text has no line end after its
// last row. With "\n", kBefore gives the select row, "\n", an empty row, "\n" and "end;".
std::string Joined(const char* const* rows, size_t count, const std::string& lineEnd)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += (i ? lineEnd : "") + std::string(rows[i]);
    return text;
}

// The bytes an independent converter makes of utf8 in the code, with the code's mark.
std::string Encoded(int code, const std::string& utf8)
{
    // Iconv writes no byte order mark when the name itself gives the byte order, as in UTF-16LE,
    // so the mark is kept apart and put in front by hand.
    struct Form {
        int code;
        const char* iconvName;
        const char* mark;
    };
    const Form kForms[] = {
        {KANJI_CODE_SJIS, "CP932", ""},
        {KANJI_CODE_EUC, "EUC-JP-MS", ""},
        {KANJI_CODE_JIS, "ISO-2022-JP", ""},
        {KANJI_CODE_UNICODE, "UTF-16LE", "\xFF\xFE"},
        {KANJI_CODE_UNICODE_NOBOM, "UTF-16LE", ""},
        {KANJI_CODE_UTF16BE, "UTF-16BE", "\xFE\xFF"},
        {KANJI_CODE_UTF16BE_NOBOM, "UTF-16BE", ""},
        {KANJI_CODE_UTF8, "UTF-8", "\xEF\xBB\xBF"},
        {KANJI_CODE_UTF8N, "UTF-8", ""},
    };
    for (const Form& form : kForms) {
        if (form.code != code)
            continue;
        std::string out;
        EXPECT_TRUE(run_iconv("UTF-8", form.iconvName, utf8, out));
        // The program's JIS writer returns to JIS X 0201 roman, iconv to ASCII.
        for (size_t at = 0;
             code == KANJI_CODE_JIS && (at = out.find("\x1B(B", at)) != std::string::npos;)
            out.replace(at, 3, "\x1B(J");
        // For KANJI_CODE_UNICODE the text "A" becomes FF FE 41 00: the mark, then the converted
        // bytes. The JIS replacement above swaps three bytes for three, so positions in the text
        // do not shift.
        return form.mark + out;
    }
    // A code without a row in kForms gives an empty string, so a code added to a test needs its
    // row here too.
    return {};
}

std::u16string U16(const std::string& path)
{
    return utf8_to_u16(path);
}

// Each test gets a new fixture and so its own sandbox member, which is built before SetUp and
// outlives TearDown. The close state and the open encoding are globals, so they are set on both
// sides of a test.
class DocFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        g_option.SAVE_MODIFIED = 1;
        g_close_all_state = CLOSE_ALL_STATE_NONE;
        g_open_encoding = KANJI_CODE_AUTO;
    }
    // A test that stops at a failed ASSERT skips its own clean-up, for instance while
    // g_open_encoding still holds a UTF-16 code. Resetting here keeps that from changing how a
    // later test opens its files.
    void TearDown() override
    {
        g_open_encoding = KANJI_CODE_AUTO;
        g_close_all_state = CLOSE_ALL_STATE_NONE;
    }

    // A document read from a new file holding bytes.
    std::unique_ptr<CPevraneDoc> Open(const std::string& path, const std::string& bytes)
    {
        // An existing file is replaced, which lets the close query tests call Open with the same
        // path in each round and start again from known bytes.
        write_file_bytes(path, bytes);
        auto doc = std::make_unique<CPevraneDoc>();
        // The unique_ptr owns the document, so the document must not also delete itself when it is
        // closed.
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnOpenDocument(U16(path).c_str()));
        // The framework sets the path after OnOpenDocument has succeeded. The test calls
        // OnOpenDocument directly and so has to do this step itself.
        doc->SetPathName(U16(path).c_str());
        return doc;
    }

    // The text lands at the end wherever the caret was. The edit is made on m_sqlText, and
    // UpdateModifiedState then brings the document's modified flag and the " *" in its title into
    // line with it.
    static void Type(CPevraneDoc& doc, const char16_t* text)
    {
        doc.m_sqlText.MoveCaretToEnd();
        doc.m_sqlText.InsertText(text);
        doc.UpdateModifiedState();
    }

    ProfileSandbox m_sandbox;
};

// Nine codes times three line ends make 27 rounds, all on the same path. Each round opens, edits,
// saves and reloads, and the expected bytes come from iconv instead of the program's own
// converter.
TEST_F(DocFilesTest, OpenModifySaveAndReloadKeepEveryEncodingAndLineEndByteExact)
{
    const int kCodes[] = {KANJI_CODE_SJIS,          KANJI_CODE_EUC,           KANJI_CODE_JIS,
                          KANJI_CODE_UNICODE,       KANJI_CODE_UNICODE_NOBOM, KANJI_CODE_UTF16BE,
                          KANJI_CODE_UTF16BE_NOBOM, KANJI_CODE_UTF8,          KANJI_CODE_UTF8N};
    const std::pair<int, const char*> kLineEnds[] = {
        {LINE_END_CRLF, "\r\n"}, {LINE_END_LF, "\n"}, {LINE_END_CR, "\r"}};
    // One recorder covers all rounds. Its list must still be empty at the end, which shows that no
    // open, save or reload asked or reported anything.
    ModalRecorder recorder(IDCANCEL);
    for (int code : kCodes) {
        for (const auto& [lineEnd, chars] : kLineEnds) {
            SCOPED_TRACE(testing::Message() << "code " << code << " line end " << lineEnd);
            const std::string path = m_sandbox.folder() + "q.sql";
            // Files without a mark in UTF-16 are read with their code, the others detected.
            const bool unmarked16 =
                code == KANJI_CODE_UNICODE_NOBOM || code == KANJI_CODE_UTF16BE_NOBOM;
            g_open_encoding = unmarked16 ? code : KANJI_CODE_AUTO;
            auto doc = Open(path, Encoded(code, Joined(kBefore, 3, chars)));
            EXPECT_EQ(doc->m_kanjiCode, code);
            EXPECT_EQ(doc->m_lineEnd, lineEnd);

            // The typed line end is a bare "\n" in all rounds, yet the saved file must hold its
            // own kind. In a CRLF file the bytes before "select 2;" have to be those of "\r\n".
            Type(*doc, u"\nselect 2;");
            EXPECT_TRUE(doc->IsModified());
            ASSERT_TRUE(doc->DoSave(U16(path).c_str()));
            EXPECT_FALSE(doc->IsModified());
            EXPECT_EQ(read_file_bytes(path), Encoded(code, Joined(kAfter, 4, chars)));

            // The scratch text makes sure that what is compared below was really read from the
            // file. SetUnmodified is needed because a reload of a modified text asks first, and
            // the recorder would answer with cancel.
            doc->m_sqlText.SetText(u"scratch");
            doc->m_sqlText.SetUnmodified();
            doc->ReloadFile(code);
            // GetAllText joins its rows with "\r\n" whatever the file uses, so the expected text
            // is the same for all three line ends. The file's own kind is checked through
            // m_lineEnd.
            EXPECT_EQ(to_utf8(doc->m_sqlText.GetAllText().str()), Joined(kAfter, 4, "\r\n"));
            EXPECT_EQ(doc->m_kanjiCode, code);
            EXPECT_EQ(doc->m_lineEnd, lineEnd);
        }
    }
    EXPECT_TRUE(recorder.requests().empty());
}

TEST_F(DocFilesTest, ReloadWithDetectionShowsTheFoundFormatAndKeepsTheCaretInRange)
{
    ModalRecorder recorder(IDOK);
    const std::string path = m_sandbox.folder() + "r.sql";
    auto doc = Open(path, "line one\nline two\nthird line\n");
    // Row 2, column 8 lies inside "third line". The file written next has only the rows 0 and 1,
    // and row 1 is the single letter "x", so the caret has to end at row 1, column 1.
    doc->m_sqlText.SetCaretPos(2, 8);
    // Both the code and the line end differ from the first version, which was plain ASCII with
    // "\n". A format left over from the first open would therefore show up in the checks.
    write_file_bytes(path, Encoded(KANJI_CODE_EUC, "日本語のテキストです short\r\nx"));
    doc->ReloadFile(KANJI_CODE_AUTO);
    EXPECT_EQ(doc->m_kanjiCode, KANJI_CODE_EUC);
    // The status text shows the line end as visible backslashes and letters, hence the doubled
    // backslashes, and not as control characters.
    EXPECT_EQ(g_file_format_status_text, CString(u"EUC, CRLF(\\r\\n)"));
    // The file became shorter: the caret stands at the end of its last row.
    EXPECT_EQ(doc->m_sqlText.GetCaretPos().y, 1);
    EXPECT_EQ(doc->m_sqlText.GetCaretPos().x, 1);
    EXPECT_TRUE(recorder.requests().empty());
}

TEST_F(DocFilesTest, ReloadOfAVanishedFileKeepsTheTextAndSaysSo)
{
    ModalRecorder recorder(IDOK);
    const std::string path = m_sandbox.folder() + "gone.sql";
    auto doc = Open(path, "select 1 from dual;");
    Type(*doc, u" -- mine");
    // The file goes away only after it was opened and edited, so the reload has to ask about the
    // edit first and then fails to read.
    ASSERT_EQ(unlink(path.c_str()), 0);
    doc->ReloadFile(KANJI_CODE_AUTO);
    // The first request is the question whether to drop the changes, the second the message naming
    // the path. ASSERT stops the test here because both entries are indexed below.
    ASSERT_EQ(recorder.requests().size(), 2u);
    EXPECT_EQ(recorder.requests()[0].text, u"変更を破棄して読み直しますか？");
    EXPECT_NE(recorder.requests()[1].text.find(U16(path)), std::u16string::npos);
    // The user agreed to drop the changes, but with nothing to read in their place the text stays,
    // typed part included, and so does the modified state.
    EXPECT_EQ(to_utf8(doc->m_sqlText.GetAllText().str()), "select 1 from dual; -- mine");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocFilesTest, ReloadCancelledKeepsTextAndUndo)
{
    ModalRecorder recorder(IDCANCEL);
    const std::string path = m_sandbox.folder() + "keep.sql";
    auto doc = Open(path, "select 1 from dual;");
    Type(*doc, u"x");
    doc->ReloadFile(KANJI_CODE_AUTO);
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(to_utf8(doc->m_sqlText.GetAllText().str()), "select 1 from dual;x");
    // Undo returns 0 and takes back the typed "x", so the cancelled reload left the undo steps
    // alone as well as the text.
    EXPECT_EQ(doc->m_sqlText.Undo(), 0);
    EXPECT_EQ(to_utf8(doc->m_sqlText.GetAllText().str()), "select 1 from dual;");
}

// A save that cannot complete leaves the file as it was, no stray file beside it, and the
// document still marked modified.
void ExpectFailedSaveKeepsEverything(CPevraneDoc& doc, const std::string& path,
                                     const std::string& oldBytes, const std::string& folder)
{
    // The recorder lives inside this helper so that it counts just the messages of this one save.
    // The caller must have modified the document before the call.
    ModalRecorder recorder(IDOK);
    EXPECT_FALSE(doc.DoSave(U16(path).c_str()));
    EXPECT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(read_file_bytes(path), oldBytes);
    EXPECT_TRUE(doc.IsModified());
    // The document and its text each report a modified state, and the title carries the mark as
    // its last two characters. All three must agree after the failure.
    EXPECT_EQ(doc.m_sqlText.IsModified(), 1);
    EXPECT_EQ(doc.GetTitle().Right(2), CString(u" *"));
    // Names that begin with a dot, such as "." and "..", are left out unless they contain ".tmp",
    // so a hidden temporary file is counted. The caller's folder must hold nothing but the
    // document's file, which makes 1 the right count. If the folder cannot be opened the count
    // stays 0 and the check fails.
    int entries = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            entries += entry->d_name[0] != '.' ||
                       std::string(entry->d_name).find(".tmp") != std::string::npos;
        closedir(dir);
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(DocFilesTest, SaveThatRunsOutOfSpaceKeepsTheOldFileAndTheMark)
{
    const std::string folder = m_sandbox.folder() + "full/";
    // The file gets a folder of its own because the helper counts the entries beside it.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "big.sql";
    auto doc = Open(path, "old text");
    // Writes past 64 KiB fail as on a full disk.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // By default SIGXFSZ ends the process when a write passes the file size limit. With the signal
    // ignored, the write fails with an error that the save can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // 200 * 1024 letters take at least 204800 bytes, well past the limit of 65536, so the save
    // must fail partway.
    Type(*doc, std::u16string(200 * 1024, u'x').c_str());
    ExpectFailedSaveKeepsEverything(*doc, path, "old text", folder);
    // The limit and the signal action hold for the whole process and have to be put back. The
    // helper uses only EXPECT checks, so these lines are reached even when one of them fails.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
}

TEST_F(DocFilesTest, SaveOntoAFullDeviceFailsAndKeepsTheMark)
{
    ModalRecorder recorder(IDOK);
    CPevraneDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetTitle(u"SQL1");
    Type(doc, u"select 1 from dual;");
    // On Linux a write to /dev/full fails with "no space left on device". Here the target is a
    // device and not a regular file, and the failure must still be reported once and leave the
    // mark.
    EXPECT_FALSE(doc.DoSave(u"/dev/full"));
    EXPECT_EQ(recorder.requests().size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), CString(u"SQL1 *"));
}

TEST_F(DocFilesTest, SaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    const std::string folder = m_sandbox.folder() + "ro/";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "q.sql";
    auto doc = Open(path, "old text");
    // The folder refuses new files, whoever runs the test.
    file_set_temp_creator([](const char*, int, unsigned) {
        errno = EACCES;
        return -1;
    });
    Type(*doc, u" and more");
    ExpectFailedSaveKeepsEverything(*doc, path, "old text", folder);
    // The creator is set globally, so it is taken out again before other tests save files.
    file_set_temp_creator(nullptr);
}

TEST_F(DocFilesTest, TextTheCodeCannotHoldIsRefusedBeforeWriting)
{
    const std::string path = m_sandbox.folder() + "emoji.sql";
    auto doc = Open(path, "select 1 from dual;");
    // The text mixes a character that CP932 lacks, U+1F600, with one that it has, U+2460. The
    // message must name the first and not the second.
    Type(*doc, u" -- \U0001F600 and ①");
    ModalRecorder recorder(IDOK);
    EXPECT_FALSE(doc->DoSave(U16(path).c_str()));
    ASSERT_EQ(recorder.requests().size(), 1u);
    const std::u16string& text = recorder.requests()[0].text;
    EXPECT_NE(text.find(u"SJIS"), std::u16string::npos);
    EXPECT_NE(text.find(u"U+1F600"), std::u16string::npos);
    EXPECT_EQ(text.find(u"U+2460"), std::u16string::npos); // ① is in CP932
    // The bytes on disk are still the old ones, so the refusal came before the file was touched.
    EXPECT_EQ(read_file_bytes(path), "select 1 from dual;");
    EXPECT_TRUE(doc->IsModified());
    // In UTF-8 the same text saves.
    doc->m_kanjiCode = KANJI_CODE_UTF8N;
    EXPECT_TRUE(doc->DoSave(U16(path).c_str()));
    // U+1F600 is F0 9F 98 80 in UTF-8 and U+2460 is E2 91 A0. The file starts directly with
    // "select", as KANJI_CODE_UTF8N writes no mark.
    EXPECT_EQ(read_file_bytes(path), "select 1 from dual; -- \xF0\x9F\x98\x80 and \xE2\x91\xA0");
}

// A Shift_JIS file read as UTF-8 shows U+FFFD for its Japanese bytes; writing the text back
// over the file would lose them, so the save asks first, by open and by reload alike.
TEST_F(DocFilesTest, OverwritingAFileReadWithUnreadableBytesAsksFirst)
{
    const std::string bytes = Encoded(KANJI_CODE_SJIS, "select '表' from dual; -- 日本語");
    // The first round forces UTF-8 while the file is opened. The second opens it with detection
    // and then reloads it as UTF-8. Both must leave the document remembering that bytes were lost.
    for (const bool byReload : {false, true}) {
        const std::string path = m_sandbox.folder() + (byReload ? "reload.sql" : "open.sql");
        if (!byReload)
            g_open_encoding = KANJI_CODE_UTF8N;
        auto doc = Open(path, bytes);
        // The forced encoding is meant for this one open, so it is put back at once and the next
        // round's open detects again.
        g_open_encoding = KANJI_CODE_AUTO;
        if (byReload)
            doc->ReloadFile(KANJI_CODE_UTF8);
        // The edit comes after the reload, since reloading a modified text would ask whether to
        // drop the changes.
        Type(*doc, u"x");
        {
            // The inner block ends this recorder before the next one starts, so the "no" and "yes"
            // answers do not mix and each count begins at zero.
            ModalRecorder recorder(IDNO);
            EXPECT_FALSE(doc->DoSave(U16(path).c_str()));
            ASSERT_EQ(recorder.requests().size(), 1u);
            EXPECT_NE(recorder.requests()[0].text.find(u"\uFFFD"), std::u16string::npos);
            EXPECT_EQ(read_file_bytes(path), bytes);
            EXPECT_TRUE(doc->IsModified());
        }
        // A copy elsewhere keeps the file and needs no question; the file itself, once agreed.
        ModalRecorder recorder(IDYES);
        const std::string copy = path + ".copy";
        EXPECT_TRUE(doc->DoSave(U16(copy).c_str(), FALSE));
        EXPECT_TRUE(recorder.requests().empty());
        EXPECT_TRUE(doc->DoSave(U16(path).c_str()));
        // The count goes from 0 to 1, so saving the copy did not use up the question for the
        // original file.
        EXPECT_EQ(recorder.requests().size(), 1u);
        EXPECT_NE(read_file_bytes(path), bytes);
        Type(*doc, u"y");
        EXPECT_TRUE(doc->DoSave(U16(path).c_str()));
        // The count is still 1. Once the user has agreed and the file holds the document's text,
        // further saves to it do not ask again.
        EXPECT_EQ(recorder.requests().size(), 1u);
    }
}

TEST_F(DocFilesTest, FirstSaveProposesTheTitleAndTakesTheChosenFormat)
{
    CPevraneDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetTitle(u"SQL:1");
    Type(doc, u"select 1 from dual;");
    const std::string path = m_sandbox.folder() + "chosen.sql";
    std::u16string proposed;
    ModalRecorder recorder;
    // The answerer plays the user in the save dialog: it reads what the fields propose, then
    // overwrites them. As the values show, ctrl1012 is the encoding and ctrl1015 the line end.
    SetModalAnswerer([&](ModalRequest& request) {
        proposed = request.fields["file"];
        EXPECT_EQ(request.fields["ctrl1012"], u"SJIS");
        request.fields["file"] = U16(path);
        request.fields["ctrl1012"] = u"UTF8";
        request.fields["ctrl1015"] = u"LF(\\n)";
        return IDOK;
    });
    // A null path makes DoSave ask for the file name instead of writing straight away.
    ASSERT_TRUE(doc.DoSave(nullptr));
    EXPECT_EQ(proposed, u"SQL_1");
    // The three leading bytes are the UTF-8 mark that goes with the chosen format. The text has a
    // single row, so the chosen line end is visible only in the status text below.
    EXPECT_EQ(read_file_bytes(path), "\xEF\xBB\xBFselect 1 from dual;");
    EXPECT_EQ(doc.GetPathName(), CString(U16(path)));
    EXPECT_EQ(doc.GetTitle(), CString(u"chosen.sql"));
    EXPECT_EQ(doc.m_kanjiCode, KANJI_CODE_UTF8);
    EXPECT_EQ(g_file_format_status_text, CString(u"UTF8, LF(\\n)"));
}

TEST_F(DocFilesTest, DefaultSaveNameFollowsTheTitle)
{
    struct Case {
        const char16_t* title;
        const char16_t* name;
    };
    // The expected names show the rules: the " *" mark is dropped, ":", "/", "\" and "?" become
    // "_", and "#" or "%" cuts the name off there, so "p%q;r" leaves "p". A dot stays, as in
    // "report.txt".
    const Case kCases[] = {
        {u"SQL:1 *", u"SQL_1"}, {u"a/b\\c?d", u"a_b_c_d"}, {u"report.txt", u"report.txt"},
        {u"x#y", u"x"},         {u"p%q;r", u"p"},
    };
    for (const Case& c : kCases) {
        CPevraneDoc doc;
        doc.SetTitle(c.title);
        EXPECT_EQ(doc.MakeDefaultSaveName(), CString(c.name)) << to_utf8(c.title);
    }
}

TEST_F(DocFilesTest, SingleCloseQueryAnswersSaveDiscardOrStay)
{
    const std::string path = m_sandbox.folder() + "c.sql";
    struct Case {
        int answer;
        BOOL closes;
        const char* fileAfter;
    };
    // Yes saves and closes, no closes and leaves the file alone, cancel keeps the document open
    // and the file unchanged.
    const Case kCases[] = {
        {IDYES, TRUE, "old; new"}, {IDNO, TRUE, "old;"}, {IDCANCEL, FALSE, "old;"}};
    for (const Case& c : kCases) {
        auto doc = Open(path, "old;");
        Type(*doc, u" new");
        ModalRecorder recorder(c.answer);
        EXPECT_EQ(doc->SaveModified(), c.closes) << c.answer;
        ASSERT_EQ(recorder.requests().size(), 1u);
        EXPECT_EQ(recorder.requests()[0].text, u"c.sql への変更を保存しますか?");
        EXPECT_EQ(read_file_bytes(path), c.fileAfter) << c.answer;
    }
    // A document without a file is named by its title, without the modified mark.
    CPevraneDoc untitled;
    untitled.SetTitle(u"Tarnwick5");
    Type(untitled, u"x");
    // The mark must be in the title at this point, otherwise its absence from the question below
    // would prove nothing.
    ASSERT_EQ(untitled.GetTitle(), u"Tarnwick5 *");
    ModalRecorder recorder(IDNO);
    EXPECT_TRUE(untitled.SaveModified());
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests()[0].text, u"Tarnwick5 への変更を保存しますか?");
}

TEST_F(DocFilesTest, GroupCloseQueryAnswersMoveTheGroupState)
{
    const std::string path = m_sandbox.folder() + "g.sql";
    struct Case {
        int button;
        BOOL closes;
        int stateAfter;
        const char* fileAfter;
    };
    // OK and no settle one document and leave the group closing. The two buttons for all documents
    // move the state to SAVE_ALL or SAVE_NONE, and cancel sets it to NONE, which ends the group
    // close.
    const Case kCases[] = {
        {IDOK, TRUE, CLOSE_ALL_STATE_CLOSING, "old; new"},
        {IDNO, TRUE, CLOSE_ALL_STATE_CLOSING, "old;"},
        {IDC_QUERY_CLOSE_SAVE_ALL, TRUE, CLOSE_ALL_STATE_SAVE_ALL, "old; new"},
        {IDC_QUERY_CLOSE_SAVE_NONE, TRUE, CLOSE_ALL_STATE_SAVE_NONE, "old;"},
        {IDCANCEL, FALSE, CLOSE_ALL_STATE_NONE, "old;"},
    };
    for (const Case& c : kCases) {
        auto doc = Open(path, "old;");
        Type(*doc, u" new");
        // The state is set anew in each round because SaveModified changes it. The round before
        // may have left SAVE_ALL or SAVE_NONE behind.
        g_close_all_state = CLOSE_ALL_STATE_CLOSING;
        ModalRecorder recorder(c.button);
        ModalDeadline deadline;
        EXPECT_EQ(doc->SaveModified(), c.closes) << c.button;
        ASSERT_EQ(recorder.requests().size(), 1u);
        EXPECT_EQ(recorder.requests()[0].kind, "Dialog");
        EXPECT_EQ(recorder.requests()[0].title, u"Tarnwick");
        EXPECT_EQ(g_close_all_state, c.stateAfter) << c.button;
        EXPECT_EQ(read_file_bytes(path), c.fileAfter) << c.button;
    }
    // While "save none" holds, nothing more is asked.
    auto doc = Open(path, "old;");
    Type(*doc, u" new");
    g_close_all_state = CLOSE_ALL_STATE_SAVE_NONE;
    // Cancel is the answer that would make SaveModified return FALSE, so the TRUE below can only
    // come from not asking.
    ModalRecorder recorder(IDCANCEL);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(recorder.requests().empty());
}

TEST_F(DocFilesTest, ModifiedMarkFollowsTheTextAndSurvivesARename)
{
    CPevraneDoc doc;
    doc.SetTitle(u"SQL1");
    Type(doc, u"a");
    EXPECT_EQ(doc.GetTitle(), CString(u"SQL1 *"));
    doc.SetDocTitle(u"mine");
    EXPECT_EQ(doc.GetTitle(), CString(u"mine *"));
    // Undo brings the text back to its unmodified point, and UpdateModifiedState then drops the
    // mark. The new name "mine" is not part of the undo and stays.
    doc.m_sqlText.Undo();
    doc.UpdateModifiedState();
    EXPECT_EQ(doc.GetTitle(), CString(u"mine"));
    EXPECT_FALSE(doc.IsModified());
}

} // namespace

namespace {

TEST_F(DocFilesTest, FileFormatDialogSetsTheNextSaveFormatOnly)
{
    struct Case {
        int before;
        const char16_t* shown;
        const char16_t* chosen; // null: the user leaves the encoding as shown
        int after;
    };
    // A code the list does not hold shows no selection and stays.
    const Case kCases[] = {{KANJI_CODE_EUC, u"EUC", u"UTF16BE", KANJI_CODE_UTF16BE},
                           {4, u"", nullptr, 4}};
    for (const Case& c : kCases) {
        CPevraneDoc doc;
        doc.m_kanjiCode = c.before;
        ModalRecorder recorder;
        SetModalAnswerer([&c](ModalRequest& request) {
            EXPECT_EQ(request.title, u"ファイルフォーマットの設定");
            EXPECT_EQ(request.fields["ctrl1012"], c.shown);
            if (c.chosen != nullptr)
                request.fields["ctrl1012"] = c.chosen;
            request.fields["ctrl1015"] = u"CR(\\r)";
            return IDOK;
        });
        ModalDeadline deadline;
        // The command is sent the way the framework routes a menu choice, so the message map is
        // tested along with the dialog. TRUE means that the document handled it.
        EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_FORMAT, CN_COMMAND, nullptr));
        EXPECT_EQ(doc.m_kanjiCode, c.after);
        EXPECT_EQ(doc.m_lineEnd, LINE_END_CR);
        // A new format alone does not mark the document as modified.
        EXPECT_FALSE(doc.IsModified());
    }
    // This is the text of the last round. Its code has no name in the list, so the part before the
    // comma is empty.
    EXPECT_EQ(g_file_format_status_text, CString(u", CR(\\r)"));
}

} // namespace
