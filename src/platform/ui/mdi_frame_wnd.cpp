// CMDIFrameWnd and CMDIChildWnd on QMdiArea: activation order, window commands, the window
// list, the active child's menu and command routing through the active child.
#include "platform/ui/mdi_frame_wnd.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/view.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_RANGE(ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT, OnWindowCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT, OnUpdateWindowCommand)
END_MESSAGE_MAP()

namespace {

// The close box of a document window asks the child frame (which asks its document).
class SubWindowCloser : public QObject {
public:
    // Owned by the document window it watches.
    SubWindowCloser(HWND child, QObject* subWindow) : QObject(subWindow), m_child(child) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        ::SendMessage(m_child, WM_CLOSE, 0, 0);
        return true;
    }

private:
    HWND m_child;
};

// The child shown in window; null when none is.
CMDIChildWnd* ChildOf(const std::vector<CMDIChildWnd*>& children, const QMdiSubWindow* window)
{
    auto it = std::find_if(children.begin(), children.end(), [window](CMDIChildWnd* child) {
        return child->GetSubWindow() == window;
    });
    return it != children.end() ? *it : nullptr;
}

// The title bar and frame of a document window: the step between cascaded windows.
int CascadeStep(QWidget* window)
{
    QStyle* style = window->style();
    return std::max(1, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) +
                           style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window));
}

// Where Windows puts a new document window by default: a size that leaves room for a third of
// the area's height in cascade steps, at the next of those steps after the windows already
// there, so that it always lies wholly inside the area.
QRect DefaultChildPlace(const QRect& area, int step, int windowsBefore)
{
    const int steps = area.height() / (3 * step);
    const int width = std::max(area.width() - steps * step, area.width() * 2 / 3);
    const int height = area.height() - steps * step;
    const int positions = std::min(area.width() - width, area.height() - height) / step + 1;
    const int offset = windowsBefore % positions * step;
    return QRect(area.left() + offset, area.top() + offset, width, height);
}

} // namespace

// ---- CMDIFrameWnd ----

QWidget* CMDIFrameWnd::CreateCentralWidget()
{
    m_mdiArea = new QMdiArea;
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    QObject::connect(m_mdiArea, &QMdiArea::subWindowActivated, m_mdiArea,
                     [this](QMdiSubWindow* window) { SubWindowActivated(window); });
    // A maximised document window shows no caption of its own; its buttons sit at the right
    // end of the menu bar.
    GetWidget()->window()->setAttribute(Qt::WA_CanHostQMdiSubWindowTitleBar);
    if (m_menuBar != nullptr) {
        m_childButtons = new QWidget;
        auto* row = new QHBoxLayout(m_childButtons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto add = [&](QStyle::StandardPixmap icon, std::function<void(QMdiSubWindow*)> act) {
            auto* button = new QToolButton(m_childButtons);
            button->setIcon(button->style()->standardIcon(icon));
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            row->addWidget(button);
            QObject::connect(button, &QToolButton::clicked, m_childButtons, [this, act] {
                if (CMDIChildWnd* active = MDIGetActive(); active && active->GetSubWindow())
                    act(active->GetSubWindow());
            });
        };
        add(QStyle::SP_TitleBarMinButton, [](QMdiSubWindow* sub) { sub->showMinimized(); });
        add(QStyle::SP_TitleBarNormalButton, [](QMdiSubWindow* sub) { sub->showNormal(); });
        add(QStyle::SP_TitleBarCloseButton, [](QMdiSubWindow* sub) { sub->close(); });
        m_childButtons->hide();
        m_menuBar->setCornerWidget(m_childButtons, Qt::TopRightCorner);
    }
    return m_mdiArea;
}

void CMDIFrameWnd::UpdateChildButtons()
{
    if (m_childButtons == nullptr)
        return;
    BOOL maximized = FALSE;
    MDIGetActive(&maximized);
    m_childButtons->setVisible(maximized != FALSE);
}

void CMDIFrameWnd::SubWindowActivated(QMdiSubWindow* window)
{
    // A click on a document window activates it as MDIActivate does.
    if (m_activating || window == nullptr)
        return;
    if (CMDIChildWnd* child = ChildOf(m_children, window))
        MDIActivate(child);
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child)
{
    m_children.push_back(child);
}

void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child)
{
    std::erase(m_children, child);
    if (m_active != child)
        return;
    m_lastClosedMaximized = child->GetSubWindow() && child->GetSubWindow()->isMaximized();
    m_active = m_children.empty() ? nullptr : m_children.front();
    UpdateChildButtons();
    if (m_active == nullptr) {
        OnUpdateFrameMenu();
        OnUpdateFrameTitle(TRUE);
        return;
    }
    // The window activated before the closed one takes over.
    ShowActive(m_active);
    NotifyActivation(nullptr, m_active);
}

