// CSizingControlBar: the docking-bar kit the program's docking bars derive from. A bar is a
// window inside a dock widget of its frame: docked on a side, floating or hidden, resized by
// the user; it keeps its sizes (docked across, docked along, floating) under
// "<profile>-SCBar-<id>" and the frame keeps where it is (CFrameWnd::SaveBarState). The frame
// destroys its bars; the program owns the objects. UI thread only.
#pragma once

#include "platform/ui/control_bar.h"

class CSizingControlBar : public CControlBar {
public:
    // A bar titled title (also the dock widget's caption), first sized size.
    virtual BOOL Create(LPCWSTR title, CWnd* parent, CSize size, BOOL hasGripper, UINT id,
                        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    // Docking bars hold windows of their own; nothing to update by id.
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    // The sizes under "<profile>-SCBar-<id>": sizeHorzCX/CY, sizeVertCX/CY, sizeFloatCX/CY.
    virtual void LoadState(LPCWSTR profile);
    virtual void SaveState(LPCWSTR profile);
    // The same for every sizing bar of frame.
    static void GlobalLoadState(CFrameWnd* frame, LPCWSTR profile);
    static void GlobalSaveState(CFrameWnd* frame, LPCWSTR profile);

    // The fixed state: the bar stays docked where it is; it cannot be dragged off, moved to
    // another side or floated, also not by a saved bar state.
    void SetFixed(bool fixed);
    bool IsFixed() const { return m_fixed; }
    void FloatAt(CPoint point) override;

    CSize m_szHorz{0, 0};
    CSize m_szVert{0, 0};
    CSize m_szFloat{0, 0};

private:
    void ApplySize();
    void OnFloatingChanged(bool floating);
    // The size kept for the side the bar is docked on (or was last).
    CSize& DockedSize();
    bool m_fixed = false;
};
