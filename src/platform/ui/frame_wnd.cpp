// CFrameWnd: the Qt parts of a top-level frame (menu bar, bar layout, dock host), command
// routing, update handlers for menus and bars, accelerators, status prompts, the active view
// and the frame's title.
#include "platform/ui/frame_wnd.h"

#include "platform/base/key_state.h"
#include "platform/base/profile_store.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/key_translate.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/qt_menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/runtime_class_create.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "platform/ui/work_area.h"

#include <QBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <algorithm>

// LoadFrame fetches title, menu and accelerators before it calls Create, because OnCreate, which
// runs during creation, already fills the menu bar and makes the view. InitialUpdateFrame then
// settles the active view, and from there OnCmdMsg offers each command to that view first. Popups
// and control bars learn their items' states over the same route, through CCmdUI. Bars register in
// m_controlBars, where saving, prompts and the view toggles find them by id. OnCreate makes the
// menu bar and dock host only for a frame without WS_CHILD; other frames hand prompts and bar
// commands to their parent frame. PostNcDestroy finally deletes the frame.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnViewBar)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

namespace {

// More bars than a frame has; the saved state names each by its id.
constexpr int kMaxSavedBars = 64;

// A pane host: the view of a top-level frame fills it.
class PaneHost : public QWidget {
public:
    explicit PaneHost(CFrameWnd* frame) : m_frame(frame) {}

protected:
    // The view is placed by hand and not by a Qt layout, so each new size of the host has to be
    // passed on to it here.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_frame->RecalcLayout();
    }

private:
    CFrameWnd* m_frame;
};

// Whether an item that opens a sub-menu is usable: 1 while any of the sub-menu's commands
// can run, 0 when none can, -1 when it holds no command to ask. Following its first command
// alone made the others unreachable (moving the first tab to the right).
int SubMenuEnabled(CCmdTarget* target, CMenu* sub, BOOL disableIfNoHandler)
{
    // Starts at "nothing to ask" and drops to 0 at the first command that can't run. A separator,
    // a disabled command and an enabled one take it from -1 to 0 and then return 1. A null sub
    // gives -1.
    int enabled = -1;
    for (int i = 0; sub != nullptr && i < sub->GetMenuItemCount(); ++i) {
        const UINT id = sub->GetMenuItemID(i);
        // 0 is a separator and -1 a nested sub-menu. Nested ones are not searched, so a popup that
        // holds nothing else gives -1 and the caller leaves its state alone.
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        // These ids belong to the window list and the recent files, which have no state to ask for
        // here; one of them is enough to make the sub-menu usable.
        if (id >= AFX_IDM_FIRST_MDICHILD)
            return 1;
        // Only the id is filled in: the answer is read from m_bEnabled, and the item itself is
        // left as it is.
        CCmdUI state;
        state.m_nID = id;
        state.DoUpdate(target, disableIfNoHandler);
        if (state.m_bEnabled)
            return 1;
        enabled = 0;
    }
    return enabled;
}

// Where a main window opens when nothing saved says otherwise: most of the screen's work area,
// never smaller than 800x600, so it is made at its size once.
CRect DefaultFrameRect()
{
    const RECT work = GetWorkAreaAt(POINT{0, 0});
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    if (workWidth <= 0 || workHeight <= 0)
        return CRect(0, 0, 800, 600);
    // Four fifths of the work area, centred: 1920x1040 gives 1536x832 at an offset of 192, 104.
    const int width = std::max(800, workWidth * 4 / 5);
    const int height = std::max(600, workHeight * 4 / 5);
    // The minimum size can exceed a small work area. At a width of 700 the offset would be (700 -
    // 800) / 2 = -50; held at 0, the frame keeps its top left corner on the screen and runs over
    // at the right and bottom.
    const int left = static_cast<int>(work.left) + std::max(0, (workWidth - width) / 2);
    const int top = static_cast<int>(work.top) + std::max(0, (workHeight - height) / 2);
    return CRect(left, top, left + width, top + height);
}

} // namespace