void CMDIFrameWnd::MDIActivate(CWnd* wnd)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(wnd);
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    CMDIChildWnd* old = m_active;
    m_children.erase(it);
    m_children.insert(m_children.begin(), child);
    m_active = child;
    ShowActive(child);
    UpdateChildButtons();
    if (old != child)
        NotifyActivation(old, child);
}

void CMDIFrameWnd::ShowActive(CMDIChildWnd* child)
{
    QMdiSubWindow* sub = child->GetSubWindow();
    if (sub == nullptr)
        return;
    m_activating = true;
    if (sub->isHidden())
        sub->show();
    m_mdiArea->setActiveSubWindow(sub);
    m_activating = false;
}

void CMDIFrameWnd::NotifyActivation(CMDIChildWnd* old, CMDIChildWnd* child)
{
    HWND childHandle = child->m_hWnd;
    LPARAM activated = reinterpret_cast<LPARAM>(childHandle);
    WPARAM deactivated = reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr);
    if (old != nullptr)
        old->SendMessage(WM_MDIACTIVATE, deactivated, activated);
    if (IsWindow(childHandle)) {
        child->SendMessage(WM_MDIACTIVATE, deactivated, activated);
        child->SetFocus();
    }
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    if (maximized != nullptr)
        *maximized =
            m_active && m_active->GetSubWindow() && m_active->GetSubWindow()->isMaximized();
    return m_active;
}

bool CMDIFrameWnd::OpensMaximized(const CMDIChildWnd* opening) const
{
    BOOL maximized = FALSE;
    const CMDIChildWnd* active = MDIGetActive(&maximized);
    // The area may have made the first window of an empty frame its active one already.
    if (active != nullptr && (active != opening || maximized))
        return maximized != FALSE;
    return m_lastClosedMaximized;
}

void CMDIFrameWnd::MDINext()
{
    if (m_children.size() < 2 || m_active == nullptr)
        return;
    // The active window goes behind all others, so that repeating cycles through them.
    CMDIChildWnd* current = m_active;
    CMDIChildWnd* next = m_children[1];
    MDIActivate(next);
    std::erase(m_children, current);
    m_children.push_back(current);
}

void CMDIFrameWnd::MDIMaximize(CWnd* wnd)
{
    if (auto* child = dynamic_cast<CMDIChildWnd*>(wnd); child && child->GetSubWindow())
        child->GetSubWindow()->showMaximized();
}

void CMDIFrameWnd::MDIRestore(CWnd* wnd)
{
    if (auto* child = dynamic_cast<CMDIChildWnd*>(wnd); child && child->GetSubWindow())
        child->GetSubWindow()->showNormal();
}

