// CSQLEditView: the view in which the user edits a document's SQL text, a thin shell around
// one SQL editor control. It copies the settings into the control, follows the document's
// hints (inserting text only in the pane that had the focus last when the editor is split),
// answers the find, replace, filter and go-to-line messages, and routes the editing commands
// to the control. UI thread only.
#pragma once

#include "editor/sql_edit_ctrl.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/view.h"

class CPevraneDoc;

// wParam: the row to show, from 0; the view selects it with its line end.
inline constexpr UINT WM_GOTO_LINE = 0x9001;

class CSQLEditView : public CView {
public:
    CSQLEditView() = default;

    CPevraneDoc* GetDocument() const;
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    void OnDraw(CDC* dc) override;
    // The editor commands of the key tables and menus with their enable rules
    // (sql_edit_view_keys.cpp), then the message map.
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

    void ApplySettings();
    // At the caret or over the selection; tabs become spaces (stops of 4) with TAB_AS_SPACE.
    void PasteText(const WCHAR* text);
    // Searches forward for text as typed (no case, no regular expression).
    void FindText(const WCHAR* text);
    // An object name or a column list, joined to what stands before the caret.
    void InsertNames(const WCHAR* text);
    BOOL IsTopPane() const;
    BOOL IsFocusedPane() const;
    // Moves the caret to the start of row (clamped into the text), scrolled into view.
    void MoveCaretToRowStart(int row);
    // The print dialog, then the document's SQL text on the chosen printer.
    void PrintText();

    int m_savedHScroll = 0;
    int m_savedVScroll = 0;
    CSqlEditCtrl m_edit;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWnd) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyTextSettings();
    void ApplyPopupSettings();
    void InsertStatement(const WCHAR* text);
    void ShowErrorPosition();
    void GotoLine(int row);
    void RestoreScroll();
    void ShowStatus(const CString& status);
    void ActivateInFrame();

    void OnFind();
    void OnReplace();
    void OnFilter();
    void FindAgain(int direction);
    void OnFindNext();
    void OnFindPrev();
    void OnLineJump();
    void OnGrep();
    void OnPaste();
    void OnUpdatePaste(CCmdUI* ui);
    void OnCut();
    void OnUpdateCut(CCmdUI* ui);
    void OnCopy();
    void OnUpdateCopy(CCmdUI* ui);
    void OnUndo();
    void OnUpdateUndo(CCmdUI* ui);
    void OnRedo();
    void OnUpdateRedo(CCmdUI* ui);
    void OnSelectAll();

    // Conversions and formatting (sql_edit_view_convert.cpp)
    void OnConvert(UINT id);
    void OnUpdateConvert(CCmdUI* ui);
    void OnFormatSql();
    void OnUpdateFormatSql(CCmdUI* ui);
    // Puts text (LF line ends) over the selection as one undo step and selects it; asPasted
    // goes through PasteText.
    void ReplaceSelectionWith(const std::u16string& text, bool asPasted);

    DECLARE_MESSAGE_MAP()
};

// Reads "[row:%d,col:%d]" from the first "[row:" of message, both counted from 1; false
// without a complete position or with numbers that do not fit.
bool ParseErrorPosition(const WCHAR* message, int* row, int* col);
