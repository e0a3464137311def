// The result grid's statement commands: INSERT, UPDATE and DELETE statements for the selected
// result rows of a single-table query, written into the SQL editor. Names follow the name rule,
// values are written so that running the statements gives back the rows as fetched: NULL as
// NULL, quotes doubled, line breaks through chr(), dates through the session's format, or read
// again by the row's key where that format drops part of them (the default shows no time);
// object and collection values, which the grid only pictures, read again by the key as
// constructors.
#include "document/copy_name.h"
#include "document/object_value_sql.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/sibling_launch.h"
#include "document/table_export.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/oci_abi.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"
#include "text/edit_data.h"
#include "text/wstr.h"

#include <algorithm>
#include <string_view>

namespace {

void WarnStatement(const WCHAR* text)
{
    CWnd* main = AfxGetMainWnd();
    MessageBox(main != nullptr ? main->m_hWnd : nullptr, text, u"Error", MB_OK | MB_ICONWARNING);
}

// The result column named exactly name, or -1.
int ResultColumnOf(CGridData& result, const WCHAR* name)
{
    for (int col = 0; col < result.GetColCount(); ++col)
        if (const WCHAR* column = result.GetColName(col);
            column != nullptr && std::u16string_view(column) == name)
            return col;
    return -1;
}

bool IsDateType(int type)
{
    return type == SQLT_DAT || type == SQLT_DATE;
}

bool IsTimestampType(int type)
{
    return type == SQLT_TIMESTAMP || type == SQLT_TIMESTAMP_INT;
}

constexpr const char16_t* kWholeDateFormat = u"SYYYY-MM-DD HH24:MI:SS";
constexpr const char16_t* kWholeTimestampFormat = u"SYYYY-MM-DD HH24:MI:SS.FF9";

// True when text in format keeps every part of a date (with fractions for a timestamp). Words
// in double quotes are the format's literal text, not its elements.
bool FormatKeepsWholeDate(const CString& format, bool fractions)
{
    std::u16string elements;
    bool quoted = false;
    for (const WCHAR* p = format.GetString(); *p != 0; ++p) {
        if (*p == u'"')
            quoted = !quoted;
        else if (!quoted)
            elements += *p >= u'a' && *p <= u'z' ? static_cast<WCHAR>(*p - u'a' + u'A') : *p;
    }
    const auto has = [&](std::u16string_view element) {
        return elements.find(element) != std::u16string::npos;
    };
    const bool month = has(u"MM") || has(u"MON");
    const bool time = has(u"SSSSS") || (has(u"HH24") && has(u"MI") && has(u"SS"));
    return has(u"YYYY") && month && has(u"DD") && time && (!fractions || has(u"FF"));
}

bool IsObjectColumn(const oci_dataset* ds, int col)
{
    return ds != nullptr && col < ds->col_cnt && ds->cols[col].obj_kind == OCI_OBJ_KIND_OBJECT;
}

bool IsPartialDate(int type, const SqlDateFormats& formats)
{
    return (IsDateType(type) && !FormatKeepsWholeDate(formats.date, false)) ||
           (IsTimestampType(type) && !FormatKeepsWholeDate(formats.timestamp, true));
}

int ColumnType(const oci_dataset* ds, int col)
{
    return ds != nullptr && col < ds->col_cnt ? ds->cols[col].data_type : 0;
}

} // namespace

GridCopyRange CGridView::GetResultRange()
{
    const CGridData* shown = m_grid.GetGridData();
    POINT from = shown->m_cursor;
    POINT to = shown->m_cursor;
    if (m_grid.HasSelection()) {
        from = shown->m_selStart;
        to = shown->m_selEnd;
    }
    int rows[2] = {std::min(from.y, to.y), std::max(from.y, to.y)};
    int cols[2] = {std::min(from.x, to.x), std::max(from.x, to.x)};
    if (GetDocument()->m_swapRowCol != 0)
        std::swap(rows, cols);
    return {rows[0], rows[1], cols[0], cols[1]};
}

void CGridView::AppendCellValue(std::u16string& out, int row, int col,
                                const SqlDateFormats& formats, const WholeDateTexts& whole,
                                const WholeDateTexts& objects)
{
    CPevraneDoc* doc = GetDocument();
    CGridData& result = doc->m_gridData;
    if (result.IsCellNull(row, col)) {
        out += u"NULL";
        return;
    }
    if (static_cast<size_t>(col) < objects.size() && !objects[col].empty()) {
        out += objects[col];
        return;
    }
    const WCHAR* text = result.GetCellFullText(row, col);
    const std::u16string_view value = text != nullptr ? text : u"";
    const int type = ColumnType(doc->m_dataset, col);
    if (static_cast<size_t>(col) < whole.size() && !whole[col].empty()) {
        AppendDateConversion(&out, IsDateType(type) ? u"to_date" : u"to_timestamp", whole[col],
                             IsDateType(type) ? kWholeDateFormat : kWholeTimestampFormat);
    } else if (IsDateType(type) && !formats.date.IsEmpty()) {
        AppendDateConversion(&out, u"to_date", value, formats.date);
    } else if (IsTimestampType(type) && !formats.timestamp.IsEmpty()) {
        AppendDateConversion(&out, u"to_timestamp", value, formats.timestamp);
    } else {
        out += u'\'';
        EscapeLiteral(&out, value);
        out += u'\'';
    }
}

