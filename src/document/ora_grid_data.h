// COraGridData: the result of the last query as a read-only grid table, straight over the
// document's oci_dataset: cell texts are pointers into the dataset's rows and heap, and sorting
// moves only row pointers. It owns an empty dataset of its own so that it always shows one,
// until the document points it at the result. Texts stay valid until the dataset is freed or
// refilled. UI thread, or the execution worker while it refills the dataset (the views then
// keep away).
#pragma once

#include "controls/grid/grid_data.h"

struct oci_dataset;

class COraGridData : public CGridData {
public:
    COraGridData();
    ~COraGridData() override;

    // Shows dataset (not owned); null shows the data's own empty dataset.
    void SetDataset(oci_dataset* dataset);
    oci_dataset* GetDataset() const { return m_dataset; }

    int GetColCount() override;
    int GetRowCount() override;
    const WCHAR* GetCellText(int row, int col) override;
    BOOL IsCellNull(int row, int col) override;
    const WCHAR* GetColName(int col) override;
    int GetColDataLen(int col) override;
    int GetColScale(int col) override;
    int GetCellType(int row, int col) override;
    void SwapRows(int rowA, int rowB) override;
    // A CLOB cell read whole from its locator on g_session; other cells as shown.
    int GetCellExportText(int row, int col, std::u16string* text) override;
    // BLOB and BFILE columns (their size is shown) and date and timestamp columns whose session
    // format leaves out part of the value.
    CString GetExportNote() override;
    // A column whose non-NULL cells in range show only part of their values (shown_value.h).
    CString GetConditionFault(const GridCopyRange& range) override;

private:
    oci_dataset* m_ownDataset = nullptr;
    oci_dataset* m_dataset = nullptr;
};
