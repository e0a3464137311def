// The object detail bar's loaders: one dictionary query (or describe) per tab kind into the
// list, and the filtered fills of the cached column and argument lists.
#include "objects/object_detail_bar.h"

#include "objects/bar_support.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_select.h"
#include "oracle/oci_type_name.h"
#include "oracle/temp_dataset.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/cursor.h"
#include "settings/option_data.h"
#include "text/regex/regex.h"

#include <initializer_list>
#include <memory>
#include <string_view>

namespace {

// Fills the detail list from the Oracle dictionary for the bar's owner, name and type. A loader
// runs its query, sets the list kind and then inserts the rows. Column and argument results stay
// in m_columns or m_tableDef because the filter reads them again; the other lists use a temporary
// dataset that is gone after the load. Loaders return 0 for success, but the Fill methods return 1
// for success and 0 for failure. Without a connection a loader returns 0 and leaves the list as it
// is.
constexpr int kIndexFetchRows = 10;
constexpr int kListFetchRows = 20;
// LoadArguments compares this with the server version: 12.0 and later use kPackageProcedures for
// packages, 11.2 still uses kPackageArguments.
constexpr double kProceduresViewVersion = 12.0;

// The index column query comes in pieces because the expression for the data length differs
// between its forms; LoadIndexColumns puts that expression between this head and the rest. The
// inner query i finds type, length and comment of the table columns behind the index.
constexpr const char16_t* kIndexColumnsHead =
    u"select c.column_position column_id, c.column_name, i.data_type, \n"
    u"\ti.data_length, i.nullable, i.comments, i.data_default, e.column_expression \n"
    u"from all_ind_columns c, all_ind_expressions e, \n"
    u"\t(select c.column_position, a.column_name, a.data_type, \n";
// After data_length.
constexpr const char16_t* kIndexColumnsRest = u"\t\ta.nullable, b.comments, a.data_default \n";
// The outer joins keep a row for each index position even when a side has no match. A position
// built on an expression has a generated column name that all_tab_columns doesn't list, so its
// type stays empty while column_expression is filled. Owner and index name are needed in both the
// inner and the outer query.
constexpr const char16_t* kIndexColumnsTail = u"\tfrom all_tab_columns a, all_col_comments b, "
                                              u"all_ind_columns c \n"
                                              u"\twhere c.table_owner = a.owner \n"
                                              u"\tand  c.table_name = a.table_name \n"
                                              u"\tand c.column_name = a.column_name \n"
                                              u"\tand c.table_owner = b.owner \n"
                                              u"\tand c.table_name = b.table_name \n"
                                              u"\tand c.column_name = b.column_name \n"
                                              u"\tand c.index_owner = :X0 \n"
                                              u"\tand c.index_name = :X1) i \n"
                                              u"where c.index_owner = e.index_owner(+) \n"
                                              u"and c.index_name = e.index_name(+) \n"
                                              u"and c.column_position = e.column_position(+) \n"
                                              u"and c.column_position = i.column_position(+) \n"
                                              u"and c.index_owner = :X0 \n"
                                              u"and c.index_name = :X1 \n"
                                              u"order by column_id \n";
// The plain form does without all_ind_expressions. Its tail selects an empty column_expression, so
// the result has the same column names as the other forms and FillColumnRows can read it
// unchanged.
constexpr const char16_t* kIndexColumnsOldestHead =
    u"select c.column_position column_id, a.column_name, a.data_type, \n";
constexpr const char16_t* kIndexColumnsOldestTail =
    u"\ta.nullable, b.comments, a.data_default, '' column_expression \n"
    u"from all_tab_columns a, all_col_comments b, all_ind_columns c \n"
    u"where c.table_owner = a.owner \n"
    u"and  c.table_name = a.table_name \n"
    u"and c.column_name = a.column_name \n"
    u"and c.table_owner = b.owner \n"
    u"and c.table_name = b.table_name \n"
    u"and c.column_name = b.column_name \n"
    u"and c.index_owner = :X0 \n"
    u"and c.index_name = :X1 \n"
    u"order by column_id \n";

// The order by index name and position matters: LoadIndexes compares a row with the one before it
// to find where an index begins, so the columns of one index must be adjacent.
constexpr const char16_t* kIndexes =
    u"select c.index_name, c.column_name, c.column_position, c.descend, \n"
    u"\te.column_expression \n"
    u"from all_ind_columns c, all_ind_expressions e \n"
    u"where c.table_owner = :X0 \n"
    u"and c.table_name = :X1 \n"
    u"and c.index_owner = e.index_owner(+) \n"
    u"and c.index_name = e.index_name(+) \n"
    u"and c.column_position = e.column_position(+) \n"
    u"order by c.index_name, c.column_position \n";
// Used when kIndexes fails. It needs neither the expression view nor the descend column and
// selects empty values under the same names, so the rows are read by the same loop.
constexpr const char16_t* kIndexesOldest =
    u"select index_name, column_name, column_position, '' descend, \n"
    u"\t'' column_expression \n"
    u"from all_ind_columns \n"
    u"where table_owner = :X0 \n"
    u"and table_name = :X1 \n"
    u"order by index_name, column_position \n";
// LoadRows shows the first three columns directly and joins r_owner and r_constraint_name into the
// fourth cell.
constexpr const char16_t* kConstraints =
    u"select constraint_name, constraint_type, search_condition, \n"
    u"\tr_owner, r_constraint_name \n"
    u"from all_constraints \n"
    u"where owner = :X0 \n"
    u"and table_name = :X1 \n"
    u"order by constraint_name";
// Looks from the other side of a foreign key: the inner query collects the table's own
// constraints, the outer one finds those that refer to them. For DEPT with the key PK_DEPT it
// lists, say, FK_DEPTNO of EMP.
constexpr const char16_t* kReferences =
    u"select r_constraint_name, owner, table_name, constraint_name from all_constraints \n"
    u"where (r_owner, r_constraint_name) in \n"
    u"\t(select owner, constraint_name from all_constraints \n"
    u"\twhere owner = :X0 \n"
    u"\tand table_name = :X1) \n"
    u"order by r_constraint_name, owner, table_name, constraint_name";
constexpr const char16_t* kTriggers = u"select trigger_name, trigger_type, triggering_event, "
                                      u"owner, status \n"
                                      u"from all_triggers \n"
                                      u"where table_owner = :X0 \n"
                                      u"and table_name = :X1 \n"
                                      u"order by trigger_name";
// For a standalone function or procedure. The test for a null package_name keeps out package
// members that happen to have the same name.
constexpr const char16_t* kRoutineArguments = u"select object_name, argument_name, \n"
                                              u"\tdata_type, in_out, position, overload \n"
                                              u"from all_arguments \n"
                                              u"where owner = :X0 \n"
                                              u"and object_name = :X1 \n"
                                              u"and package_name is null \n"
                                              u"order by sequence";
// Starts from all_procedures and outer-joins the arguments, so a packaged procedure without any
// still gives a row. The nvl calls make that row read IN at position 1 where those values would be
// null.
constexpr const char16_t* kPackageProcedures =
    u"select ap.procedure_name as object_name, argument_name, \n"
    u"\tdata_type, nvl(in_out, 'IN') in_out, nvl(position, 1) position,  \n"
    u"\taa.overload \n"
    u"from all_procedures ap, all_arguments aa \n"
    u"where ap.owner = :X0 \n"
    u"and ap.object_name = :X1 \n"
    u"and ap.procedure_name is not null \n"
    u"and ap.owner = aa.owner(+) \n"
    u"and ap.object_name = aa.package_name(+) \n"
    u"and ap.procedure_name = aa.object_name(+) \n"
    u"order by ap.procedure_name, aa.overload, aa.sequence \n";
// Reads all_arguments alone. The columns have the same names as in the other two argument queries,
// so FillArgumentRows serves all three; the order keeps the rows of one overload together.
constexpr const char16_t* kPackageArguments = u"select object_name, argument_name, \n"
                                              u"\tdata_type, in_out, position, overload \n"
                                              u"from all_arguments \n"
                                              u"where owner = :X0 \n"
                                              u"and package_name = :X1 \n"
                                              u"order by object_name, overload, sequence";

bool Empty(const CString& text)
{
    return text.IsEmpty();
}

// A cell by column name; "" for a missing column.
const WCHAR* Cell(const oci_dataset* ds, int row, const WCHAR* name)
{
    return oci_get_data_by_name(ds, row, name);
}

// Whether the owner holds a lower-case ASCII letter, a surrogate pair counting as one.
bool HasLowerAscii(const WCHAR* text)
{
    for (const WCHAR* p = text; *p != 0; ++p) {
        if (*p >= u'a' && *p <= u'z')
            return true;
        // Steps over the second half of a surrogate pair. The test of p[1] keeps the step from
        // passing the terminating zero when the text ends in a lone first half.
        if (IS_HIGH_SURROGATE(*p) && p[1] != 0)
            ++p;
    }
    return false;
}

// Inserts a row at the end of list with its first text and item data.
int AppendRow(CListCtrl& list, const WCHAR* text, int data)
{
    // A negative row means the insertion failed; it is passed back for the caller to check. The
    // item data holds the source index, which differs from the list position once rows are
    // filtered: if dataset rows 0 and 3 are kept, list row 1 holds 3.
    const int row = list.InsertItem(list.GetItemCount(), text);
    if (row >= 0)
        list.SetItemData(row, static_cast<UINT_PTR>(data));
    return row;
}

} // namespace

