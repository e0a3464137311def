// The grid's statements: the table and its key, the columns a statement may name, each row read
// again by its key or ROWID through the INSERT export, or written from the texts the grid shows
// whole, and the statement around the values.
#include "document/grid_statements.h"

#include "controls/grid/grid_data.h"
#include "document/copy_name.h"
#include "document/select_list_sources.h"
#include "document/shown_value.h"
#include "document/sibling_launch.h"
#include "document/table_export.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/oci_abi.h"
#include "oracle/oci_cursor.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_result.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Turns the selected rows of a result into SQL text, one statement per row. Four steps prepare the
// work in a fixed order: the query gives the table, the select list gives the source of each
// result column, the sources give the columns that find a row, and last come the columns to write.
// A step that fails ends the command with a message and no text. Each row then takes its values
// from a fresh read or from the shown texts and is appended to the output; a row that fails adds
// to the message while the others go on.
constexpr char16_t kRowidColumn[] = u"ROWID";

bool IsDateCode(int type)
{
    return type == SQLT_DAT || type == SQLT_DATE;
}

bool IsTimestampCode(int type)
{
    return type == SQLT_TIMESTAMP || type == SQLT_TIMESTAMP_INT;
}

// Whether a result column shows the table's column: the cursor keeps a name cut to its
// record's field, so a name that long stands for every name it begins.
bool ShownNameIs(std::u16string_view shown, std::u16string_view column)
{
    // The field's size less its terminating zero. If the field held 31 characters, a 30-character
    // heading would also match a longer column that begins with it, while a 29-character one would
    // need an exact match.
    constexpr size_t kKeptLength = std::size(oci_col_info{}.wname) - 1;
    return shown == column || (shown.size() == kKeptLength && column.starts_with(shown));
}

void AppendQuotedLiteral(std::u16string* out, std::u16string_view text)
{
    out->push_back(u'\'');
    EscapeLiteral(out, text);
    out->push_back(u'\'');
}

// A column a statement names, with its place in the result.
struct WrittenColumn {
    int result;
    CString name;
    // The table's column, when the dictionary has the table.
    const ExportColumn* table;
};

// Serves one request: the steps add to the fields and nothing resets them, so a second Write on
// the same object would build on what the first one left.
class StatementWriter {
public:
    explicit StatementWriter(const GridStatementRequest& request)
        : m_request(request), m_result(*request.result)
    {
    }

    GridStatementText Write();

private:
    bool Refuse(const WCHAR* why)
    {
        m_out.message = why;
        return false;
    }
    bool FindTable();
    // What each result column shows, from the select list and the table's columns.
    bool FindSources();
    // The first result column showing the table's column name (or "ROWID"), or -1.
    int ResultColumnOf(std::u16string_view name) const;
    bool FindLocator();
    bool ChooseColumns();
    void WriteRow(int row);
    // "where k = v ..." from the shown texts of the row's key or ROWID.
    std::u16string ShownCondition(int row);
    // The value of a cell as its shown text says it, or nullopt after noting the row left out.
    std::optional<std::u16string> ShownValue(int row, int col);
    bool ReadRowAgain(int row, const std::vector<const ExportColumn*>& columns, ExportedRow* values);
    void LeaveOut(int row, const std::u16string& why);
    void AppendStatement(const std::vector<std::u16string>& values,
                         const std::vector<std::u16string>& keyValues, const ExportedRow& block);

    const GridStatementRequest& m_request;
    CGridData& m_result;
    GridStatementText m_out;
    CString m_tableText;
    CString m_owner;
    CString m_name;
    int m_qualify = 0;
    SqlDateFormats m_formats;
    // Empty when there is no session, or when the dictionary read failed or found nothing.
    // m_locator and m_columns point into it, so it must not change once FindLocator has run.
    std::vector<ExportColumn> m_tableColumns;
    // By result column: the table's column it shows, "ROWID", or empty for an expression.
    std::vector<std::u16string> m_sources;
    // The row is found by these result columns (the key's, or the ROWID); none: it cannot be.
    std::vector<WrittenColumn> m_locator;
    std::vector<WrittenColumn> m_columns;
    // Why a row cannot be read again, when it cannot.
    const WCHAR* m_noReadAgain = nullptr;
};

