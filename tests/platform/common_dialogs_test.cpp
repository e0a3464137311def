/*
 * Drives the file, colour, font and folder dialogs through the two ways the tests have of playing
 * the user. With a ModalRecorder and an answerer set, a dialog's state arrives as a ModalRequest
 * of named text fields, and the fields the answerer changes, with the button id it returns, become
 * the result. Where no answerer is set, the Qt dialog itself opens and a zero-delay timer, started
 * before DoModal, acts on it from inside the modal loop. The filter conversion is checked alone,
 * with no dialog.
 */
#include "platform/ui/common_dialogs.h"

#include "platform/base/message_box.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/qt_translations.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// The id also names the control in a modal request: 1012 is answered through the field "ctrl1012",
// 2324 through "ctrl2324".
constexpr UINT IDC_CODE = 1012;
constexpr UINT IDC_QUOTE = 2324;

// A save dialog with an extension panel: a code combo and a check box, read when a name is
// confirmed.
class PanelFileDialog : public CFileDialog {
public:
    PanelFileDialog()
        : CFileDialog(FALSE, u"csv", u"result", OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE,
                      u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||")
    {
        // The size covers both panel controls, which end at x 160 and y 20. The template is a
        // member of the dialog, so the pointer stored in m_ofn stays good through DoModal.
        m_panel.cx = 200;
        m_panel.cy = 30;
        m_ofn.lpTemplate = &m_panel;
        m_ofn.lpstrInitialDir = u"/tmp";
        m_ofn.lpstrTitle = u"保存";
    }
    // Holds the code as item data, which is the combo index plus one: 2 means EUC, at index 1. It
    // is read when the panel is filled and written when a name is confirmed.
    int m_code = 2;
    int m_quote = 0;
    // When set, OnFileNameOK turns down whatever name was confirmed.
    bool refuse = false;

protected:
    void OnCreateControls() override
    {
        m_combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 80, 20), this, IDC_CODE);
        m_check.Create(u"quote", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(90, 0, 160, 20), this,
                       IDC_QUOTE);
    }
    BOOL OnInitDialog() override
    {
        // Item data is index + 1, giving SJIS 1, EUC 2 and UTF8 3. SetCurSel below takes an index,
        // hence m_code - 1; keep the two offsets in step, or the panel opens on one code and
        // reports another.
        for (const WCHAR* text : {u"SJIS", u"EUC", u"UTF8"}) {
            const int index = m_combo.AddString(text);
            m_combo.SetItemData(index, index + 1);
        }
        m_combo.SetCurSel(m_code - 1);
        m_check.SetCheck(m_quote);
        return TRUE;
    }
    BOOL OnFileNameOK() override
    {
        // The choices are copied to members here because the controls are gone once DoModal
        // returns. The copy happens before the verdict, so a refused name updates the members too.
        m_code = static_cast<int>(m_combo.GetItemData(m_combo.GetCurSel()));
        m_quote = m_check.GetCheck();
        // The result reads backwards from the name: TRUE refuses the file name, FALSE accepts it.
        return refuse ? TRUE : FALSE;
    }

private:
    DialogTemplate m_panel;
    CComboBox m_combo;
    CButton m_check;
};

