// The statement builders of the object detail bar: column lists and SELECT, INSERT, UPDATE,
// CREATE INDEX, ANALYZE, DBMS_STATS and snapshot-refresh texts made from the detail object and
// the list's selected rows, by the options of section MAKE_SQL and the name options.
#include "objects/object_detail_bar.h"

#include "objects/object_name_form.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "oracle/oci_type_name.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"

#include <memory>

namespace {

// Below this, column lists never wrap.
constexpr int kMinWrapLength = 20;

// Both comparisons are strict: a setting of 20 or less turns wrapping off, and with 80 a line of
// exactly 80 stays whole while 81 wraps.
bool WrapsAt(int length)
{
    return g_option.PASTE_OBJECT_NAME_LINE_SIZE > kMinWrapLength &&
           g_option.PASTE_OBJECT_NAME_LINE_SIZE < length;
}

// ColumnPrefix and MakeSelectStatement both ask this, so columns carry the alias only when the
// from clause declares it.
bool HasAlias()
{
    return g_option.ADD_ALIAS_NAME != 0 && !g_option.ALIAS_NAME.IsEmpty();
}

// A name inside a string literal of the generated text.
CString Literal(const CString& text)
{
    CString out = text;
    out.Replace(u"'", u"''");
    return out;
}

// Frees the definition on each way out of MakeAllColumnList, a failed describe included. The free
// function wants the pointer's address and gets that of the local copy.
struct TableDefDeleter {
    void operator()(oci_table_def* def) const { oci_free_table_def(&def); }
};

// Appends one column to a list under construction (the layout both list builders share).
struct ColumnListWriter {
    // Characters on the current line, starting with what the caller puts before the list; the tab
    // after a wrap is not counted.
    int length;
    bool forUpdate;
    // Optional and not owned; gets one '' per column, with the same separators and wraps as text.
    CString* placeholders;
    CString text;

    void Add(const CString& column, bool last)
    {
        // Tested before appending, so a column moves to the next line whole: at limit 80, length
        // 75 plus a 6-character column makes 81 and wraps. Updates skip this because each column
        // already gets its own line.
        if (!forUpdate && WrapsAt(length + column.GetLength())) {
            text += u"\n\t";
            if (placeholders != nullptr)
                *placeholders += u"\n\t";
            length = 0;
        }
        text += column;
        if (forUpdate)
            text += u" = ";
        length += column.GetLength();
        if (!last) {
            text += u", ";
            if (placeholders != nullptr)
                *placeholders += u"'', ";
            // The comma and space count too: after "select " (7), a 5-character column leaves 14.
            length += 2;
            if (forUpdate)
                text += u"\n\t";
        } else if (placeholders != nullptr) {
            *placeholders += u"''";
        }
    }
};

} // namespace

CString CObjectDetailBar::MakeQualifiedObjectName() const
{
    return QualifyObjectName(m_owner, m_name);
}

// The alias comes before the table name, since SQL no longer accepts the bare table name as a
// qualifier once the from clause gives an alias.
CString CObjectDetailBar::ColumnPrefix(bool alias) const
{
    if (alias && HasAlias())
        return g_option.ALIAS_NAME;
    if (g_option.ADD_TABLE_NAME != 0)
        return FormatObjectName(m_name);
    return CString();
}

CString CObjectDetailBar::PrefixedColumn(const CString& column, const CString& prefix) const
{
    // Only the column is formatted here, as prefix arrives ready. Formatting the joined text would
    // quote it as one name because of its dot.
    const CString name = FormatObjectName(column);
    return prefix.IsEmpty() ? name : prefix + u"." + name;
}

// Takes the names from the first list column of the selected rows; no selection gives an empty
// text.
CString CObjectDetailBar::MakeColumnList(int startLength, bool forUpdate, CString* placeholders,
                                         bool alias) const
{
    const std::vector<int> rows = SelectedRows();
    const CString prefix = ColumnPrefix(alias);
    ColumnListWriter writer{startLength, forUpdate, placeholders, CString()};
    for (size_t i = 0; i < rows.size(); ++i)
        writer.Add(PrefixedColumn(CString(m_list.GetItemText(rows[i], 0)), prefix),
                   i + 1 == rows.size());
    return writer.text;
}

CString CObjectDetailBar::MakeAllColumnList(int startLength, const CString& owner,
                                            const CString& name, CString* placeholders,
                                            bool alias) const
{
    // The lookup name is quoted whatever the options say, so the server matches its exact case;
    // the options shape only the generated columns.
    CString quotedName = name;
    // A quote inside the name would end the quoted identifier early.
    quotedName.Replace(u"\"", u"\"\"");
    CString object;
    if (owner == u"PUBLIC") {
        object.Format(u"\"%s\"", quotedName.GetString());
    } else {
        CString ownerText;
        quote_identifier(ownerText, owner, 0);
        object.Format(u"%s.\"%s\"", ownerText.GetString(), quotedName.GetString());
    }
    std::unique_ptr<oci_table_def, TableDefDeleter> def(new oci_table_def{});
    // A failed describe returns an empty list, with g_msg_buf passed along for the message.
    if (oci_get_table_def2(g_session, def.get(), object, g_msg_buf) != 0)
        return CString();
    const CString prefix = ColumnPrefix(alias);
    ColumnListWriter writer{startLength, false, placeholders, CString()};
    for (int c = 0; c < def->col_cnt; ++c)
        writer.Add(PrefixedColumn(CString(def->cols[c].col.wname), prefix), c + 1 == def->col_cnt);
    return writer.text;
}

