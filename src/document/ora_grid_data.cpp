// The result grid table over a dataset: counts, cell texts, column properties and row swaps.
#include "document/ora_grid_data.h"

#include "controls/grid/grid_copy_text.h"
#include "document/shown_value.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/full_value_formats.h"
#include "oracle/main_session.h"
#include "oracle/oci_abi.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_lob.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"

#include <optional>
#include <string>
#include <utility>

namespace {

constexpr ub2 kGridOracleNumber = 2;
constexpr ub2 kGridOracleChar = 96;

// What a column of this type shows in place of its value, or null when it shows the value.
const WCHAR* ShownInPlace(const oci_col_info& col, CString* dateFormats)
{
    // These columns show a size, so the word for "size" is returned whatever the session's formats
    // are.
    if (col.data_type == SQLT_BLOB || col.data_type == SQLT_BFILEE)
        return u"大きさ";
    const WCHAR* parameter = nls_format_parameter(col.data_type);
    if (parameter == nullptr || g_session == nullptr)
        return nullptr;
    CString& format = *dateFormats;
    // When the format cannot be read, the column counts as showing its value, and the export note
    // leaves it out.
    if (get_nls_session_param(g_session, format, parameter, g_msg_buf) != ORARC_OK ||
        nls_format_shows_whole_value(parameter, format.GetString()))
        return nullptr;
    // The result points into the caller's string, so it is valid only while that string lives and
    // stays unchanged.
    return format.GetString();
}


} // namespace

COraGridData::COraGridData()
{
    oci_init_dataset(&m_ownDataset);
    m_dataset = m_ownDataset;
}

COraGridData::~COraGridData()
{
    // Only the data's own empty dataset is freed here; one set through SetDataset belongs to its
    // caller.
    oci_delete_dataset(&m_ownDataset);
}

void COraGridData::SetDataset(oci_dataset* dataset)
{
    // Passing null before a shown dataset is freed leaves the table on its own empty one instead
    // of a dangling pointer.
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
    // The cast to a signed 16-bit type keeps a negative scale negative: the bits 0xFFFE are read
    // as -2, as for NUMBER(5,-2).
    return m_dataset != nullptr ? static_cast<sb2>(m_dataset->cols[col].scale) : 0;
}

int COraGridData::GetCellType(int, int col)
{
    if (m_dataset == nullptr)
        return GRID_CELL_TEXT;
    // The type is a matter of the column alone, so the row is ignored; CHAR is kept apart from
    // other text because its values are padded with blanks.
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
    // Both rows must exist. A row index remembered from before the swap stands for the other row
    // afterwards.
    std::swap(m_dataset->rows[rowA], m_dataset->rows[rowB]);
}

int COraGridData::GetCellExportText(int row, int col, std::u16string* text)
{
    const WCHAR* shown = oci_get_data(m_dataset, row, col);
    // Only a CLOB gets a locator; for other columns the null pointer leaves the shown text as the
    // source. The result is 1 for success, unlike the ORARC codes, and a failure's text is in
    // g_msg_buf.
    oci_lob_info* lob = m_dataset->cols[col].data_type == SQLT_CLOB
                            ? oci_get_lob_info(m_dataset, row, col)
                            : nullptr;
    return oci_read_clob_whole(g_session, lob, shown, text, g_msg_buf) == ORARC_OK ? 1 : 0;
}

CString COraGridData::GetExportNote()
{
    std::u16string columns;
    for (int col = 0; m_dataset != nullptr && col < m_dataset->col_cnt; ++col) {
        // The string is declared inside the loop because shown may point into it; both are used up
        // before the next column.
        CString format;
        const WCHAR* shown = ShownInPlace(m_dataset->cols[col], &format);
        if (shown != nullptr)
            columns += std::u16string(u"\n") + m_dataset->cols[col].wname + u" (" + shown + u")";
    }
    // An empty note means that no column was shortened, so the heading is not written alone.
    if (columns.empty())
        return CString();
    return (u"次の列は値の全部でなく表示のとおりに書きました:" + columns).c_str();
}

CString COraGridData::GetConditionFault(const GridCopyRange& range)
{
    std::optional<SqlDateFormats> formats;
    for (int col = range.firstCol; col <= range.lastCol; ++col) {
        // One non-NULL cell is enough to make the column matter, and the search stops there. A
        // column with only NULLs in the range has no shortened text, so it cannot cause a fault.
        bool valued = false;
        for (int row = range.firstRow; row <= range.lastRow && !valued; ++row)
            valued = !oci_is_null_data(m_dataset, row, col);
        if (!valued)
            continue;
        // The session's formats are read once, and only for a copy that needs them.
        if (!formats)
            formats = g_connected == 1 && g_session != nullptr
                          ? ReadSqlDateFormats(g_session, g_msg_buf)
                          : SqlDateFormats{g_option.NLS_DATE_FORMAT, g_option.NLS_TIMESTAMP_FORMAT};
        // The first column at fault ends the check, so the message names one column even when
        // several would fail. Without a connection the formats come from the options.
        if (const WCHAR* why = ShownTextFalls(m_dataset->cols[col], *formats))
            return (std::u16string(u"列") + m_dataset->cols[col].wname + u": " + why).c_str();
    }
    return CString();
}
