// The editable result grid over a dataset: hidden key columns, column properties, fetched and
// edited texts, and whole CLOB values read on demand through the main session.
#include "document/editable_ora_grid_data.h"

#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/oci_abi.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_env.h"
#include "oracle/oci_type_name.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "text/edit_data.h"

#include <algorithm>
#include <climits>

namespace {

// Answers a grid's questions about a query result from an oci_dataset. SetDataset chooses the
// dataset, rebuilds the edit state and works out which trailing columns to hide; the other methods
// then read through m_dataset without a null test, which is why an own empty dataset takes its
// place when there is no result. Display rows go through FetchedRow, since a display row need not
// have the same number in the dataset, and column numbers are checked before the column array is
// read.
constexpr int kOracleNumber = 2;
constexpr int kOracleChar = 96;
// A BLOB or BFILE cell shows a locator's description, never its bytes.
constexpr int kLocatorTextMax = 260;
constexpr int kTypeTextMax = 400;
constexpr int kTypeNameBytes = 100;
constexpr int kSizeTextBytes = 20;

bool IsLocatorOnly(int type)
{
    return type == SQLT_BLOB || type == SQLT_BFILEE;
}

} // namespace

CEditableOraGridData::CEditableOraGridData()
{
    oci_init_dataset(&m_ownDataset);
    m_dataset = m_ownDataset;
    m_keyNames.emplace_back(u"ROWID");
}

CEditableOraGridData::~CEditableOraGridData()
{
    FreeEditState();
    oci_delete_dataset(&m_ownDataset);
}

int CEditableOraGridData::SetDataset(oci_dataset* dataset)
{
    if (dataset == nullptr) {
        m_dataset = m_ownDataset;
        m_updatable = FALSE;
        m_fetchedRowsEditable = FALSE;
    } else {
        m_dataset = dataset;
    }
    // The old edit state goes before a new one is made for the new dataset's row and column
    // counts.
    FreeEditState();
    const int columns = m_dataset->col_cnt;
    if (InitEditState(m_dataset->row_cnt, columns) != 0)
        return 1;
    if (columns > 0) {
        m_updatable = TRUE;
        m_fetchedRowsEditable = TRUE;
        for (int col = 0; col < columns; ++col)
            m_colFlags[col] = IsLocatorOnly(ColumnType(col)) ? 0 : GRID_COL_FLAGS_DEFAULT;
    }
    const int rowidCol = oci_get_col_index(m_dataset->cols, columns, u"ROWID");
    // ROWID and everything after it are hidden. With the columns NAME, ROWID, ID, NO the index is
    // 1, so 4 - 1 = 3 are hidden and the key names become ID and NO; with ROWID last, 1 is hidden
    // and the key name is ROWID itself.
    m_hiddenColCount = rowidCol >= 0 ? columns - rowidCol : 1;
    m_keyNames.clear();
    if (m_hiddenColCount == 1)
        m_keyNames.emplace_back(u"ROWID");
    else
        for (int col = rowidCol + 1; col < columns; ++col)
            m_keyNames.emplace_back(m_dataset->cols[col].wname);
    InitColWidths();
    return 0;
}

bool CEditableOraGridData::ValidColumn(int col) const
{
    return col >= 0 && col < m_dataset->col_cnt;
}

int CEditableOraGridData::ColumnType(int col) const
{
    return ValidColumn(col) ? m_dataset->cols[col].data_type : 0;
}

int CEditableOraGridData::FetchedRow(int row)
{
    // The row state holds the dataset row behind a display row; a value outside the dataset
    // becomes -1, which callers test before reading.
    const int source = GetRowState(row).m_srcRow;
    return source >= 0 && source < m_dataset->row_cnt ? source : -1;
}

int CEditableOraGridData::GetColCount()
{
    // The data's own empty table has no column to hide.
    return std::max(0, m_dataset->col_cnt - m_hiddenColCount);
}

const WCHAR* CEditableOraGridData::GetOrigCellText(int row, int col)
{
    const int source = FetchedRow(row);
    if (source < 0 || !ValidColumn(col) || IsRowInserted(row))
        return u"";
    return oci_get_data(m_dataset, source, col);
}

