// CSizingControlBar: creation in a dock widget and the saved sizes of each docking state.
#include "platform/ui/sizing_control_bar.h"

#include "platform/base/profile_store.h"
#include "platform/ui/command_ids.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTimer>

BOOL CSizingControlBar::Create(LPCWSTR title, CWnd* parent, CSize size, BOOL, UINT id, DWORD style)
{
    m_szHorz = m_szVert = m_szFloat = size;
    if (!CreateDockingBar(title, parent, size, style, id))
        return FALSE;
    QObject::connect(m_dock, &QDockWidget::topLevelChanged, GetWidget(),
                     [this](bool floating) { OnFloatingChanged(floating); });
    return TRUE;
}

void CSizingControlBar::OnFloatingChanged(bool floating)
{
    if (floating) {
        // Just off its side, the bar still has the size it had there; a saved state floats it
        // before the frame has laid it out, and the saved docked size stays.
        if (m_pDockSite != nullptr && m_pDockSite->IsWindowVisible())
            DockedSize() = CSize(m_dock->width(), m_dock->height());
        return;
    }
    // Docked again, the bar takes its docked size back: the toolkit's place for it may have no
    // height, when the bar never was laid out on that side. The toolkit lays the side out first.
    QTimer::singleShot(0, GetWidget(), [this] {
        if (m_dock == nullptr || m_dock->isFloating() || m_pDockSite == nullptr)
            return;
        const CSize size = DockedSize();
        QMainWindow* host = m_pDockSite->GetDockHost();
        if (size.cx > 0)
            host->resizeDocks({m_dock}, {size.cx}, Qt::Horizontal);
        if (size.cy > 0)
            host->resizeDocks({m_dock}, {size.cy}, Qt::Vertical);
    });
}

CSize& CSizingControlBar::DockedSize()
{
    const UINT side = GetDockBarId();
    return side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT ? m_szVert : m_szHorz;
}

void CSizingControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
}

void CSizingControlBar::SetFixed(bool fixed)
{
    m_fixed = fixed;
    if (m_dock == nullptr)
        return;
    m_dock->setFeatures(fixed ? QDockWidget::DockWidgetClosable
                              : QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                    QDockWidget::DockWidgetFloatable);
    m_dock->update();
}

void CSizingControlBar::FloatAt(CPoint point)
{
    if (m_fixed)
        return;
    CControlBar::FloatAt(point);
    // Floated by the program (a saved state), the bar takes the size it had floating, not
    // the toolkit's first size for a window, which leaves its lists no height.
    ApplySize();
}

void CSizingControlBar::LoadState(LPCWSTR profile)
{
    CString section;
    section.Format(u"%s-SCBar-%d", profile, static_cast<int>(GetDlgCtrlID()));
    auto read = [&section](LPCWSTR key, LONG fallback) {
        return static_cast<LONG>(
            BoundedWindowSize(::GetProfileInt(section, key, static_cast<int>(fallback))));
    };
    m_szHorz = CSize(read(u"sizeHorzCX", m_szHorz.cx), read(u"sizeHorzCY", m_szHorz.cy));
    m_szVert = CSize(read(u"sizeVertCX", m_szVert.cx), read(u"sizeVertCY", m_szVert.cy));
    m_szFloat = CSize(read(u"sizeFloatCX", m_szFloat.cx), read(u"sizeFloatCY", m_szFloat.cy));
    ApplySize();
}

void CSizingControlBar::SaveState(LPCWSTR profile)
{
    // What the user made of the bar in its present state is what it keeps.
    if (m_dock != nullptr && m_pDockSite != nullptr) {
        CSize now(m_dock->width(), m_dock->height());
        if (m_dock->isFloating())
            m_szFloat = now;
        else if (GetDockBarId() == AFX_IDW_DOCKBAR_LEFT || GetDockBarId() == AFX_IDW_DOCKBAR_RIGHT)
            m_szVert = now;
        else
            m_szHorz = now;
    }
    CString section;
    section.Format(u"%s-SCBar-%d", profile, static_cast<int>(GetDlgCtrlID()));
    CProfileBatch batch;
    ::WriteProfileInt(section, u"sizeHorzCX", m_szHorz.cx);
    ::WriteProfileInt(section, u"sizeHorzCY", m_szHorz.cy);
    ::WriteProfileInt(section, u"sizeVertCX", m_szVert.cx);
    ::WriteProfileInt(section, u"sizeVertCY", m_szVert.cy);
    ::WriteProfileInt(section, u"sizeFloatCX", m_szFloat.cx);
    ::WriteProfileInt(section, u"sizeFloatCY", m_szFloat.cy);
}

void CSizingControlBar::ApplySize()
{
    if (m_dock == nullptr || m_pDockSite == nullptr)
        return;
    if (m_dock->isFloating()) {
        m_dock->resize(m_szFloat.cx, m_szFloat.cy);
        return;
    }
    UINT side = GetDockBarId();
    bool across = side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT;
    CSize size = across ? m_szVert : m_szHorz;
    m_pDockSite->GetDockHost()->resizeDocks({m_dock}, {across ? size.cx : size.cy},
                                            across ? Qt::Horizontal : Qt::Vertical);
}

void CSizingControlBar::GlobalLoadState(CFrameWnd* frame, LPCWSTR profile)
{
    for (CControlBar* bar : frame->GetControlBars())
        if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar))
            sizing->LoadState(profile);
}

void CSizingControlBar::GlobalSaveState(CFrameWnd* frame, LPCWSTR profile)
{
    for (CControlBar* bar : frame->GetControlBars())
        if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar))
            sizing->SaveState(profile);
}