void CMDIFrameWnd::MDICascade()
{
    // As Windows cascades: every window keeps one usable size, the last one reaching the area's
    // far corner, each a title bar lower and further right than the one before; where that
    // would leave the area, the next starts again at the top left. The toolkit's own cascade
    // shrinks windows with no size of their own to a bare title bar.
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && !window->isMinimized())
            windows.push_back(window);
    if (windows.empty())
        return;
    // The active window comes last, on top of the others: it is the one that takes the keys.
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    if (auto it = std::find(windows.begin(), windows.end(), active); it != windows.end())
        std::rotate(it, it + 1, windows.end());
    const QRect area = m_mdiArea->viewport()->rect();
    const int step = CascadeStep(windows.front());
    const int count = static_cast<int>(windows.size());
    const int width = std::max(area.width() - step * (count - 1), area.width() * 2 / 3);
    const int height = std::max(area.height() - step * (count - 1), area.height() * 2 / 3);
    const int positions = std::min(area.width() - width, area.height() - height) / step + 1;
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[static_cast<size_t>(i)];
        if (window->isMaximized())
            window->showNormal();
        const int offset = i % positions * step;
        window->setGeometry(area.left() + offset, area.top() + offset, width, height);
        window->raise();
    }
    if (active != nullptr)
        m_mdiArea->setActiveSubWindow(active);
}

