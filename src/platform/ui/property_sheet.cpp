// The property sheet: its tab row, page area and buttons, making pages on first show, the
// leave / show protocol, OK, Cancel and Apply, and the pages' modified marks.
#include "platform/ui/property_sheet.h"

#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/font.h"
#include "platform/ui/tab_ctrl.h"
#include "platform/ui/work_area.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Dialog units around the pages: margins, the tab row and the button row.
constexpr short kSheetMargin = 7;
constexpr short kTabRow = 14;
constexpr short kButtonRow = 21;
// This and the next two are pixels, unlike the dialog units above: FitToPages uses them without
// MapDialogRect.
constexpr int kSheetButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 6;
// Pixels between the tab control's frame and a page.
constexpr int kPageInset = 2;
// What a window manager's title bar and borders take beyond the sheet's own frame.
constexpr int kWindowManagerFrame = 32;

// FitToPages widens a cut sheet by this much and MakePageView takes it off again, so a scrolling
// page keeps its full width.
int ScrollBarWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace

CPropertyPage::CPropertyPage(const DialogTemplate* pageTemplate) : CDialog(pageTemplate)
{
}

// An override that answers FALSE makes ShowPage give up, and the page shown before stays.
BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    // Marking the page unmodified also makes the sheet recheck its Apply button, which goes grey
    // once no other page is marked.
    OnOK();
    SetModified(FALSE);
    return TRUE;
}

void CPropertyPage::OnReset()
{
}

void CPropertyPage::SetModified(BOOL changed)
{
    // The flag is set before the sheet is told, because the sheet reads it back from its pages. A
    // page that belongs to no sheet just keeps the flag.
    m_modified = changed != FALSE;
    if (m_sheet != nullptr)
        m_sheet->PageModifiedChanged();
}

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A sheet's page is made with the sheet and filled when it is first shown.
    if (message == WM_INITDIALOG && m_sheet != nullptr && !m_initialised)
        return FALSE;
    return CDialog::WindowProc(message, wParam, lParam);
}

std::u16string CPropertyPage::GetCaption() const
{
    return m_template ? m_template->title : std::u16string();
}

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd*, UINT selectPage)
    : m_caption(caption ? caption : u""), m_startPage(selectPage)
{
    m_sheetTemplate.title = m_caption;
    // The size of a sheet without pages, 14 by 49 dialog units; AddPage grows it. The template is
    // a member, so the pointer set below sees that growth.
    m_sheetTemplate.cx = 2 * kSheetMargin;
    m_sheetTemplate.cy = 2 * kSheetMargin + kTabRow + kButtonRow;
    m_template = &m_sheetTemplate;
}

CPropertySheet::~CPropertySheet()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    // The pages belong to the caller; without this, a later SetModified would call into a
    // destroyed sheet. They must therefore still exist when the sheet is destroyed.
    for (CPropertyPage* page : m_pages)
        page->m_sheet = nullptr;
}

