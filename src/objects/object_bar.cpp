// The object list bar's window: its controls and layout, the accessors other parts read, the
// list's notifications (selection, double click, column click, context menu) and the control
// notifications of the owner, type and filter boxes.
#include "objects/object_bar.h"

#include "controls/common/combo_helpers.h"
#include "controls/common/status_texts.h"
#include "document/view_hints.h"
#include "objects/bar_support.h"
#include "objects/list_sort.h"
#include "objects/object_bar_menu.h"
#include "objects/object_detail_bar.h"
#include "objects/object_list_types.h"
#include "objects/object_name_form.h"
#include "oracle/object_queries.h"
#include "oracle/oci_dataset.h"
#include "oracle/temp_dataset.h"
#include "platform/ui/command_ids.h"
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

#include <algorithm>

// Runs a bar with owner, type and filter boxes above a list, and passes the selected row on to
// g_object_detail_bar. WindowProc routes the list's notifications to OnListNotify, while OnCommand
// serves the boxes and sends most menu commands on to the main window. The accessors read the
// controls directly and cope with a bar that has no window yet. m_result is kept between calls so
// that a filter change can fill the list from it, and m_ownerIndex and m_typeIndex hold the
// accepted choice of each combo box.
CObjectBar g_object_bar;
// One direction for all columns, turned round after each click: the first click sorts ascending
// and the next descending, even on another column.
int g_object_list_sort_dir = 1;

namespace {

constexpr int kLabelWidth = 50;
constexpr int kControlLeft = 60;
// Taken off the bar's height to get the height given to the combo boxes, drop-down list included.
constexpr int kDropDownReserve = 20;
constexpr int kRowGap = 2;

} // namespace

CObjectBar::CObjectBar()
{
    // The dataset lives as long as the bar object, not its window; OnCreate only empties it.
    oci_init_dataset(&m_result);
}

CObjectBar::~CObjectBar()
{
    oci_delete_dataset(&m_result);
}

CString CObjectBar::GetOwner() const
{
    // Without a window or a choice the logged-in user stands in for the owner.
    if (m_ownerCombo.m_hWnd == nullptr || m_ownerCombo.GetCurSel() < 0)
        return g_user;
    return CString(m_ownerCombo.GetLBText(m_ownerCombo.GetCurSel()));
}

CString CObjectBar::GetObjectType() const
{
    if (m_typeCombo.m_hWnd == nullptr || m_typeCombo.GetCurSel() < 0)
        return CString();
    return CString(m_typeCombo.GetLBText(m_typeCombo.GetCurSel()));
}

CString CObjectBar::GetSelectedObjectName() const
{
    if (!HasList())
        return CString();
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? CString() : CString(m_list.GetItemText(row, 0));
}

CString CObjectBar::GetSelectedObjectType() const
{
    CString type = GetObjectType();
    // In the combined list the combo's text is no real type, so the type comes from the selected
    // row's second column, or is TABLE when no row is selected.
    if (type != kCombinedObjectType)
        return type;
    const int row = HasList() ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
    return row < 0 ? CString(u"TABLE") : CString(m_list.GetItemText(row, 1));
}

CString CObjectBar::GetSelectedQualifiedName() const
{
    const CString name = GetSelectedObjectName();
    // An empty name is returned unqualified, so callers can test the result for "nothing
    // selected".
    if (name.IsEmpty())
        return name;
    return QualifyObjectName(GetOwner(), name);
}

int CObjectBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CSizingControlBar::OnCreate(cs) == -1)
        return -1;
    // The controls start with no size; UpdateFont at the end leads to RecalcLayout, which places
    // them.
    const CRect none(0, 0, 0, 0);
    const DWORD label = WS_CHILD | WS_VISIBLE;
    const DWORD dropList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    if (!m_ownerLabel.Create(u"owner", label, none, this, 0xFFFF) ||
        !m_ownerCombo.Create(dropList, none, this, IDC_OBJECT_OWNER) ||
        !m_typeLabel.Create(u"type", label, none, this, 0xFFFF) ||
        !m_typeCombo.Create(dropList, none, this, IDC_OBJECT_TYPE) ||
        !m_filterLabel.Create(u"filter", label, none, this, 0xFFFF))
        return -1;
    if (!m_filter.Create(FilterHistoryPath(u"object_list_filter.txt"), this, IDC_OBJECT_FILTER,
                         none))
        return -1;
    m_hFilterEdit = m_filter.m_edit != nullptr ? m_filter.m_edit->m_hWnd : nullptr;
    if (!m_clearButton.Create(u"clear", WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this,
                              IDC_OBJECT_FILTER_CLEAR) ||
        !m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                           LVS_SHOWSELALWAYS,
                       none, this, IDC_OBJECT_LIST))
        return -1;
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // A new window starts empty, whatever an earlier window of the bar showed.
    m_ownerCombo.ResetContent();
    m_typeCombo.ResetContent();
    m_list.DeleteAllItems();
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    oci_empty_dataset(m_result);
    m_columnType.Empty();
    // -1 means no choice has been accepted yet, and CBN_CLOSEUP then leaves the combo alone.
    m_ownerIndex = -1;
    m_typeIndex = -1;
    AttachComboTypeAhead(&m_ownerCombo);
    AttachComboTypeAhead(&m_typeCombo);
    // Has to come after the list is created, since it does nothing without one.
    UpdateFont();
    return 0;
}

void CObjectBar::OnSize(UINT type, int cx, int cy)
{
    CSizingControlBar::OnSize(type, cx, cy);
    RecalcLayout();
}

void CObjectBar::OnDestroy()
{
    CSizingControlBar::OnDestroy();
    // Child windows still exist while their parent handles WM_DESTROY, so the list can still give
    // its widths.
    CaptureColumnWidths();
    m_hFilterEdit = nullptr;
}

void CObjectBar::RecalcLayout()
{
    // Size messages also arrive during creation, before the controls exist.
    if (!HasList())
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const int line = m_lineHeight;
    // For a combo box the height set includes the dropped list. The closed box is only one row
    // high, so boxRow reads its real bottom after placing it.
    const int dropHeight = h - kDropDownReserve;
    // A label stands level with the text of its box, which the box centres in its one row.
    auto boxRow = [&](CWnd& label, CWnd& box, int top, int width) {
        PlaceChild(box, kControlLeft, top, width, dropHeight);
        const int boxHeight = BottomOf(box) - top;
        // With a box 24 high and a line of 16 the label stands 4 below the top; max keeps it from
        // rising above the row when the font is taller than the box.
        PlaceChild(label, 0, top + std::max(0, (boxHeight - line) / 2), kLabelWidth, line);
        return BottomOf(box);
    };
    int bottom = boxRow(m_ownerLabel, m_ownerCombo, 0, w - kControlLeft);
    bottom = boxRow(m_typeLabel, m_typeCombo, bottom + kRowGap, w - kControlLeft);
    // The filter box gives up just the button's width: with w 300 and a line of 16, the button
    // starts at 252 and the box runs from 60 to 252.
    PlaceChild(m_clearButton, w - 3 * line, bottom + kRowGap, 3 * line, line + 6);
    bottom = boxRow(m_filterLabel, m_filter, bottom + kRowGap, w - 3 * line - kControlLeft);
    PlaceChild(m_list, 0, bottom + kRowGap, w, h - bottom - kRowGap);
}

void CObjectBar::UpdateFont()
{
    if (!HasList())
        return;
    // A CFont must hold no font when a new one is created in it.
    m_font.DeleteObject();
    if (!m_font.CreatePointFont(g_option.DLG_BAR_POINT, g_option.DLG_BAR_FACENAME))
        return;
    for (CDlgControl* control :
         {static_cast<CDlgControl*>(&m_ownerLabel), static_cast<CDlgControl*>(&m_ownerCombo),
          static_cast<CDlgControl*>(&m_typeLabel), static_cast<CDlgControl*>(&m_typeCombo),
          static_cast<CDlgControl*>(&m_filterLabel), static_cast<CDlgControl*>(&m_filter),
          static_cast<CDlgControl*>(&m_clearButton), static_cast<CDlgControl*>(&m_list)})
        control->SetFont(&m_font, TRUE);
    // The line height must be measured with the new font selected, and the old one goes back
    // before the DC is released.
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
    RecalcLayout();
}

