// The object detail bar's window: tabs by object kind, the filter row and the list, the list's
// notifications (sort, context menu, double click), the filter and copy commands, and the
// selected-row accessors the document commands read.
#include "objects/object_detail_bar.h"

#include "controls/common/combo_helpers.h"
#include "controls/common/status_texts.h"
#include "document/view_hints.h"
#include "objects/bar_support.h"
#include "objects/list_sort.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_type_name.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/document.h"
#include "platform/ui/edit.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/mouse_input.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"

#include <string_view>

// Shows one database object's details as tabs over a single shared list. SetObjectType turns the
// type text into a kind and rebuilds the tabs when that kind changes; LoadCurrentTab then picks a
// loader from the kind and the tab's position. The column and argument loaders keep their result
// in m_columns, or in m_tableDef for a synonym, and ApplyFilter refills the list from there
// without a query. The owner, name and type must be set before a load. Menu choices come back
// through OnCommand, which does the copying itself and forwards the rest to the main window.
CObjectDetailBar g_object_detail_bar;

namespace {

constexpr int kDetailLabelWidth = 50;
constexpr int kFilterLeft = 55;
constexpr int kDetailDropDownReserve = 20;

// Ties an object kind to its tab captions and to the list kind that is set up when the tabs are
// rebuilt, before any loader has run.
struct KindTabs {
    int kind;
    std::initializer_list<const WCHAR*> tabs;
    int listKind;
};

// The captions' order is a contract with LoadCurrentTab, which knows a tab by its index:
// R_Constraint is tab 3 of a table and kTableTabs[3] is LoadReferences. A tab added or moved here
// needs the same change there. The DETAIL_OBJECT_OTHER entry must stay last, because TabsOf falls
// back to the last one.
const KindTabs kKindTabs[] = {
    {DETAIL_OBJECT_TABLE,
     {u"Column", u"Index", u"Constraint", u"R_Constraint", u"Trigger", u"Privilege", u"Property"},
     DETAIL_LIST_COLUMNS},
    {DETAIL_OBJECT_INDEX, {u"Column", u"Property"}, DETAIL_LIST_COLUMNS},
    {DETAIL_OBJECT_VIEW, {u"Column", u"Privilege", u"Property"}, DETAIL_LIST_COLUMNS},
    {DETAIL_OBJECT_SYNONYM, {u"Column", u"Property"}, DETAIL_LIST_COLUMNS},
    {DETAIL_OBJECT_CLUSTER, {u"Column", u"Property"}, DETAIL_LIST_COLUMNS},
    {DETAIL_OBJECT_ROUTINE, {u"Argument", u"Privilege", u"Property"}, DETAIL_LIST_ARGUMENTS},
    {DETAIL_OBJECT_OTHER, {u"Property"}, DETAIL_LIST_PROPERTIES},
};

// Falls back to the last entry for a kind that has none, so the caller gets a valid reference in
// every case.
const KindTabs& TabsOf(int kind)
{
    for (const KindTabs& entry : kKindTabs)
        if (entry.kind == kind)
            return entry;
    return kKindTabs[std::size(kKindTabs) - 1];
}

} // namespace

// A null type counts as empty text. Whatever matches no name exactly, such as "table" in lower
// case or "SEQUENCE", becomes DETAIL_OBJECT_OTHER and gets the Property tab alone.
int DetailObjectKind(const WCHAR* type)
{
    const std::u16string_view text = type != nullptr ? type : u"";
    if (text == u"TABLE")
        return DETAIL_OBJECT_TABLE;
    if (text == u"INDEX")
        return DETAIL_OBJECT_INDEX;
    if (text == u"VIEW")
        return DETAIL_OBJECT_VIEW;
    if (text == u"SYNONYM")
        return DETAIL_OBJECT_SYNONYM;
    if (text == u"CLUSTER")
        return DETAIL_OBJECT_CLUSTER;
    if (text == u"PACKAGE" || text == u"PACKAGE BODY" || text == u"FUNCTION" ||
        text == u"PROCEDURE")
        return DETAIL_OBJECT_ROUTINE;
    return DETAIL_OBJECT_OTHER;
}