CString CObjectDetailBar::MakeSelectStatement(bool allColumns, bool semicolon) const
{
    if (!allColumns && SelectedRows().empty())
        return CString();
    CString text = u"select ";
    // 7 is the length of "select ", which shares the first line with the list.
    text += allColumns ? MakeAllColumnList(7, m_owner, m_name, nullptr, true)
                       : MakeColumnList(7, false, nullptr, true);
    text += u"\nfrom ";
    text += MakeQualifiedObjectName();
    if (HasAlias()) {
        text += u" ";
        text += g_option.ALIAS_NAME;
    }
    if (semicolon)
        text += u";";
    text += u"\n";
    return text;
}

CString CObjectDetailBar::MakeInsertStatement(bool allColumns) const
{
    if (!allColumns && SelectedRows().empty())
        return CString();
    CString placeholders;
    // Must run before the return expression, because it fills placeholders as well. Columns A and
    // B give "A, B" and "'', ''"; the 1 counts the opening parenthesis.
    const CString columns = allColumns ? MakeAllColumnList(1, m_owner, m_name, &placeholders, false)
                                       : MakeColumnList(1, false, &placeholders, false);
    return u"insert into " + MakeQualifiedObjectName() + u"\n(" + columns + u")\nvalues(" +
           placeholders + u");\n";
}

CString CObjectDetailBar::MakeUpdateStatement() const
{
    if (SelectedRows().empty())
        return CString();
    // Columns A and B come out as "A = , " and "B = " on separate lines. Values and condition stay
    // blank, so the text does not parse until they are typed in.
    return u"update " + MakeQualifiedObjectName() + u"\nset " +
           MakeColumnList(0, true, nullptr, false) + u"\nwhere ;\n";
}

CString CObjectDetailBar::MakeCreateIndexStatement() const
{
    CString tablespace;
    get_default_tablespace(tablespace, m_owner);
    // Without a known default tablespace, a marker is left for the user to replace.
    if (tablespace.IsEmpty())
        tablespace = u"<TABLESPACE_NAME>";
    const CString table = MakeQualifiedObjectName();
    CString index = table;
    // Quotes go before the suffix is added, or it would land behind the closing one: "emp" becomes
    // emp_IDX, not "emp"_IDX.
    index.Remove(u'"');
    index += g_option.COPY_LOWER_NAME != 0 ? u"_idx" : u"_IDX";
    return u"create index " + index + u"\n\ton " + table + u"(" +
           MakeColumnList(0, false, nullptr, false) + u")\n\ttablespace " + tablespace +
           u"\n\t\tstorage(initial 1m next 1m minextents 1 maxextents unlimited);\n";
}

CString CObjectDetailBar::MakeAnalyzeStatement(const WCHAR* mode) const
{
    return u"analyze table " + MakeQualifiedObjectName() + u" " + CString(mode) + u";\n";
}

CString CObjectDetailBar::MakeGatherTableStatsStatement(const WCHAR* methodOpt) const
{
    CString text;
    // methodOpt is inserted as given, so any quote inside it must arrive already doubled, unlike
    // the owner and name.
    text.Format(u"begin\n\tdbms_stats.gather_table_stats(ownname =>'%s',\n\t\ttabname => "
                u"'%s',\n\t\tmethod_opt => '%s',\n\t\tcascade => TRUE);\nend;\n/\n",
                Literal(m_owner).GetString(), Literal(m_name).GetString(), methodOpt);
    return text;
}

CString CObjectDetailBar::MakeGatherIndexStatsStatement() const
{
    CString lines;
    for (int row : SelectedRows()) {
        const CString index = m_list.GetItemText(row, 0).c_str();
        // Continuation rows of the index list carry no name.
        if (index.IsEmpty())
            continue;
        lines.AppendFormat(u"\tdbms_stats.gather_index_stats(ownname =>'%s', indname => '%s');\n",
                           Literal(m_owner).GetString(), Literal(index).GetString());
    }
    // A PL/SQL block needs at least one statement, so a selection without index names gives an
    // empty text instead of a bare begin and end.
    if (lines.IsEmpty())
        return lines;
    CString text;
    text.Format(u"begin\n%send;\n/\n", lines.GetString());
    return text;
}

CString CObjectDetailBar::MakeSnapshotRefreshStatement(const WCHAR* method) const
{
    CString text;
    // Only the name passes through Literal; method must already fit between single quotes.
    text.Format(u"begin\n\tdbms_snapshot.refresh('%s', '%s');\nend;\n/\n",
                Literal(m_name).GetString(), method);
    return text;
}