void CObjectBar::SetStatusText(const WCHAR* text)
{
    // SendMessage returns only after the text has been handled, so the caller's buffer need not
    // outlive the call, and the frame is touched on the window's own thread.
    SendMessage(WM_SET_STATUS_TEXT, reinterpret_cast<WPARAM>(text), 0);
}

LRESULT CObjectBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SET_STATUS_TEXT) {
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetMessageText(reinterpret_cast<const WCHAR*>(wParam));
    } else if (message == WM_NOTIFY && lParam != 0) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom == IDC_OBJECT_LIST)
            OnListNotify(header);
    } else if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == m_list.m_hWnd) {
        // The Menu key or Shift+F10 in the list: the menu of a right click, at the selected row.
        OnContextMenuAt(CPoint(lParam));
        // The message ends here, so the base class does not handle it a second time.
        return 0;
    }
    return CSizingControlBar::WindowProc(message, wParam, lParam);
}

void CObjectBar::OnListNotify(NMHDR* header)
{
    switch (header->code) {
    case LVN_COLUMNCLICK:
        sort_list_ctrl(&m_list, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem,
                       g_object_list_sort_dir);
        g_object_list_sort_dir = -g_object_list_sort_dir;
        break;
    case LVN_ITEMCHANGED:
        OnItemChanged(reinterpret_cast<NMLISTVIEW*>(header));
        break;
    case NM_RCLICK: {
        // The menu needs screen coordinates, which the cursor position already is.
        POINT point{0, 0};
        GetCursorPos(&point);
        OnContextMenuAt(CPoint(point.x, point.y));
        break;
    }
    case NM_DBLCLK:
        OnDoubleClick();
        break;
    default:
        break;
    }
}

void CObjectBar::OnItemChanged(const NMLISTVIEW* change)
{
    // The list also reports changes of text or image, and an index of -1 stands for all rows;
    // neither is a change of selection in one row.
    if ((change->uChanged & LVIF_STATE) == 0 || change->iItem < 0)
        return;
    if ((change->uNewState & LVIS_SELECTED) != 0) {
        CWaitCursor wait;
        // Owner, name and type must all be set before LoadCurrentTab, which loads for the object
        // they name.
        g_object_detail_bar.m_owner = GetOwner();
        g_object_detail_bar.m_name = m_list.GetItemText(change->iItem, 0).c_str();
        g_object_detail_bar.SetObjectType(GetSelectedObjectType());
        g_object_detail_bar.LoadCurrentTab();
    } else if ((change->uOldState & LVIS_SELECTED) != 0) {
        // Moving to another row brings one notice for the row left and one for the row entered, so
        // the details are cleared and then loaded; when the selection just goes, they stay empty.
        g_object_detail_bar.DeleteAllRows();
    }
}

void CObjectBar::OnDoubleClick()
{
    const CString text = GetSelectedQualifiedName();
    if (text.IsEmpty())
        return;
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (main == nullptr)
        return;
    // The hint is a pointer into the local text, valid only while UpdateAllViews runs; a view must
    // copy the name if it wants to keep it.
    if (CDocument* doc = main->GetActiveDocument())
        doc->UpdateAllViews(nullptr, HINT_INSERT_NAMES, const_cast<WCHAR*>(text.GetString()));
}