// The flag is set before anything else, so that code which set m_pDeletedFlag and is still running
// further up the stack can tell that the frame is gone.
CFrameWnd::~CFrameWnd()
{
    if (m_pDeletedFlag != nullptr)
        *m_pDeletedFlag = true;
    // A frame deleted with its window still up goes through its own destruction, without
    // deleting itself a second time.
    m_inDestructor = true;
    // Virtual calls made from here reach CFrameWnd's own overrides, as the derived part is already
    // destroyed. PostNcDestroy sees m_inDestructor and does not delete.
    if (m_hWnd != nullptr)
        DestroyWindow();
    // Goes after the window, whose menu bar may still show this menu. Only the default menu is
    // freed; one passed to SetMenu stays with its caller.
    if (m_hMenuDefault != nullptr)
        ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    CString title;
    if (AfxLoadString(resourceId, title))
        AfxExtractSubString(m_strTitle, title, 0);
    // A menu or accelerator table that is already set is kept, so a derived frame can supply its
    // own before this call.
    if (m_hMenuDefault == nullptr)
        m_hMenuDefault = LoadMenuResource(resourceId);
    if (m_hAccelTable == nullptr)
        m_hAccelTable = LoadAccelerators(resourceId);
    bool child = parent != nullptr;
    // A child frame gets a plain starting rectangle and WS_CHILD, which follows from parent alone;
    // callers need not pass the style.
    const CRect rect = child ? CRect(0, 0, 800, 600) : DefaultFrameRect();
    return Create(nullptr, m_strTitle, style | (child ? WS_CHILD : 0), rect, parent, 0, context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    InstallKeyTranslation();
    if (!(cs->style & WS_CHILD)) {
        // Menu bar, top bars, the dock host with its central widget, bottom bars.
        m_barLayout = new QBoxLayout(QBoxLayout::TopToBottom, GetClientWidget());
        m_barLayout->setContentsMargins(0, 0, 0, 0);
        m_barLayout->setSpacing(0);
        // Without this the layout would force its own minimum size on the client widget, and the
        // frame could not be made smaller than its bars and panes ask for.
        m_barLayout->setSizeConstraint(QLayout::SetNoConstraint);
        m_menuBar = new QMenuBar(GetClientWidget());
        // Keeps the bar inside the window on desktops that would otherwise move it to a global
        // menu bar.
        m_menuBar->setNativeMenuBar(false);
        m_barLayout->addWidget(m_menuBar);
        m_dockHost = new QMainWindow(GetClientWidget());
        // A main window is a window of its own unless told to be a part of this one.
        m_dockHost->setWindowFlags(Qt::Widget);
        m_dockHost->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
        m_dockHost->setCentralWidget(CreateCentralWidget());
        // The stretch of 1 gives the dock host all the height the menu bar and the other bars
        // leave.
        m_barLayout->addWidget(m_dockHost, 1);
        // LoadFrame loaded the menu before the bar existed, so it is shown only now. SetMenu would
        // return FALSE without m_menuBar.
        if (m_hMenuDefault != nullptr)
            SetMenu(CMenu::FromHandle(m_hMenuDefault));
    }
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // Must come last: CreateView lays the new view out at once and needs the dock host with its
    // central widget. -1 makes the creation fail.
    return OnCreateClient(cs, context) ? 0 : -1;
}

QWidget* CFrameWnd::CreateCentralWidget()
{
    // The dock host takes ownership through setCentralWidget.
    return new PaneHost(this);
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    if (context != nullptr && context->m_pNewViewClass != nullptr)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr ? TRUE : FALSE;
    // A frame without a view class is valid and simply starts with no view.
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    auto* wnd = CreateObjectAs<CWnd>(context->m_pNewViewClass);
    if (wnd == nullptr)
        return nullptr;
    if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id,
                     context)) {
        // A view that failed to create deletes itself in PostNcDestroy.
        return nullptr;
    }
    // The view was created with an empty rectangle and gets its real size here. RecalcLayout looks
    // for AFX_IDW_PANE_FIRST, so a view made with another id is not sized by it.
    RecalcLayout();
    return wnd;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible)
{
    CView* view = nullptr;
    // The pane need not be a view itself; the cast then gives null and the document's first view
    // in this frame is taken instead. A view that is already active stays so.
    if (GetActiveView() == nullptr)
        view = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
    if (view == nullptr && doc != nullptr) {
        for (CView* candidate : doc->GetViews())
            if (candidate->GetParentFrame() == this) {
                view = candidate;
                break;
            }
    }
    // Activated without notice, so OnActivateView is not called at this point. The initial updates
    // that follow walk a copy of the view list, which a view may change while it is updated.
    if (view != nullptr && GetActiveView() == nullptr)
        SetActiveView(view, FALSE);
    // Every view of the frame gets its initial update.
    if (doc != nullptr)
        for (CView* each : std::vector<CView*>(doc->GetViews()))
            if (each->GetParentFrame() == this)
                each->OnInitialUpdate();
    // Shown only after the views had their initial update, so they don't first appear without
    // their content.
    if (makeVisible)
        ActivateFrame();
    if (doc != nullptr)
        doc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
    if (m_pViewActive != nullptr)
        m_pViewActive->OnActivateFrame(1, this);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = m_pViewActive;
    // Choosing the active view again does nothing at all; it does not even bring the focus back.
    if (view == old)
        return;
    // While the old view is told it is going, no view is active, so a command sent from its
    // handler does not go to it through this frame.
    m_pViewActive = nullptr;
    if (notify && old != nullptr)
        old->OnActivateView(FALSE, view, old);
    m_pViewActive = view;
    if (notify && view != nullptr)
        view->OnActivateView(TRUE, view, old);
    // The focus follows when it was inside this frame.
    CWnd* focus = CWnd::GetFocus();
    // Focus held by a window outside this frame is left there; the view takes it only from inside
    // the frame or when no window has it.
    bool focusInside = focus == this || (focus != nullptr && focus->GetParentFrame() == this);
    if (view != nullptr && (focusInside || focus == nullptr))
        view->SetFocus();
}

