// The desc and describe commands: the columns of a table or view in a fixed-width listing,
// from the dictionary when it knows the table under its owner, else from the select list.
#include "document/tool_handlers.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/oci_message.h"
#include "oracle/oci_type_name.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "text/wstr.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Lists the columns of one table or view: reads an optional owner and a name, asks get_table_owner
// who owns it, and takes the columns from one of two sources, depending on whether an owner was
// found. Both sources fill the same DescColumn list, so the printing does not depend on which one
// ran. They are not tried in turn: a dictionary query that fails is not followed by the select
// list. Errors are printed as output and the command still returns 0.
constexpr int kDescWordChars = 127;

// One line of the listing as finished text: nullText is "NOT NULL" or empty, and type already
// carries its size in parentheses.
struct DescColumn {
    CString name;
    CString nullText;
    CString type;
};

// A word upper-cased unless it is quoted; the position after it.
const WCHAR* ReadDescName(const WCHAR* p, CString* word)
{
    p = ReadToolWord(p, word, kDescWordChars);
    // A quoted word keeps its quotes as well as its case, and goes to the lookups in that form.
    if (word->GetLength() > 0 && (*word)[0] != u'"') {
        std::u16string upper(word->GetString());
        wstr_toupper(upper.data());
        *word = CString(std::move(upper));
    }
    return p;
}

// Appends to columns and returns 0, or returns a failure's code with its text in g_msg_buf, which
// tool_desc prints.
int ColumnsFromDictionary(const CString& owner, const CString& table,
                          std::vector<DescColumn>* columns)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ToolFailure(OCI_NO_MEMORY_TEXT);
    const int r = get_column_list(g_session, owner, table, ds.get(), g_msg_buf);
    if (r != 0)
        return r;
    for (int row = 0; row < ds->row_cnt; ++row) {
        const WCHAR* type = oci_get_data_by_name(ds.get(), row, u"DATA_TYPE");
        const WCHAR* length = oci_get_data_by_name(ds.get(), row, u"DATA_LENGTH");
        DescColumn column;
        column.name = oci_get_data_by_name(ds.get(), row, u"COLUMN_NAME");
        const std::u16string_view nullable = oci_get_data_by_name(ds.get(), row, u"NULLABLE");
        column.nullText = nullable != u"Y" ? u"NOT NULL" : u"";
        // A length alone is not enough, since the dictionary also gives one for types written
        // without it, such as 7 for DATE. VARCHAR2 with length 30 becomes VARCHAR2(30).
        column.type = *length != 0 && type_takes_length(type)
                          ? CString(wfmt_format(u"%s(%s)", type, length))
                          : CString(type);
        columns->push_back(std::move(column));
    }
    return 0;
}

int ColumnsFromSelectList(const CString& name, std::vector<DescColumn>* columns)
{
    // Zeroed at the start, because it is freed below after a failed call too. The loop tests r
    // first, so it does not read the definition in that case.
    auto* def = new oci_table_def{};
    const int r = oci_get_table_def2(g_session, def, name, g_msg_buf);
    for (int i = 0; r == 0 && i < def->col_cnt; ++i) {
        CString type;
        CString size;
        get_table_def_type(def, i, type, size);
        DescColumn column;
        column.name = def->cols[i].col.wname;
        column.nullText = def->cols[i].col.nullable ? u"" : u"NOT NULL";
        column.type = size.IsEmpty()
                          ? type
                          : CString(wfmt_format(u"%s(%s)", type.GetString(), size.GetString()));
        columns->push_back(std::move(column));
    }
    oci_free_table_def(&def);
    return r;
}

} // namespace

int tool_desc(const ToolCommandContext& ctx, const WCHAR* rest)
{
    CString owner;
    CString table;
    const WCHAR* p = ReadDescName(rest, &table);
    if (p == nullptr) {
        AppendToolOutput(ctx.link, u"-- Error テーブル名を指定してください(例: desc tab)\n");
        return 0;
    }
    // The point must follow the first word directly; that word then turns out to be the owner, and
    // the table is read again from behind the point.
    if (*p == u'.') {
        owner = table;
        ReadDescName(p + 1, &table);
    }
    // Kept apart from owner, because the select-list way needs to know whether the line itself
    // named one: it gets owner.table only then, else the bare table name.
    CString found;
    get_table_owner(found, g_session, g_user, owner, table);
    std::vector<DescColumn> columns;
    const int r = !found.IsEmpty()
                      ? ColumnsFromDictionary(found, table, &columns)
                      : ColumnsFromSelectList(
                            owner.IsEmpty() ? table : CString(owner + u"." + table), &columns);
    if (r != 0) {
        AppendToolOutput(ctx.link, g_msg_buf);
    } else {
        // The column widths 32 and 8 stand in this heading, in the dashes below it and in the row
        // format; a change to one has to be made in all three.
        std::u16string text = wfmt_format(u"\n %-32s %-8s %s\n", u"名前", u"NULL?", u"型");
        text += u" -------------------------------- -------- ----------------------------\n";
        for (const DescColumn& column : columns)
            wfmt_append(text, u" %-32s %-8s %s\n", column.name.GetString(),
                        column.nullText.GetString(), column.type.GetString());
        AppendToolOutput(ctx.link, text.c_str());
    }
    // Closes the listing after an error as well; only a line without a table name returns before
    // it.
    AppendToolOutput(ctx.link, kToolSeparator);
    return 0;
}
