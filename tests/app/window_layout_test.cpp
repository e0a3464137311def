// The layout of every dialog and docking bar of the program as a person sees it, offscreen with
// the CJK font (a second CTest entry runs the suite at 1.5x scale): sibling controls do not
// overlap unless a group box or tab control holds the other, each control lies inside its parent,
// label texts fit their labels, closed drop-downs are one row high, dialogs have a caption. The
// object bar lists the demo schema's tables after login over that layout.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/about_dlg.h"
#include "app/accelerator_dlg.h"
#include "app/connect_info_dlg.h"
#include "app/connect_info_edit_dlg.h"
#include "app/grep_dlg.h"
#include "app/login.h"
#include "app/main_frame.h"
#include "app/print_dlg.h"
#include "app/sql_library_admin_dlg.h"
#include "app/sql_library_dlg.h"
#include "controls/common/common_cancel_dlg.h"
#include "controls/grid/grid_data.h"
#include "controls/search/filter_dlg.h"
#include "controls/search/replace_dlg.h"
#include "controls/search/search_dlg.h"
#include "document/data_export_dlg.h"
#include "document/file_format_dlg.h"
#include "document/grid_sort_dlg.h"
#include "document/name_input_dlg.h"
#include "document/query_close_dlg.h"
#include "document/show_clob_dlg.h"
#include "document/sql_log_dlg.h"
#include "document/sql_log_file_dlg.h"
#include "document/tab_bar.h"
#include "editor/line_jump_dlg.h"
#include "editor/shortcut_key_dlg.h"
#include "editor/shortcut_sql_dlg.h"
#include "editor/shortcut_sql_list_dlg.h"
#include "objects/comment_editor_dlg.h"
#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"
#include "oracle/main_session.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/mnemonic_text.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/tab_ctrl.h"
#include "platform/ui/wnd_impl.h"
#include "support/qt_app.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where a check box or radio button starts its text: the box and the gap after it.
constexpr int kCheckTextLeft = 17;

// What a window manager's title bar and borders add to a window.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 32;

std::string Utf8(const std::u16string& text)
{
    return QString::fromStdU16String(text).toStdString();
}

std::string NameOf(CWnd* wnd)
{
    const std::u16string text = wnd->GetWindowText();
    return std::string(typeid(*wnd).name()) + " #" + std::to_string(wnd->GetDlgCtrlID()) +
           (text.empty() ? "" : " \"" + Utf8(text) + "\"");
}

CRect RectInParent(CWnd* child)
{
    CRect rect;
    child->GetWindowRect(&rect);
    child->GetParent()->ScreenToClient(&rect);
    return rect;
}

// Where a child stands among its siblings: a child in a view that scrolls over it (the pages of a
// sheet cut to the screen) stands where the view does.
CRect PlaceInParent(CWnd* child)
{
    const QWidget* client = child->GetParent()->GetClientWidget();
    QWidget* widget = child->GetWidget();
    while (widget->parentWidget() != nullptr && widget->parentWidget() != client)
        widget = widget->parentWidget();
    if (widget == child->GetWidget())
        return RectInParent(child);
    const QRect view = widget->geometry();
    return CRect(view.left(), view.top(), view.right() + 1, view.bottom() + 1);
}

// Shown by its own state, whether or not its dialog is on the screen yet.
bool Shown(CWnd* wnd)
{
    return !wnd->GetWidget()->isHidden();
}

