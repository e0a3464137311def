// CFilterEditCtrl: the name-filter combo of the object list bar and the object detail bar. The
// owner compiles its text into a case-insensitive pattern; while the text is not a valid
// pattern it is drawn in red. Its list is a history of up to 20 texts kept in a file of its own
// (UTF-16LE, one text per line ended by a line feed), read at creation and written back at
// destruction when it changed; the edit box's context menu adds to and removes from it.
// The bar owns the control. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/combo_box.h"

struct rx_pattern;

inline constexpr int FILTER_HISTORY_MAX = 20;
// Texts of this many characters or more are never kept.
inline constexpr int FILTER_TEXT_LIMIT = 256;

inline constexpr UINT IDR_FILTER_EDIT_MENU = 163;

class CFilterEditCtrl : public CComboBox {
public:
    CFilterEditCtrl() = default;
    ~CFilterEditCtrl() override;

    // FALSE when the combo cannot be made; a missing or unreadable history file only leaves
    // the list empty, and an unreadable one is never written over.
    BOOL Create(const WCHAR* historyPath, CWnd* parent, UINT id, const RECT& rect);
    // The text while the combo is visible, else empty.
    CString GetFilterText() const;
    // The compiled text (the caller frees it with rx_free), or null for an empty or invalid
    // text; an invalid text turns red until a valid one is compiled.
    rx_pattern* CompileFilter();
    void AddHistory(const WCHAR* text);
    void RemoveHistory(const WCHAR* text);

    int m_valid = 1;
    int m_changed = 0;
    CEdit* m_edit = nullptr;
    CString m_historyPath;
    bool m_historyKept = true; // false: the file there could not be read as a history

protected:
    void OnDestroy() override;

private:
    void LoadHistory();
    void SaveHistory();
    void OnCtlColor();
};

// The subclass procedure of the filter's edit box: its context menu and right click.
LRESULT FilterEditProc(CFilterEditCtrl* filter, UINT message, WPARAM wParam, LPARAM lParam);
