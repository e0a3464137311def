// CComboBox: a drop-down list of texts with one selected item (-1: none). Selecting by code
// tells nobody; the parent hears CBN_SELCHANGE from whoever changes the selection for the user.
// A helper may subclass the control: its procedure then sees every message first and passes
// what it does not take to CallPrevious. The parent owns the control. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT DLGC_WANTARROWS = 0x1;

class CComboBox : public CDlgControl {
public:
    using SubclassProc = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    // Destroys the window first, so that a subclass procedure sees WM_DESTROY.
    ~CComboBox() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(const WCHAR* text);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_cur; }
    // -1 for an index outside the list (the selection is then cleared).
    int SetCurSel(int index);
    std::u16string GetLBText(int index) const;

    // Installs proc in front of the control's own procedure and returns the one it replaces
    // (empty: the control's own).
    SubclassProc Subclass(SubclassProc proc);
    // The control's own handling of a message, for a subclass procedure.
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's user-data slot; not owned.
    void* m_userData = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    std::vector<std::u16string> m_items;
    int m_cur = -1;
    SubclassProc m_subclass;
};