bool StatementWriter::FindTable()
{
    std::u16string error;
    SelectSqlParts parts;
    if (ParseSelectSql(m_request.sql, error, parts) == 0)
        return Refuse(error.c_str());
    m_tableText = parts.table.c_str();
    split_owner_name(m_tableText, m_owner, m_name);
    // Type names are written as the statements write the table's: after its owner when it has
    // one.
    m_qualify = m_owner.IsEmpty() ? 0 : 1;
    // Filled in only after m_qualify is taken from the owner as written; the other way round, a
    // table named without an owner would count as qualified.
    if (m_owner.IsEmpty())
        m_owner = g_user;
    m_formats = m_request.connected
                    ? ReadSqlDateFormats(g_session, g_msg_buf)
                    : SqlDateFormats{g_option.NLS_DATE_FORMAT, g_option.NLS_TIMESTAMP_FORMAT};
    // A failed read does not refuse the command: whatever was read is dropped, and the later steps
    // take the empty list as having no dictionary.
    if (m_request.connected &&
        ReadExportColumns(g_session, m_owner, m_name, &m_tableColumns, g_msg_buf) != ORARC_OK)
        m_tableColumns.clear();
    return true;
}

bool StatementWriter::FindSources()
{
    std::vector<std::u16string> headings;
    for (int col = 0; col < m_result.GetColCount(); ++col) {
        const WCHAR* name = m_result.GetColName(col);
        headings.emplace_back(name != nullptr ? name : u"");
    }
    std::vector<ShownColumn> shown;
    if (!ReadShownColumns(m_request.sql, headings, &shown))
        return Refuse(u"SELECT句の項目を結果の列に対応づけられないため、SQLにできません");
    for (const ShownColumn& column : shown) {
        std::u16string source;
        switch (column.source) {
        case ShownSource::Rowid:
            source = kRowidColumn;
            break;
        case ShownSource::Column:
            // Without the dictionary the name is taken as written.
            if (m_tableColumns.empty() || std::any_of(m_tableColumns.begin(), m_tableColumns.end(),
                                                      [&column](const ExportColumn& table) {
                                                          return table.name == column.name.c_str();
                                                      }))
                source = column.name;
            break;
        case ShownSource::StarColumn: {
            // The one table column that its heading, maybe cut, stands for.
            source = column.name;
            int matches = 0;
            for (const ExportColumn& table : m_tableColumns)
                if (ShownNameIs(column.name, table.name.str())) {
                    source = table.name.str();
                    ++matches;
                }
            // No match or several leave the source empty, as for an expression. With two table
            // columns that share the kept beginning, matches ends at 2 and the heading could mean
            // either one.
            if (!m_tableColumns.empty() && matches != 1)
                source.clear();
            break;
        }
        case ShownSource::Expression:
            break;
        }
        // Pushed for empty sources too, so that m_sources[col] stays the source of result column
        // col.
        m_sources.push_back(std::move(source));
    }
    return true;
}

int StatementWriter::ResultColumnOf(std::u16string_view name) const
{
    for (size_t col = 0; col < m_sources.size(); ++col)
        if (m_sources[col] == name)
            return static_cast<int>(col);
    return -1;
}

