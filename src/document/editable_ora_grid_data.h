// CEditableOraGridData: a query result (oci_dataset) shown for editing in a grid. The editing
// layer (row states, edited texts, undo) is CEditableGridData's; this class answers from the
// dataset: column names and kinds, fetched texts, which columns may be edited and how long a
// text may be, and the whole value of a CLOB cell when its editor opens. A trailing ROWID column
// and the key columns after it are hidden; their names are the key names.
// The dataset is borrowed: the caller keeps it alive while it is shown. UI thread only.
#pragma once

#include "controls/grid/editable_grid_data.h"
#include "platform/base/cstring.h"

#include <vector>

struct oci_dataset;

class CEditableOraGridData : public CEditableGridData {
public:
    CEditableOraGridData();
    ~CEditableOraGridData() override;

    // Shows dataset (null: an empty table of the data's own) with every edit and undo step
    // forgotten; BLOB and BFILE columns are never editable. 0, or 1 when the edit state cannot
    // be made.
    int SetDataset(oci_dataset* dataset);
    oci_dataset* GetDataset() const { return m_dataset; }
    int GetHiddenColCount() const { return m_hiddenColCount; }
    // "ROWID", or the names of the key columns that follow the ROWID column.
    const std::vector<CString>& GetKeyNames() const { return m_keyNames; }

    void* GetSourceData() override { return m_dataset; }
    int GetColCount() override;
    const WCHAR* GetCellFullText(int row, int col) override;
    BOOL IsCellNull(int row, int col) override;
    const WCHAR* GetColName(int col) override;
    int GetColDataLen(int col) override;
    int GetColScale(int col) override;
    int GetCellType(int row, int col) override;
    BOOL IsColNullable(int col) override;
    BOOL IsEditable() override { return TRUE; }
    int GetCellMaxLen(int row, int col) override;
    const WCHAR* GetOrigCellText(int row, int col) override;
    CString GetColTypeText(int col) override;

private:
    bool ValidColumn(int col) const;
    int ColumnType(int col) const;
    // The fetched row a display row shows; -1 for an inserted row or a row outside the table.
    int FetchedRow(int row);
    // The whole CLOB value of a fetched, unedited cell; its head text when it cannot be read.
    const WCHAR* ReadWholeClob(int row, int col);

    oci_dataset* m_ownDataset = nullptr;
    oci_dataset* m_dataset = nullptr;
    CString m_fullText;
    int m_hiddenColCount = 1;
    std::vector<CString> m_keyNames;
};