void CObjectBar::OnContextMenuAt(CPoint point)
{
    CMenu menu;
    if (!BuildContextMenu(&menu))
        return;
    ApplyMenuShortcutTexts(&menu);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

bool CObjectBar::BuildContextMenu(CMenu* menu) const
{
    // Every command in the menu acts on a selected object, so no menu opens unless owner, name and
    // type are all known.
    if (GetOwner().IsEmpty() || GetSelectedObjectName().IsEmpty() || GetObjectType().IsEmpty())
        return false;
    return BuildObjectListMenu(menu, GetSelectedObjectType(), GetOwner());
}

BOOL CObjectBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A zero lParam means a menu or accelerator command; notices from a control carry its window
    // handle.
    if (lParam == 0) {
        if (id == ID_OBJECT_COPY_NAMES) {
            const CString text = GetSelectedQualifiedName();
            if (!text.IsEmpty())
                CopyTextToClipboard(text);
            return TRUE;
        }
        // The object commands belong to the documents and the application.
        if (CWnd* main = AfxGetMainWnd(); main != nullptr && main != this) {
            main->SendMessage(WM_COMMAND, wParam, 0);
            return TRUE;
        }
        return CSizingControlBar::OnCommand(wParam, lParam);
    }
    switch (id) {
    case IDC_OBJECT_OWNER:
        OnComboCommand(m_ownerCombo, m_ownerIndex, code, false);
        break;
    case IDC_OBJECT_TYPE:
        OnComboCommand(m_typeCombo, m_typeIndex, code, true);
        break;
    case IDC_OBJECT_FILTER:
        if (code == CBN_EDITCHANGE) {
            // Filters the rows already in m_result and passes the selected name along.
            FillObjectList(m_result, GetSelectedObjectName());
        } else if (code == CBN_SELENDOK && m_filter.GetCurSel() >= 0) {
            // The combo shows the chosen entry only after this notice; filter then.
            PostMessage(WM_COMMAND, MAKELONG(IDC_OBJECT_FILTER, CBN_EDITCHANGE),
                        reinterpret_cast<LPARAM>(m_filter.m_hWnd));
        }
        break;
    case IDC_OBJECT_FILTER_CLEAR:
        if (code == BN_CLICKED && m_filter.m_edit != nullptr) {
            // Replacing the selection raises the edit's change notice as typing does, so clearing
            // the box also refilters the list through CBN_EDITCHANGE.
            m_filter.m_edit->SetSel(0, -1);
            m_filter.m_edit->ReplaceSel(u"");
        }
        break;
    default:
        break;
    }
    return CSizingControlBar::OnCommand(wParam, lParam);
}

// Serves both combo boxes; index refers to m_ownerIndex or m_typeIndex, whichever belongs to the
// combo.
void CObjectBar::OnComboCommand(CComboBox& combo, int& index, UINT code, bool isType)
{
    switch (code) {
    case CBN_SELCHANGE:
        if (isType)
            OnSelChangeObjectType();
        else
            RefreshObjectList(nullptr);
        index = combo.GetCurSel();
        break;
    case CBN_CLOSEUP:
        // The list was closed without accepting an entry: the combo goes back to the accepted one.
        // SetCurSel sends no CBN_SELCHANGE, so nothing is reloaded.
        if (index != -1 && index != combo.GetCurSel())
            combo.SetCurSel(index);
        break;
    case CBN_SELENDOK:
        // Comes before CBN_CLOSEUP, so a choice the user accepted is recorded and not put back
        // there.
        index = combo.GetCurSel();
        break;
    default:
        break;
    }
}

// Returns 1 when the named row is selected at the end, 0 when the name is null, not in the list,
// or there is no list.
int CObjectBar::SelectObjectByName(const WCHAR* name)
{
    if (name == nullptr || !HasList())
        return 0;
    // A row already selected is left alone, which avoids loading its details again.
    if (GetSelectedObjectName() == name)
        return 1;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetItemText(row, 0) == name) {
            // The state change comes back as LVN_ITEMCHANGED, so the detail bar follows as it does
            // after a click.
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            return 1;
        }
    return 0;
}

int CObjectBar::Reload()
{
    // Owner and name are read first, because refilling the boxes and the list loses both.
    const CString owner = GetOwner();
    const CString name = GetSelectedObjectName();
    LoadOwnerList(owner);
    RefreshObjectList(name);
    return 0;
}

void CObjectBar::ClearAfterLogout()
{
    if (!HasList())
        return;
    m_ownerCombo.ResetContent();
    m_typeCombo.ResetContent();
    m_list.DeleteAllItems();
    // Without this, typing in the filter box would bring the old session's objects back from
    // m_result.
    oci_empty_dataset(m_result);
    m_ownerIndex = -1;
    m_typeIndex = -1;
}