void CFrameWnd::RecalcLayout(BOOL)
{
    CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (pane == nullptr || pane->GetWidget() == nullptr)
        return;
    QWidget* paneWidget = pane->GetWidget();
    if (m_dockHost != nullptr) {
        QWidget* host = m_dockHost->centralWidget();
        // Qt hides a widget when its parent changes, hence the show. The check keeps this from
        // happening on each resize.
        if (paneWidget->parentWidget() != host) {
            paneWidget->setParent(host);
            paneWidget->show();
        }
        // The position is relative to the central widget, so the bars and docked panes around it
        // need no subtracting.
        pane->MoveWindow(0, 0, host->width(), host->height());
        return;
    }
    // Without a dock host, as in a child frame, the pane fills the whole client area.
    CRect client;
    GetClientRect(&client);
    pane->MoveWindow(client);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // In a top-level frame the central widget may get its new size later, from the Qt layouts;
    // PaneHost then calls this again.
    RecalcLayout();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE) || !addToTitle) {
        SetWindowText(m_strTitle);
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (doc == nullptr) {
        SetWindowText(m_strTitle);
        return;
    }
    CString text = doc->GetTitle();
    if (!m_strTitle.IsEmpty()) {
        // With the document "Notes" and the frame title "App", FWS_PREFIXTITLE gives "Notes - App"
        // and its absence "App - Notes". An empty frame title leaves the document's alone, without
        // a dash.
        if (GetStyle() & FWS_PREFIXTITLE) {
            text += u" - ";
            text += m_strTitle;
        } else {
            CString titled = m_strTitle;
            titled += u" - ";
            titled += text;
            text = titled;
        }
    }
    SetWindowText(text);
}

CMenu* CFrameWnd::GetMenu() const
{
    return CMenu::FromHandle(m_hMenuShown);
}

