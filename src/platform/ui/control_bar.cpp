// CControlBar placement (frame layout or dock widget), CToolBar and CStatusBar on Qt.
#include "platform/ui/control_bar.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QBoxLayout>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// A pane's sunken frame and margins beside the width its owner gives the text.
constexpr int kPaneBorderWidth = 8;

// An id that names none of the four sides, 0 included, falls to the top area. DockBarOf is the
// reverse, but answers 0 for such an area, so callers can tell "no side" from "top".
Qt::DockWidgetArea AreaOf(UINT dockBarId)
{
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_LEFT:
        return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT:
        return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return Qt::BottomDockWidgetArea;
    default:
        return Qt::TopDockWidgetArea;
    }
}

UINT DockBarOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea:
        return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea:
        return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea:
        return AFX_IDW_DOCKBAR_BOTTOM;
    case Qt::TopDockWidgetArea:
        return AFX_IDW_DOCKBAR_TOP;
    default:
        return 0;
    }
}

// The first side the style allows, in the order top, left, right, bottom.
UINT FirstDockBar(DWORD style)
{
    // The order of the tests is the priority: a style allowing left and bottom gives left. Bottom
    // is also the answer when the style allows no side at all, so the result is a real side in
    // each case.
    if (style & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (style & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    if (style & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    return AFX_IDW_DOCKBAR_BOTTOM;
}

Qt::DockWidgetAreas AreasOf(DWORD style)
{
    Qt::DockWidgetAreas areas;
    if (style & CBRS_ALIGN_TOP)
        areas |= Qt::TopDockWidgetArea;
    if (style & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftDockWidgetArea;
    if (style & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightDockWidgetArea;
    if (style & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomDockWidgetArea;
    return areas;
}

// Fills a bar window's client area with one Qt widget.
void FillClient(CWnd* bar, QWidget* content)
{
    // The layout belongs to the client widget. With no size constraint the content cannot force a
    // minimum size on the bar; the bar's height is fixed from the content's size hint instead, so
    // whoever changes the content later must set the height again, as SetButtons does.
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, bar->GetClientWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(content);
    bar->GetWidget()->setFixedHeight(content->sizeHint().height());
}

// Shows a floating bar once the frame window it watches has shown: a window mapped before its
// frame is one the window manager does not know as the frame's, and it stacks it under the
// frame. Asked again before then, the last answer holds. Lives as long as the dock widget.
class ShowWithFrame : public QObject {
public:
    // Being a child of the dock widget ties the lifetimes together, and it is also how PendingShow
    // finds this object again. Qt drops the event filter by itself when this object is destroyed.
    ShowWithFrame(QDockWidget* dock, QWidget* frame) : QObject(dock), m_dock(dock)
    {
        frame->installEventFilter(this);
    }
    void Want(bool show) { m_wanted = show; }
    bool Wanted() const { return m_wanted; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The frame's own window is mapped after its show event: the bar's comes after it.
        if (event->type() == QEvent::Show && m_wanted)
            QTimer::singleShot(0, this, [this] {
                // The wish is tested again because Want(false) may come between the frame's show
                // event and this call. It is cleared before showing, so a later show of the frame
                // does not bring back a bar that was hidden since.
                if (!m_wanted)
                    return;
                m_wanted = false;
                m_dock->show();
            });
        // The event is only watched; returning true would keep the frame from handling it.
        return false;
    }

private:
    QDockWidget* m_dock;
    bool m_wanted = false;
};

// Null means that no delayed show was ever set up for this dock widget. ShowBar makes at most one
// per dock widget and reuses it through this search.
ShowWithFrame* PendingShow(QDockWidget* dock)
{
    for (QObject* child : dock->children())
        if (auto* pending = dynamic_cast<ShowWithFrame*>(child))
            return pending;
    return nullptr;
}

} // namespace

// ---- CControlBar ----

CControlBar::~CControlBar()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// Places a fixed bar in the frame's own layout, without a dock widget: m_dock stays unset, which
// is how the other methods tell the two kinds of bar apart. It fails without creating a window
// when the parent is no frame or has no bar layout.
BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, bool bottom)
{
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    if (frame == nullptr || frame->GetBarLayout() == nullptr)
        return FALSE;
    m_dwStyle = style & (CBRS_ALIGN_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    if (!CWnd::Create(nullptr, nullptr, (style & WS_VISIBLE) | WS_CHILD, CRect(0, 0, 100, 24),
                      parent, id))
        return FALSE;
    m_pDockSite = frame;
    QBoxLayout* layout = frame->GetBarLayout();
    // Top bars go below the menu bar and the bars before them, bottom bars at the end.
    int index = bottom ? layout->count() : layout->indexOf(frame->GetDockHost());
    // Inserting at the dock host's index puts the bar just above the host. With one top bar at 0
    // and the host at 1, a new top bar goes to 1 and the host moves to 2, so top bars stack in
    // creation order.
    layout->insertWidget(index, GetWidget());
    frame->AddControlBar(this);
    return TRUE;
}

BOOL CControlBar::CreateDockingBar(LPCWSTR title, CWnd* parent, CSize size, DWORD style, UINT id)
{
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    if (frame == nullptr || frame->GetDockHost() == nullptr)
        return FALSE;
    m_dwStyle = style & (CBRS_ALIGN_ANY | CBRS_SIZE_DYNAMIC | CBRS_GRIPPER);
    if (!CWnd::Create(nullptr, title, WS_CHILD | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), parent,
                      id))
        return FALSE;
    m_pDockSite = frame;
    m_dock = new QDockWidget(ToQString(title), frame->GetDockHost());
    // Qt's main window recognises dock widgets by object name when it saves and restores its
    // layout, so bars of one frame need different ids. Id 7 gives "bar7".
    m_dock->setObjectName(QString("bar%1").arg(id));
    m_dock->setWidget(GetWidget());
    // The bar's own window is marked shown once, so that from here on hiding or showing the dock
    // widget alone decides whether the bar is seen.
    GetWidget()->show();
    // Hidden until the frame docks or floats it.
    frame->GetDockHost()->addDockWidget(Qt::TopDockWidgetArea, m_dock);
    m_dock->hide();
    // Dragged to another side, the bar's side is that one, also while it floats from there.
    QObject::connect(m_dock, &QDockWidget::dockLocationChanged, GetWidget(),
                     [this](Qt::DockWidgetArea area) {
                         // An area that is none of the four sides comes back as 0 and is skipped,
                         // so the last real side is kept.
                         if (UINT side = DockBarOf(area))
                             m_dockBarId = side;
                     });
    frame->AddControlBar(this);
    return TRUE;
}

void CControlBar::OnDestroy()
{
    if (m_pDockSite != nullptr)
        m_pDockSite->RemoveControlBar(this);
    // The member is cleared before the teardown, so that code reached from it treats the bar as
    // having no dock widget. Left inside, the bar's window would be deleted by Qt together with
    // its parent; deleteLater waits for the event loop, so calls still running in the dock widget
    // can finish.
    QDockWidget* dock = m_dock;
    m_dock = nullptr;
    if (dock != nullptr) {
        // The bar's window leaves the dock widget before the dock widget goes.
        GetWidget()->setParent(m_pDockSite ? m_pDockSite->GetClientWidget() : nullptr);
        dock->deleteLater();
    }
    CWnd::OnDestroy();
}

void CControlBar::EnableDocking(DWORD style)
{
    // Kept even without a dock widget. DockAt takes its default side from this value.
    m_dwDockStyle = style & CBRS_ALIGN_ANY;
    if (m_dock != nullptr)
        m_dock->setAllowedAreas(AreasOf(m_dwDockStyle));
}

BOOL CControlBar::IsVisible() const
{
    // isHidden tells the bar's own state, so a docked bar counts as visible even while its frame
    // is not shown yet. A floating bar waiting for its frame is hidden for Qt, but counts as
    // visible through the pending wish.
    if (m_dock != nullptr) {
        const ShowWithFrame* pending = PendingShow(m_dock);
        return !m_dock->isHidden() || (pending != nullptr && pending->Wanted());
    }
    return (GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL CControlBar::IsFloating() const
{
    return m_dock != nullptr && m_dock->isFloating() ? TRUE : FALSE;
}

void CControlBar::DockAt(UINT dockBarId)
{
    if (m_dock == nullptr || m_pDockSite == nullptr)
        return;
    UINT side = dockBarId != 0 ? dockBarId : FirstDockBar(m_dwDockStyle);
    // Must be read before m_dockBarId changes. While that is still 0 the bar has never had a side,
    // so its first docking shows it although CreateDockingBar left it hidden; a later docking
    // keeps a hidden bar hidden.
    bool wasHidden = !IsVisible() && m_dockBarId != 0;
    m_dockBarId = side;
    m_dock->setFloating(false);
    m_pDockSite->GetDockHost()->addDockWidget(AreaOf(side), m_dock);
    ShowBar(!wasHidden);
}

void CControlBar::FloatAt(CPoint point)
{
    if (m_dock == nullptr)
        return;
    // Hidden while it becomes a window of its own, which the toolkit would show at once:
    // ShowBar decides when that window shows.
    const bool shown = !m_dock->isHidden();
    // A bar whose show is still pending is already hidden here, so ShowBar is not called for it;
    // its wish in ShowWithFrame is untouched and still holds.
    m_dock->hide();
    m_dock->setFloating(true);
    m_dock->move(point.x, point.y);
    if (shown)
        ShowBar(true);
}

void CControlBar::ShowBar(bool show)
{
    if (m_dock == nullptr) {
        ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        return;
    }
    QWidget* frame = m_dock->parentWidget() ? m_dock->parentWidget()->window() : nullptr;
    ShowWithFrame* pending = PendingShow(m_dock);
    if (show && m_dock->isFloating() && frame != nullptr && !frame->isVisible()) {
        if (pending == nullptr)
            pending = new ShowWithFrame(m_dock, frame);
        pending->Want(true);
        return;
    }
    // A wish left standing would show the bar with the frame's next show event, against the latest
    // request.
    if (pending != nullptr)
        pending->Want(false);
    m_dock->setVisible(show);
}

UINT CControlBar::GetDockBarId() const
{
    // For a floating bar this is the side it last had, so it can go back there. For a docked bar
    // Qt is asked, which is right also after the user dragged it.
    if (m_dock == nullptr || m_pDockSite == nullptr || m_dock->isFloating())
        return m_dockBarId;
    return DockBarOf(m_pDockSite->GetDockHost()->dockWidgetArea(m_dock));
}

// Qt gives a docked widget's geometry relative to its parent, so the result is a screen rectangle
// only while the bar floats. Without a dock widget it is empty.
void CControlBar::GetFloatingRect(RECT* rect) const
{
    *rect = m_dock ? ToRect(m_dock->geometry()) : CRect();
}

// ---- CToolBar ----

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateEx(parent, 0, style, CRect(), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id)
{
    // The bar goes to the bottom only when bottom is the one side in the style; with several sides
    // it goes to the top. CStatusBar::Create has the opposite default: bottom unless top is the
    // one side.
    if (!CreateBar(parent, style, id, (style & CBRS_ALIGN_ANY) == CBRS_ALIGN_BOTTOM))
        return FALSE;
    m_toolBar = new QToolBar(GetClientWidget());
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FillClient(this, m_toolBar);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT resourceId)
{
    std::vector<UINT> buttons;
    if (!LoadToolBarResource(resourceId, &buttons))
        return FALSE;
    return SetButtons(buttons.data(), static_cast<int>(buttons.size()));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (m_toolBar == nullptr || count < 0)
        return FALSE;
    m_toolBar->clear();
    m_buttons.assign(ids, ids + count);
    // m_actions runs parallel to m_buttons, with null for a separator, so one index serves both.
    // Each pass of the loop must add exactly one entry.
    m_actions.clear();
    HWND owner = m_pDockSite ? m_pDockSite->m_hWnd : nullptr;
    for (UINT id : m_buttons) {
        if (id == ID_SEPARATOR) {
            m_toolBar->addSeparator();
            m_actions.push_back(nullptr);
            continue;
        }
        CString text;
        CString shortName;
        AfxLoadString(id, text);
        // The second part of the command's string is the short name for the label and tooltip;
        // without one the whole string is used, and without any string the label is the id's
        // number.
        AfxExtractSubString(shortName, text, 1);
        QIcon icon = LoadResourceIcon(id);
        QString label = ToQString(shortName.IsEmpty() ? text : shortName);
        QAction* action = m_toolBar->addAction(icon, label.isEmpty() ? QString::number(id) : label);
        action->setToolTip(label);
        // The style belongs to the whole toolbar, so a single button without an icon turns all of
        // them to text.
        if (icon.isNull())
            m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The lambda holds the frame's window handle and the id by value, so it does not depend on
        // this object or on the loop's variables.
        QObject::connect(action, &QAction::triggered, m_toolBar,
                         [owner, id] { ::SendMessage(owner, WM_COMMAND, id, 0); });
        m_actions.push_back(action);
    }
    GetWidget()->setFixedHeight(m_toolBar->sizeHint().height());
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)] : 0;
}

int CToolBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == id)
            return static_cast<int>(i);
    return -1;
}

QAction* CToolBar::GetButtonAction(int index) const
{
    return index >= 0 && index < GetCount() ? m_actions[static_cast<size_t>(index)] : nullptr;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        QAction* action = m_actions[i];
        if (action == nullptr)
            continue;
        CCmdUI state;
        state.m_nID = m_buttons[i];
        state.m_nIndex = static_cast<UINT>(i);
        state.m_pOther = this;
        state.DoUpdate(target, disableIfNoHandler);
        if (state.m_bEnableSet)
            action->setEnabled(state.m_bEnabled != FALSE);
        if (state.m_bCheckSet) {
            // Qt ignores setChecked on an action that is not checkable, so the order matters. Any
            // nonzero check state shows as checked.
            action->setCheckable(true);
            action->setChecked(state.m_nCheck != 0);
        }
    }
}

// ---- CStatusBar ----

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!CreateBar(parent, style, id, (style & CBRS_ALIGN_ANY) != CBRS_ALIGN_TOP))
        return FALSE;
    m_statusBar = new QStatusBar(GetClientWidget());
    m_statusBar->setSizeGripEnabled(false);
    FillClient(this, m_statusBar);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (m_statusBar == nullptr || count < 0)
        return FALSE;
    for (Pane& pane : m_panes)
        delete pane.label;
    m_panes.clear();
    QFontMetrics metrics(m_statusBar->font());
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        pane.label = new QLabel(m_statusBar);
        // Only a separator in first place becomes the stretching message pane. Elsewhere it gets a
        // framed pane of its own like any other id.
        if (i == 0 && pane.id == ID_SEPARATOR) {
            pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
            m_statusBar->addWidget(pane.label, 1);
        } else {
            CString text;
            AfxLoadString(pane.id, text);
            AfxExtractSubString(pane.text, text, 0);
            pane.width = metrics.horizontalAdvance(ToQString(pane.text));
            pane.label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            m_statusBar->addPermanentWidget(pane.label);
        }
        m_panes.push_back(pane);
        ShowPane(m_panes.back());
    }
    return TRUE;
}

