// The document tab bar: captions, adding, finding, moving, sorting and closing tabs, the tab
// control's notifications and the tab menu.
#include "document/tab_bar.h"

#include "document/close_all_state.h"
#include "document/pevrane_doc.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/font.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/track_size.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"

#include <algorithm>

// Each tab's item data holds a raw CPevraneDoc pointer, which the bar does not own; lookups scan
// the items for it, and moving or sorting inserts it again. Notifications of the tab control enter
// through WindowProc and OnTabNotify and end in CloseTab, MoveTab or ActivateDocTab.
// ActivateDocTab acts on the document's MDI frame and leaves the tab selection alone; SelectDocTab
// sets the selection. Indices shift with each insertion and deletion, so the group close keeps
// document pointers and looks up the index anew. A tab has to go before its document is freed, or
// the pointer in it dangles.
CTabBar g_tab_bar;

namespace {

// GetCurrentTabName takes this mark off with a literal 2, so its length and that number have to
// change together.
constexpr const WCHAR* kTabModifiedMark = u" *";

// OnContextMenu loads the menu under the same id and takes submenu 0, which is why all entries sit
// inside the single popup "TAB".
void RegisterTabMenu()
{
    RegisterMenuResource(
        IDR_TAB_MENU,
        {MenuPopup(
            u"TAB",
            {MenuItem(ID_FILE_CLOSE, u"閉じる(&C)"), MenuItem(ID_FILE_SAVE, u"上書き保存(&S)"),
             MenuItem(ID_FILE_SAVE_AS, u"名前を付けて保存(&A)..."), MenuSeparator(),
             MenuPopup(u"タブの移動", {MenuItem(ID_TAB_MOVE_LEFT, u"左へ移動"),
                                       MenuItem(ID_TAB_MOVE_RIGHT, u"右へ移動"),
                                       MenuItem(ID_TAB_MOVE_FIRST, u"先頭へ移動"),
                                       MenuItem(ID_TAB_MOVE_LAST, u"最後へ移動")}),
             MenuPopup(u"タブを閉じる", {MenuItem(ID_TAB_CLOSE_LEFT, u"左のタブを全て閉じる"),
                                         MenuItem(ID_TAB_CLOSE_RIGHT, u"右のタブを全て閉じる"),
                                         MenuItem(ID_TAB_CLOSE_OTHERS, u"他のタブを全て閉じる")}),
             MenuItem(ID_NAME_TAB, u"タブに名前を付ける...")})});
}

// At most kTabTextMax units, never ending inside a surrogate pair.
CString CutCaption(const CString& text)
{
    if (text.GetLength() <= kTabTextMax)
        return text;
    // A caption of 300 units is cut to 260; if unit 259 is a high surrogate, its partner at 260
    // would be lost, so 259 units are kept.
    int length = kTabTextMax;
    if (IS_HIGH_SURROGATE(text[length - 1]))
        --length;
    return text.Left(length);
}

// The folder and file name of a path ("sql/q.sql"), or the file name under the root.
CString LastTwoParts(const CString& path)
{
    // For "/home/sql/q.sql" last is 9 and previous 5, which gives "sql/q.sql". With a single
    // slash, as in "/q.sql", previous stays -1 and only the part after that slash is returned.
    const int last = path.ReverseFind(u'/');
    if (last < 0)
        return path;
    int previous = -1;
    for (int i = last - 1; i >= 0; --i)
        if (path[i] == u'/') {
            previous = i;
            break;
        }
    return path.Mid(previous >= 0 ? previous + 1 : last + 1);
}

CMDIChildWnd* FrameOf(CDocument* doc)
{
    // Only the first view is asked; a document without views, or one whose parent frame is not an
    // MDI child, gives null.
    if (doc == nullptr || doc->GetViews().empty())
        return nullptr;
    return dynamic_cast<CMDIChildWnd*>(doc->GetViews().front()->GetParentFrame());
}

// The document's close command: the close query first, then the close.
void CloseDocument(CPevraneDoc* doc)
{
    // When SaveModified returns false, the document and its tab stay open.
    if (doc->SaveModified())
        doc->OnCloseDocument();
}

} // namespace

CString CTabBar::GetTabText(CPevraneDoc* doc) const
{
    // A document without a path falls back to its title even with the option on. The mark is added
    // before the cut, so it counts toward kTabTextMax.
    if (g_option.TAB_TITLE_IS_PATH_NAME == 1 && !doc->GetPathName().IsEmpty()) {
        CString path = doc->GetPathName();
        if (doc->IsModified())
            path += kTabModifiedMark;
        return CutCaption(LastTwoParts(path));
    }
    return CutCaption(doc->GetTitle());
}