BOOL CFrameWnd::SetMenu(CMenu* menu)
{
    if (m_menuBar == nullptr)
        return FALSE;
    // The handle is only borrowed and must outlive its time in the bar.
    m_hMenuShown = menu ? menu->m_hMenu : nullptr;
    DrawMenuBar();
    return TRUE;
}

void CFrameWnd::DrawMenuBar()
{
    if (m_menuBar == nullptr)
        return;
    FillQMenuBar(m_menuBar, m_hMenuShown, this);
    // A hidden bar takes no room in the layout, so a frame without a menu loses no height to it.
    m_menuBar->setVisible(m_hMenuShown != nullptr);
}

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    m_dockStyle = dockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId)
{
    bar->DockAt(dockBarId);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL)
{
    bar->ShowBar(show != FALSE);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    // Ids are expected to be unique within a frame; of two bars with the same id only the first
    // added is found.
    for (CControlBar* bar : m_controlBars)
        if (bar->GetDlgCtrlID() == id)
            return bar;
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    m_controlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    std::erase(m_controlBars, bar);
}

void CFrameWnd::SaveBarState(LPCWSTR profileName) const
{
    CString summary;
    summary.Format(u"%s-Summary", profileName);
    CProfileBatch batch;
    ::WriteProfileInt(summary, u"Bars", static_cast<int>(m_controlBars.size()));
    for (size_t i = 0; i < m_controlBars.size(); ++i) {
        CControlBar* bar = m_controlBars[i];
        CString section;
        // For the name "Main" the first bar goes to "Main-Bar0". The section is removed before it
        // is written, so a value from an earlier save can't survive.
        section.Format(u"%s-Bar%d", profileName, static_cast<int>(i));
        ::WriteProfileString(section, nullptr, nullptr);
        ::WriteProfileInt(section, u"BarID", static_cast<int>(bar->GetDlgCtrlID()));
        // Only departures from LoadBarState's defaults are written: a missing Visible reads as 1,
        // a missing Floating or MRUDockID as 0. Change both methods together.
        if (!bar->IsVisible())
            ::WriteProfileInt(section, u"Visible", 0);
        if (bar->IsFloating()) {
            ::WriteProfileInt(section, u"Floating", 1);
            CRect rect;
            bar->GetFloatingRect(&rect);
            ::WriteProfileInt(section, u"MRUFloatXPos", rect.left);
            ::WriteProfileInt(section, u"MRUFloatYPos", rect.top);
        }
        if (UINT dock = bar->GetDockBarId())
            ::WriteProfileInt(section, u"MRUDockID", static_cast<int>(dock));
    }
}

void CFrameWnd::LoadBarState(LPCWSTR profileName)
{
    CString summary;
    summary.Format(u"%s-Summary", profileName);
    // A frame has a few bars; a damaged count must not walk two billion sections.
    const int count = std::min(::GetProfileInt(summary, u"Bars", 0), kMaxSavedBars);
    // A negative count runs no round, and sections left over from a save with more bars are not
    // read.
    for (int i = 0; i < count; ++i) {
        CString section;
        section.Format(u"%s-Bar%d", profileName, i);
        CControlBar* bar = GetControlBar(static_cast<UINT>(::GetProfileInt(section, u"BarID", 0)));
        // Bars are matched by id and not created here, so they must exist before the state is
        // loaded; an id with no bar is passed over.
        if (bar == nullptr)
            continue;
        // Docking goes before floating: a bar saved with both values has to end up floating, and
        // the other order would dock it again.
        if (UINT dock = static_cast<UINT>(::GetProfileInt(section, u"MRUDockID", 0)))
            bar->DockAt(dock);
        if (::GetProfileInt(section, u"Floating", 0))
            bar->FloatAt(
                CPoint(BoundedWindowCoordinate(::GetProfileInt(section, u"MRUFloatXPos", 0)),
                       BoundedWindowCoordinate(::GetProfileInt(section, u"MRUFloatYPos", 0))));
        bar->ShowBar(::GetProfileInt(section, u"Visible", 1) != 0);
    }
}