// Shows a pane's stored state in its label, so it must be called after each change to the pane. A
// disabled pane shows nothing but keeps its text for when it is enabled again. With a width of 30
// the label is 38 wide, or 50 if its text needs 50.
void CStatusBar::ShowPane(Pane& pane)
{
    pane.label->setText((pane.style & SBPS_DISABLED) ? QString() : ToQString(pane.text));
    // The pane's width is a floor: a longer text widens it rather than being cut.
    if (!(pane.style & SBPS_STRETCH))
        pane.label->setFixedWidth(
            std::max(pane.width + kPaneBorderWidth, pane.label->sizeHint().width()));
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width;
    ShowPane(pane);
}

// An index out of range leaves the three outputs untouched, so the caller should set them
// beforehand.
void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= GetCount())
        return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

BOOL CStatusBar::SetPaneText(int index, LPCWSTR text, BOOL)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.text = text ? text : u"";
    ShowPane(pane);
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL)
{
    // The message pane belongs to the frame's prompts; the others ask their handlers, and a
    // pane no handler knows keeps what it shows.
    for (size_t i = 0; i < m_panes.size(); ++i) {
        Pane& pane = m_panes[i];
        if (pane.id == ID_SEPARATOR)
            continue;
        CCmdUI state;
        state.m_nID = pane.id;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_pOther = this;
        // FALSE is passed whatever the caller asked for, so that a pane without a handler is not
        // disabled, which would blank its text.
        state.DoUpdate(target, FALSE);
        if (state.m_bEnableSet)
            pane.style =
                state.m_bEnabled ? (pane.style & ~SBPS_DISABLED) : (pane.style | SBPS_DISABLED);
        if (state.m_bTextSet)
            pane.text = CString(state.m_strText);
        ShowPane(pane);
    }
}
