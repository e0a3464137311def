// CSQLExplainView: the result text pane of an SQL document, a read-only editor control over the
// document's result text. It never computes output itself: runs and commands send view hints,
// which it turns into appends (the text kept to MAX_MSG_ROW rows), separators, clears and status
// texts; a double click on an error line ("[row:r,col:c]...") sends the editor to the position.
// Made by the child frame; UI thread only.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "document/held_output.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/view.h"

class CPevraneDoc;

// The pane's context menu, registered once as a menu resource on first use.
inline constexpr UINT IDR_RESULT_TEXT_MENU = 152;
void RegisterResultTextMenu();

class CSQLExplainView : public CView {
public:
    CSQLExplainView() = default;

    CPevraneDoc* GetDocument() const;
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    void OnDraw(CDC* dc) override;
    // The caret, scroll and selection commands (the control takes no navigation keys itself),
    // the editing commands routed to a focused filter box, and the commands greyed here.
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

    // Pastes text at the caret, trims the oldest rows beyond MAX_MSG_ROW (at least 100) once
    // there are 100 more, and puts the caret at the end. Between HINT_OUTPUT_HOLD and
    // HINT_OUTPUT_RELEASE the appends at the end are gathered and pasted at the release (or
    // before any hint a drain does not deliver), with the same text as a result.
    void AppendText(const WCHAR* text);
    void MoveCaretToEnd();
    void ApplySettings();

    CEditCtrl m_edit;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWnd) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AppendSeparator();
    // True when text was held instead of pasted.
    bool HoldText(const WCHAR* text);
    void ReleaseHeldOutput();
    // No selection and the caret after the last character.
    bool CaretAtEnd() const;
    void ApplyTextSettings();
    void OnEditCopy();
    void OnEditSelectAll();
    void OnFind();
    void FindAgain(int direction);
    void OnFindNext();
    void OnFindPrev();
    void OnClearSearchMarks();

    bool m_holding = false;
    HeldOutput m_held;
    // Line breaks of the output since the last separator: one statement's output (all the
    // sources of get_source ... all) is never trimmed, only what came before it.
    int m_statementBreaks = 0;
    // MAX_MSG_ROW, or the rows of the statement's output when they are more.
    int RowsToKeep() const;

    DECLARE_MESSAGE_MAP()
};
