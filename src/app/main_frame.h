// CMainFrame: the program's one top-level window, an MDI frame with the toolbar, the status
// bar and its panes, the places of the three docking bars, the document windows, the user's
// key-assignment table and the two accelerator tables built from it (with and without the
// editing keys). Every key press is first offered to the script key bindings; any thread may
// post WM_SET_STATUS_TEXT to it. The application creates it once at start-up and owns it until
// the window is destroyed (it deletes itself then). UI thread only, except that
// BuildAccelerators may run on the start-up worker before the window is shown.
#pragma once

#include "app/mdi_client.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/mdi_frame_wnd.h"

#include <functional>

class CSizingControlBar;

// Only the assigned keys of undo, redo, copy, paste and cut; dialogs that host an editor
// translate their keys through it. Null when none of them has a key.
extern HACCEL g_edit_accel;

// A docking bar's place in the main frame: the bar itself comes from the subsystem that owns
// it, which hands its object over before the frame is created; a place without a bar stays
// empty.
struct DockingBarPlace {
    UINT id;
    const WCHAR* title;
    CSize size;
    DWORD dockStyle;
    UINT dockBarId;
};
inline constexpr int kDockingBarCount = 3;
extern const DockingBarPlace kDockingBarPlaces[kDockingBarCount];
// The bar for a place (IDW_OBJECT_BAR, IDW_OBJECT_DETAIL_BAR, IDW_TAB_BAR); null empties it.
void SetDockingBar(UINT id, CSizingControlBar* bar);
CSizingControlBar* GetDockingBar(UINT id);

// Runs the script procedure bound to an ACCEL_KEY_CODE; true when a binding took the key.
using ScriptKeyHandler = std::function<bool(DWORD keyCode)>;
// The script bridge sets it while an interpreter exists; empty: no bindings.
void SetScriptKeyHandler(ScriptKeyHandler handler);

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame() = default;
    ~CMainFrame() override;

    // (Re)builds the full table, the table without editing keys, g_edit_accel and
    // g_escape_cmd from the key-assignment table, keeping the accelerator mode.
    void BuildAccelerators();
    void DestroyAccelerators();
    // Appends each command item's assigned keys after a tab (replacing any old key text).
    void UpdateMenuShortcutText(CMenu* menu);
    // ACCEL_MODE_FULL while an editor has the focus, ACCEL_MODE_NOEDIT elsewhere.
    void SetAccelMode(int mode) override;
    int GetAccelMode() const { return m_accelMode; }
    // The status panes: 9 with END_KEY_LIKE_EXCEL, else 8.
    BOOL SetStatusIndicators();

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // After the usual routing, the object bars' commands (objects/object_commands.h).
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;
    void GetMessageString(UINT id, CString& message) const override;

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CMDIClient m_wndMDIClient;
    CAccelTable m_accelTable;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnInitMenu(CMenu* menu) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL CreateDockingBars();
    void PlaceWindow();
    void SaveWindowPlacement();
    void WatchTopLevelWindow();
    void SendHintToActiveDocument(LPARAM hint, void* hintObject = nullptr);

    void OnViewDockingBar(UINT id);
    void OnUpdateViewDockingBar(CCmdUI* ui);
    void OnViewColumnNameFilter();
    void OnUpdateViewColumnNameFilter(CCmdUI* ui);
    // The tab commands (main_frame_tabs.cpp).
    void OnNextWindow();
    void OnPrevWindow();
    void OnUpdateWindowCycle(CCmdUI* ui);
    void OnMoveTab(UINT id);
    void OnUpdateMoveTab(CCmdUI* ui);
    void OnSortTabs();
    void OnUpdateSortTabs(CCmdUI* ui);
    void OnCloseTabs(UINT id);
    void OnUpdateCloseTabs(CCmdUI* ui);
    void OnCloseAll();
    void OnGridCalc(UINT id);
    void OnUpdateGridCalc(CCmdUI* ui);
    void OnUpdateGridCalcPane(CCmdUI* ui);
    void OnUpdateFileFormatPane(CCmdUI* ui);
    void OnUpdateSessionPane(CCmdUI* ui);
    void OnUpdateCaretPane(CCmdUI* ui);
    void OnUpdateEndPane(CCmdUI* ui);
    // The key dialogs (main_frame_key_dialogs.cpp).
    void OnKeyAssign();
    void OnShortcutSqlSettings();
    // Takes a key dialog's table: saves it and rebuilds the accelerators from it.
    void ApplyAccelTable(const CAccelTable& table);

    int m_accelMode = ACCEL_MODE_NOEDIT;
    HACCEL m_hAccelFull = nullptr;
    HACCEL m_hAccelNoEdit = nullptr;
    CString m_idleMessage;
    int m_shownCaretRow = -1;
    int m_shownCaretCol = -1;
    QObject* m_windowWatcher = nullptr;
    DECLARE_MESSAGE_MAP()
};
