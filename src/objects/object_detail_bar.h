// CObjectDetailBar: the docking bar that shows details of the object selected in the object
// list bar: columns, indexes, constraints, referencing constraints, triggers, privileges,
// arguments and dictionary properties, one tab each as the object's type allows, with a
// column-name filter. Its selected rows feed the statement builders (statement_builders.cpp),
// which the document commands and its own double click and copy call. The one instance
// g_object_detail_bar lives as long as the program, its window as long as the main frame.
// UI thread only; the dictionary queries run synchronously on the main session.
#pragma once

#include "controls/common/file_tab_ctrl.h"
#include "editor/filter_edit_ctrl.h"
#include "platform/base/cstring.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/font.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/sizing_control_bar.h"

#include <initializer_list>
#include <vector>

struct oci_dataset;
struct oci_table_def;
class CMenu;

inline constexpr UINT IDC_DETAIL_TABS = 202;
inline constexpr UINT IDC_DETAIL_LIST = 203;
inline constexpr UINT IDC_DETAIL_FILTER = 214;
inline constexpr UINT IDC_DETAIL_FILTER_CLEAR = 215;

// Object kinds (m_objectKind) by the type text.
inline constexpr int DETAIL_OBJECT_TABLE = 0;
inline constexpr int DETAIL_OBJECT_INDEX = 1;
inline constexpr int DETAIL_OBJECT_VIEW = 2;
inline constexpr int DETAIL_OBJECT_SYNONYM = 3;
inline constexpr int DETAIL_OBJECT_CLUSTER = 4;
inline constexpr int DETAIL_OBJECT_ROUTINE = 5;
inline constexpr int DETAIL_OBJECT_OTHER = 99;

// What the list shows (m_listKind).
inline constexpr int DETAIL_LIST_NONE = -1;
inline constexpr int DETAIL_LIST_COLUMNS = 0;
inline constexpr int DETAIL_LIST_INDEXES = 1;
inline constexpr int DETAIL_LIST_CONSTRAINTS = 2;
inline constexpr int DETAIL_LIST_TRIGGERS = 3;
inline constexpr int DETAIL_LIST_PROPERTIES = 4;
inline constexpr int DETAIL_LIST_ARGUMENTS = 5;
inline constexpr int DETAIL_LIST_REFERENCES = 6;
inline constexpr int DETAIL_LIST_PRIVILEGES = 7;
inline constexpr int kDetailListKinds = 8;
inline constexpr int kDetailListColumns = 10;

struct DetailColumn {
    const WCHAR* header; // null: no such column
    int format;          // LVCFMT_*
    int width;           // pixels; replaced by stored and captured widths
};
extern DetailColumn g_detail_columns[kDetailListKinds][kDetailListColumns];
// The sort direction of column clicks on the detail list.
extern int g_detail_list_sort_dir;

// The kind code of a type text (exact comparison).
int DetailObjectKind(const WCHAR* type);

class CObjectDetailBar : public CSizingControlBar {
public:
    CObjectDetailBar();
    ~CObjectDetailBar() override;

    // Stores the type and its kind; a new kind rebuilds the tabs and the list's columns.
    void SetObjectType(const WCHAR* type);
    // Loads the current tab's list for m_owner and m_name; 0 or the failing loader's code.
    int LoadCurrentTab();
    // Refills the column or argument list from its cache through the filter.
    void ApplyFilter();
    void RecalcLayout();
    void UpdateFont();
    // The stored widths of section OBJECT_DETAIL_BAR over the defaults.
    static void LoadColumnWidths();
    // Captures the current widths, then writes every known width.
    void SaveColumnWidths();
    // Column 0 of the first selected row; empty when none is selected.
    CString GetSelectedText() const;
    CString GetSelectedItemName() const;
    // "INDEX" on the index list, "TRIGGER" on the trigger list, else empty.
    CString GetSelectedItemType() const;
    // Deletes every row of the list (the object lost its selection, logout).
    void DeleteAllRows();
    // The context menu of the list as it stands (built, not shown); false when none applies.
    bool BuildContextMenu(CMenu* menu) const;

    // The statement builders: texts made from the detail object and the selected rows.
    CString MakeQualifiedObjectName() const;
    // placeholders (may be null) receives "''" per column, separated alike.
    CString MakeColumnList(int startLength, bool forUpdate, CString* placeholders,
                           bool alias) const;
    CString MakeAllColumnList(int startLength, const CString& owner, const CString& name,
                              CString* placeholders, bool alias) const;
    CString MakeSelectStatement(bool allColumns, bool semicolon) const;
    CString MakeInsertStatement(bool allColumns) const;
    CString MakeUpdateStatement() const;
    CString MakeCreateIndexStatement() const;
    CString MakeAnalyzeStatement(const WCHAR* mode) const;
    CString MakeGatherTableStatsStatement(const WCHAR* methodOpt) const;
    CString MakeGatherIndexStatsStatement() const;
    CString MakeSnapshotRefreshStatement(const WCHAR* method) const;

    CString m_owner;
    CString m_name;
    CString m_type;
    int m_objectKind = DETAIL_OBJECT_TABLE;
    CFileTabCtrl m_tabs;
    int m_tabSetKind = -1;
    CListCtrl m_list;
    int m_listKind = DETAIL_LIST_NONE;
    CFilterEditCtrl m_filter;
    HWND m_hFilterEdit = nullptr;
    // The cached column or argument list, refiltered without a new query.
    oci_dataset* m_columns = nullptr;
    // The cached describe result of a synonym's columns.
    oci_table_def* m_tableDef = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SetListKind(int kind);
    void CaptureColumnWidths();
    void OnListNotify(NMHDR* header);
    void OnContextMenuAt(CPoint point);
    // The lists of columns, triggers, indexes and arguments have a context menu.
    bool ListHasMenu() const;
    void InsertColumnListText() const;
    std::vector<int> SelectedRows() const;
    CString PrefixedColumn(const CString& column, const CString& prefix) const;
    CString ColumnPrefix(bool alias) const;
    bool HasList() const { return m_list.m_hWnd != nullptr; }
    // Loaders, one per tab kind (object_detail_loaders.cpp).
    int LoadColumns();
    int LoadIndexColumns();
    int LoadDescribedColumns();
    int LoadIndexes();
    int LoadConstraints();
    int LoadReferences();
    int LoadTriggers();
    int LoadPrivileges();
    int LoadProperties();
    int LoadArguments();
    // A query with the owner and name bound, filling the list of kind with the named columns.
    int LoadRows(const char16_t* sql, int kind, std::initializer_list<const WCHAR*> columns);
    int FillColumnRows();
    int FillDescribedColumnRows();
    int FillArgumentRows();
    void FreeColumns();
    // Shows the list kind and fills it from m_columns; a failed fill empties it and says so.
    int ShowLoadedColumns(int listKind, int (CObjectDetailBar::*fill)());
    void FreeTableDef();
    int ReportQueryError(int rc) const;
    int ReportListError() const;

    CStatic m_filterLabel;
    CButton m_clearButton;
    CFont m_font;
    int m_lineHeight = 16;
};

extern CObjectDetailBar g_object_detail_bar;