// Leaves its outcome in two fields: m_locator, and m_noReadAgain, which stays null only if rows
// can be read again. UPDATE and DELETE need the whole primary key in the result and are refused
// without it. INSERT writes no condition, so for it a missing locator just moves the writing to
// the shown texts.
bool StatementWriter::FindLocator()
{
    const bool keyed = m_request.kind != GridStatementKind::Insert;
    if (!m_request.connected) {
        m_noReadAgain = u"データベースに接続していません";
        return keyed ? Refuse(m_noReadAgain) : true;
    }
    TempDataset keys = make_temp_dataset();
    if (!keys)
        return Refuse(u"メモリ確保に失敗しました");
    if (get_primary_key_columns(keys.get(), m_owner, m_name, g_msg_buf) != 0) {
        if (keyed)
            return Refuse(g_msg_buf);
        keys->row_cnt = 0;
    }
    CString missing;
    for (int k = 0; k < keys->row_cnt; ++k) {
        const WCHAR* key = oci_get_data(keys.get(), k, 0);
        const int col = ResultColumnOf(key);
        if (col < 0) {
            missing = key;
            // Part of a key could match several rows, so one missing column drops the ones already
            // found.
            m_locator.clear();
            break;
        }
        m_locator.push_back({col, key, nullptr});
    }
    if (keyed) {
        if (keys->row_cnt == 0)
            return Refuse(u"Primary Keyの無いテーブルでは，この機能を利用できません");
        if (!missing.IsEmpty())
            return Refuse(
                wfmt_format(u"Primary Key(%s)が検索されていないため、この機能を利用できません",
                            missing.GetString())
                    .c_str());
    }
    // UPDATE and DELETE have returned by now if the key was absent or incomplete, so this fallback
    // serves INSERT.
    if (m_locator.empty())
        if (const int rowid = ResultColumnOf(kRowidColumn); rowid >= 0)
            m_locator.push_back({rowid, kRowidColumn, nullptr});
    if (m_locator.empty())
        m_noReadAgain = u"主キーの列もROWIDも検索されていないため、行を読み直せません";
    for (WrittenColumn& key : m_locator)
        for (const ExportColumn& column : m_tableColumns)
            if (column.name == key.name)
                key.table = &column;
    const bool described = std::all_of(m_locator.begin(), m_locator.end(), [](const auto& key) {
        return key.table != nullptr || key.name == kRowidColumn;
    });
    if (!m_locator.empty() && (m_tableColumns.empty() || !described))
        m_noReadAgain = u"表の列が辞書から読めないため、行を読み直せません";
    return true;
}

// INSERT takes the result's columns whatever columns are selected, UPDATE the selected ones, and
// DELETE none. A column in that span that is not the table's refuses the whole command instead of
// being skipped, so an INSERT can fail on an expression outside the selection.
bool StatementWriter::ChooseColumns()
{
    const bool insert = m_request.kind == GridStatementKind::Insert;
    if (m_request.kind == GridStatementKind::Delete)
        return true;
    const int first = insert ? 0 : m_request.range.firstCol;
    const int last = insert ? m_result.GetColCount() - 1 : m_request.range.lastCol;
    for (int col = first; col <= last; ++col) {
        const std::u16string& source = m_sources[col];
        if (source == kRowidColumn)
            continue;
        if (source.empty())
            return Refuse(wfmt_format(u"列%sは表%sの列ではないため、SQLにできません",
                                      FormatCopyName(m_result.GetColName(col)).GetString(),
                                      m_tableText.GetString())
                              .c_str());
        // A column shown twice shows one value: it is written once.
        if (std::any_of(
                m_columns.begin(), m_columns.end(),
                [&source](const WrittenColumn& written) { return written.name == source.c_str(); }))
            continue;
        const ExportColumn* table = nullptr;
        for (const ExportColumn& column : m_tableColumns)
            if (column.name == source.c_str())
                table = &column;
        // The server computes these and refuses a value for them, as the export leaves them out.
        if (table != nullptr && !table->written)
            continue;
        m_columns.push_back({col, CString(source.c_str()), table});
    }
    if (m_columns.empty())
        return Refuse(u"値を書ける列がありません");
    return true;
}

// Builds the condition for the fresh read, not the one in the finished statement. Character keys A
// and B shown as 7 and 8 give "where A = '7'" and, on the next line, "and B = '8'".
std::u16string StatementWriter::ShownCondition(int row)
{
    std::u16string out;
    for (const WrittenColumn& key : m_locator) {
        out += out.empty() ? u"where " : u"\nand ";
        const std::u16string name = key.name == kRowidColumn
                                        ? std::u16string(kRowidColumn)
                                        : std::u16string(FormatCopyName(key.name).str());
        // "= NULL" matches nothing.
        if (m_result.IsCellNull(row, key.result)) {
            out += name + u" is null";
            continue;
        }
        if (std::optional<std::u16string> value = ShownValue(row, key.result)) {
            out += name + u" = " + *value;
            continue;
        }
        // The shown text is the value under the session's format, so the row shows the same
        // text again; the statement itself is keyed by the whole value read here.
        const WCHAR* text = m_result.GetCellFullText(row, key.result);
        // Several rows may share the text, for instance times within one day under a format that
        // shows the day alone. ReadRowAgain then gets more than one row and leaves this one out.
        out += u"to_char(" + name + u") = ";
        AppendQuotedLiteral(&out, text != nullptr ? text : u"");
    }
    return out;
}