// Shows whatever g_msg_buf holds, so it must be called before another database call writes there.
// Handing rc back lets a loader report and return in one statement.
int CObjectDetailBar::ReportQueryError(int rc) const
{
    MessageBox(m_hWnd, g_msg_buf, u"Error", MB_ICONWARNING);
    return rc;
}

// The result is 1 so that LoadCurrentTab sees a failure. It also serves when no temporary dataset
// could be made.
int CObjectDetailBar::ReportListError() const
{
    MessageBox(m_hWnd, u"リストビュー初期化エラー", u"Error", MB_ICONWARNING);
    return 1;
}

// Empties the dataset but keeps the object, because the fills use m_columns without testing it for
// null.
void CObjectDetailBar::FreeColumns()
{
    oci_empty_dataset(m_columns);
}

// The list kind comes first, since the fill writes into the columns that it sets up. This is also
// where the two conventions meet: a fill's 0 means failure and is turned into a loader's 1.
int CObjectDetailBar::ShowLoadedColumns(int listKind, int (CObjectDetailBar::*fill)())
{
    SetListKind(listKind);
    if ((this->*fill)() == 0) {
        // Drops the cache as well, so that a later filter change doesn't bring back rows from a
        // load that was reported as failed.
        FreeColumns();
        return ReportListError();
    }
    return 0;
}