// A page of 200 by 150 dialog units raises the template to at least 218 by 203. Pages should be
// added before the window is made, since OnInitDialog gives tabs to those it finds.
void CPropertySheet::AddPage(CPropertyPage* page)
{
    m_pages.push_back(page);
    page->m_sheet = this;
    if (page->m_template != nullptr) {
        m_sheetTemplate.cx =
            std::max<short>(m_sheetTemplate.cx, page->m_template->cx + 2 * kSheetMargin + 4);
        m_sheetTemplate.cy = std::max<short>(
            m_sheetTemplate.cy, page->m_template->cy + 2 * kSheetMargin + kTabRow + kButtonRow + 4);
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    // Any index out of range gives null, including the -1 that stands for no active page, so
    // GetActivePage can be called before the first show.
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

void CPropertySheet::OnCreateControls()
{
    // A placeholder: FitToPages gives the tabs and buttons their real places at the end, when the
    // page windows exist and can be measured.
    const CRect none(0, 0, 1, 1);
    m_tabs = std::make_unique<CTabCtrl>();
    m_tabs->Create(WS_VISIBLE | WS_TABSTOP, none, this, AFX_IDC_TAB_CONTROL);
    // Tab goes from the tabs into the page, then to the buttons.
    for (CPropertyPage* page : m_pages)
        MakePage(page);
    auto button = [&](std::unique_ptr<CButton>& slot, LPCWSTR text, UINT id) {
        slot = std::make_unique<CButton>();
        slot->Create(text, WS_VISIBLE | WS_TABSTOP, none, this, id);
    };
    button(m_ok, u"OK", IDOK);
    button(m_cancel, u"キャンセル", IDCANCEL);
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
        button(m_apply, u"適用(&A)", ID_APPLY_NOW);
        // Nothing has been modified yet; PageModifiedChanged enables it.
        m_apply->EnableWindow(FALSE);
    }
    FitToPages();
}

bool CPropertySheet::MakePage(CPropertyPage* page)
{
    // Cleared each time the window is made, so a page whose sheet is opened again is filled anew
    // at its first show.
    page->m_initialised = false;
    // A copy, so that the caller's template keeps its style while the page becomes a plain child
    // window.
    page->m_childTemplate = page->m_template ? *page->m_template : DialogTemplate();
    page->m_childTemplate.style = WS_CHILD;
    return page->CreateModeless(&page->m_childTemplate, this) != FALSE;
}

void CPropertySheet::FitToPages()
{
    CRect units(0, 0, kSheetMargin, kTabRow);
    MapDialogRect(&units);
    const int pad = units.right;
    CSize largest(0, 0);
    for (CPropertyPage* page : m_pages) {
        if (page->m_hWnd == nullptr)
            continue;
        // A page laid out for its font needs its layout's size; another one its template's.
        QSize need = page->GetWidget()->minimumSize();
        if (need.isEmpty()) {
            CRect rect;
            page->GetWindowRect(&rect);
            need = QSize(rect.Width(), rect.Height());
        }
        largest.cx = std::max(largest.cx, need.width());
        largest.cy = std::max(largest.cy, need.height());
    }
    // Kept for the scrolling view, whose content takes the full page height even when the sheet is
    // cut.
    m_pageHeight = largest.cy;
    bool scrolls = false;
    if (largest.cx > 0 && largest.cy > 0) {
        const int buttons = 3 * kSheetButtonWidth + 2 * kGap;
        int width = std::max<int>(largest.cx + 2 * kPageInset, buttons) + 2 * pad;
        // Has to match the placement below and PageArea. With a 400 by 300 page, a pad of 12 and a
        // tab row of 25, the client is 428 by 388; the tabs then run from 12 to 341, and tab row
        // and insets leave exactly 400 by 300.
        int height = pad + units.bottom + largest.cy + 2 * kPageInset + pad + kButtonHeight + pad;
        CRect window;
        CRect area;
        GetWindowRect(&window);
        GetClientRect(&area);
        const CRect screen = GetWorkAreaAt(window.TopLeft());
        const int room =
            screen.Height() - kWindowManagerFrame - (window.Height() - area.Height());
        // Cut to the screen, so that the buttons can be reached; the pages scroll instead.
        if (room > 0 && height > room) {
            scrolls = true;
            height = room;
            width += ScrollBarWidth();
        }
        // Width and height so far are the client area's; the difference between window and client
        // adds the frame.
        SetWindowPos(nullptr, 0, 0, width + window.Width() - area.Width(),
                     height + window.Height() - area.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    CRect client;
    GetClientRect(&client);
    const int buttonTop = client.bottom - pad - kButtonHeight;
    m_tabs->MoveWindow(CRect(pad, pad, client.right - pad, buttonTop - pad));
    int right = client.right - pad;
    // Placed from the right, so they read OK, Cancel, Apply. In a client 428 wide with a pad of
    // 12, Apply starts at 341, Cancel at 260 and OK at 179; without Apply, the others move right.
    for (CButton* button : {m_apply.get(), m_cancel.get(), m_ok.get()}) {
        if (button == nullptr)
            continue;
        button->MoveWindow(
            CRect(right - kSheetButtonWidth, buttonTop, right, buttonTop + kButtonHeight));
        right -= kSheetButtonWidth + kGap;
    }
    if (scrolls)
        MakePageView();
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd != nullptr)
            PlacePage(page);
}

void CPropertySheet::MakePageView()
{
    // The view is a child of the sheet's client widget and goes with it; the QPointer is null
    // then, and a reopened sheet makes a new one.
    if (m_pageView == nullptr) {
        m_pageView = new QScrollArea(GetClientWidget());
        m_pageView->setFrameShape(QFrame::NoFrame);
        m_pageView->setFocusPolicy(Qt::NoFocus);
        m_pageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Always shown, so that the width taken off for it below holds whatever the page height.
        m_pageView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_pageView->setWidget(new QWidget);
        m_pageView->stackUnder(m_ok->GetWidget());
        // The control the keys move the focus to comes into view.
        QObject::connect(qApp, &QApplication::focusChanged, m_pageView,
                         [view = m_pageView](QWidget*, QWidget* now) {
                             // The view is the connection's context, so this is never called with
                             // a destroyed view. The new focus widget is null when nothing in the
                             // application has the focus.
                             if (now != nullptr && view->widget()->isAncestorOf(now))
                                 view->ensureWidgetVisible(now);
                         });
    }
    const CRect area = PageArea();
    m_pageView->setGeometry(area.left, area.top, area.Width(), area.Height());
    m_pageView->widget()->resize(
        area.Width() - ScrollBarWidth(), m_pageHeight);
    m_pageView->show();
}

void CPropertySheet::PlacePage(CPropertyPage* page)
{
    if (m_pageView == nullptr) {
        page->MoveWindow(PageArea());
        return;
    }
    QWidget* pages = m_pageView->widget();
    QWidget* frame = page->GetWidget();
    if (frame->parentWidget() != pages) {
        // Changing a Qt widget's parent hides it, so its state is put back. isHidden is asked
        // because isVisible would also be false while the sheet itself is not yet shown.
        const bool shown = !frame->isHidden();
        frame->setParent(pages);
        frame->setVisible(shown);
    }
    page->MoveWindow(CRect(0, 0, pages->width(), m_pageHeight));
}

BOOL CPropertySheet::OnInitDialog()
{
    // Tabs go in page order, since a tab's index is used directly as the page's index.
    for (int i = 0; i < GetPageCount(); ++i)
        m_tabs->InsertItem(i, m_pages[i]->GetCaption().c_str());
    // A start page past the end becomes the last one: 7 with three pages gives 2.
    int start = static_cast<int>(std::min<UINT>(m_startPage, std::max(0, GetPageCount() - 1)));
    if (GetPageCount() > 0)
        ShowPage(start);
    return TRUE;
}

// Derived from the tab control's current place, so the tabs must have been moved before this is
// asked.
CRect CPropertySheet::PageArea() const
{
    CRect area;
    m_tabs->GetWindowRect(&area);
    ScreenToClient(&area);
    CRect row(0, 0, 0, kTabRow);
    MapDialogRect(&row);
    area.top += row.bottom;
    area.DeflateRect(kPageInset, kPageInset);
    return area;
}

// Does not ask the page being left; SetActivePage and the tab notification run its OnKillActive
// first. On failure the active page and its index stay as they were.
bool CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (page == nullptr)
        return false;
    if (page->m_hWnd == nullptr) {
        if (!MakePage(page))
            return false;
        PlacePage(page);
    }
    if (!page->m_initialised) {
        // Set before the message is sent, because the page's WindowProc drops WM_INITDIALOG while
        // the flag is false.
        page->m_initialised = true;
        page->SendMessage(WM_INITDIALOG);
    }
    if (!page->OnSetActive())
        return false;
    // The old page is looked up through m_active, so it has to be hidden before the index changes.
    if (CPropertyPage* old = GetActivePage(); old != nullptr && old != page && old->m_hWnd)
        old->ShowWindow(SW_HIDE);
    m_active = index;
    m_tabs->SetCurSel(index);
    page->ShowWindow(SW_SHOW);
    return true;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    // Checked first, so that a bad index does not make the current page validate its data.
    if (GetPage(index) == nullptr)
        return FALSE;
    if (index == m_active)
        return TRUE;
    if (CPropertyPage* current = GetActivePage(); current != nullptr && !current->OnKillActive())
        return FALSE;
    return ShowPage(index) ? TRUE : FALSE;
}

BOOL CPropertySheet::ApplyChanges()
{
    // Only the active page needs asking; a page shown earlier had to pass its OnKillActive before
    // it could be left.
    CPropertyPage* current = GetActivePage();
    if (current != nullptr && !current->OnKillActive())
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = m_pages[i];
        if (page->m_hWnd == nullptr || !page->m_initialised)
            continue;
        if (!page->OnApply()) {
            // Brings up the page that refused. Pages before it have already been applied and stay
            // so.
            SetActivePage(i);
            return FALSE;
        }
    }
    PageModifiedChanged();
    return TRUE;
}