// m_columns is set up here and kept until the destructor, so the fills can read its row count
// without a null check even before the first load.
CObjectDetailBar::CObjectDetailBar()
{
    oci_init_dataset(&m_columns);
}

CObjectDetailBar::~CObjectDetailBar()
{
    oci_delete_dataset(&m_columns);
    oci_free_table_def(&m_tableDef);
}

// A result of -1 makes the window's creation fail. The children start with empty rectangles;
// UpdateFont at the end measures the font and lays them out.
int CObjectDetailBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CSizingControlBar::OnCreate(cs) == -1)
        return -1;
    const CRect none(0, 0, 0, 0);
    if (!m_tabs.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, none, this, IDC_DETAIL_TABS) ||
        !m_filterLabel.Create(u"filter", WS_CHILD | WS_VISIBLE, none, this, 0xFFFF) ||
        !m_filter.Create(FilterHistoryPath(u"object_dt_list_filter.txt"), this, IDC_DETAIL_FILTER,
                         none))
        return -1;
    m_hFilterEdit = m_filter.m_edit != nullptr ? m_filter.m_edit->m_hWnd : nullptr;
    if (!m_clearButton.Create(u"clear", WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this,
                              IDC_DETAIL_FILTER_CLEAR) ||
        !m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, none, this,
                       IDC_DETAIL_LIST))
        return -1;
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.DeleteAllItems();
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    // A kind set before the window existed gets its tabs and columns now.
    const int kind = m_tabSetKind;
    // Forgets the recorded kind, or SetObjectType would take it as unchanged and return before it
    // built any tab.
    m_tabSetKind = -1;
    m_listKind = DETAIL_LIST_NONE;
    if (kind != -1)
        SetObjectType(m_type);
    // Has to follow the creation of the list, since UpdateFont does nothing without one.
    UpdateFont();
    return 0;
}

// Sizes the tab control to the whole client area; RecalcLayout then places the filter row and the
// list inside its display area. The handle check covers a size message that arrives before
// OnCreate has made the tabs.
void CObjectDetailBar::OnSize(UINT type, int cx, int cy)
{
    CSizingControlBar::OnSize(type, cx, cy);
    if (m_tabs.m_hWnd != nullptr)
        m_tabs.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
}

// A window gets WM_DESTROY before its children are destroyed, so the list still exists here and
// its column widths can be read.
void CObjectDetailBar::OnDestroy()
{
    CSizingControlBar::OnDestroy();
    CaptureColumnWidths();
    m_hFilterEdit = nullptr;
}

// Places the children for the present list kind and line height, so it has to run after a change
// to either. With a display area from x 0 to 300 and a line height of 16, the label takes 0 to 50,
// the filter box 55 to 252 and the clear button 252 to 300; the list starts 26 pixels below the
// area's top.
void CObjectDetailBar::RecalcLayout()
{
    if (!HasList())
        return;
    CRect area;
    GetClientRect(&area);
    // Turns the client rectangle into the part below the tab captions.
    m_tabs.AdjustRect(FALSE, &area);
    const int h = m_lineHeight;
    // Only the column and argument lists can be refilled through the filter, so the row is hidden
    // for the others and the list takes its space.
    const bool filterShown =
        g_option.DISP_COLUMN_NAME_FILTER != 0 &&
        (m_listKind == DETAIL_LIST_COLUMNS || m_listKind == DETAIL_LIST_ARGUMENTS);
    const int show = filterShown ? SW_SHOW : SW_HIDE;
    m_filterLabel.ShowWindow(show);
    m_filter.ShowWindow(show);
    m_clearButton.ShowWindow(show);
    if (filterShown) {
        PlaceChild(m_filterLabel, area.left, area.top, kDetailLabelWidth, h + 6);
        // The height given to a combo box includes its drop-down list, hence far more than one
        // text line.
        PlaceChild(m_filter, area.left + kFilterLeft, area.top,
                   area.right - 3 * h - area.left - kFilterLeft,
                   area.bottom - kDetailDropDownReserve);
        PlaceChild(m_clearButton, area.right - 3 * h, area.top, 3 * h, h + 6);
        area.top += h + 10;
    }
    // A bar dragged very small can leave less room than the filter row takes; the height then
    // stops at 0 and does not turn negative.
    PlaceChild(m_list, area.left, area.top, area.Width(),
               std::max(0, static_cast<int>(area.Height())));
}