int CTabBar::GetTabCount() const
{
    // The 0 without a window guards the index methods: GetTabDoc then rejects every index and
    // FindDocTab never enters its loop, so neither touches the missing control.
    return HasTabs() ? m_tabCtrl->GetItemCount() : 0;
}

int CTabBar::GetCurrentTab() const
{
    return HasTabs() ? m_tabCtrl->GetCurSel() : -1;
}

std::u16string CTabBar::GetTabCaption(int index) const
{
    return HasTabs() ? m_tabCtrl->GetItemText(index) : std::u16string();
}

void CTabBar::AddDocTab(CPevraneDoc* doc)
{
    if (!HasTabs() || doc == nullptr)
        return;
    const CString caption = GetTabText(doc);
    // Read before the insertion and selection below, which would change the answer.
    m_prevTab = m_tabCtrl->GetCurSel();
    int index = FindDocTab(doc);
    // A document that already has a tab is only selected; its caption is not rewritten here.
    if (index < 0) {
        index = m_tabCtrl->InsertItem(m_tabCtrl->GetItemCount(), caption,
                                      reinterpret_cast<LPARAM>(doc));
        m_tabCtrl->UpdateCloseButtons(FALSE);
    }
    m_tabCtrl->SetCurSel(index);
    m_tabCtrl->UpdateCloseButtons(FALSE);
    // The first tab is painted at once instead of with the next pending paint message.
    if (m_tabCtrl->GetItemCount() == 1) {
        m_tabCtrl->Invalidate();
        m_tabCtrl->UpdateWindow();
    }
}

void CTabBar::SelectDocTab(const CDocument* doc)
{
    const int index = FindDocTab(doc);
    // Leaving early for the tab that is already current keeps m_prevTab from being overwritten
    // with that same tab.
    if (index < 0 || index == m_tabCtrl->GetCurSel())
        return;
    m_prevTab = m_tabCtrl->GetCurSel();
    m_tabCtrl->SetCurSel(index);
    m_tabCtrl->UpdateCloseButtons(FALSE);
}

int CTabBar::FindDocTab(const CDocument* doc) const
{
    if (doc == nullptr)
        return -1;
    for (int i = 0; i < GetTabCount(); ++i)
        if (GetTabDoc(i) == doc)
            return i;
    return -1;
}

CPevraneDoc* CTabBar::GetTabDoc(int index) const
{
    // The range check also takes the -1 of GetCurrentTab and FindDocTab, so callers can pass those
    // results on unchecked.
    if (index < 0 || index >= GetTabCount())
        return nullptr;
    return reinterpret_cast<CPevraneDoc*>(m_tabCtrl->GetItemData(index));
}

void CTabBar::SetDocTabText(int index)
{
    CPevraneDoc* doc = GetTabDoc(index);
    if (doc == nullptr)
        return;
    m_tabCtrl->SetItemText(index, GetTabText(doc));
    m_tabCtrl->UpdateCloseButtons(FALSE);
}

LRESULT CTabBar::ActivateDocTab(int index)
{
    CMDIChildWnd* frame = FrameOf(GetTabDoc(index));
    if (frame == nullptr || frame->GetMDIFrame() == nullptr)
        return 0;
    frame->GetMDIFrame()->MDIActivate(frame);
    return 1;
}

void CTabBar::MoveTab(int from, int to)
{
    CPevraneDoc* doc = GetTabDoc(from);
    if (doc == nullptr || to < 0)
        return;
    // Caption and document are both read before the deletion, which discards the item that holds
    // them.
    const std::u16string caption = m_tabCtrl->GetItemText(from);
    m_tabCtrl->DeleteItem(from);
    m_tabCtrl->UpdateCloseButtons(FALSE);
    // The target counts positions after the removal: with tabs A B C D, moving 0 to 2 gives B C A
    // D, and moving 0 to 9 is limited to 3 and gives B C D A.
    const int index = m_tabCtrl->InsertItem(std::min(to, m_tabCtrl->GetItemCount()),
                                            caption.c_str(), reinterpret_cast<LPARAM>(doc));
    m_tabCtrl->SetCurSel(index);
    m_tabCtrl->UpdateCloseButtons(FALSE);
    ActivateDocTab(index);
}

void CTabBar::CloseTab(int index)
{
    CPevraneDoc* doc = GetTabDoc(index);
    if (doc == nullptr)
        return;
    // The document comes to the front before its close query. The close then works on the pointer,
    // so it does not depend on the index still being right.
    ActivateDocTab(index);
    CloseDocument(doc);
}

