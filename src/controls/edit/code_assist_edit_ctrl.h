// CCodeAssistEditCtrl: an editor that offers completion candidates in a popup while the user
// types. The editor keeps the focus: typed characters narrow the list, the cursor keys move in
// it, and Tab, Enter or a delimiter accept the highlighted candidate. It knows nothing of SQL:
// subclasses supply list makers and override the virtual hooks.
// Ownership: the popup and the candidate list are the control's; the list maker is borrowed and
// must outlive the control. UI thread only.
#pragma once

#include "controls/edit/code_assist_list_maker.h"
#include "controls/edit/code_assist_wnd.h"
#include "controls/edit/edit_ctrl.h"
#include "platform/ui/main_frame_hook.h"

class CCodeAssistEditCtrl : public CEditCtrl, private CMainFrameWatcher {
public:
    CCodeAssistEditCtrl();
    ~CCodeAssistEditCtrl() override;

    void SetFontObject(CFont* font) override;

    virtual void HideCodeAssist();
    // Pastes the candidate over the selection the caller made.
    virtual void InsertCompletion(const WCHAR* text, const WCHAR* kind, const WCHAR* extra);
    // TRUE when the character accepts a highlighted candidate.
    virtual BOOL IsCompletionChar(WCHAR ch);
    virtual BOOL IsAutoPopupChar(WCHAR ch);
    virtual BOOL IsListTriggerChar(WCHAR ch);
    // TRUE when the code-assist command asks the list maker.
    virtual BOOL UseListMaker();
    virtual void AddCandidates(CCodeAssistData* list, const WCHAR* word);

    // Commands
    void RunCodeAssist();
    void CompleteKeyword(BOOL backwards);
    void CompleteWord(BOOL backwards);
    void ShowListFromMaker(const POINT* end);
    // Mode 1 inserts a single candidate at once instead of showing it.
    void ShowPopup(int mode);
    void PlaceAtWord();
    // TRUE when a candidate was inserted.
    BOOL AcceptCompletion();
    int InsertRow(int row);
    // TRUE when the character was consumed by the popup.
    BOOL HandlePopupChar(WCHAR ch);
    CString GetTypedWord();

    // Navigation: in the popup while it is shown, else the editor's own moves.
    void LineUp(BOOL extend);
    void LineDown(BOOL extend);
    void PageUp(BOOL extend);
    void PageDown(BOOL extend);
    void MoveToLineStart(BOOL extend);
    void MoveToLineEnd(BOOL extend);
    void MoveToRowStart(BOOL extend);
    void MoveToRowEnd(BOOL extend);
    void MoveToTextStart(BOOL extend);
    void MoveToTextEnd(BOOL extend);

    // One hold of the main-window watch per shown popup; the watch ends with the last hold.
    void HookMainFrame();
    void UnhookMainFrame();

    CCodeAssistWnd m_popup;
    int m_keywordWindow = 0;
    int m_autoPopup = 0;
    int m_incrementalSearch = 0;
    int m_greyCandidates = 0;
    int m_hookCount = 0;
    int m_popupShown = 0;
    // 1 while the popup shows a list of the list maker, 0 for a keyword list.
    int m_contextList = 0;
    POINT m_replaceStart = {0, 0};
    POINT m_replaceEnd = {0, 0};
    POINT m_openPoint = {0, 0};
    int m_lineLength = 0;
    CCodeAssistData m_candidates;
    CCodeAssistListMaker* m_pListMaker;
    CCodeAssistListMaker m_defaultListMaker;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCaretMoved() override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnChar(UINT nChar, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newWnd) override;

    // WM_CODEASSIST_HIDE for the completion popup: hides it, and when the application lost
    // the activation shows the main window's title inactive.
    void OnCodeAssistHide(WPARAM active);

private:
    void OnMainFrameClick() override;
    void OnMainFrameMoved() override;
    void OnMainFrameActivateApp(BOOL active) override;

    // TRUE when the key was a navigation key and went to the shown popup.
    BOOL RouteKeyToPopup(UINT key, BOOL shift, BOOL ctrl);
    BOOL IsWordEndChar(WCHAR ch);
};