void CGridView::SendStatements(const std::u16string& text)
{
    // Through a scratch text, so that the editor gets the statements with its own line ends.
    CEditData scratch;
    scratch.InsertLines(text);
    const CString all = scratch.GetAllText();
    GetDocument()->UpdateAllViews(this, HINT_INSERT_STATEMENT, const_cast<WCHAR*>(all.GetString()));
    SetFocus();
}

bool CGridView::ParseResultTable(CString& table)
{
    std::u16string error;
    SelectSqlParts parts;
    if (ParseSelectSql(m_resultSql, error, parts) == 0) {
        WarnStatement(error.c_str());
        return false;
    }
    table = parts.table.c_str();
    return true;
}

CString CGridView::ReadPrimaryKeyColumns(const CString& table, oci_dataset* keys)
{
    CString owner;
    CString name;
    split_owner_name(table, owner, name);
    if (owner.IsEmpty())
        owner = g_user;
    if (get_primary_key_columns(keys, owner, name, g_msg_buf) != 0)
        return g_msg_buf;
    if (keys->row_cnt == 0)
        return u"Primary Keyの無いテーブルでは，この機能を利用できません";
    CGridData& result = GetDocument()->m_gridData;
    for (int k = 0; k < keys->row_cnt; ++k) {
        const WCHAR* key = oci_get_data(keys, k, 0);
        if (ResultColumnOf(result, key) < 0)
            return wfmt_format(u"Primary Key(%s)が検索されていないため、この機能を利用できません",
                               key);
    }
    return CString();
}

int CGridView::CheckPrimaryKeyColumns(const CString& table, oci_dataset* keys)
{
    const CString why = ReadPrimaryKeyColumns(table, keys);
    if (why.IsEmpty())
        return 1;
    WarnStatement(why);
    return 0;
}

CGridView::WholeDateTexts CGridView::ReadWholeDates(const CString& table, oci_dataset* keys,
                                                    int row, const SqlDateFormats& formats)
{
    CPevraneDoc* doc = GetDocument();
    CGridData& result = doc->m_gridData;
    std::u16string sql;
    std::vector<int> partial;
    for (int col = 0; col < result.GetColCount(); ++col) {
        const int type = ColumnType(doc->m_dataset, col);
        if (result.IsCellNull(row, col) || !IsPartialDate(type, formats))
            continue;
        sql += partial.empty() ? u"select " : u", ";
        sql += u"to_char(";
        sql += FormatCopyName(result.GetColName(col)).GetString();
        sql += u", '";
        sql += IsDateType(type) ? kWholeDateFormat : kWholeTimestampFormat;
        sql += u"')";
        partial.push_back(col);
    }
    WholeDateTexts whole;
    if (partial.empty())
        return whole;
    sql += u"\nfrom " + std::u16string(table.GetString()) + u"\n";
    AppendKeyCondition(sql, keys, row, formats);
    TempDataset found = make_temp_dataset();
    // A key that no longer names one row leaves the shown texts.
    if (!found || oci_select(g_session, found.get(), sql.c_str(), 2, g_msg_buf, u"") != 0 ||
        found->row_cnt != 1)
        return whole;
    whole.resize(static_cast<size_t>(result.GetColCount()));
    for (size_t i = 0; i < partial.size(); ++i)
        whole[partial[i]] = oci_get_data(found.get(), 0, static_cast<int>(i));
    return whole;
}

bool CGridView::ReadObjectValues(const CString& table, oci_dataset* keys, int row,
                                 const SqlDateFormats& formats, WholeDateTexts* objects)
{
    CPevraneDoc* doc = GetDocument();
    CGridData& result = doc->m_gridData;
    std::u16string sql;
    std::vector<int> read;
    for (int col = 0; col < result.GetColCount(); ++col) {
        if (result.IsCellNull(row, col) || !IsObjectColumn(doc->m_dataset, col))
            continue;
        sql += read.empty() ? u"select " : u", ";
        sql += FormatCopyName(result.GetColName(col)).GetString();
        read.push_back(col);
    }
    if (read.empty())
        return true;
    if (keys == nullptr) {
        WarnStatement(u"Primary Keyの無いテーブルでは，オブジェクト型の値をSQLにできません");
        return false;
    }
    sql += u"\nfrom " + std::u16string(table.GetString()) + u"\n";
    AppendKeyCondition(sql, keys, row, formats);
    // Type names are written as the statements write the table's: after its owner when it has
    // one.
    CString owner;
    CString name;
    split_owner_name(table, owner, name);
    const int qualify = owner.IsEmpty() ? 0 : 1;
    if (owner.IsEmpty())
        owner = g_user;
    std::vector<CString> names;
    for (const int col : read)
        names.emplace_back(result.GetColName(col));
    std::vector<std::u16string> values;
    if (ReadObjectValuesSql(g_session, sql.c_str(), qualify, owner, names, &values, g_msg_buf) !=
        ORARC_OK) {
        WarnStatement(g_msg_buf);
        return false;
    }
    objects->assign(static_cast<size_t>(result.GetColCount()), std::u16string());
    for (size_t i = 0; i < read.size() && i < values.size(); ++i)
        (*objects)[read[i]] = values[i];
    return true;
}

