// The options sheet's pages on their own, offscreen, each in a sheet whose test steps run inside
// its modal loop: the grid and editor previews follow the page as the user edits it (within the
// preview's own limits), the colour buttons and "標準の設定", the function page's dependent
// fields, the format lists that keep a format of the user's own, the object list choice, the
// recent-file count and the object-type check list.
#include "app/editor_option_page.h"
#include "app/func_option_page.h"
#include "app/func_option_page2.h"
#include "app/option_store.h"
#include "app/setup_page.h"
#include "app/setup_page2.h"
#include "document/grid_option_page.h"
#include "oracle/identifier_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/profile_store.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/list_ctrl.h"
#include "settings/option_data.h"
#include "support/modal_deadline.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/scripted_sheet.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test fills a page's members, runs the page through Run, where the script acts on it, and
// checks the members again once the sheet has closed. Previews are checked inside the script,
// while the page is live.
class OptionPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // The sandbox has to stand before LoadOptions, so that the options come from an empty
        // store and not from the user's own settings.
        m_sandbox = std::make_unique<ProfileSandbox>();
        LoadOptions();
        SetModalAnswerer([this](ModalRequest& request) {
            // The copy is taken before the colour is filled in, so the record shows the request as
            // the page made it.
            m_requests.push_back(request);
            if (request.kind == "ColorDialog")
                request.fields["color"] = m_chosenColor;
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The answerer holds a pointer to this fixture and must be gone before the fixture is.
        SetModalAnswerer(nullptr);
        m_sandbox.reset();
    }
    // Runs the pages in a sheet; script plays the person and ends with OK or Cancel.
    INT_PTR Run(std::vector<CPropertyPage*> pages, std::function<void(ScriptedSheet&)> script)
    {
        // The person's other dialogs (colour dialog, message boxes) are answered by the test's
        // answerer.
        ScriptedSheet sheet(u"オプション");
        // The sheet must run its own modal loop for the script to act in. Handed to the answerer,
        // it would be answered with OK at once.
        sheet.m_askModalAnswerer = false;
        for (CPropertyPage* page : pages)
            sheet.AddPage(page);
        // Capturing by reference works because DoModal does not return until the sheet has closed,
        // so the locals outlive every use.
        sheet.script = [&] { script(sheet); };
        ModalDeadline deadline;
        return sheet.DoModal();
    }
    // Goes through the button itself, so the page's handler runs as for a person's click. A
    // missing control ends only this helper, and the test goes on after reporting the failure.
    static void Click(CWnd* page, UINT id)
    {
        auto* button = dynamic_cast<CButton*>(page->GetDlgItem(static_cast<int>(id)));
        ASSERT_NE(button, nullptr) << id;
        button->Click();
    }
    // Replaces the whole text, and the page hears of it as of a person's edit. The previews are
    // checked straight after such calls.
    static void Type(CWnd* page, UINT id, const char16_t* text)
    {
        CWnd* control = page->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(control, nullptr) << id;
        control->SetWindowText(text);
    }
    // A control that does not exist counts as disabled, so a false result means more where the
    // same control is also seen enabled.
    static bool Enabled(CWnd* page, UINT id)
    {
        CWnd* control = page->GetDlgItem(static_cast<int>(id));
        return control != nullptr && control->IsWindowEnabled();
    }
    // Sends the button's command to the sheet and not an order to close, so a page can still
    // refuse OK.
    static void Press(CPropertySheet& sheet, int id) { sheet.SendMessage(WM_COMMAND, id, 0); }

    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::vector<ModalRequest> m_requests;
    std::u16string m_chosenColor = u"#000000";
};