void CFrameWnd::SetMessageText(LPCWSTR text)
{
    // Kept even when no status bar is found. Without one the text climbs from frame to frame until
    // a bar shows it or there is no parent frame.
    m_lastMessage = text ? text : u"";
    if (auto* status = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        status->SetPaneText(0, m_lastMessage);
    else if (CFrameWnd* outer = GetParentFrame())
        // A document's frame shows its texts in the bar of the frame around it.
        outer->SetMessageText(m_lastMessage.GetString());
}

void CFrameWnd::SetMessageText(UINT id)
{
    CString message;
    GetMessageString(id, message);
    SetMessageText(message);
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const
{
    CString text;
    AfxLoadString(id, text);
    // A command's string can carry further parts after the prompt, such as its tooltip; only part
    // 0 belongs in the status bar.
    AfxExtractSubString(message, text, 0);
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    // Walks a copy, as an update handler may add or remove bars.
    for (CControlBar* bar : std::vector<CControlBar*>(m_controlBars))
        bar->OnUpdateCmdUI(this, m_bAutoMenuEnable);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    HACCEL table = GetDefaultAccelerator();
    // TRUE means the key has become a command for this frame and must not be dispatched as typing
    // as well.
    return table != nullptr && TranslateAccelerator(m_hWnd, table, msg) ? TRUE : FALSE;
}

BOOL CFrameWnd::ClaimsKey(const MSG* msg)
{
    HACCEL table = GetDefaultAccelerator();
    // Only looks the key up; unlike PreTranslateMessage it sends no command.
    return table != nullptr ? AcceleratorHasKey(table, msg) : FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra)
{
    // The active view (which passes on to its document), the frame, the application.
    if (CView* view = GetActiveView(); view != nullptr && view->OnCmdMsg(id, code, extra))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra))
        return TRUE;
    CWinApp* app = AfxGetApp();
    // Only a frame without a parent frame asks the application. A child frame returns FALSE
    // instead, so that the frame around it can have its turn before the application does.
    return app != nullptr && GetParentFrame() == nullptr && app->OnCmdMsg(id, code, extra);
}

void CFrameWnd::OnInitMenu(CMenu*)
{
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    if (sysMenu || popup == nullptr)
        return;
    int count = popup->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        UINT id = popup->GetMenuItemID(i);
        if (id == 0)
            continue;
        if (id == static_cast<UINT>(-1)) {
            const int enabled = SubMenuEnabled(this, popup->GetSubMenu(i), m_bAutoMenuEnable);
            // -1 means the sub-menu holds no command to judge by, and the item stays as it is.
            if (enabled >= 0)
                popup->EnableMenuItem(static_cast<UINT>(i),
                                      MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
            continue;
        }
        // The window list and the recent files keep their state.
        if (id >= AFX_IDM_FIRST_MDICHILD)
            continue;
        CCmdUI state;
        state.m_pMenu = popup;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = id;
        state.DoUpdate(this, m_bAutoMenuEnable);
        // A handler that put items in (the recent files) moves on past them.
        if (state.m_nIndex != static_cast<UINT>(i)) {
            // With i at 5 and m_nIndex left at 8, the loop goes on at 9. The count is read again
            // because the popup has grown.
            i = static_cast<int>(state.m_nIndex);
            count = popup->GetMenuItemCount();
            continue;
        }
        UINT position = static_cast<UINT>(i);
        // Only what a handler, or the automatic disabling, really set is applied; other items keep
        // the state they had.
        if (state.m_bEnableSet)
            popup->EnableMenuItem(position,
                                  MF_BYPOSITION | (state.m_bEnabled ? MF_ENABLED : MF_GRAYED));
        if (state.m_bCheckSet) {
            // The radio range is this one item, so its neighbours are not cleared here; each loses
            // its mark when its own handler reports 0.
            if (state.m_bRadio && state.m_nCheck)
                popup->CheckMenuRadioItem(position, position, position, MF_BYPOSITION);
            else
                popup->CheckMenuItem(position,
                                     MF_BYPOSITION | (state.m_nCheck ? MF_CHECKED : MF_UNCHECKED));
        }
        if (state.m_bTextSet) {
            // Read after the enable and check steps, so that replacing the text does not undo
            // them.
            UINT flags = popup->GetMenuState(position, MF_BYPOSITION) & ~MF_POPUP;
            popup->ModifyMenu(position, flags | MF_BYPOSITION | MF_STRING, id,
                              state.m_strText.c_str());
        }
    }
}