void CGridView::AppendKeyCondition(std::u16string& out, oci_dataset* keys, int row,
                                   const SqlDateFormats& formats)
{
    CGridData& result = GetDocument()->m_gridData;
    for (int k = 0; k < keys->row_cnt; ++k) {
        const WCHAR* key = oci_get_data(keys, k, 0);
        out += k == 0 ? u"where " : u"\nand ";
        out += FormatCopyName(key).GetString();
        const int col = ResultColumnOf(result, key);
        // "= NULL" matches nothing.
        if (result.IsCellNull(row, col)) {
            out += u" is null";
            continue;
        }
        out += u" = ";
        AppendCellValue(out, row, col, formats, {}, {});
    }
}

void CGridView::MakeInsertStatements()
{
    CString table;
    if (!ParseResultTable(table))
        return;
    CGridData& result = GetDocument()->m_gridData;
    std::u16string columns;
    for (int col = 0; col < result.GetColCount(); ++col) {
        if (col > 0)
            columns += u',';
        columns += FormatCopyName(result.GetColName(col)).GetString();
    }
    // Without a connection the session's formats are the option's.
    const SqlDateFormats formats =
        g_connected == 1 ? ReadSqlDateFormats(g_session, g_msg_buf)
                         : SqlDateFormats{g_option.NLS_DATE_FORMAT, g_option.NLS_TIMESTAMP_FORMAT};
    // Rows are read again by their key only where a date is shown in part; a table without
    // a key gets the shown texts.
    TempDataset keys = make_temp_dataset();
    const bool keyed =
        g_connected == 1 && keys && ReadPrimaryKeyColumns(table, keys.get()).IsEmpty();
    const GridCopyRange range = GetResultRange();
    std::u16string text;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        const WholeDateTexts whole =
            keyed ? ReadWholeDates(table, keys.get(), row, formats) : WholeDateTexts();
        WholeDateTexts objects;
        if (!ReadObjectValues(table, keyed ? keys.get() : nullptr, row, formats, &objects))
            return;
        text += u"insert into ";
        text += table.GetString();
        text += u" (" + columns + u")\nvalues (";
        for (int col = 0; col < result.GetColCount(); ++col) {
            if (col > 0)
                text += u',';
            AppendCellValue(text, row, col, formats, whole, objects);
        }
        text += u");\n";
    }
    SendStatements(text);
}

void CGridView::MakeUpdateStatements()
{
    MakeKeyedStatements(true);
}

void CGridView::MakeDeleteStatements()
{
    MakeKeyedStatements(false);
}

void CGridView::MakeKeyedStatements(bool update)
{
    if (g_connected != 1) {
        WarnStatement(u"データベースに接続していません");
        return;
    }
    CString table;
    if (!ParseResultTable(table))
        return;
    TempDataset keys = make_temp_dataset();
    if (!keys || CheckPrimaryKeyColumns(table, keys.get()) == 0)
        return;
    const SqlDateFormats formats = ReadSqlDateFormats(g_session, g_msg_buf);
    CGridData& result = GetDocument()->m_gridData;
    const GridCopyRange range = GetResultRange();
    std::u16string text;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        const WholeDateTexts whole =
            update ? ReadWholeDates(table, keys.get(), row, formats) : WholeDateTexts();
        WholeDateTexts objects;
        if (update && !ReadObjectValues(table, keys.get(), row, formats, &objects))
            return;
        text += (update ? u"update " : u"delete from ") + std::u16string(table.GetString()) + u"\n";
        // DELETE names only rows: the columns of the range do not matter.
        for (int col = range.firstCol; update && col <= range.lastCol; ++col) {
            text += col == range.firstCol ? u"set " : u",\n\t";
            text += FormatCopyName(result.GetColName(col)).GetString();
            text += u" = ";
            AppendCellValue(text, row, col, formats, whole, objects);
        }
        if (update)
            text += u"\n";
        AppendKeyCondition(text, keys.get(), row, formats);
        text += u";\n";
    }
    SendStatements(text);
}