void CMDIFrameWnd::MDITile(int)
{
    m_mdiArea->tileSubWindows();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra)
{
    // The active document window (its view, document and itself) before the main frame.
    if (CMDIChildWnd* child = MDIGetActive(); child != nullptr && child->OnCmdMsg(id, code, extra))
        return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    if (lParam == 0 && id >= AFX_IDM_FIRST_MDICHILD) {
        QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
        qsizetype index = static_cast<qsizetype>(id - AFX_IDM_FIRST_MDICHILD);
        if (index < windows.size())
            if (CMDIChildWnd* child = ChildOf(m_children, windows[index]))
                MDIActivate(child);
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CMDIFrameWnd::OnWindowCommand(UINT id)
{
    if (id == ID_WINDOW_CASCADE)
        MDICascade();
    else
        MDITile();
}

void CMDIFrameWnd::OnUpdateWindowCommand(CCmdUI* ui)
{
    ui->Enable(!m_children.empty());
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    if (popup == nullptr || sysMenu)
        return;
    bool windowMenu = false;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        UINT id = popup->GetMenuItemID(i);
        windowMenu = windowMenu || id == ID_WINDOW_CASCADE || id == ID_WINDOW_TILE_HORZ;
    }
    if (!windowMenu)
        return;
    // The list of document windows at the end, in the order they were opened.
    int count = popup->GetMenuItemCount();
    while (count > 0 && popup->GetMenuItemID(count - 1) >= AFX_IDM_FIRST_MDICHILD &&
           popup->GetMenuItemID(count - 1) != static_cast<UINT>(-1))
        popup->DeleteMenu(static_cast<UINT>(--count), MF_BYPOSITION);
    if (count > 0 &&
        (popup->GetMenuState(static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
        popup->DeleteMenu(static_cast<UINT>(--count), MF_BYPOSITION);
    QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    CMDIChildWnd* active = MDIGetActive();
    bool first = true;
    for (qsizetype i = 0; i < windows.size() && i < 9; ++i) {
        CMDIChildWnd* child = ChildOf(m_children, windows[i]);
        if (child == nullptr)
            continue;
        if (first)
            popup->AppendMenu(MF_SEPARATOR);
        first = false;
        CString text;
        text.Format(u"&%d %s", static_cast<int>(i + 1), child->GetWindowText().c_str());
        popup->AppendMenu(MF_STRING | (child == active ? MF_CHECKED : 0),
                          AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i), text);
    }
}

void CMDIFrameWnd::OnUpdateFrameMenu()
{
    CMDIChildWnd* child = MDIGetActive();
    HMENU menu = child && child->m_hMenuShared ? child->m_hMenuShared : m_hMenuDefault;
    if (menu != m_hMenuShown)
        SetMenu(CMenu::FromHandle(menu));
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (!(GetStyle() & FWS_ADDTOTITLE) || !addToTitle || doc == nullptr) {
        SetWindowText(m_strTitle);
        return;
    }
    CString text = m_strTitle;
    text += u" - ";
    text += doc->GetTitle();
    SetWindowText(text);
}

void CMDIFrameWnd::OnDestroy()
{
    for (CMDIChildWnd* child : std::vector<CMDIChildWnd*>(m_children))
        child->DestroyWindow();
    CFrameWnd::OnDestroy();
}

// ---- CMDIChildWnd ----

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    if (context != nullptr && context->m_pNewDocTemplate != nullptr)
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(parent);
    if (frame == nullptr || frame->GetMdiArea() == nullptr)
        return FALSE;
    return Create(nullptr, nullptr, style | WS_CHILD, CRect(0, 0, 400, 300), parent, 0, context);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT cs)
{
    m_mdiFrame = dynamic_cast<CMDIFrameWnd*>(GetParent());
    if (m_mdiFrame == nullptr || m_mdiFrame->GetMdiArea() == nullptr)
        return -1;
    m_subWindow = new QMdiSubWindow;
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    m_subWindow->installEventFilter(new SubWindowCloser(m_hWnd, m_subWindow));
    m_subWindow->setWidget(GetWidget());
    QMdiArea* area = m_mdiFrame->GetMdiArea();
    area->addSubWindow(m_subWindow);
    QObject::connect(m_subWindow, &QMdiSubWindow::windowStateChanged, area,
                     [frame = m_mdiFrame] { frame->UpdateChildButtons(); });
    // A new document window takes the platform's default place, not the toolkit's, which finds
    // room beside the windows there and may leave all but a title bar outside the area.
    const QRect viewport = area->viewport()->rect();
    if (viewport.width() > 0 && viewport.height() > 0)
        m_subWindow->setGeometry(DefaultChildPlace(viewport, CascadeStep(m_subWindow),
                                                   static_cast<int>(m_mdiFrame->GetChildrenByActivation().size())));
    else
        m_subWindow->resize(cs->cx, cs->cy);
    m_subWindow->hide();
    m_mdiFrame->AddChild(this);
    return CFrameWnd::OnCreate(cs);
}

void CMDIChildWnd::OnDestroy()
{
    // The next window is activated first, so that the MDI area does not choose one itself.
    if (m_mdiFrame != nullptr)
        m_mdiFrame->RemoveChild(this);
    QMdiSubWindow* sub = m_subWindow;
    m_subWindow = nullptr;
    if (sub != nullptr) {
        // The frame's widget leaves the document window before that goes.
        sub->setWidget(nullptr);
        GetWidget()->setParent(m_mdiFrame->GetClientWidget());
        m_mdiFrame->GetMdiArea()->removeSubWindow(sub);
        sub->deleteLater();
    }
    CFrameWnd::OnDestroy();
}

void CMDIChildWnd::MDIActivate()
{
    m_mdiFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    m_mdiFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    m_mdiFrame->MDIRestore(this);
}

void CMDIChildWnd::ActivateFrame(int cmdShow)
{
    const bool maximized = m_mdiFrame->OpensMaximized(this);
    ShowWindow(SW_SHOW);
    if (m_subWindow != nullptr) {
        if (cmdShow == SW_SHOWMAXIMIZED || maximized)
            m_subWindow->showMaximized();
        else
            m_subWindow->show();
    }
    MDIActivate();
    RecalcLayout();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    CString text = doc && addToTitle ? doc->GetTitle() : m_strTitle;
    SetWindowText(text);
    if (m_subWindow != nullptr)
        m_subWindow->setWindowTitle(ToQString(text));
    if (m_mdiFrame != nullptr)
        m_mdiFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*)
{
    if (CView* view = GetActiveView())
        view->OnActivateView(activate, view, view);
    if (activate && m_mdiFrame != nullptr) {
        m_mdiFrame->OnUpdateFrameMenu();
        m_mdiFrame->OnUpdateFrameTitle(TRUE);
    }
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDIACTIVATE) {
        CWnd* activated = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        CWnd* deactivated = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
        OnMDIActivate(activated == this, activated, deactivated);
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