void CPropertySheet::PageModifiedChanged()
{
    // There is no Apply button with PSH_NOAPPLYNOW, or while a page is marked before the controls
    // are made.
    if (!m_apply || m_apply->m_hWnd == nullptr)
        return;
    bool any = std::any_of(m_pages.begin(), m_pages.end(),
                           [](const CPropertyPage* page) { return page->IsModified(); });
    m_apply->EnableWindow(any);
}

void CPropertySheet::OnOK()
{
    if (ApplyChanges())
        EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    // Pages never shown were never filled, so they have nothing to reset.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd != nullptr && page->m_initialised)
            page->OnReset();
    EndDialog(IDCANCEL);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && wParam == AFX_IDC_TAB_CONTROL) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TCN_SELCHANGING) {
            CPropertyPage* current = GetActivePage();
            // TRUE keeps the tab control on its current tab.
            return current != nullptr && !current->OnKillActive() ? TRUE : FALSE;
        }
        if (header->code == TCN_SELCHANGE) {
            // The old page agreed at TCN_SELCHANGING, so ShowPage is called directly instead of
            // asking it twice. The tab has already turned; if the new page refuses, the selection
            // goes back.
            if (!ShowPage(m_tabs->GetCurSel()))
                m_tabs->SetCurSel(m_active);
            return 0;
        }
    }
    // Ctrl+Tab and Ctrl+Shift+Tab turn to the next and the previous page.
    if (message == WM_KEYDOWN && wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) &&
        GetPageCount() > 0) {
        // Going back is going forward by one less than the count, which keeps the sum from turning
        // negative: with three pages, 0 goes to (0 + 2) % 3 = 2.
        const int step = (GetKeyState(VK_SHIFT) & 0x8000) ? GetPageCount() - 1 : 1;
        // The focus may be on a control of the page just hidden, so it moves to the tabs.
        if (SetActivePage((m_active + step) % GetPageCount()))
            GotoDlgCtrl(m_tabs.get());
        return 0;
    }
    // The wheel over a page, which leaves it to its parent, scrolls the pages of a sheet cut to
    // the screen.
    if (message == WM_MOUSEWHEEL && m_pageView != nullptr) {
        constexpr int kWheelNotch = 120;
        QScrollBar* bar = m_pageView->verticalScrollBar();
        // The cast restores the sign: 0xFF88 becomes -120, a notch towards the user, which scrolls
        // down.
        const int turned = static_cast<short>(HIWORD(wParam));
        // Multiplying before dividing keeps part notches: with 3 lines a notch and a step of 20, a
        // turn of 120 moves 60 and a turn of 30 moves 15. The scroll bar limits the result to its
        // range.
        bar->setValue(bar->value() -
                      turned * QApplication::wheelScrollLines() * bar->singleStep() / kWheelNotch);
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == ID_APPLY_NOW) {
        ApplyChanges();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