TEST(CommonDialogsTest, FileDialogShowsItsPanelAndReadsTheAnsweredChoices)
{
    EnsureTestApplication();
    PanelFileDialog dialog;
    ModalRecorder recorder;
    // The answerer returns a value, so it can only use EXPECT checks; ASSERT macros need a
    // function returning void.
    SetModalAnswerer([&](ModalRequest& request) {
        EXPECT_EQ(request.kind, "FileSave");
        EXPECT_EQ(request.title, u"保存");
        EXPECT_EQ(request.fields["file"], u"result");
        EXPECT_EQ(request.fields["folder"], u"/tmp");
        EXPECT_EQ(request.fields["defext"], u"csv");
        // m_code starts at 2, so index 1 is selected and the field shows the item's text, not its
        // number.
        EXPECT_EQ(request.fields["ctrl1012"], u"EUC");
        EXPECT_EQ(request.fields["ctrl2324"], u"0");
        // Spaces and quotation marks are put in the name to show that it is taken as one path and
        // not split or unquoted. It has no extension, so the "csv" given to the constructor is
        // appended.
        request.fields["file"] = u"/tmp/a \"b\" c";
        request.fields["ctrl1012"] = u"UTF8";
        request.fields["ctrl2324"] = u"1";
        return IDOK;
    });
    ModalDeadline deadline;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The path stays as given, with the default extension added to a bare name.
    EXPECT_EQ(dialog.GetPathName(), CString(u"/tmp/a \"b\" c.csv"));
    EXPECT_EQ(dialog.GetFileName(), CString(u"a \"b\" c.csv"));
    EXPECT_EQ(dialog.GetFolderPath(), CString(u"/tmp"));
    // UTF8 was answered, which is index 2 and so item data 3.
    EXPECT_EQ(dialog.m_code, 3);
    EXPECT_EQ(dialog.m_quote, 1);
    // The window is destroyed by the time DoModal returns, yet the path getters above still
    // answer.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(CommonDialogsTest, FileDialogCancelledOrRefusedNameGivesCancel)
{
    EnsureTestApplication();
    // The first round cancels outright. The second answers OK, but OnFileNameOK refuses the name,
    // and DoModal has to report that as a cancel too.
    for (int answer : {IDCANCEL, IDOK}) {
        PanelFileDialog dialog;
        dialog.refuse = true;
        ModalRecorder recorder;
        SetModalAnswerer([&](ModalRequest& request) {
            request.fields["file"] = u"/tmp/x.csv";
            return answer;
        });
        ModalDeadline deadline;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

// Enter and Esc pressed on a control of the extension panel act on the file dialog, as they do on
// its own controls: Esc cancels, Enter saves under the typed name with the panel's choices.
TEST(CommonDialogsTest, FileDialogTakesEnterAndEscFromItsPanel)
{
    EnsureTestApplication();
    struct Case {
        Qt::Key key;
        INT_PTR result;
    };
    const Case kCases[] = {{Qt::Key_Escape, IDCANCEL}, {Qt::Key_Return, IDOK}};
    for (const Case& c : kCases) {
        PanelFileDialog dialog;
        bool stayedOpen = false;
        QTimer press;
        press.setSingleShot(true);
        // The timer can only fire once DoModal is running an event loop, so by then the file
        // dialog is the active modal widget and the panel's controls exist.
        QObject::connect(&press, &QTimer::timeout, [&] {
            auto* qt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            CWnd* check = dialog.GetDlgItem(IDC_QUOTE);
            if (qt == nullptr || check == nullptr)
                return;
            // The name is set and the box ticked before the key is sent, since Enter confirms at
            // once and OnFileNameOK then reads the panel.
            qt->selectFile(QStringLiteral("/tmp/panel_keys.csv"));
            auto* box = dynamic_cast<CButton*>(check);
            box->SetCheck(BST_CHECKED);
            QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the next line already sees whether
            // the dialog closed. It goes to the check box's own widget, the place where a key
            // could get stuck in the panel.
            QApplication::sendEvent(check->GetWidget(), &key);
            stayedOpen = qt->isVisible();
            // A dialog that ignored the key is closed by hand, so that DoModal returns and the
            // test fails on stayedOpen instead of hanging.
            if (stayedOpen)
                qt->reject();
        });
        press.start(0);
        ModalDeadline deadline;
        EXPECT_EQ(dialog.DoModal(), c.result) << c.key;
        EXPECT_FALSE(stayedOpen) << c.key;
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetPathName(), CString(u"/tmp/panel_keys.csv"));
            EXPECT_EQ(dialog.m_quote, 1);
        }
    }
}

// The toolkit's own dialog, as a person sees it: the caption asked for (the usual one for opening
// or saving when none is), each filter described once, in Japanese.
TEST(CommonDialogsTest, FileDialogShowsItsCaptionAndEachFilterOnce)
{
    EnsureTestApplication();
    // The expected Cancel text is Japanese, so the Qt translations have to be loaded before the
    // dialog is built.
    ASSERT_TRUE(LoadQtTranslations());
    struct Case {
        BOOL open;
        const char16_t* title;
        const char* caption;
    };
    const Case kCases[] = {
        {TRUE, u"", "開く"},
        {FALSE, u"", "名前を付けて保存"},
        {TRUE, u"マクロの実行", "マクロの実行"},
    };
    for (const Case& c : kCases) {
        CFileDialog dialog(c.open, u"sql", nullptr, 0,
                           u"SQL Files (*.sql)|*.sql|すべてのファイル (*.*)|*.*||");
        dialog.m_ofn.lpstrTitle = c.title;
        QString caption;
        QStringList shownFilters;
        QString cancelText;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* qt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (qt == nullptr)
                return;
            caption = qt->windowTitle();
            // This is the object name Qt's own widget dialog gives its filter list. A native
            // dialog has no such child, which would leave shownFilters empty and fail the
            // comparison.
            if (auto* types = qt->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    shownFilters << types->itemText(i);
            if (auto* buttons = qt->findChild<QDialogButtonBox*>())
                if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
                    cancelText = cancel->text();
            qt->reject();
        });
        look.start(0);
        ModalDeadline deadline;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(caption.toStdString(), c.caption);
        // The description already carries its pattern, so the list must not show "SQL Files
        // (*.sql) (*.sql)", the form that results when a pattern is appended for Qt.
        EXPECT_EQ(shownFilters, QStringList({"SQL Files (*.sql)", "すべてのファイル (*.*)"}));
        EXPECT_EQ(cancelText.toStdString(), "キャンセル");
    }
}