void CFrameWnd::OnMenuSelect(UINT itemId, UINT flags, HMENU menu)
{
    if (flags == MF_MENU_CLOSED && menu == nullptr) {
        // Forgets the last item, so that picking the same one when the menu next opens shows its
        // prompt again.
        m_lastPromptId = 0;
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        return;
    }
    // Id 0 leaves the previous prompt standing, and a repeated message for the same item does not
    // load its string again.
    if (itemId != 0 && itemId != m_lastPromptId) {
        m_lastPromptId = itemId;
        SetMessageText(itemId);
    }
}

void CFrameWnd::OnSetFocus(CWnd* oldWnd)
{
    // The frame hands the focus to its view, provided the view's window still exists.
    if (m_pViewActive != nullptr && m_pViewActive->m_hWnd != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(oldWnd);
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        // A refusal here, such as a cancelled save, keeps the program open. It has to be asked
        // before any document is closed.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (doc != nullptr && !doc->CanCloseFrame(this))
        return;
    // A document shown in two frames fails this test when one of them closes: only that frame
    // goes, and the document lives on in the other.
    bool lastFrame = doc != nullptr &&
                     std::all_of(doc->GetViews().begin(), doc->GetViews().end(),
                                 [this](CView* view) { return view->GetParentFrame() == this; });
    if (lastFrame && doc->m_bAutoDelete) {
        // The document's last frame: closing the document closes the frame.
        doc->OnCloseDocument();
        // The frame may have deleted itself by now, so nothing after the call may touch its
        // members.
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // Works on a copy because a bar being destroyed can take itself out of m_controlBars through
    // RemoveControlBar.
    for (CControlBar* bar : std::vector<CControlBar*>(m_controlBars))
        bar->DestroyWindow();
    m_controlBars.clear();
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        // The main window gone ends the program's message loop.
        app->m_pMainWnd = nullptr;
        app->EndMessageLoop();
    }
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // Frames must therefore be made with new, and nobody may use the pointer once the window is
    // destroyed. In the destructor a second delete would follow, hence the flag.
    if (!m_inDestructor)
        delete this;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITMENU:
        OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam),
                        HIWORD(lParam));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_SETMESSAGESTRING:
        // A text in lParam wins over the string id in wParam. The pointer is read when the message
        // is handled, so the text must still exist then.
        if (lParam != 0)
            SetMessageText(reinterpret_cast<LPCWSTR>(lParam));
        else
            SetMessageText(static_cast<UINT>(wParam));
        return 0;
    case WM_IDLEUPDATECMDUI:
        OnIdleUpdateCmdUI();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// The command id is also the bar's control id, which is why one handler serves the whole range. If
// no frame on the way up has the bar, nothing happens.
void CFrameWnd::OnViewBar(UINT id)
{
    // An MDI child is asked first but owns no tool or status bar: its main frame does.
    if (CControlBar* bar = GetControlBar(id))
        ShowControlBar(bar, !bar->IsVisible(), FALSE);
    else if (CFrameWnd* parent = GetParentFrame())
        parent->OnViewBar(id);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui)
{
    CControlBar* bar = GetControlBar(ui->m_nID);
    if (bar == nullptr) {
        // Lets the next target on the route answer, as the bar may belong to the frame around this
        // one.
        ui->ContinueRouting();
        return;
    }
    ui->SetCheck(bar->IsVisible() ? 1 : 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui)
{
    int key = ui->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
              : ui->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                              : VK_SCROLL;
    // The low bit of GetKeyState is the toggle state, while the high bit would say whether the key
    // is held down. An enabled indicator is the one shown as on.
    ui->Enable((GetKeyState(key) & 1) != 0);
}
