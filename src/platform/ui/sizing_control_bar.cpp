// CSizingControlBar: creation in a dock widget and the saved sizes of each docking state.
#include "platform/ui/sizing_control_bar.h"

#include "platform/base/profile_store.h"
#include "platform/ui/command_ids.h"

#include <QDockWidget>
#include <QMainWindow>

BOOL CSizingControlBar::Create(LPCWSTR title, CWnd* parent, CSize size, BOOL, UINT id, DWORD style)
{
    m_szHorz = m_szVert = m_szFloat = size;
    return CreateDockingBar(title, parent, size, style, id);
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
    if (!m_fixed)
        CControlBar::FloatAt(point);
}

void CSizingControlBar::LoadState(LPCWSTR profile)
{
    CString section;
    section.Format(u"%s-SCBar-%d", profile, static_cast<int>(GetDlgCtrlID()));
    auto read = [&section](LPCWSTR key, LONG fallback) {
        return static_cast<LONG>(::GetProfileInt(section, key, static_cast<int>(fallback)));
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