void CObjectDetailBar::FreeTableDef()
{
    oci_free_table_def(&m_tableDef);
}

// Three sources feed one cache: indexes have their own query, clusters use get_column_list, and
// tables and views use get_table_column_list. With an empty owner or name no query runs and the
// list is shown without rows.
int CObjectDetailBar::LoadColumns()
{
    if (g_connected == 0)
        return 0;
    CWaitCursor wait;
    // The old object's columns go before the query, so they can't remain in the cache if it fails
    // or is skipped.
    FreeColumns();
    if (!Empty(m_owner) && !Empty(m_name)) {
        int rc = 0;
        if (m_objectKind == DETAIL_OBJECT_INDEX)
            rc = LoadIndexColumns();
        else if (m_objectKind == DETAIL_OBJECT_CLUSTER)
            rc = get_column_list(g_session, m_owner, m_name, m_columns, g_msg_buf);
        else
            rc = get_table_column_list(g_session, m_owner, m_name, m_columns, g_msg_buf);
        if (rc != 0) {
            // Discards whatever was fetched before the error.
            FreeColumns();
            return ReportQueryError(rc);
        }
    }
    return ShowLoadedColumns(DETAIL_LIST_COLUMNS, &CObjectDetailBar::FillColumnRows);
}

// Prepares three forms of the query. The first two differ only in the length expression; the third
// has its own head and tail and leaves out the index expressions. All three take the index owner
// as :X0 and the index name as :X1, and the result goes straight into m_columns.
int CObjectDetailBar::LoadIndexColumns()
{
    const std::u16string forms[3] = {std::u16string(kIndexColumnsHead) + DICT_COLUMN_LENGTH_SQL[0] +
                                         kIndexColumnsRest + kIndexColumnsTail,
                                     std::u16string(kIndexColumnsHead) + DICT_COLUMN_LENGTH_SQL[1] +
                                         kIndexColumnsRest + kIndexColumnsTail,
                                     std::u16string(kIndexColumnsOldestHead) +
                                         DICT_COLUMN_LENGTH_SQL[2] + kIndexColumnsOldestTail};
    return select_dict_column_forms(g_session, m_columns, forms, kIndexFetchRows, g_msg_buf,
                                    m_owner.GetString(), m_name.GetString());
}

