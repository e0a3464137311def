// The result grid table over a dataset: counts, cell texts, column properties and row swaps.
#include "document/ora_grid_data.h"

#include "oracle/oci_dataset.h"

#include <utility>

namespace {

constexpr ub2 kGridOracleNumber = 2;
constexpr ub2 kGridOracleChar = 96;

} // namespace

COraGridData::COraGridData()
{
    oci_init_dataset(&m_ownDataset);
    m_dataset = m_ownDataset;
}

COraGridData::~COraGridData()
{
    oci_delete_dataset(&m_ownDataset);
}

void COraGridData::SetDataset(oci_dataset* dataset)
{
    m_dataset = dataset != nullptr ? dataset : m_ownDataset;
}

int COraGridData::GetColCount()
{
    return m_dataset != nullptr ? m_dataset->col_cnt : 0;
}

int COraGridData::GetRowCount()
{
    return m_dataset != nullptr ? m_dataset->row_cnt : 0;
}

const WCHAR* COraGridData::GetCellText(int row, int col)
{
    return oci_get_data(m_dataset, row, col);
}

BOOL COraGridData::IsCellNull(int row, int col)
{
    return oci_is_null_data(m_dataset, row, col);
}

const WCHAR* COraGridData::GetColName(int col)
{
    return m_dataset != nullptr ? m_dataset->cols[col].wname : u"";
}

int COraGridData::GetColDataLen(int col)
{
    return oci_get_disp_size(m_dataset, col);
}

int COraGridData::GetColScale(int col)
{
    return m_dataset != nullptr ? static_cast<sb2>(m_dataset->cols[col].scale) : 0;
}

int COraGridData::GetCellType(int, int col)
{
    if (m_dataset == nullptr)
        return GRID_CELL_TEXT;
    switch (m_dataset->cols[col].data_type) {
    case kGridOracleNumber:
        return GRID_CELL_NUMBER;
    case kGridOracleChar:
        return GRID_CELL_PADDED_TEXT;
    default:
        return GRID_CELL_TEXT;
    }
}

void COraGridData::SwapRows(int rowA, int rowB)
{
    std::swap(m_dataset->rows[rowA], m_dataset->rows[rowB]);
}
