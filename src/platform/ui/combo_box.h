// CComboBox: a list of texts with one selected item (-1: none), each with a value. A drop-down
// list (CBS_DROPDOWNLIST) shows the selected item; a drop-down (CBS_DROPDOWN) has an edit part
// whose text is the window text. Selecting by code tells nobody; the parent hears CBN_SELCHANGE
// (and CBN_SELENDOK, CBN_CLOSEUP after the list) from whoever changes the selection for the
// user, CBN_EDITCHANGE when the user edits the text. A helper may subclass the control: its
// procedure then sees every message first and passes what it does not take to CallPrevious.
// The parent owns the control. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"
#include "platform/ui/string_items.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEdit;
class CFont;

inline constexpr DWORD CBS_SIMPLE = 0x1;
inline constexpr DWORD CBS_DROPDOWN = 0x2;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x3;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x40;
inline constexpr DWORD CBS_SORT = 0x100;

inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT CBN_CLOSEUP = 8;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr int CB_ERR = -1;
inline constexpr UINT kComboEditId = 1001;

// The height of a closed drop-down's box: one row of font and its frame.
int ComboBoxClosedHeight(const CFont& font);

class CComboBox : public CDlgControl {
public:
    using SubclassProc = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    CComboBox();
    // Destroys the window first, so that a subclass procedure sees WM_DESTROY.
    ~CComboBox() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The new item's index (in order with CBS_SORT).
    int AddString(const WCHAR* text);
    int InsertString(int index, const WCHAR* text);
    // The number of items left, or CB_ERR.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_cur; }
    // -1 for an index outside the list (the selection is then cleared). A drop-down shows the
    // item's text in its edit part.
    int SetCurSel(int index);
    std::u16string GetLBText(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // The first item after start (-1: from the top, wrapping) whose text starts with prefix,
    // ignoring ASCII letter case; CB_ERR when none.
    int FindString(int start, const WCHAR* prefix) const;
    // The same with the whole text equal (letter case ignored).
    int FindStringExact(int start, const WCHAR* text) const;
    // Selects the item FindString finds; its index or CB_ERR (the selection stays).
    int SelectString(int start, const WCHAR* prefix);
    // The drop-down's text or the drop-down list's selected item.
    std::u16string GetText() const;
    bool IsDropList() const { return (GetStyle() & 0x3) == CBS_DROPDOWNLIST; }
    // The drop-down's edit part (null for a drop-down list).
    CEdit* GetEditCtrl() const { return m_edit.get(); }
    // What the user's choice from the open list does: select, show, then tell the parent.
    void ChooseFromList(int index);

    // Installs proc in front of the control's own procedure and returns the one it replaces
    // (empty: the control's own).
    SubclassProc Subclass(SubclassProc proc);
    // The control's own handling of a message, for a subclass procedure.
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's user-data slot; not owned.
    void* m_userData = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    UINT OnGetDlgCode() override;

private:
    using Item = StringItem;
    bool Valid(int index) const { return index >= 0 && index < GetCount(); }
    void ShowSelectionInEdit();
    // A drop-down's window is as high as asked with its list, its box one row.
    void KeepBoxOneRowHigh();

    std::vector<Item> m_items;
    int m_cur = -1;
    SubclassProc m_subclass;
    std::unique_ptr<CEdit> m_edit;
    bool m_settingEdit = false;
};