// Rebuilds the list from m_columns, both after a load and on each filter change. Gives 0 without a
// list window or when a cell can't be set, which may leave part of the rows in the list.
int CObjectDetailBar::FillColumnRows()
{
    if (!HasList())
        return 0;
    m_list.DeleteAllItems();
    RxPatternPtr regex(m_filter.CompileFilter());
    const oci_dataset* ds = m_columns;
    // Looked up once here and not per row; -1 means that comments aren't searched, because the
    // option is off.
    const int commentColumn =
        g_option.FILTER_SEARCH_COMMENT != 0 ? ColumnIndex(ds, u"COMMENTS") : -1;
    int stop = 0;
    // Decides about all rows before any is inserted. kept has one flag per dataset row, and the
    // second text is null when comments don't count.
    const std::vector<bool> kept = FilterRows(
        regex.get(), ds->row_cnt,
        [ds, commentColumn](int r) {
            return FilterTexts{Cell(ds, r, u"COLUMN_NAME"),
                               commentColumn >= 0 ? oci_get_data(ds, r, commentColumn) : nullptr};
        },
        &stop);
    ReportFilterStop(*this, stop);
    for (int r = 0; r < ds->row_cnt; ++r) {
        if (!kept[static_cast<size_t>(r)])
            continue;
        const WCHAR* name = Cell(ds, r, u"COLUMN_NAME");
        const WCHAR* expression = Cell(ds, r, u"COLUMN_EXPRESSION");
        // An index position built on an expression shows that expression instead of its generated
        // name: UPPER("ENAME"), for instance, where COLUMN_NAME holds something like SYS_NC00009$.
        const WCHAR* shown =
            m_objectKind == DETAIL_OBJECT_INDEX && *expression != 0 ? expression : name;
        const int row = AppendRow(m_list, shown, r);
        // The numbers are list columns and must agree with the headers of this list kind: type 1,
        // length 2, nullable 3, comment 4, column number 5.
        if (row < 0 || !m_list.SetItemText(row, 5, Cell(ds, r, u"COLUMN_ID")) ||
            !m_list.SetItemText(row, 1, Cell(ds, r, u"DATA_TYPE")) ||
            !m_list.SetItemText(row, 2, Cell(ds, r, u"DATA_LENGTH")) ||
            !m_list.SetItemText(row, 3, Cell(ds, r, u"NULLABLE")) ||
            !m_list.SetItemText(row, 4, Cell(ds, r, u"COMMENTS")))
            return 0;
    }
    return 1;
}

// Describes the synonym by its quoted name and lets the server find what stands behind it. Without
// a connection, owner or name it returns at once, leaving both the list and the cached describe
// untouched.
int CObjectDetailBar::LoadDescribedColumns()
{
    if (g_connected == 0 || Empty(m_owner) || Empty(m_name))
        return 0;
    CWaitCursor wait;
    FreeTableDef();
    // Kept by the bar until FreeTableDef, because ApplyFilter refills the list from it without
    // another describe.
    m_tableDef = new oci_table_def{};
    // The owner by the identifier rule (a plain owner needs no quotes), the name always quoted;
    // quotes inside either are doubled so that each stays one identifier.
    CString owner;
    quote_identifier(owner, m_owner, 0);
    CString object = m_name;
    // A name A"B becomes A""B here and goes into the format as "A""B", which is still one
    // identifier.
    object.Replace(u"\"", u"\"\"");
    CString name;
    name.Format(u"%s.\"%s\"", owner.GetString(), object.GetString());
    const int rc = oci_get_table_def2(g_session, m_tableDef, name, g_msg_buf);
    // A failed describe still switches to the column list, so that the tab doesn't keep the layout
    // of another kind. An error without 4044 in its text goes back as its code, with no message
    // box from this method.
    if (rc != 0) {
        FreeTableDef();
        SetListKind(DETAIL_LIST_COLUMNS);
        // A synonym of something that has no columns (a package, a sequence) shows none.
        return CString(g_msg_buf).Find(u"4044") >= 0 ? 0 : rc;
    }
    SetListKind(DETAIL_LIST_COLUMNS);
    if (FillDescribedColumnRows() == 0) {
        FreeTableDef();
        return ReportListError();
    }
    return 0;
}