// Rebuilds the bar's font from the options, hands it to the children and derives the line height
// from it. If the font can't be created, the old line height and layout stay.
void CObjectDetailBar::UpdateFont()
{
    if (!HasList())
        return;
    m_font.DeleteObject();
    if (!m_font.CreatePointFont(g_option.DLG_BAR_POINT, g_option.DLG_BAR_FACENAME))
        return;
    m_tabs.SetFont(&m_font, TRUE);
    m_tabs.m_tip.m_font = &m_font;
    m_tabs.m_tip.RecalcSize();
    m_tabs.UpdateCloseButtons(TRUE);
    m_list.SetFont(&m_font, TRUE);
    m_filterLabel.SetFont(&m_font, TRUE);
    m_filter.SetFont(&m_font, TRUE);
    m_clearButton.SetFont(&m_font, TRUE);
    CClientDC dc(this);
    // The metrics are those of the font selected into the device context, so the new font goes in
    // first; the old one is put back before the context is released.
    CFont* old = dc.SelectObject(&m_font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
    // The filter row's height and the clear button's width both come from m_lineHeight, so the
    // layout is redone once it is known.
    RecalcLayout();
}

// Loads nothing itself. The type text is stored on every call, even when the kind stays the same,
// because FUNCTION and PACKAGE share a kind but LoadArguments queries them differently.
void CObjectDetailBar::SetObjectType(const WCHAR* type)
{
    const int kind = DetailObjectKind(type);
    m_objectKind = kind;
    m_type = type != nullptr ? type : u"";
    // With an unchanged kind the tabs and the current tab stay: going from one table to another
    // while Trigger is open leaves Trigger open.
    if (kind == m_tabSetKind)
        return;
    // Recorded before the window check, so that OnCreate can tell that a type was set earlier and
    // build its tabs.
    m_tabSetKind = kind;
    if (m_tabs.m_hWnd == nullptr)
        return;
    m_tabs.DeleteAllItems();
    const KindTabs& entry = TabsOf(kind);
    int index = 0;
    for (const WCHAR* text : entry.tabs) {
        m_tabs.InsertItem(index++, text);
        m_tabs.UpdateCloseButtons(FALSE);
    }
    // Selecting a tab from code sends no TCN_SELCHANGE, so this starts no load; the caller follows
    // up with LoadCurrentTab.
    m_tabs.SetCurSel(0);
    SetListKind(entry.listKind);
    RecalcLayout();
}

void CObjectDetailBar::DeleteAllRows()
{
    if (HasList())
        m_list.DeleteAllItems();
}

// Chooses by kind and tab index, and the indexes must agree with the captions in kKindTabs.
// Without a window, or with no tab selected (index -1), it loads nothing and returns 0.
int CObjectDetailBar::LoadCurrentTab()
{
    if (m_tabs.m_hWnd == nullptr)
        return 0;
    const int tab = m_tabs.GetCurSel();
    int rc = 0;
    switch (m_objectKind) {
    case DETAIL_OBJECT_TABLE: {
        using Loader = int (CObjectDetailBar::*)();
        // One loader per table tab, in caption order.
        static constexpr Loader kTableTabs[] = {
            &CObjectDetailBar::LoadColumns,     &CObjectDetailBar::LoadIndexes,
            &CObjectDetailBar::LoadConstraints, &CObjectDetailBar::LoadReferences,
            &CObjectDetailBar::LoadTriggers,    &CObjectDetailBar::LoadPrivileges,
            &CObjectDetailBar::LoadProperties};
        if (tab >= 0 && tab < static_cast<int>(std::size(kTableTabs)))
            rc = (this->*kTableTabs[tab])();
        break;
    }
    case DETAIL_OBJECT_INDEX:
    case DETAIL_OBJECT_CLUSTER:
        rc = tab == 0 ? LoadColumns() : tab == 1 ? LoadProperties() : 0;
        break;
    case DETAIL_OBJECT_VIEW:
        rc = tab == 0   ? LoadColumns()
             : tab == 1 ? LoadPrivileges()
             : tab == 2 ? LoadProperties()
                        : 0;
        break;
    // A synonym's columns come from a describe of the name, not from a column query, and are
    // cached in m_tableDef.
    case DETAIL_OBJECT_SYNONYM:
        rc = tab == 0 ? LoadDescribedColumns() : tab == 1 ? LoadProperties() : 0;
        break;
    case DETAIL_OBJECT_ROUTINE:
        rc = tab == 0   ? LoadArguments()
             : tab == 1 ? LoadPrivileges()
             : tab == 2 ? LoadProperties()
                        : 0;
        break;
    default:
        rc = tab == 0 ? LoadProperties() : 0;
        break;
    }
    // The loader may have changed the list kind, and with it whether the filter row is shown.
    if (rc == 0)
        RecalcLayout();
    return rc;
}

// Refills from the cached rows, then selects the first row whose column 0 equals the text that was
// selected before. A multiple selection shrinks to that one row, and nothing is selected when the
// filter drops it.
void CObjectDetailBar::ApplyFilter()
{
    if (!HasList())
        return;
    // Has to be read before the fill, which begins by deleting every row.
    const CString remembered = GetSelectedText();
    if (m_listKind == DETAIL_LIST_COLUMNS) {
        // The object kind tells which cache holds the columns: m_tableDef for a synonym, m_columns
        // for the others.
        if (m_objectKind == DETAIL_OBJECT_SYNONYM)
            FillDescribedColumnRows();
        else if (m_objectKind == DETAIL_OBJECT_TABLE || m_objectKind == DETAIL_OBJECT_INDEX ||
                 m_objectKind == DETAIL_OBJECT_VIEW || m_objectKind == DETAIL_OBJECT_CLUSTER)
            FillColumnRows();
    } else if (m_listKind == DETAIL_LIST_ARGUMENTS && m_objectKind == DETAIL_OBJECT_ROUTINE) {
        FillArgumentRows();
    } else {
        // The remaining lists keep no cached data, so they can't be refilled here.
        return;
    }
    if (remembered.IsEmpty())
        return;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetItemText(row, 0) == remembered.GetString()) {
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.EnsureVisible(row, FALSE);
            break;
        }
}