const WCHAR* CEditableOraGridData::GetCellFullText(int row, int col)
{
    // Only an untouched, fetched CLOB cell is read from the database; an edited or inserted one
    // already has its text in the edit state.
    if (ColumnType(col) == SQLT_CLOB && !IsCellModified(row, col) && !IsRowInserted(row))
        return ReadWholeClob(row, col);
    return GetCellText(row, col);
}

const WCHAR* CEditableOraGridData::ReadWholeClob(int row, int col)
{
    const int source = FetchedRow(row);
    oci_lob_info* lob = source >= 0 ? oci_get_lob_info(m_dataset, source, col) : nullptr;
    // When the value has been read completely, the cell text is enough and no database call is
    // needed.
    if (lob == nullptr || lob->fully_read)
        return GetCellText(row, col);
    CEditData text;
    if (fetch_clob_text(g_session, &text, lob, g_msg_buf) != 0) {
        CWnd* main = AfxGetMainWnd();
        MessageBox(main != nullptr ? main->m_hWnd : nullptr, g_msg_buf, u"メッセージ",
                   MB_OK | MB_ICONINFORMATION);
        return GetCellText(row, col);
    }
    // The member keeps the text alive after the local editor data is gone. The next CLOB read
    // replaces it, so the returned pointer must be used or copied before then.
    m_fullText = text.GetAllText();
    return m_fullText.GetString();
}

BOOL CEditableOraGridData::IsCellNull(int row, int col)
{
    // The edit is tested first, so a cell typed into an inserted row counts as filled. Empty text
    // counts as null, as in Oracle.
    if (IsCellModified(row, col)) {
        const WCHAR* edited = GetEditedText(row, col);
        return edited == nullptr || edited[0] == 0;
    }
    if (IsRowInserted(row))
        return TRUE;
    return GetOrigCellText(row, col)[0] == 0;
}

const WCHAR* CEditableOraGridData::GetColName(int col)
{
    return ValidColumn(col) ? m_dataset->cols[col].wname : u"";
}

int CEditableOraGridData::GetColDataLen(int col)
{
    if (!ValidColumn(col))
        return 0;
    const int type = ColumnType(col);
    if (type == SQLT_CLOB || IsLocatorOnly(type))
        return m_dataset->cols[col].lob_disp_size;
    return m_dataset->cols[col].data_size;
}

int CEditableOraGridData::GetColScale(int col)
{
    // Read as a signed 16-bit number, because Oracle allows negative scales: the bits 0xFFFE give
    // -2.
    return ValidColumn(col) ? static_cast<sb2>(m_dataset->cols[col].scale) : 0;
}

int CEditableOraGridData::GetCellType(int, int col)
{
    // An invalid column has type 0 and so falls to plain text.
    switch (ColumnType(col)) {
    case kOracleNumber:
        return GRID_CELL_NUMBER;
    case kOracleChar:
        return GRID_CELL_PADDED_TEXT;
    default:
        return GRID_CELL_TEXT;
    }
}

BOOL CEditableOraGridData::IsColNullable(int col)
{
    return ValidColumn(col) && m_dataset->cols[col].nullable != 0;
}

int CEditableOraGridData::GetCellMaxLen(int, int col)
{
    const int type = ColumnType(col);
    if (type == SQLT_CLOB)
        return INT_MAX;
    if (IsLocatorOnly(type))
        return kLocatorTextMax;
    // One less than the display size: a size of 21 allows 20.
    return ValidColumn(col) ? oci_get_disp_size(m_dataset, col) - 1 : 0;
}

CString CEditableOraGridData::GetColTypeText(int col)
{
    if (!ValidColumn(col))
        return CString();
    char typeName[kTypeNameBytes] = {};
    char sizeText[kSizeTextBytes] = {};
    WCHAR msg[kMsgBufSize] = {};
    oci_get_type_name(g_session, &m_dataset->cols[col], typeName, sizeText, msg);
    if (typeName[0] == 0)
        return CString();
    std::u16string text = oci_mb_to_u16(typeName);
    // A type name VARCHAR2 with the size text 20 gives VARCHAR2(20); without a size text the
    // brackets are left out.
    if (sizeText[0] != 0)
        text += u"(" + oci_mb_to_u16(sizeText) + u")";
    if (text.size() > static_cast<size_t>(kTypeTextMax))
        text.resize(kTypeTextMax);
    return CString(text.c_str());
}