bool HoldsOthers(CWnd* wnd)
{
    auto* button = dynamic_cast<CButton*>(wnd);
    return (button != nullptr && (button->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX) ||
           dynamic_cast<CTabCtrl*>(wnd) != nullptr;
}

int TextWidth(CDlgControl* control, const std::u16string& text)
{
    return QFontMetrics(control->GetFont()->GetQFont())
        .horizontalAdvance(QString::fromStdU16String(text));
}

// The width a control's text needs beyond its own client width; 0 when it fits or is no label.
int LabelOverflow(CWnd* wnd)
{
    CRect client;
    wnd->GetClientRect(&client);
    if (auto* label = dynamic_cast<CStatic*>(wnd)) {
        const std::u16string text = label->GetWindowText();
        const std::u16string shown =
            (label->GetStyle() & SS_NOPREFIX) ? text : SplitMnemonic(text).shown;
        return std::max(0, TextWidth(label, shown) - client.Width());
    }
    auto* button = dynamic_cast<CButton*>(wnd);
    if (button == nullptr || (button->GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW)
        return 0;
    const int left = button->IsCheckable() ? kCheckTextLeft : 0;
    const int need = left + TextWidth(button, SplitMnemonic(button->GetWindowText()).shown);
    return std::max(0, need - client.Width());
}

void CollectFaults(CWnd* parent, std::vector<std::string>* faults)
{
    CRect area;
    parent->GetClientRect(&area);
    std::vector<CWnd*> children;
    for (CWnd* child : ChildWindows(*ImplOf(parent)))
        if (Shown(child))
            children.push_back(child);
    for (size_t i = 0; i < children.size(); ++i) {
        CWnd* child = children[i];
        const CRect rect = PlaceInParent(child);
        CRect inside;
        if (!inside.IntersectRect(rect, area) || inside != rect)
            faults->push_back(NameOf(child) + " leaves " + NameOf(parent));
        for (size_t j = i + 1; j < children.size(); ++j) {
            CWnd* other = children[j];
            const CRect otherRect = PlaceInParent(other);
            CRect common;
            if (!common.IntersectRect(rect, otherRect))
                continue;
            const bool held = (HoldsOthers(child) && common == otherRect) ||
                              (HoldsOthers(other) && common == rect);
            if (!held)
                faults->push_back(NameOf(child) + " overlaps " + NameOf(other));
        }
        if (const int overflow = LabelOverflow(child))
            faults->push_back(NameOf(child) + " text wider than the label by " +
                              std::to_string(overflow));
        if (auto* combo = dynamic_cast<CComboBox*>(child);
            combo != nullptr && (combo->GetStyle() & 0x3) != CBS_SIMPLE &&
            rect.Height() > ComboBoxClosedHeight(*combo->GetFont()))
            faults->push_back(NameOf(child) + " closed " + std::to_string(rect.Height()) + " high");
        CollectFaults(child, faults);
    }
}

std::vector<std::string> LayoutFaults(CWnd* window)
{
    std::vector<std::string> faults;
    if (!(window->GetStyle() & WS_CHILD) && window->GetWindowText().empty())
        faults.push_back(NameOf(window) + " has no caption");
    // The title bar shows the whole caption, in the bold face window managers draw it in,
    // beside an icon and the buttons.
    if (!(window->GetStyle() & WS_CHILD)) {
        QFont title = QApplication::font();
        title.setBold(true);
        const QFontMetrics metrics(title);
        CRect rect;
        window->GetWindowRect(&rect);
        if (rect.Width() < metrics.horizontalAdvance(QString::fromStdU16String(
                               window->GetWindowText())) + 4 * metrics.height())
            faults.push_back(NameOf(window) + " cuts its caption");
        // Whatever the dialog holds, its buttons included, can be reached on the screen (one
        // CTest entry runs the suite on the smallest screen the program is used on).
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        if (rect.Width() + kFrameWidth > screen.width() ||
            rect.Height() + kFrameHeight > screen.height())
            faults.push_back(NameOf(window) + " " + std::to_string(rect.Width()) + "x" +
                             std::to_string(rect.Height()) + " does not fit a " +
                             std::to_string(screen.width()) + "x" +
                             std::to_string(screen.height()) + " screen");
    }
    CollectFaults(window, &faults);
    return faults;
}

// The active page's controls start at its top, and the sheet is no taller than its tallest page
// needs.
std::vector<std::string> PageFitFaults(CPropertySheet* sheet)
{
    constexpr int kSlack = 40;
    std::vector<std::string> faults;
    int lowest = 0;
    int topmost = INT_MAX;
    for (int index = 0; index < sheet->GetPageCount(); ++index) {
        CPropertyPage* page = sheet->GetPage(index);
        for (CWnd* child : ChildWindows(*ImplOf(page))) {
            if (!Shown(child))
                continue;
            const CRect rect = RectInParent(child);
            lowest = std::max<int>(lowest, rect.bottom);
            if (page == sheet->GetActivePage())
                topmost = std::min<int>(topmost, rect.top);
        }
    }
    if (topmost != INT_MAX && topmost > kSlack)
        faults.push_back("controls start " + std::to_string(topmost) + " down");
    CRect client;
    sheet->GetActivePage()->GetClientRect(&client);
    if (client.Height() > lowest + kSlack)
        faults.push_back("page area " + std::to_string(client.Height()) + " high for pages " +
                         std::to_string(lowest) + " high");
    return faults;
}

// The faults of an open dialog, each page of a sheet shown in turn.
std::vector<std::string> DialogFaults(CDialog* dialog)
{
    auto* sheet = dynamic_cast<CPropertySheet*>(dialog);
    if (sheet == nullptr)
        return LayoutFaults(dialog);
    std::vector<std::string> faults;
    for (int page = 0; page < sheet->GetPageCount(); ++page) {
        const std::string name = "page " + std::to_string(page) + ": ";
        if (!sheet->SetActivePage(page) || sheet->GetActiveIndex() != page) {
            faults.push_back(name + "not shown");
            continue;
        }
        for (const std::string& fault : LayoutFaults(sheet))
            faults.push_back(name + fault);
        for (const std::string& fault : PageFitFaults(sheet))
            faults.push_back(name + fault);
    }
    return faults;
}

// Opens the dialog as its command does and checks it (each page of a sheet) while it waits for
// the person, who then cancels. A dialog that its work closes asks no answerer: it is checked
// from its own loop.
std::vector<std::string> FaultsOfOpenDialog(CDialog* dialog)
{
    std::vector<std::string> faults{NameOf(dialog) + " never opened"};
    bool checked = false;
    auto check = [&] {
        checked = true;
        faults = DialogFaults(dialog);
        // Closed from here: a progress dialog ignores the cancel key while its work runs.
        dialog->EndDialog(IDCANCEL);
    };
    ModalAnswerer previous = SetModalAnswerer([&](ModalRequest& request) {
        // The comment editor asks under its own name once its grid is filled.
        const bool opened = request.kind == "Dialog" || request.kind == "CCommentEditorDlg";
        if (opened && dialog->m_hWnd != nullptr && !checked)
            check();
        return IDCANCEL;
    });
    QTimer inLoop;
    inLoop.setSingleShot(true);
    QObject::connect(&inLoop, &QTimer::timeout, [&] {
        if (dialog->m_hWnd != nullptr && !checked)
            check();
    });
    inLoop.start(0);
    dialog->DoModal();
    SetModalAnswerer(std::move(previous));
    return faults;
}

std::string Joined(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

// Three named columns, as a result grid offers them to sort by.
class ThreeColumnGrid : public CGridData {
public:
    int GetColCount() override { return 3; }
    const WCHAR* GetColName(int col) override
    {
        static const WCHAR* const kNames[] = {u"EMPNO", u"ENAME", u"DEPTNO"};
        return col >= 0 && col < 3 ? kNames[col] : u"";
    }
};

class WindowLayoutTest : public RunningAppTest {};

using DialogMakers = std::vector<std::function<std::unique_ptr<CDialog>()>>;

void ExpectLaidOut(const DialogMakers& makers)
{
    for (const auto& make : makers) {
        std::unique_ptr<CDialog> dialog = make();
        const std::vector<std::string> faults = FaultsOfOpenDialog(dialog.get());
        EXPECT_TRUE(faults.empty()) << typeid(*dialog).name() << Joined(faults);
    }
}

TEST_F(WindowLayoutTest, EveryProgramDialogIsLaidOutForItsFont)
{
    StartLoggedIn();
    const std::string folder = m_sandbox->folder() + "library";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::u16string library = QString::fromStdString(folder).toStdU16String();
    ExpectLaidOut({
        [] { return std::make_unique<CAboutDlg>(); },
        [] { return std::make_unique<CAcceleratorDlg>(); },
        [] { return std::make_unique<CConnectInfoDlg>(); },
        [] { return std::make_unique<CConnectInfoEditDlg>(); },
        [] { return std::make_unique<CGrepDlg>(); },
        [] { return std::make_unique<CLogin>(); },
        [] { return std::make_unique<CPrintDlg>(); },
        [&library] {
            auto dialog = std::make_unique<CSqlLibraryAdminDlg>();
            dialog->m_root = dialog->m_currentFolder = library;
            return dialog;
        },
        [] { return std::make_unique<CSqlLibraryEditDlg>(); },
        [&library] {
            auto dialog = std::make_unique<CSqlLibraryDlg>();
            dialog->m_root = library;
            return dialog;
        },
    });
}

TEST_F(WindowLayoutTest, EveryDocumentAndEditorDialogIsLaidOutForItsFont)
{
    StartLoggedIn();
    ThreeColumnGrid grid;
    int sortColumns[3] = {};
    int sortOrders[3] = {};
    int sortCount = 0;
    ExpectLaidOut({
        [] { return std::make_unique<CDataExportDlg>(); },
        [] { return std::make_unique<CFileFormatDlg>(); },
        [] {
            auto dialog = std::make_unique<CNameInputDlg>();
            dialog->m_caption = u"名前";
            return dialog;
        },
        [] { return std::make_unique<CQueryCloseDlg>(); },
        [] { return std::make_unique<CSqlLogDlg>(); },
        [] { return std::make_unique<CSqlLogFileDlg>(); },
        [] { return std::make_unique<CFilterDlg>(); },
        [] { return std::make_unique<CLineJumpDlg>(); },
        [] { return std::make_unique<CShortCutKeyDlg>(); },
        [] { return std::make_unique<CShortCutSqlDlg>(); },
        [] { return std::make_unique<CShortCutSqlListDlg>(); },
        [] {
            const CString owner(g_object_bar.m_ownerCombo.GetText().c_str());
            return std::make_unique<CCommentEditorDlg>(g_session, owner, u"EMP");
        },
        [&] { return std::make_unique<CGridSortDlg>(&grid, sortColumns, sortOrders, &sortCount); },
        [] { return std::make_unique<CCommonCancelDlg>(); },
        [] { return std::make_unique<CSearchDlg>(); },
        [] {
            auto dialog = std::make_unique<CReplaceDlg>();
            dialog->m_noSelection = 1;
            return dialog;
        },
    });
}

// Every page of the options sheet, opened from the main frame, is shown in turn and checked.
TEST_F(WindowLayoutTest, EveryOptionPageIsLaidOutAtTheTopOfItsSheet)
{
    StartLoggedIn();
    std::vector<std::string> faults{"the sheet never opened"};
    QTimer inLoop;
    inLoop.setSingleShot(true);
    QObject::connect(&inLoop, &QTimer::timeout, [&] {
        QWidget* open = QApplication::activeModalWidget();
        auto* sheet = open ? dynamic_cast<CPropertySheet*>(WndFromWidget(open)) : nullptr;
        if (sheet == nullptr)
            return;
        faults = DialogFaults(sheet);
        sheet->EndDialog(IDCANCEL);
    });
    inLoop.start(0);
    m_app->m_pMainWnd->SendMessage(WM_COMMAND, ID_OPTIONS, 0);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// The value viewer is modeless: it is checked while it stands open beside the main window.
TEST_F(WindowLayoutTest, ValueViewerIsLaidOutForItsFont)
{
    StartLoggedIn();
    CShowCLobDlg viewer;
    ASSERT_TRUE(viewer.CreateModeless(viewer.m_template, m_app->m_pMainWnd));
    const std::vector<std::string> faults = LayoutFaults(&viewer);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    viewer.DestroyWindow();
}

TEST_F(WindowLayoutTest, DockingBarsAreLaidOutForTheirFont)
{
    StartLoggedIn();
    for (CWnd* bar : {static_cast<CWnd*>(&g_object_bar), static_cast<CWnd*>(&g_object_detail_bar),
                      static_cast<CWnd*>(&g_tab_bar)}) {
        ASSERT_NE(bar->m_hWnd, nullptr) << NameOf(bar);
        const std::vector<std::string> faults = LayoutFaults(bar);
        EXPECT_TRUE(faults.empty()) << NameOf(bar) << Joined(faults);
    }
    // Docked, the tab bar is as high as its row of tabs, whose labels it must not cut.
    m_app->m_pMainWnd->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    CRect row(0, 0, 0, 0);
    g_tab_bar.m_tabCtrl->AdjustRect(TRUE, &row);
    CRect client;
    g_tab_bar.GetClientRect(&client);
    EXPECT_GE(client.Height(), row.Height());
    EXPECT_GT(row.Height(), QFontMetrics(g_tab_bar.m_tabCtrl->GetFont()->GetQFont()).height());
}

TEST_F(WindowLayoutTest, ObjectBarListsTheDemoTablesAfterLoginBelowItsBoxes)
{
    StartLoggedIn();
    CObjectBar& bar = g_object_bar;
    ASSERT_NE(bar.m_hWnd, nullptr);
    int publics = 0;
    for (int i = 0; i < bar.m_ownerCombo.GetCount(); ++i)
        publics += bar.m_ownerCombo.GetLBText(i) == u"PUBLIC" ? 1 : 0;
    EXPECT_EQ(publics, 1);
    // The person picks the type from the open list.
    const int table = bar.m_typeCombo.FindStringExact(-1, u"TABLE");
    ASSERT_GE(table, 0);
    bar.m_typeCombo.ChooseFromList(table);
    std::vector<std::u16string> names;
    for (int row = 0; row < bar.m_list.GetItemCount(); ++row)
        names.push_back(bar.m_list.GetItemText(row, 0));
    EXPECT_NE(std::find(names.begin(), names.end(), u"EMP"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), u"DEPT"), names.end());
    // The list sits below the boxes, inside the bar, with room for rows.
    CRect client;
    bar.GetClientRect(&client);
    const CRect list = RectInParent(&bar.m_list);
    EXPECT_GE(list.top, RectInParent(&bar.m_typeCombo).bottom);
    EXPECT_LE(list.bottom, client.bottom);
    EXPECT_GE(list.Height(), 4 * RectInParent(&bar.m_ownerCombo).Height()) << list.Height();
    EXPECT_TRUE(LayoutFaults(&bar).empty()) << Joined(LayoutFaults(&bar));
}

// Counts the key presses and mouse clicks that reach the widgets of one window.
class InputCounter : public QObject {
public:
    explicit InputCounter(QWidget* window) : m_window(window) {}
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window)
            ++count;
        return false;
    }

private:
    QWidget* m_window;
};

// A modal dialog opened over the main frame, as a person meets it: its first field has the focus
// (the window manager activates the dialog; offscreen nobody does), and
// keys and clicks on the main frame go nowhere until it closes.
TEST_F(WindowLayoutTest, ModalDialogTakesTheFocusAndBlocksTheMainFrame)
{
    StartLoggedIn();
    CWnd* frame = m_app->m_pMainWnd;
    frame->ShowWindow(SW_SHOW);
    QWidget* main = frame->GetWidget()->window();
    InputCounter counter(main);
    QApplication::instance()->installEventFilter(&counter);

    struct Seen {
        bool ran = false;
        bool focusInside = false;
        int mainInput = -1;
    } seen;
    CLineJumpDlg dialog;
    QTimer::singleShot(0, [&] {
        seen.ran = true;
        CWnd* focus = CWnd::GetFocus();
        seen.focusInside = focus != nullptr && OwningDialog(focus) == &dialog &&
                           dialog.GetWidget()->isAncestorOf(dialog.GetWidget()->focusWidget());
        counter.count = 0;
        QTest::keyClick(main->windowHandle(), Qt::Key_X);
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, QPoint(20, 40));
        seen.mainInput = counter.count;
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    QApplication::instance()->removeEventFilter(&counter);
    EXPECT_TRUE(seen.ran);
    EXPECT_TRUE(seen.focusInside);
    EXPECT_EQ(seen.mainInput, 0);
    // Closed, the dialog gives the main frame its input back.
    counter.count = 0;
    QApplication::instance()->installEventFilter(&counter);
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, QPoint(20, 40));
    QApplication::instance()->removeEventFilter(&counter);
    EXPECT_GT(counter.count, 0);
}

// Esc cancels and Enter presses the default button of a modal dialog opened from the main frame,
// pressed as a person presses them, also when no control of the dialog holds the focus and when a
// box that keeps Enter for its text holds it (the comment editor's table comment). The key
// assignment opens in its key-capture box, which takes Esc as a key to assign: there Esc is
// pressed with the keys elsewhere.
TEST_F(WindowLayoutTest, KeysCloseModalDialogsOpenedFromTheMainFrame)
{
    StartLoggedIn();
    CWnd* frame = m_app->m_pMainWnd;
    frame->ShowWindow(SW_SHOW);
    struct Case {
        UINT command;
        Qt::Key key;
        bool noFocus;
    };
    const Case kCases[] = {
        {ID_EDIT_LINE_JUMP, Qt::Key_Escape, false},
        {ID_SQL_HISTORY, Qt::Key_Escape, false},
        {ID_SQL_HISTORY, Qt::Key_Escape, true},
        {ID_OPTIONS, Qt::Key_Escape, false},
        {ID_KEY_ASSIGN, Qt::Key_Escape, true},
        {ID_CONNECT_INFO, Qt::Key_Escape, true},
        {ID_APP_ABOUT, Qt::Key_Escape, true},
        {ID_APP_ABOUT, Qt::Key_Return, true},
        {ID_OBJECT_EDIT_COMMENT, Qt::Key_Escape, false},
    };
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    for (const Case& c : kCases) {
        const std::string name = std::to_string(c.command) + (c.noFocus ? " unfocused" : "");
        bool opened = false;
        bool focusInside = false;
        bool leftOpen = false;
        // Closes a dialog the key left open, so that the next case runs.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            QWidget* open = QApplication::activeModalWidget();
            if (auto* dialog = open ? dynamic_cast<CDialog*>(WndFromWidget(open)) : nullptr) {
                leftOpen = true;
                dialog->EndDialog(IDCANCEL);
            }
        });
        QTimer press;
        press.setSingleShot(true);
        QObject::connect(&press, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr)
                return;
            opened = true;
            focusInside = dialog->focusWidget() != nullptr;
            if (c.noFocus && dialog->focusWidget() != nullptr)
                dialog->focusWidget()->clearFocus();
            QTest::keyClick(dialog->windowHandle(), c.key);
            rescue.start(0);
        });
        press.start(0);
        frame->SendMessage(WM_COMMAND, c.command, 0);
        press.stop();
        rescue.stop();
        EXPECT_TRUE(opened) << name;
        EXPECT_TRUE(focusInside) << name;
        EXPECT_FALSE(leftOpen) << name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name;
    }
}

} // namespace