// Null is tested first, so a null cell gives the bare word NULL whatever its type. On nullopt
// ShownCondition compares texts instead, and WriteRow's loop over the columns leaves the row out.
std::optional<std::u16string> StatementWriter::ShownValue(int row, int col)
{
    if (m_result.IsCellNull(row, col))
        return u"NULL";
    const oci_col_info& info = m_request.dataset->cols[col];
    if (ShownTextFalls(info, m_formats) != nullptr)
        return std::nullopt;
    const WCHAR* text = m_result.GetCellFullText(row, col);
    const std::u16string_view value = text != nullptr ? text : u"";
    std::u16string out;
    // Other types fall to the last branch, so a number is written in quotes, as '12', and Oracle
    // converts it when the statement runs.
    if (IsDateCode(info.data_type))
        AppendDateConversion(&out, u"to_date", value, m_formats.date);
    else if (IsTimestampCode(info.data_type))
        AppendDateConversion(&out, u"to_timestamp", value, m_formats.timestamp);
    else
        AppendQuotedLiteral(&out, value);
    return out;
}

void StatementWriter::LeaveOut(int row, const std::u16string& why)
{
    m_out.message += wfmt_format(u"%d行目: ", row + 1);
    m_out.message += why;
    m_out.message += u"\n";
}

bool StatementWriter::ReadRowAgain(int row, const std::vector<const ExportColumn*>& columns,
                                   ExportedRow* values)
{
    std::vector<ExportColumn> read;
    for (const ExportColumn* column : columns)
        read.push_back(*column);
    std::vector<ExportedRow> rows;
    const std::u16string condition = ShownCondition(row);
    if (ReadExportedRows(g_session, m_owner, m_name, read, condition.c_str(), m_qualify, &rows,
                         g_msg_buf) != ORARC_OK) {
        LeaveOut(row, g_msg_buf);
        return false;
    }
    // No row may mean that it was deleted or its key changed since the query ran; two or more mean
    // that the condition is not exact. Either way none can be taken as the one shown.
    if (rows.size() != 1) {
        LeaveOut(row, u"キーの値で1行に決まらないため、行を読み直せません");
        return false;
    }
    *values = std::move(rows[0]);
    return true;
}

// With m_noReadAgain null, one query fetches the written columns together with the key columns.
// Otherwise the shown texts serve, and one written value that cannot be given whole drops the row
// before any of its statement is added.
void StatementWriter::WriteRow(int row)
{
    std::vector<std::u16string> values;
    std::vector<std::u16string> keyValues;
    ExportedRow read;
    if (m_noReadAgain == nullptr) {
        std::vector<const ExportColumn*> columns;
        // The pointers are not null here: a null m_noReadAgain means that the dictionary was read,
        // and FindSources then kept only names found in it.
        for (const WrittenColumn& column : m_columns)
            columns.push_back(column.table);
        const bool rowid = m_locator[0].name == kRowidColumn;
        if (m_request.kind != GridStatementKind::Insert && !rowid)
            for (const WrittenColumn& key : m_locator)
                columns.push_back(key.table);
        if (!ReadRowAgain(row, columns, &read))
            return;
        // The written columns come first. An UPDATE of two columns with a one-column key reads
        // three values: the first two go to values, the third to keyValues.
        values.assign(read.values.begin(), read.values.begin() + m_columns.size());
        keyValues.assign(read.values.begin() + m_columns.size(), read.values.end());
    } else {
        for (const WrittenColumn& column : m_columns) {
            std::optional<std::u16string> value = ShownValue(row, column.result);
            if (!value) {
                LeaveOut(row, wfmt_format(u"列%sの値を書けません。%s。%s",
                                          FormatCopyName(column.name).GetString(),
                                          ShownTextFalls(m_request.dataset->cols[column.result],
                                                         m_formats),
                                          m_noReadAgain));
                return;
            }
            values.push_back(std::move(*value));
        }
    }
    // Still empty if the row was not read again, or if it is found by ROWID, which was not asked
    // for as a column.
    if (keyValues.empty() && m_request.kind != GridStatementKind::Insert)
        for (const WrittenColumn& key : m_locator)
            keyValues.push_back(ShownValue(row, key.result).value_or(u"NULL"));
    AppendStatement(values, keyValues, read);
}