TEST_F(OptionPagesTest, GridPreviewFollowsColoursChecksAndNullTextAndDefaultsKeepTheChecks)
{
    CGridOptionPage page;
    page.m_values = ReadGridOptionValues();
    const int background = page.m_values.colors[GCI_BACKGROUND];
    Run({&page}, [&](ScriptedSheet& sheet) {
        EXPECT_NE(page.m_preview.m_style & GS_NULLCOLOR, 0u);
        EXPECT_EQ(page.m_previewData.GetRowCount(), 3);
        // The NULL background chosen like the background turns the NULL colouring off.
        m_chosenColor = ColorToText(static_cast<COLORREF>(background));
        // This button sets the colour of NULL cells, and the answerer gives the dialog the grid's
        // own background colour.
        Click(&page, 2246);
        EXPECT_EQ(page.m_values.colors[GCI_NULLCELL], background);
        EXPECT_EQ(page.m_preview.m_style & GS_NULLCOLOR, 0u);
        Type(&page, IDC_GRID_OPT_NULL_TEXT, u"<null>");
        EXPECT_EQ(to_utf8(page.m_preview.m_nullText.GetString()), "<null>");
        Click(&page, IDC_GRID_OPT_SHOW_SPACE);
        EXPECT_NE(page.m_preview.m_style & GS_SPACEMARK, 0u);
        Click(&page, IDC_GRID_OPT_DEFAULT_COLORS);
        // The default is 0xF5F5F5, which differs from the background again, so the NULL colouring
        // comes back on below.
        EXPECT_EQ(page.m_values.colors[GCI_NULLCELL], 16119285);
        EXPECT_NE(page.m_preview.m_style & GS_NULLCOLOR, 0u);
        // The defaults button resets colours only. The mark for spaces, switched on two steps
        // earlier, stays.
        EXPECT_EQ(page.m_values.showSpace, 1);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(to_utf8(page.m_values.nullText.GetString()), "<null>");
    // The colour dialog's custom colours were kept when the colour was chosen.
    EXPECT_NE(GetProfileInt(u"COLOR_DLG", u"CUSTOM_COLOR_00", -1), -1);
}

TEST_F(OptionPagesTest, EditorPreviewKeepsItsLimitsWhileThePageKeepsWhatWasTyped)
{
    CEditorOptionPage page;
    page.m_tabStop = 4;
    page.m_lineLen = 80;
    page.m_showRowNum = 1;
    page.m_showTab = 1;
    // One recognisable colour in every slot shows afterwards which slots the defaults button
    // writes and which it leaves.
    for (int slot = 0; slot < kEditorColorSlots; ++slot)
        page.m_colors[slot] = 0x123456;
    Run({&page}, [&](ScriptedSheet& sheet) {
        EXPECT_EQ(page.m_preview.m_options, EOPT_LINENUMBERS | EOPT_SHOWTAB);
        Type(&page, IDC_EDIT_OPT_TABSTOP, u"40");
        // The preview stops at a tab width of 16 and a row spacing of 20, but the page returns the
        // typed 40 and 50 after OK.
        EXPECT_EQ(page.m_sample.m_disp.m_widthCache.m_tabSize, 16);
        Type(&page, IDC_EDIT_OPT_ROW_SPACE, u"50");
        EXPECT_EQ(page.m_preview.m_rowSpacing, 20);
        Click(&page, IDC_EDIT_OPT_SHOW_ROW_NUM);
        Click(&page, IDC_EDIT_OPT_SHOW_TAB);
        EXPECT_EQ(page.m_preview.m_options, 0u);
        Click(&page, IDC_EDIT_OPT_DEFAULT_COLORS);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(page.m_tabStop, 40);
    EXPECT_EQ(page.m_rowSpace, 50);
    EXPECT_EQ(page.m_colors[1], 0xCD0000);
    EXPECT_EQ(page.m_colors[10], 0xC08000);
    EXPECT_EQ(page.m_colors[11], 0x123456); // the IME caret colour has no button
}

// A number emptied on the way to another is no error while typing (a message would take the next
// key); OK refuses a number outside what the editor can lay out, naming the range.
TEST_F(OptionPagesTest, EditorPageTakesEditsQuietlyAndRefusesNumbersOutOfRangeAtOk)
{
    // The values lie just outside a limit or far beyond it. 2147483647 is the largest 32-bit int,
    // so it still converts to a number and is refused for its range alone.
    const struct {
        UINT id;
        const char16_t* typed;
        const char16_t* message;
    } kCases[] = {
        {IDC_EDIT_OPT_TABSTOP, u"65", u"1 から 64 までの整数を入力してください。"},
        {IDC_EDIT_OPT_TABSTOP, u"0", u"1 から 64 までの整数を入力してください。"},
        {IDC_EDIT_OPT_LINE_LEN, u"2147483647", u"1 から 10000 までの整数を入力してください。"},
        {IDC_EDIT_OPT_ROW_SPACE, u"-1", u"0 から 100 までの整数を入力してください。"},
        {IDC_EDIT_OPT_LEFT_SPACE, u"100000", u"0 から 100 までの整数を入力してください。"},
    };
    CEditorOptionPage page;
    page.m_tabStop = 4;
    page.m_lineLen = 80;
    const INT_PTR answer = Run({&page}, [&](ScriptedSheet& sheet) {
        m_requests.clear();
        Type(&page, IDC_EDIT_OPT_TABSTOP, u"");
        Type(&page, IDC_EDIT_OPT_TABSTOP, u"-");
        Type(&page, IDC_EDIT_OPT_TABSTOP, u"8");
        EXPECT_TRUE(m_requests.empty()) << to_utf8(m_requests.front().text);
        EXPECT_EQ(page.m_sample.m_disp.m_widthCache.m_tabSize, 8);
        for (const auto& c : kCases) {
            CWnd* field = page.GetDlgItem(static_cast<int>(c.id));
            ASSERT_NE(field, nullptr);
            // The good value is put back at the end of each round. Otherwise the next OK could be
            // refused for the previous field, with the wrong message.
            const std::u16string before = field->GetWindowText();
            Type(&page, c.id, c.typed);
            // Cleared after the typing, so the single message counted below is the one that OK
            // brought up.
            m_requests.clear();
            Press(sheet, IDOK);
            ASSERT_EQ(m_requests.size(), 1u) << to_utf8(c.typed);
            EXPECT_EQ(m_requests[0].text, c.message);
            Type(&page, c.id, before.c_str());
        }
        // With every field valid again this OK closes the sheet. The refused ones before it left
        // the sheet open, or the loop could not have gone on.
        Press(sheet, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(page.m_tabStop, 8);
    EXPECT_EQ(page.m_lineLen, 80);
}

TEST_F(OptionPagesTest, FunctionPageEnablesFieldsByTheirCheckBoxes)
{
    CFuncOptionPage page;
    // Starts within the range the page accepts, so the first check box that reads the page raises
    // no message of its own.
    page.m_dbmsOutputBufSize = 20000;
    page.m_maxFetchRecords = 400;
    page.m_addTableName = 1;
    Run({&page}, [&](ScriptedSheet& sheet) {
        EXPECT_FALSE(Enabled(&page, IDC_FUNC_OPT_DBMS_OUTPUT_SIZE));
        EXPECT_FALSE(Enabled(&page, IDC_FUNC_OPT_DBMS_OUTPUT_UNLIMITED));
        EXPECT_FALSE(Enabled(&page, IDC_FUNC_OPT_SQL_LOG_DIR));
        EXPECT_FALSE(Enabled(&page, IDC_FUNC_OPT_ADD_ALIAS_NAME));
        Click(&page, IDC_FUNC_OPT_DBMS_OUTPUT);
        EXPECT_TRUE(Enabled(&page, IDC_FUNC_OPT_DBMS_OUTPUT_SIZE));
        EXPECT_TRUE(Enabled(&page, IDC_FUNC_OPT_DBMS_OUTPUT_UNLIMITED));
        // Table name and alias name exclude each other: clearing the first frees the second, and
        // ticking the second locks the first and opens the alias field.
        Click(&page, IDC_FUNC_OPT_ADD_TABLE_NAME);
        EXPECT_TRUE(Enabled(&page, IDC_FUNC_OPT_ADD_ALIAS_NAME));
        Click(&page, IDC_FUNC_OPT_ADD_ALIAS_NAME);
        EXPECT_FALSE(Enabled(&page, IDC_FUNC_OPT_ADD_TABLE_NAME));
        EXPECT_TRUE(Enabled(&page, IDC_FUNC_OPT_ALIAS_NAME));
        // Any check box with a handler reads the whole page first.
        Type(&page, IDC_FUNC_OPT_DBMS_OUTPUT_SIZE, u"1999");
        m_requests.clear();
        // 1999 is one below the lower limit, so reading the page brings up the message. The
        // handler goes on regardless, and the log folder is enabled below.
        Click(&page, IDC_FUNC_OPT_SQL_LOGGING);
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests[0].text, u"2000 から 1000000 までの整数を入力してください。");
        EXPECT_TRUE(Enabled(&page, IDC_FUNC_OPT_SQL_LOG_DIR));
        // Leaves by Cancel, as the size field still holds the refused 1999.
        Press(sheet, IDCANCEL);
    });
}

TEST_F(OptionPagesTest, SetupPagesKeepOwnFormatsAndBringTheChoicesIntoRange)
{
    CSetupPage setup;
    setup.m_maxMru = 4;
    CSetupPage2 page;
    page.m_maxMsgRow = 1000;
    page.m_editorHeightRate = 60;
    page.m_fetchRecordCnt = 100;
    // Not one of the four listed formats, so it is added as the fifth entry, index 4, and
    // selected. The lower-case timestamp format below comes back in upper case instead.
    page.m_nlsDateFormat = u"DD-MON-RR";
    page.m_nlsTimestampFormat = u"yyyy-mm-dd";
    // The list offers no such choice, so nothing is selected and OK stores an empty type.
    page.m_initObjectListType = u"PACKAGE";
    Run({&setup, &page}, [&](ScriptedSheet& sheet) {
        Type(&setup, IDC_SETUP_MAX_MRU, u"0");
        // The 0 does not hold up the page change. After OK the recent-file count is 1, raised
        // without a message to the person.
        ASSERT_TRUE(sheet.SetActivePage(1));
        auto* dates = dynamic_cast<CComboBox*>(page.GetDlgItem(IDC_SETUP_NLS_DATE_FORMAT));
        ASSERT_NE(dates, nullptr);
        EXPECT_EQ(dates->GetCount(), 5);
        EXPECT_EQ(dates->GetCurSel(), 4);
        EXPECT_EQ(dates->GetLBText(4), u"DD-MON-RR");
        auto* list = dynamic_cast<CComboBox*>(page.GetDlgItem(IDC_SETUP_INIT_OBJECT_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 5);
        EXPECT_EQ(list->GetCurSel(), -1);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(setup.m_maxMru, 1u);
    EXPECT_EQ(to_utf8(page.m_nlsDateFormat.GetString()), "DD-MON-RR");
    EXPECT_EQ(to_utf8(page.m_nlsTimestampFormat.GetString()), "YYYY-MM-DD");
    EXPECT_EQ(to_utf8(page.m_initObjectListType.GetString()), "");
}

TEST_F(OptionPagesTest, ObjectTypesAreReadBackFromTheCheckList)
{
    CFuncOptionPage2 page;
    page.m_dispCnt = 10;
    page.m_maxCommentDispWidth = 240;
    for (int& cot : page.m_cot)
        cot = 1;
    // One type off among the others, so that reading the list back has a change to show in each
    // direction.
    page.m_cot[3] = 0;
    Run({&page}, [&](ScriptedSheet& sheet) {
        auto* list = dynamic_cast<CListCtrl*>(page.GetDlgItem(IDC_FUNC_OPT_OBJECT_TYPES));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), kCotTypeCount);
        EXPECT_EQ(list->GetItemText(0, 0), std::u16string(g_cot_types[0]));
        // List row and array index are the same number, so row 3 shows m_cot[3]. Keeping that
        // order is what lets OK write the checks back to the right types.
        EXPECT_FALSE(list->GetCheck(3));
        list->SetCheck(0, FALSE);
        list->SetCheck(3, TRUE);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(page.m_cot[0], 0);
    EXPECT_EQ(page.m_cot[3], 1);
    // A row that nobody touched keeps its check, so the read-back does more than record the two
    // changed rows.
    EXPECT_EQ(page.m_cot[13], 1);
}

} // namespace