// Gives list positions from top to bottom, not dataset rows; the dataset row of an entry is in its
// item data.
std::vector<int> CObjectDetailBar::SelectedRows() const
{
    std::vector<int> rows;
    if (!HasList())
        return rows;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

// Also empty when the selected row has a blank first column, as the second and later columns of an
// index do.
CString CObjectDetailBar::GetSelectedText() const
{
    const int row = HasList() ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
    return row < 0 ? CString() : CString(m_list.GetItemText(row, 0));
}

CString CObjectDetailBar::GetSelectedItemName() const
{
    return GetSelectedText();
}

CString CObjectDetailBar::GetSelectedItemType() const
{
    if (m_listKind == DETAIL_LIST_INDEXES)
        return u"INDEX";
    if (m_listKind == DETAIL_LIST_TRIGGERS)
        return u"TRIGGER";
    return CString();
}

// Status texts, tab changes and list notifications are acted on and then still passed to the base
// class; a context menu request from the list ends here.
LRESULT CObjectDetailBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SET_STATUS_TEXT) {
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetMessageText(reinterpret_cast<const WCHAR*>(wParam));
    } else if (message == WM_NOTIFY && lParam != 0) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom == IDC_DETAIL_TABS && header->code == TCN_SELCHANGE)
            LoadCurrentTab();
        else if (header->idFrom == IDC_DETAIL_LIST)
            OnListNotify(header);
    } else if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == m_list.m_hWnd) {
        // The Menu key or Shift+F10 in the list: the menu of a right click, at the selected row.
        if (ListHasMenu())
            OnContextMenuAt(CPoint(lParam));
        // Also reached when the list has no menu, so the base class doesn't get the request.
        return 0;
    }
    return CSizingControlBar::WindowProc(message, wParam, lParam);
}

