// CObjectBar: the docking bar that lists the schema objects of one owner and one type, with a
// regular-expression name filter. Selecting a row makes that object the detail bar's object; a
// double click pastes its name into the active editor; its context menu offers the object
// commands. The list is loaded on a worker thread while the UI thread waits and watches Esc.
// The one instance g_object_bar lives as long as the program, its window as long as the main
// frame; other parts read its owner, type and selected object. UI thread only.
#pragma once

#include "editor/filter_edit_ctrl.h"
#include "platform/base/cstring.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/font.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/sizing_control_bar.h"

struct oci_dataset;
struct ObjectListThreadParam;
class CMenu;

inline constexpr UINT IDC_OBJECT_LIST = 200;
inline constexpr UINT IDC_OBJECT_OWNER = 201;
inline constexpr UINT IDC_OBJECT_TYPE = 202;
inline constexpr UINT IDC_OBJECT_FILTER = 203;
inline constexpr UINT IDC_OBJECT_FILTER_CLEAR = 204;

// The loader the bar runs on its worker thread: get_object_list by default; a test may put a
// slower one in its place. Returns the one it replaces.
using ObjectListLoader = int (*)(ObjectListThreadParam* param);
ObjectListLoader SetObjectListLoader(ObjectListLoader loader);

// The sort direction of column clicks on the object list, shared by all its columns and types.
extern int g_object_list_sort_dir;

class CObjectBar : public CSizingControlBar {
public:
    CObjectBar();
    ~CObjectBar() override;

    // The selected owner; the login user when none is selected.
    CString GetOwner() const;
    // The selected type; empty when none is selected.
    CString GetObjectType() const;
    // Column 0 of the first selected row; empty when none.
    CString GetSelectedObjectName() const;
    // The selected type; for the combined type the selected row's own type ("TABLE" without a
    // selected row).
    CString GetSelectedObjectType() const;
    // The selected object's name as pasted: quoted and lower-cased by the options, prefixed
    // with its owner unless that is the login user or PUBLIC; empty when none is selected.
    CString GetSelectedQualifiedName() const;

    // Refills the owner list (every user and PUBLIC) and selects owner; the type list is filled
    // when empty. 0 when done or not connected, the query's code, or 1 when an entry failed.
    int LoadOwnerList(const WCHAR* owner);
    // Applies the type list's choice: the detail bar's tabs, then a reload.
    void OnSelChangeObjectType();
    // Reloads the list for the selected owner and type and selects name (may be null). 0 when
    // loaded, when there was nothing to load or when Esc was down at the start; 1 after an
    // error or a cancellation.
    int RefreshObjectList(const WCHAR* name);
    // Refills the rows from result through the filter and selects name (may be null).
    int FillObjectList(oci_dataset* result, const WCHAR* name);
    // The application's refresh: owner list and object list again, keeping owner and object.
    int Reload();
    // 1 when the selected object has that name or a row with it was selected, else 0.
    int SelectObjectByName(const WCHAR* name);
    // Logout: both drop-down lists, the rows and the loaded result emptied (the columns stay).
    void ClearAfterLogout();
    void UpdateFont();
    void RecalcLayout();
    // Captures the current widths, then writes every stored width to OBJECT_BAR.
    void SaveColumnWidths();
    // The context menu for the selected object (built, not shown); false when none applies.
    bool BuildContextMenu(CMenu* menu) const;

    CListCtrl m_list;
    CComboBox m_ownerCombo;
    CComboBox m_typeCombo;
    CFilterEditCtrl m_filter;
    // The edit box inside m_filter; null before the window exists.
    HWND m_hFilterEdit = nullptr;
    // The last loaded list; never null while the bar exists.
    oci_dataset* m_result = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnListNotify(NMHDR* header);
    void OnItemChanged(const NMLISTVIEW* change);
    void OnDoubleClick();
    void OnContextMenuAt(CPoint point);
    void OnComboCommand(CComboBox& combo, int& index, UINT code, bool isType);
    void SetStatusText(const WCHAR* text);
    void SetupColumns(const oci_dataset* result);
    void CaptureColumnWidths();
    bool HasList() const { return m_list.m_hWnd != nullptr; }

    CStatic m_ownerLabel;
    CStatic m_typeLabel;
    CStatic m_filterLabel;
    CButton m_clearButton;
    CFont m_font;
    int m_lineHeight = 16;
    CString m_columnType;
    int m_typeIndex = -1;
    int m_ownerIndex = -1;
};

extern CObjectBar g_object_bar;
