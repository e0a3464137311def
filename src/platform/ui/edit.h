// CEdit: the edit control of dialogs, single or multi-line, on a Qt editor widget inside the
// window's client area. Styles: ES_MULTILINE, ES_PASSWORD, ES_READONLY, ES_WANTRETURN (Enter
// breaks the line instead of pressing the default button), ES_NUMBER (digits only), ES_RIGHT
// (single-line text aligned right). In a dialog, Tab leaves a box of several lines and Ctrl+Tab
// types a tab into it. The window text is the control's text; every change, by the
// user or by code, tells the parent WM_COMMAND EN_CHANGE. Positions are UTF-16 units. The parent
// owns the control. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"

#include <functional>
#include <string>

inline constexpr DWORD ES_RIGHT = 0x2;
inline constexpr DWORD ES_MULTILINE = 0x4;
inline constexpr DWORD ES_PASSWORD = 0x20;
inline constexpr DWORD ES_AUTOVSCROLL = 0x40;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_READONLY = 0x800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

inline constexpr COLORREF CLR_DEFAULT_TEXT = 0xFF000000;

inline constexpr UINT EN_SETFOCUS = 0x100;
inline constexpr UINT EN_KILLFOCUS = 0x200;
inline constexpr UINT EN_CHANGE = 0x300;
inline constexpr UINT EN_MAXTEXT = 0x501;

inline constexpr UINT EM_GETSEL = 0xB0;
inline constexpr UINT EM_SETSEL = 0xB1;
inline constexpr UINT EM_REPLACESEL = 0xC2;
inline constexpr UINT EM_LIMITTEXT = 0xC5;
inline constexpr UINT EM_CANUNDO = 0xC6;
inline constexpr UINT EM_UNDO = 0xC7;
inline constexpr UINT EM_SETREADONLY = 0xCF;

class QWidget;
class EditHost;

class CEdit : public CDlgControl {
public:
    using SubclassProc = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    ~CEdit() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // At most limit UTF-16 units (0: no limit of its own); longer text is cut, typing beyond
    // it is refused with EN_MAXTEXT.
    void SetLimitText(UINT limit);
    UINT GetLimitText() const { return m_limit; }
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // end -1: to the end of the text; start -1: no selection (the caret stays).
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
    BOOL CanUndo() const;
    BOOL Undo();
    void Copy();
    void Cut();
    void Paste();
    int GetLineCount() const;
    // The colour the text is drawn in; CLR_DEFAULT_TEXT returns to the palette's.
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }

    // Installs proc in front of the control's own procedure and returns the one it replaces
    // (empty: the control's own). While one is installed, a right click reaches the window as
    // WM_RBUTTONDOWN and the context menu as WM_CONTEXTMENU (screen point in lParam) instead
    // of the toolkit's own menu, and every key press as WM_KEYDOWN or WM_SYSKEYDOWN followed
    // by WM_CHAR for its characters; a key the procedure does not hand on is not typed.
    SubclassProc Subclass(SubclassProc proc);
    bool IsSubclassed() const { return static_cast<bool>(m_subclass); }
    // The control's own handling of a message, for a subclass procedure.
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's user-data slot; not owned.
    void* m_userData = nullptr;

    // The Qt editor, for the window layer and tests.
    QWidget* GetEditorWidget() const;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class EditHost;
    // WM_GETDLGCODE for the key press key (may be null): a box of several lines leaves Enter,
    // Esc and Tab to its dialog, but keeps Enter with ES_WANTRETURN and Ctrl+Tab, a tab.
    UINT DlgCodeFor(const MSG* key) const;
    void TextChangedByWidget();
    void ApplyLimit();

    EditHost* m_host = nullptr;
    SubclassProc m_subclass;
    COLORREF m_textColor = CLR_DEFAULT_TEXT;
    UINT m_limit = 0;
    bool m_settingText = false;
    // Set when a key message reached the control's own handling.
    bool m_ownKeyHandling = false;
};