void CObjectDetailBar::OnListNotify(NMHDR* header)
{
    const int kind = m_listKind;
    switch (header->code) {
    case LVN_COLUMNCLICK:
        // The index and argument lists are left out: their rows after the first of a group have a
        // blank name, and sorting would part them from it.
        if (kind == DETAIL_LIST_COLUMNS || kind == DETAIL_LIST_TRIGGERS ||
            kind == DETAIL_LIST_CONSTRAINTS || kind == DETAIL_LIST_PROPERTIES ||
            kind == DETAIL_LIST_PRIVILEGES) {
            sort_list_ctrl(&m_list, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem,
                           g_detail_list_sort_dir);
            // One direction serves all lists and columns, so the next click sorts the other way
            // even if it falls on a different column.
            g_detail_list_sort_dir = -g_detail_list_sort_dir;
        }
        break;
    case NM_RCLICK:
        if (ListHasMenu()) {
            POINT point{0, 0};
            // TrackPopupMenu wants screen coordinates, which is what GetCursorPos gives.
            GetCursorPos(&point);
            OnContextMenuAt(CPoint(point.x, point.y));
        }
        break;
    case NM_DBLCLK:
        if (kind != DETAIL_LIST_ARGUMENTS)
            InsertColumnListText();
        break;
    default:
        break;
    }
}

bool CObjectDetailBar::ListHasMenu() const
{
    return m_listKind == DETAIL_LIST_COLUMNS || m_listKind == DETAIL_LIST_TRIGGERS ||
           m_listKind == DETAIL_LIST_INDEXES || m_listKind == DETAIL_LIST_ARGUMENTS;
}

// Sends the active document's views the same text that the copy command puts on the clipboard. The
// hint carries a pointer into the local string, valid only until this method returns, so a view
// must use or copy it during the update.
void CObjectDetailBar::InsertColumnListText() const
{
    const CString text = MakeColumnList(0, false, nullptr, false);
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (main == nullptr)
        return;
    if (CDocument* doc = main->GetActiveDocument())
        doc->UpdateAllViews(nullptr, HINT_INSERT_NAMES, const_cast<WCHAR*>(text.GetString()));
}

// The bar owns the menu while it is open, so the chosen command arrives in OnCommand with an
// lParam of 0.
void CObjectDetailBar::OnContextMenuAt(CPoint point)
{
    CMenu menu;
    if (!BuildContextMenu(&menu))
        return;
    ApplyMenuShortcutTexts(&menu);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                        const_cast<CObjectDetailBar*>(this));
}

