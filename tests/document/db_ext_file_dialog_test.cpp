/*
 * Runs the encoding-aware file dialog without a user and checks both directions of its data flow:
 * members preset before DoModal must show up as request fields, and fields changed in the answer
 * must land back in the members. A recorder keeps each request, and an answerer installed over it
 * can edit the fields and pick the return code. Controls are addressed by string keys made of
 * "ctrl" and the control id.
 */
#include "document/db_ext_file_dialog.h"

#include "platform/base/message_box.h"
#include "platform/base/virtual_keys.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/qt_app.h"
#include "text/line_end.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

namespace {

TEST(DBExtFileDialogTest, EachTemplateShowsItsControlsPresetFromTheMembers)
{
    EnsureTestApplication();
    struct Case {
        int templateId;
        std::vector<std::string> fields;
    };
    const Case kCases[] = {
        {IDD_FILE_OPEN_ENCODING, {"ctrl1012"}},
        {IDD_FILE_SAVE_ENCODING, {"ctrl1012", "ctrl1015"}},
        {IDD_FILE_DOWNLOAD, {"ctrl1012", "ctrl1015", "ctrl2105", "ctrl2324", "ctrl2341"}},
        {IDD_FILE_GRID_SAVE, {"ctrl1012", "ctrl1015", "ctrl2324", "ctrl2341"}},
    };
    for (const Case& c : kCases) {
        CDBExtFileDialog dialog(FALSE, u"csv", nullptr, OFN_OVERWRITEPROMPT);
        dialog.UseTemplate(c.templateId);
        dialog.m_kanjiCode = KANJI_CODE_EUC;
        dialog.m_lineEnd = LINE_END_LF;
        dialog.m_putColumnName = 1;
        ModalRecorder recorder(IDCANCEL);
        ModalDeadline deadline;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Fatal, because the checks below index requests()[0].
        ASSERT_EQ(recorder.requests().size(), 1u);
        std::vector<std::string> fields;
        for (const auto& [key, value] : recorder.requests()[0].fields)
            if (key.rfind("ctrl", 0) == 0)
                fields.push_back(key);
        // The vectors compare in order, so each expected list must follow the order in which the
        // request yields its keys, here ascending ids.
        EXPECT_EQ(fields, c.fields) << c.templateId;
        auto& shown = recorder.requests()[0].fields;
        EXPECT_EQ(shown.at("ctrl1012"), u"EUC");
        // The open template has no ctrl1015, and at() would throw on the absent key.
        if (c.templateId != IDD_FILE_OPEN_ENCODING) {
            EXPECT_EQ(shown.at("ctrl1015"), u"LF(\\n)");
        }
        if (shown.count("ctrl2341")) {
            EXPECT_EQ(shown.at("ctrl2341"), u"1");
        }
    }
}

TEST(DBExtFileDialogTest, ConfirmedNameTakesTheChosenEncodingLineEndAndOptions)
{
    EnsureTestApplication();
    CDBExtFileDialog dialog(FALSE, u"csv", nullptr, OFN_OVERWRITEPROMPT);
    dialog.UseTemplate(IDD_FILE_DOWNLOAD);
    dialog.m_kanjiCode = KANJI_CODE_AUTO; // no detection offered: becomes SJIS and CRLF
    ModalRecorder recorder;
    std::u16string shownCode;
    // The preset is read before it is overwritten, since both go through the same field.
    SetModalAnswerer([&](ModalRequest& request) {
        shownCode = request.fields["ctrl1012"];
        request.fields["file"] = u"/tmp/out";
        request.fields["ctrl1012"] = u"UTF8(no signature)";
        request.fields["ctrl1015"] = u"CR(\\r)";
        request.fields["ctrl2105"] = u"1";
        return IDOK;
    });
    ModalDeadline deadline;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownCode, u"SJIS");
    // The typed name has no extension, so the constructor's default is added: /tmp/out becomes
    // /tmp/out.csv.
    EXPECT_EQ(dialog.GetPathName(), CString(u"/tmp/out.csv"));
    EXPECT_EQ(dialog.m_kanjiCode, KANJI_CODE_UTF8N);
    EXPECT_EQ(dialog.m_lineEnd, LINE_END_CR);
    EXPECT_EQ(dialog.m_resultOnly, 1);
    // The 1 given to ctrl2105 must reach m_resultOnly without spilling into this option.
    EXPECT_EQ(dialog.m_putDquote, 0);
}

TEST(DBExtFileDialogTest, OpenPromptOffersDetectionFirst)
{
    EnsureTestApplication();
    CDBExtFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
    dialog.UseTemplate(IDD_FILE_OPEN_ENCODING);
    dialog.m_allowAuto = 1;
    dialog.m_kanjiCode = KANJI_CODE_AUTO;
    ModalRecorder recorder;
    SetModalAnswerer([&](ModalRequest& request) {
        EXPECT_EQ(request.kind, "FileOpen");
        EXPECT_EQ(request.fields["ctrl1012"], u"自動判別");
        EXPECT_FALSE(request.fields["places"].empty());
        request.fields["file"] = u"/tmp/in.sql";
        return IDOK;
    });
    ModalDeadline deadline;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // With m_allowAuto set, an untouched AUTO comes back as AUTO instead of turning into SJIS as
    // in the test above.
    EXPECT_EQ(dialog.m_kanjiCode, KANJI_CODE_AUTO);
}

} // namespace