// The synonym's counterpart to FillColumnRows, with the same list columns so that both share one
// layout. The filter looks at names alone, and the comment cell stays blank because nothing is
// read for it.
int CObjectDetailBar::FillDescribedColumnRows()
{
    if (!HasList())
        return 0;
    m_list.DeleteAllItems();
    // No describe result counts as success with no rows; this happens when the filter changes
    // after a failed describe.
    if (m_tableDef == nullptr)
        return 1;
    RxPatternPtr regex(m_filter.CompileFilter());
    const oci_table_def* def = m_tableDef;
    int stop = 0;
    const std::vector<bool> kept = FilterRows(
        regex.get(), def->col_cnt,
        [def](int c) { return FilterTexts{def->cols[c].col.wname, nullptr}; }, &stop);
    ReportFilterStop(*this, stop);
    for (int c = 0; c < m_tableDef->col_cnt; ++c) {
        if (!kept[static_cast<size_t>(c)])
            continue;
        const WCHAR* name = m_tableDef->cols[c].col.wname;
        CString type;
        CString size;
        get_table_def_type(m_tableDef, c, type, size);
        CString number;
        // Columns are numbered from 1 in the list but from 0 in the table definition, so c = 0
        // shows as 1. The item data keeps the index from 0.
        number.Format(u"%d", c + 1);
        const int row = AppendRow(m_list, name, c);
        if (row < 0 || !m_list.SetItemText(row, 5, number) || !m_list.SetItemText(row, 1, type) ||
            !m_list.SetItemText(row, 2, size) ||
            !m_list.SetItemText(row, 3, m_tableDef->cols[c].col.nullable ? u"Y" : u"N"))
            return 0;
    }
    return 1;
}

// Shows one row per indexed column. If the first query fails, it is followed by the plain one, and
// only a failure of both is reported, with the message of the second.
int CObjectDetailBar::LoadIndexes()
{
    if (g_connected == 0)
        return 0;
    CWaitCursor wait;
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ReportListError();
    // An empty owner or name makes the condition false before any query runs, so the dataset stays
    // empty and the list shows no rows.
    if (!Empty(m_owner) && !Empty(m_name) &&
        oci_select(g_session, ds.get(), kIndexes, kIndexFetchRows, g_msg_buf, u"SS",
                   m_owner.GetString(), m_name.GetString()) != 0) {
        // Clears what the failed query may have left, so that the second one starts from an empty
        // dataset.
        oci_empty_dataset(ds.get());
        if (const int rc = oci_select(g_session, ds.get(), kIndexesOldest, kListFetchRows,
                                      g_msg_buf, u"SS", m_owner.GetString(), m_name.GetString());
            rc != 0)
            return ReportQueryError(rc);
    }
    SetListKind(DETAIL_LIST_INDEXES);
    // Points into the dataset's text without a copy, which works because ds outlives the loop.
    // With IX_A on columns X and Y and IX_B on X, the first list column reads IX_A, blank, IX_B.
    std::u16string_view previous;
    // Needed because previous starts out empty and would equal an empty index name on the first
    // row.
    bool first = true;
    for (int r = 0; r < ds->row_cnt; ++r) {
        const WCHAR* index = Cell(ds.get(), r, u"INDEX_NAME");
        const WCHAR* expression = Cell(ds.get(), r, u"COLUMN_EXPRESSION");
        // Each index name stands on the row of its first column only.
        const bool named = first || previous != index;
        first = false;
        previous = index;
        const int row = AppendRow(m_list, named ? index : u"", r);
        if (row < 0 ||
            !m_list.SetItemText(row, 1,
                                *expression != 0 ? expression : Cell(ds.get(), r, u"COLUMN_NAME")))
            return ReportListError();
    }
    return 0;
}