// values runs parallel to m_columns and keyValues to m_locator, and both are indexed without a
// check, so the lengths must agree. For INSERT keyValues is not used.
void StatementWriter::AppendStatement(const std::vector<std::u16string>& values,
                                      const std::vector<std::u16string>& keyValues,
                                      const ExportedRow& block)
{
    std::u16string& text = m_out.text;
    // The read can bring declarations and appends along with the values; the statement then has to
    // stand inside the block, after the appends, to use what they declare and fill.
    const bool wrapped = block.blocks > 0;
    if (wrapped)
        text += u"DECLARE\n" + block.declarations + u"BEGIN\n" + block.appends;
    const std::u16string table = m_tableText.str();
    switch (m_request.kind) {
    case GridStatementKind::Insert:
        text += u"insert into " + table + u" (";
        for (size_t i = 0; i < m_columns.size(); ++i)
            text += (i > 0 ? u"," : u"") + std::u16string(FormatCopyName(m_columns[i].name).str());
        text += u")\nvalues (";
        for (size_t i = 0; i < values.size(); ++i)
            text += (i > 0 ? u"," : u"") + values[i];
        text += u")";
        break;
    case GridStatementKind::Update:
        text += u"update " + table + u"\n";
        for (size_t i = 0; i < m_columns.size(); ++i)
            text += (i == 0 ? u"set " : u",\n\t") +
                    std::u16string(FormatCopyName(m_columns[i].name).str()) + u" = " + values[i];
        text += u"\n";
        break;
    case GridStatementKind::Delete:
        text += u"delete from " + table + u"\n";
        break;
    }
    if (m_request.kind != GridStatementKind::Insert) {
        for (size_t k = 0; k < m_locator.size(); ++k) {
            text += k == 0 ? u"where " : u"\nand ";
            text += m_locator[k].name == kRowidColumn
                        ? std::u16string(kRowidColumn)
                        : std::u16string(FormatCopyName(m_locator[k].name).str());
            // The bare word NULL marks a null. A text that happens to read NULL is quoted by
            // ShownValue, as 'NULL', and so is compared with = like other values.
            text += keyValues[k] == u"NULL" ? u" is null" : u" = " + keyValues[k];
        }
    }
    // Inside a block the semicolon ends the statement, END; the block, and the slash on its own
    // line runs it, as in SQL*Plus scripts.
    text += wrapped ? u";\nEND;\n/\n" : u";\n";
}

GridStatementText StatementWriter::Write()
{
    if (m_request.kind != GridStatementKind::Insert && !m_request.connected) {
        Refuse(u"データベースに接続していません");
        return m_out;
    }
    // The order matters: FindSources uses the table's columns, FindLocator looks up the sources,
    // and ChooseColumns uses both. The first failure stops the chain with its message set and no
    // text written.
    if (!FindTable() || !FindSources() || !FindLocator() || !ChooseColumns())
        return m_out;
    for (int row = m_request.range.firstRow; row <= m_request.range.lastRow; ++row)
        WriteRow(row);
    // Heads the list of rows left out. A refusal has already returned above, so its message goes
    // out without this line.
    if (!m_out.message.empty())
        m_out.message = u"次の行はSQLにしませんでした。\n" + m_out.message;
    return m_out;
}

} // namespace

GridStatementText MakeGridStatements(const GridStatementRequest& request)
{
    return StatementWriter(request).Write();
}