void CTabBar::RemoveDocTab(const CDocument* doc)
{
    const int index = FindDocTab(doc);
    if (index < 0)
        return;
    // The neighbour is activated while the closing tab still exists, so its index is still valid:
    // closing tab 3 activates tab 2.
    if (m_tabCtrl->GetItemCount() > 1)
        ActivateDocTab(std::max(index - 1, 0));
    m_tabCtrl->DeleteItem(index);
    // If the deletion left nothing selected, the tab that moved into the gap is taken, or the last
    // one: after removing index 2 of three tabs, min(2, 1) selects 1.
    if (m_tabCtrl->GetCurSel() < 0 && m_tabCtrl->GetItemCount() > 0)
        m_tabCtrl->SetCurSel(std::min(index, m_tabCtrl->GetItemCount() - 1));
    m_tabCtrl->UpdateCloseButtons(TRUE);
    // Docked, the bar is never lower than its row of tabs in this font.
    CRect row(0, 0, 0, 0);
    // As with the Win32 tab control, TRUE turns a display area into the window rectangle around
    // it; from an empty area that is the height of the tab row alone.
    m_tabCtrl->AdjustRect(TRUE, &row);
    SetWindowTrackSize(this, CSize(0, row.Height()), CSize(0, 0));
}

int CTabBar::HasTabsRight() const
{
    const int count = GetTabCount();
    return count > 1 && GetCurrentTab() != count - 1 ? 1 : 0;
}

CString CTabBar::GetCurrentTabName() const
{
    CPevraneDoc* doc = GetTabDoc(GetCurrentTab());
    if (doc == nullptr)
        return CString();
    CString caption = GetTabText(doc);
    // Both tests are needed, since a modified document shown by its title may carry no mark.
    // "sql/q.sql *" has 11 units and becomes the 9 of "sql/q.sql".
    if (doc->IsModified() && caption.Find(kTabModifiedMark) >= 0)
        caption = caption.Left(caption.GetLength() - 2);
    return caption;
}

void CTabBar::ApplyTabStyle()
{
    // The style is built from zero, so an option that was turned off no longer contributes its
    // flag.
    DWORD style = 0;
    if (g_option.TAB_DRAG_MOVE == 1)
        style |= FTS_DRAGMOVE;
    if (g_option.CLOSE_BTN_ON_TAB == 1)
        style |= FTS_CLOSEALL;
    if (g_option.SHOW_TAB_TOOLTIP == 1)
        style |= FTS_TIPS;
    if (HasTabs())
        m_tabCtrl->SetTabStyle(style);
}

void CTabBar::UpdateFont()
{
    if (!HasTabs())
        return;
    // The same CFont object is used again, so its old font is released before a new one is created
    // in it.
    m_font.DeleteObject();
    if (!m_font.CreatePointFont(g_option.DLG_BAR_POINT, g_option.DLG_BAR_FACENAME))
        return;
    m_tabCtrl->SetFont(&m_font, TRUE);
    // The tooltip gets a pointer to the member, not a font of its own, so m_font must outlive its
    // use there.
    m_tabCtrl->m_tip.m_font = &m_font;
    m_tabCtrl->m_tip.RecalcSize();
    m_tabCtrl->UpdateCloseButtons(TRUE);
    // Docked, the bar is never lower than its row of tabs in this font.
    CRect row(0, 0, 0, 0);
    m_tabCtrl->AdjustRect(TRUE, &row);
    SetWindowTrackSize(this, CSize(0, row.Height()), CSize(0, 0));
}

int CTabBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CSizingControlBar::OnCreate(cs) == -1)
        return -1;
    RegisterTabMenu();
    CRect client;
    GetClientRect(&client);
    m_tabCtrl = std::make_unique<CFileTabCtrl>();
    if (!m_tabCtrl->Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, client, this, IDC_TAB_CTRL))
        return -1;
    // Both calls need the control's window; before Create has succeeded HasTabs is false and they
    // would have no effect on it.
    ApplyTabStyle();
    UpdateFont();
    return 0;
}

void CTabBar::OnSize(UINT type, int cx, int cy)
{
    CSizingControlBar::OnSize(type, cx, cy);
    if (HasTabs()) {
        m_tabCtrl->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        m_tabCtrl->Invalidate();
    }
}

void CTabBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    // With the option on, the double click is used up here and the base class does not see it,
    // even when there is no main window.
    if (point.x > 0 && g_option.TAB_CREATE_AT_DBLCLICK == 1) {
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        return;
    }
    CSizingControlBar::OnLButtonDblClk(flags, point);
}

void CTabBar::OnContextMenu(CWnd*, CPoint point)
{
    if (!HasTabs())
        return;
    // The point arrives in screen coordinates, which the popup needs too, so a copy is converted
    // for the hit test.
    CPoint inTabs = point;
    m_tabCtrl->ScreenToClient(&inTabs);
    TCHITTESTINFO hit;
    hit.pt = inTabs;
    const int tab = m_tabCtrl->HitTest(&hit);
    // The clicked tab's document is activated first, because the menu commands go to the main
    // window and carry no tab index.
    if (tab < 0 || ActivateDocTab(tab) == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_TAB_MENU))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}