// Shared by the constraint, reference and trigger lists. The names in columns are result columns
// of sql, and their order is the order of the list's columns: the first one creates the row, the
// others fill its cells from 1 on. The query must take the owner as :X0 and the table name as :X1.
int CObjectDetailBar::LoadRows(const char16_t* sql, int kind,
                               std::initializer_list<const WCHAR*> columns)
{
    if (g_connected == 0)
        return 0;
    CWaitCursor wait;
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ReportListError();
    if (!Empty(m_owner) && !Empty(m_name)) {
        const int rc = oci_select(g_session, ds.get(), sql, kListFetchRows, g_msg_buf, u"SS",
                                  m_owner.GetString(), m_name.GetString());
        if (rc != 0)
            return ReportQueryError(rc);
    }
    // After the query, so an error returns before the list is switched to the new kind.
    SetListKind(kind);
    for (int r = 0; r < ds->row_cnt; ++r) {
        int column = 0;
        int row = -1;
        for (const WCHAR* name : columns) {
            const WCHAR* text = Cell(ds.get(), r, name);
            if (column == 0)
                row = AppendRow(m_list, text, r);
            // A failed insertion leaves row negative, and the test stops the load before any cell
            // is written to it.
            if (row < 0 || (column > 0 && !m_list.SetItemText(row, column, text)))
                return ReportListError();
            ++column;
        }
        // Only the constraint list has a cell that is put together from two result columns.
        if (kind != DETAIL_LIST_CONSTRAINTS)
            continue;
        const WCHAR* owner = Cell(ds.get(), r, u"R_OWNER");
        // Constraints that refer to no other have no R_OWNER, so their reference cell stays blank.
        if (*owner == 0)
            continue;
        CString reference;
        const WCHAR* constraint = Cell(ds.get(), r, u"R_CONSTRAINT_NAME");
        if (HasLowerAscii(owner))
            reference.Format(u"%s.\"%s\"", owner, constraint);
        else
            reference.Format(u"%s.%s", owner, constraint);
        // Column 3 is the first one after the three names that LoadConstraints passes.
        if (!m_list.SetItemText(row, 3, reference))
            return ReportListError();
    }
    return 0;
}

// Passes three names for four list columns; LoadRows adds the referenced constraint as the last.
int CObjectDetailBar::LoadConstraints()
{
    return LoadRows(kConstraints, DETAIL_LIST_CONSTRAINTS,
                    {u"CONSTRAINT_NAME", u"CONSTRAINT_TYPE", u"SEARCH_CONDITION"});
}

// The table's own constraint comes first, followed by the owner, table and name of the constraint
// that refers to it.
int CObjectDetailBar::LoadReferences()
{
    return LoadRows(kReferences, DETAIL_LIST_REFERENCES,
                    {u"R_CONSTRAINT_NAME", u"OWNER", u"TABLE_NAME", u"CONSTRAINT_NAME"});
}

int CObjectDetailBar::LoadTriggers()
{
    return LoadRows(kTriggers, DETAIL_LIST_TRIGGERS,
                    {u"TRIGGER_NAME", u"TRIGGER_TYPE", u"TRIGGERING_EVENT", u"OWNER", u"STATUS"});
}

// The query is in get_table_privileges, so this does not go through LoadRows, but the steps are
// the same: query, list kind, rows. Cells 1 to 3 are the privilege, whether it can be granted on,
// and who granted it.
int CObjectDetailBar::LoadPrivileges()
{
    if (g_connected == 0)
        return 0;
    CWaitCursor wait;
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ReportListError();
    if (const int rc = get_table_privileges(g_session, m_owner, m_name, ds.get()); rc != 0)
        return ReportQueryError(rc);
    SetListKind(DETAIL_LIST_PRIVILEGES);
    for (int r = 0; r < ds->row_cnt; ++r) {
        const int row = AppendRow(m_list, Cell(ds.get(), r, u"GRANTEE"), r);
        if (row < 0 || !m_list.SetItemText(row, 1, Cell(ds.get(), r, u"PRIVILEGE")) ||
            !m_list.SetItemText(row, 2, Cell(ds.get(), r, u"GRANTABLE")) ||
            !m_list.SetItemText(row, 3, Cell(ds.get(), r, u"GRANTOR")))
            return ReportListError();
    }
    return 0;
}