// Fills the menu through chains of && that stop at the first failed call, so a half-built menu
// gives false. The caller owns the menu either way.
bool CObjectDetailBar::BuildContextMenu(CMenu* menu) const
{
    if (!HasList() || m_list.GetSelectedCount() == 0)
        return false;
    // False on a row with a blank name; the index, trigger and argument menus then have nothing to
    // act on.
    const bool named = !GetSelectedText().IsEmpty();
    switch (m_listKind) {
    case DETAIL_LIST_COLUMNS: {
        bool ok = menu->CreatePopupMenu() &&
                  menu->AppendMenu(MF_STRING, ID_OBJECT_COPY_NAMES, u"コピー") &&
                  menu->AppendMenu(MF_SEPARATOR) &&
                  menu->AppendMenu(MF_STRING, ID_MAKE_SELECT, u"Select文作成") &&
                  menu->AppendMenu(MF_STRING, ID_MAKE_INSERT, u"Insert文作成") &&
                  menu->AppendMenu(MF_STRING, ID_MAKE_UPDATE, u"Update文作成");
        if (ok && m_objectKind == DETAIL_OBJECT_TABLE)
            ok = menu->AppendMenu(MF_SEPARATOR) &&
                 menu->AppendMenu(MF_STRING, ID_MAKE_CREATE_INDEX, u"Create Index文作成");
        return ok;
    }
    case DETAIL_LIST_INDEXES:
    case DETAIL_LIST_TRIGGERS: {
        if (!menu->CreatePopupMenu())
            return false;
        bool ok = true;
        if (named)
            ok = menu->AppendMenu(MF_STRING, ID_DETAIL_OBJECT_SOURCE,
                                  u"オブジェクトのソースを取得") &&
                 menu->AppendMenu(MF_SEPARATOR) &&
                 menu->AppendMenu(MF_STRING, ID_OBJECT_COPY_NAMES, u"コピー");
        if (ok && named && m_listKind == DETAIL_LIST_INDEXES) {
            // Detach gives the submenu's handle to the parent menu, which destroys it along with
            // itself. If an earlier step fails, Detach isn't reached and the local object destroys
            // the submenu.
            CMenu stats;
            ok = stats.CreatePopupMenu() &&
                 stats.AppendMenu(MF_STRING, ID_MAKE_INDEX_STATS, u"GATCHER_INDEX_STATS") &&
                 menu->AppendMenu(MF_SEPARATOR) &&
                 menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(stats.Detach()),
                                  u"DBMS_STATS文作成");
        }
        // A row without a name leaves the menu empty, and an empty menu counts as none.
        return ok && menu->GetMenuItemCount() > 0;
    }
    case DETAIL_LIST_ARGUMENTS:
        return named && menu->CreatePopupMenu() &&
               menu->AppendMenu(MF_STRING, ID_OBJECT_COPY_NAMES, u"コピー") &&
               menu->AppendMenu(MF_SEPARATOR) &&
               menu->AppendMenu(MF_STRING, ID_FIND_DETAIL_NAME, u"検索");
    default:
        return false;
    }
}

// An lParam of 0 means a menu or shortcut command; otherwise it is the handle of the control that
// sent the notification.
BOOL CObjectDetailBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (lParam == 0) {
        if (id == ID_OBJECT_COPY_NAMES) {
            const CString text = MakeColumnList(0, false, nullptr, false);
            // An empty text leaves the clipboard as it was.
            if (!text.IsEmpty())
                CopyTextToClipboard(text);
            return TRUE;
        }
        // The statement and source commands belong to the documents and the application.
        if (CWnd* main = AfxGetMainWnd(); main != nullptr && main != this) {
            main->SendMessage(WM_COMMAND, wParam, 0);
            return TRUE;
        }
        return CSizingControlBar::OnCommand(wParam, lParam);
    }
    if (id == IDC_DETAIL_FILTER) {
        // Typing refilters at once. CBN_SELENDOK comes before the edit field holds the chosen
        // entry, so the refill is posted and runs once the text is there.
        if (code == CBN_EDITCHANGE)
            ApplyFilter();
        else if (code == CBN_SELENDOK && m_filter.GetCurSel() >= 0)
            PostMessage(WM_COMMAND, MAKELONG(IDC_DETAIL_FILTER, CBN_EDITCHANGE),
                        reinterpret_cast<LPARAM>(m_filter.m_hWnd));
    } else if (id == IDC_DETAIL_FILTER_CLEAR && code == BN_CLICKED && m_filter.m_edit != nullptr) {
        // Selects all the text and replaces it as typing would, so that the combo box reports the
        // edit and the list is refilled without the filter.
        m_filter.m_edit->SetSel(0, -1);
        m_filter.m_edit->ReplaceSel(u"");
    }
    return CSizingControlBar::OnCommand(wParam, lParam);
}