LRESULT CTabBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class still gets the message afterwards and decides the result.
    if (message == WM_NOTIFY && wParam == IDC_TAB_CTRL && lParam != 0)
        OnTabNotify(reinterpret_cast<NMHDR*>(lParam));
    return CSizingControlBar::WindowProc(message, wParam, lParam);
}

void CTabBar::OnTabNotify(NMHDR* header)
{
    // For the FTN codes idFrom carries a tab index, not the control's id; TCN_SELCHANGE ignores it
    // and asks for the selection.
    const int tab = static_cast<int>(header->idFrom);
    switch (header->code) {
    case FTN_MCLICK:
        if (g_option.TAB_CLOSE_AT_MCLICK == 1)
            CloseTab(tab);
        break;
    case FTN_CLOSE:
        CloseTab(tab);
        break;
    case FTN_MOVED:
        // The notification names only the target; the dragged tab is the selected one.
        MoveTab(m_tabCtrl->GetCurSel(), tab);
        break;
    case FTN_GETTIPTEXT: {
        auto* record = reinterpret_cast<FileTabTipText*>(header);
        // Starting empty covers a tab without a document. One unit of the buffer is kept for the
        // terminator, so a longer path is cut.
        record->text[0] = 0;
        if (CPevraneDoc* doc = GetTabDoc(tab)) {
            const CString& path = doc->GetPathName();
            const int length = std::min(path.GetLength(), kFileTabTipTextSize - 1);
            std::copy(path.GetString(), path.GetString() + length, record->text);
            record->text[length] = 0;
        }
        break;
    }
    case TCN_SELCHANGE:
        ActivateDocTab(m_tabCtrl->GetCurSel());
        break;
    default:
        break;
    }
}

void SortTabs()
{
    const int count = g_tab_bar.GetTabCount();
    if (count < 2)
        return;
    // Remembered as a pointer, because the sort gives the tabs new indices.
    CPevraneDoc* current = g_tab_bar.GetTabDoc(g_tab_bar.GetCurrentTab());
    std::vector<std::pair<std::u16string, CPevraneDoc*>> tabs;
    for (int i = 0; i < count; ++i)
        tabs.emplace_back(g_tab_bar.GetTabCaption(i), g_tab_bar.GetTabDoc(i));
    // Stable, so tabs with equal captions keep their order.
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Captions and pointers are already copied to tabs. The items are rebuilt directly, so no
    // document is activated and m_prevTab stays unchanged.
    g_tab_bar.m_tabCtrl->DeleteAllItems();
    for (int i = 0; i < count; ++i)
        g_tab_bar.m_tabCtrl->InsertItem(i, tabs[i].first.c_str(),
                                        reinterpret_cast<LPARAM>(tabs[i].second));
    g_tab_bar.m_tabCtrl->SetCurSel(g_tab_bar.FindDocTab(current));
    g_tab_bar.m_tabCtrl->UpdateCloseButtons(TRUE);
}

void CollectTabsLeft(std::vector<CPevraneDoc*>& docs)
{
    for (int i = 0; i < g_tab_bar.GetCurrentTab(); ++i)
        docs.push_back(g_tab_bar.GetTabDoc(i));
}

void CollectTabsRight(std::vector<CPevraneDoc*>& docs)
{
    const int current = g_tab_bar.GetCurrentTab();
    // Without this test a current index of -1 would start the loop at 0 and collect every tab;
    // CollectTabsLeft needs none, as its loop then ends at once.
    if (current < 0)
        return;
    for (int i = current + 1; i < g_tab_bar.GetTabCount(); ++i)
        docs.push_back(g_tab_bar.GetTabDoc(i));
}

void CloseDocs(const std::vector<CPevraneDoc*>& docs)
{
    if (docs.empty())
        return;
    CPevraneDoc* current = g_tab_bar.GetTabDoc(g_tab_bar.GetCurrentTab());
    g_close_all_state = CLOSE_ALL_STATE_CLOSING;
    for (CPevraneDoc* doc : docs) {
        // Looked up for each document, since earlier closes shift the indices; a document whose
        // tab has gone is skipped without being dereferenced.
        const int tab = g_tab_bar.FindDocTab(doc);
        if (tab < 0)
            continue;
        g_tab_bar.CloseTab(tab);
        // The state is set to closing before the loop, so finding it at none means that the group
        // close was called off during this close.
        if (g_close_all_state == CLOSE_ALL_STATE_NONE)
            break;
    }
    g_close_all_state = CLOSE_ALL_STATE_NONE;
    // The former current document may be among those closed; the lookup only compares pointers, so
    // a stale one is simply not found.
    if (const int tab = g_tab_bar.FindDocTab(current); tab >= 0)
        g_tab_bar.ActivateDocTab(tab);
}