// Turns the result on its side: the properties come as one row with many columns, and each column
// becomes a list row with its name and value. A result with the columns OWNER and STATUS gives two
// rows. The type is passed along with owner and name.
int CObjectDetailBar::LoadProperties()
{
    if (g_connected == 0)
        return 0;
    CWaitCursor wait;
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ReportListError();
    if (const int rc = get_object_properties(m_owner, m_type, m_name, ds.get()); rc != 0)
        return ReportQueryError(rc);
    SetListKind(DETAIL_LIST_PROPERTIES);
    // An object without a property row gives an empty list, not an error. The test must come
    // before the loop, which reads row 0.
    if (ds->row_cnt == 0)
        return 0;
    for (int b = 0; b < ds->col_cnt; ++b) {
        // The item data is a column index here, whereas the other dataset lists store a row index.
        const int row = AppendRow(m_list, ds->cols[b].wname, b);
        if (row < 0 || !m_list.SetItemText(row, 1, oci_get_data(ds.get(), 0, b)))
            return ReportListError();
    }
    return 0;
}

// Picks the query by type and server version. A FUNCTION or PROCEDURE uses kRoutineArguments on
// any version; a package or package body uses kPackageProcedures on a 19.0 server and
// kPackageArguments on 11.2. The result is cached in m_columns, as for columns, so that the filter
// can use it.
int CObjectDetailBar::LoadArguments()
{
    if (g_connected == 0)
        return 0;
    CWaitCursor wait;
    FreeColumns();
    if (!Empty(m_owner) && !Empty(m_name)) {
        const char16_t* sql = m_type == u"FUNCTION" || m_type == u"PROCEDURE" ? kRoutineArguments
                              : g_server_version >= kProceduresViewVersion    ? kPackageProcedures
                                                                              : kPackageArguments;
        const int rc = oci_select(g_session, m_columns, sql, kListFetchRows, g_msg_buf, u"SS",
                                  m_owner.GetString(), m_name.GetString());
        if (rc != 0) {
            FreeColumns();
            return ReportQueryError(rc);
        }
    }
    return ShowLoadedColumns(DETAIL_LIST_ARGUMENTS, &CObjectDetailBar::FillArgumentRows);
}

// Lists one row per argument, grouped by routine and overload. For a routine P whose overload 1
// has arguments A and B and whose overload 2 has A, the first list column reads P, blank, P.
int CObjectDetailBar::FillArgumentRows()
{
    if (!HasList())
        return 0;
    m_list.DeleteAllItems();
    RxPatternPtr regex(m_filter.CompileFilter());
    const oci_dataset* ds = m_columns;
    int stop = 0;
    // The filter tests the routine's name, not the argument's, so all rows of a routine are kept
    // or dropped together and a group can't lose the row that carries its name.
    const std::vector<bool> kept = FilterRows(
        regex.get(), ds->row_cnt,
        [ds](int r) { return FilterTexts{Cell(ds, r, u"OBJECT_NAME"), nullptr}; }, &stop);
    ReportFilterStop(*this, stop);
    std::u16string groupName;
    std::u16string groupOverload;
    // Marks that a group has begun; without it a first row with empty name and overload would look
    // like the continuation of one.
    bool anyGroup = false;
    for (int r = 0; r < ds->row_cnt; ++r) {
        if (!kept[static_cast<size_t>(r)])
            continue;
        const WCHAR* object = Cell(ds, r, u"OBJECT_NAME");
        const WCHAR* overload = Cell(ds, r, u"OVERLOAD");
        // A routine's name stands on the first row of each routine and overload.
        const bool starts = !anyGroup || groupName != object || groupOverload != overload;
        if (starts) {
            groupName = object;
            groupOverload = overload;
            anyGroup = true;
        }
        // In all_arguments position 0 is a function's return value, which has no argument name, so
        // a fixed text stands in its place.
        const WCHAR* position = Cell(ds, r, u"POSITION");
        const int row = AppendRow(m_list, starts ? object : u"", r);
        if (row < 0 ||
            !m_list.SetItemText(row, 1,
                                std::u16string_view(position) == u"0"
                                    ? u"<RETURN VALUE>"
                                    : Cell(ds, r, u"ARGUMENT_NAME")) ||
            !m_list.SetItemText(row, 2, Cell(ds, r, u"DATA_TYPE")) ||
            !m_list.SetItemText(row, 3, Cell(ds, r, u"IN_OUT")) ||
            !m_list.SetItemText(row, 4, position))
            return 0;
    }
    return 1;
}