TEST(CommonDialogsTest, AllFilesFilterMatchesNamesWithoutADot)
{
    // Descriptions and patterns alternate between bars and a double bar ends the list, so four
    // parts give two filters. Semicolons become the spaces Qt separates patterns with, and "*.*"
    // becomes "*", because to Qt the former matches only names that contain a dot.
    const std::vector<std::u16string> filters =
        FileDialogNameFilters(u"CSV (*.csv;*.txt)|*.csv;*.txt|すべてのファイル (*.*)|*.*||");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0], u"CSV (*.csv;*.txt) (*.csv *.txt)");
    EXPECT_EQ(filters[1], u"すべてのファイル (*.*) (*)");
}

TEST(CommonDialogsTest, ColorDialogTakesTheColourAndTheCustomColours)
{
    EnsureTestApplication();
    COLORREF custom[16];
    // Each entry gets its own grey, so a colour that landed in the wrong slot would show.
    for (int i = 0; i < 16; ++i)
        custom[i] = RGB(i, i, i);
    CColorDialog dialog(RGB(0x12, 0x34, 0x56), CC_FULLOPEN | CC_RGBINIT);
    dialog.m_cc.lpCustColors = custom;
    ModalRecorder recorder;
    SetModalAnswerer([&](ModalRequest& request) {
        EXPECT_EQ(request.kind, "ColorDialog");
        // The field is written red first, while a COLORREF keeps red in its lowest byte: RGB(0x12,
        // 0x34, 0x56) is 0x00563412 but reads "#123456".
        EXPECT_EQ(request.fields["color"], u"#123456");
        EXPECT_EQ(request.fields["custom3"], u"#030303");
        request.fields["color"] = u"#ff8000";
        request.fields["custom3"] = u"#00ff00";
        return IDOK;
    });
    ModalDeadline deadline;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(0xff, 0x80, 0x00));
    // The answered custom colour is written back into the caller's array, and the neighbour that
    // was not answered keeps its value.
    EXPECT_EQ(custom[3], RGB(0, 0xff, 0));
    EXPECT_EQ(custom[4], RGB(4, 4, 4));
}

TEST(CommonDialogsTest, FontDialogTellsTheFixedPitchFilterAndReturnsTheChoice)
{
    EnsureTestApplication();
    LOGFONT initial;
    initial.lfHeight = -16;
    std::u16string face = u"Monospace";
    std::copy(face.begin(), face.end(), initial.lfFaceName);
    CFontDialog dialog(&initial, CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_INITTOLOGFONTSTRUCT);
    ModalRecorder recorder;
    SetModalAnswerer([&](ModalRequest& request) {
        EXPECT_EQ(request.kind, "FontDialog");
        EXPECT_EQ(request.fields["fixedPitchOnly"], u"1");
        EXPECT_EQ(request.fields["face"], u"Monospace");
        // Sizes are in tenths of a point. A height of -16 pixels at 96 dpi is 16 * 72 / 96 = 12
        // points, so 120.
        EXPECT_EQ(request.fields["size"], u"120");
        request.fields["face"] = u"ＭＳ ゴシック";
        request.fields["size"] = u"90";
        request.fields["weight"] = u"700";
        return IDOK;
    });
    ModalDeadline deadline;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFaceName(), CString(u"ＭＳ ゴシック"));
    EXPECT_EQ(dialog.GetSize(), 90);
    // The reverse conversion: 90 is 9 points, and 9 * 96 / 72 = 12 pixels, negative because it is
    // a character height.
    EXPECT_EQ(dialog.m_lf.lfHeight, -12);
    EXPECT_EQ(dialog.GetWeight(), 700);
    EXPECT_EQ(dialog.m_lf.lfPitchAndFamily & FIXED_PITCH, FIXED_PITCH);
}

TEST(CommonDialogsTest, FolderBrowserAnswersThroughTheSeam)
{
    EnsureTestApplication();
    ModalRecorder recorder;
    SetModalAnswerer([&](ModalRequest& request) {
        EXPECT_EQ(request.kind, "BrowseForFolder");
        EXPECT_EQ(request.title, u"フォルダ");
        EXPECT_EQ(request.fields["folder"], u"/start");
        request.fields["folder"] = u"/chosen folder";
        return IDOK;
    });
    std::u16string chosen;
    ASSERT_TRUE(BrowseFolderDialog(nullptr, u"フォルダ", u"/start", &chosen));
    EXPECT_EQ(chosen, u"/chosen folder");
    // A new answerer takes over from the first, whose title check would not fit the second call.
    SetModalAnswerer([](ModalRequest&) { return IDCANCEL; });
    EXPECT_FALSE(BrowseFolderDialog(nullptr, u"t", u"/start", &chosen));
}

} // namespace
