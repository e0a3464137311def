// Constraint clauses of CREATE TABLE.
#include "objects/ddl_constraints.h"

#include "objects/ddl_batch.h"
#include "objects/ddl_batch_reads.h"
#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "objects/ddl_properties.h"
#include "oracle/oci_dataset_ops.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"

#include <memory>
#include <set>
#include <string>

namespace {

// Turns a table's constraint rows into clauses of CREATE TABLE, or into ALTER TABLE statements
// handed to a batch when a foreign key has to wait for its parent. The constraints, their columns
// and the table's not-null columns are read first, then each constraint is skipped, noted,
// deferred or written. A written one is put together from an optional name, a body by type and a
// state, and the state may bring in the attributes of the index behind a key. Simple not-null
// checks are left out here and can be fetched separately, with their names and states, for use
// with the columns.
constexpr int kFetchRows = 20;

// The order by name fixes the order of the clauses in the statement.
const WCHAR kConstraintsQuery[] =
    u"select a.owner, a.constraint_name, a.constraint_type, a.search_condition, a.r_owner, \n"
    u"\ta.r_constraint_name, a.delete_rule, a.status, a.deferrable, a.deferred, a.validated, \n"
    u"\ta.generated, a.bad, a.rely \n"
    u"from all_constraints a \n"
    u"where a.owner = :X0 \n"
    u"and a.table_name = :X1 \n"
    u"order by a.constraint_name \n";

// For servers whose view lacks the newer columns. The literal USER NAME makes PutConstraint write
// the name of every constraint, as this query cannot tell given names from generated ones.
const WCHAR kConstraintsQueryOld[] =
    u"select a.owner, a.constraint_name, a.constraint_type, a.search_condition, a.r_owner, \n"
    u"\ta.r_constraint_name, a.delete_rule, a.status, '' deferrable, '' deferred, '' validated, \n"
    u"\t'USER NAME' generated, '' bad, '' rely \n"
    u"from all_constraints a \n"
    u"where a.owner = :X0 \n"
    u"and a.table_name = :X1 \n"
    u"order by a.constraint_name \n";

// The same for every table of the owner, for a batch (ddl_batch_reads.h).
const WCHAR kOwnerConstraintsQuery[] =
    u"select a.owner, a.constraint_name, a.constraint_type, a.search_condition, a.r_owner, \n"
    u"\ta.r_constraint_name, a.delete_rule, a.status, a.deferrable, a.deferred, a.validated, \n"
    u"\ta.generated, a.bad, a.rely, a.table_name \n"
    u"from all_constraints a \n"
    u"where a.owner = :X0 \n"
    u"order by a.table_name, a.constraint_name \n";

// The columns must match kConstraintsQueryOld in number and order, with the table's name added
// last: that column is the key by which a batch hands out the rows.
const WCHAR kOwnerConstraintsQueryOld[] =
    u"select a.owner, a.constraint_name, a.constraint_type, a.search_condition, a.r_owner, \n"
    u"\ta.r_constraint_name, a.delete_rule, a.status, '' deferrable, '' deferred, '' validated, \n"
    u"\t'USER NAME' generated, '' bad, '' rely, a.table_name \n"
    u"from all_constraints a \n"
    u"where a.owner = :X0 \n"
    u"order by a.table_name, a.constraint_name \n";

// Ordering by constraint and then position keeps each constraint's columns together and in key
// order, which create_constraint_columns relies on.
const WCHAR kConsColumnsQuery[] = u"select a.column_name, a.constraint_name, a.position \n"
                                  u"from all_cons_columns a \n"
                                  u"where a.owner = :X0 \n"
                                  u"and a.table_name = :X1 \n"
                                  u"order by a.constraint_name, a.position \n";

const WCHAR kOwnerConsColumnsQuery[] = u"select a.column_name, a.constraint_name, a.position, \n"
                                       u"\ta.table_name \n"
                                       u"from all_cons_columns a \n"
                                       u"where a.owner = :X0 \n"
                                       u"order by a.table_name, a.constraint_name, a.position \n";

// Lists the columns that refuse nulls, so that a check on such a column can be told from one that
// stands by itself.
const WCHAR kNotNullableQuery[] = u"select column_name \n"
                                  u"from all_tab_columns \n"
                                  u"where owner = :X0 \n"
                                  u"and table_name = :X1 \n"
                                  u"and nullable = 'N' \n";

const WCHAR kOwnerNotNullableQuery[] = u"select column_name, table_name \n"
                                       u"from all_tab_columns \n"
                                       u"where owner = :X0 \n"
                                       u"and nullable = 'N' \n";

// Finds a key by owner and constraint name alone, since a foreign key's row names the key it
// points to but not the table of that key.
const WCHAR kReferenceQuery[] = u"select a.table_name, a.column_name, a.position \n"
                                u"from all_cons_columns a \n"
                                u"where a.owner = :X0 \n"
                                u"and a.constraint_name = :X1 \n"
                                u"order by a.position \n";

const WCHAR kNotNullColumnsQuery[] = u"select b.column_name, a.search_condition, a.constraint_name, "
                                     u"a.generated, a.deferrable, a.deferred, a.status, "
                                     u"a.validated, a.rely \n"
                                     u"from all_constraints a, all_cons_columns b \n"
                                     u"where a.owner = :X0 \n"
                                     u"and a.table_name = :X1 \n"
                                     u"and a.constraint_type = 'C' \n"
                                     u"and b.owner = a.owner \n"
                                     u"and b.table_name = a.table_name \n"
                                     u"and b.constraint_name = a.constraint_name \n";

// The join needs no table name, because a constraint's name is unique within its owner. The
// table's name comes last, as the batch's key.
const WCHAR kOwnerNotNullColumnsQuery[] =
    u"select b.column_name, a.search_condition, a.constraint_name, a.generated, a.deferrable, \n"
    u"\ta.deferred, a.status, a.validated, a.rely, a.table_name \n"
    u"from all_constraints a, all_cons_columns b \n"
    u"where a.owner = :X0 \n"
    u"and a.constraint_type = 'C' \n"
    u"and b.owner = a.owner \n"
    u"and b.constraint_name = a.constraint_name \n";

// A check that only says a column is not null: the column's NOT NULL already says it.
const WCHAR kNotNullPattern[] = u"^\\s*[^\\s]+\\s+is\\s+not\\s+null\\s*$";

// The first column of a constraint.
std::u16string ConstraintColumn(const oci_dataset* columns, const WCHAR* constraint)
{
    // The rows are ordered by position, so the first match is the constraint's leading column.
    // With no match the result is empty.
    for (int row = 0; row < columns->row_cnt; ++row)
        if (ddl_equals(ddl_cell(columns, row, u"CONSTRAINT_NAME"), constraint))
            return ddl_cell(columns, row, u"COLUMN_NAME");
    return u"";
}

// A view's read-only or check-option constraint, a REF constraint and the like have no
// table clause.
bool IsWrittenType(const WCHAR* type)
{
    return ddl_equals(type, u"C") || ddl_equals(type, u"P") || ddl_equals(type, u"R") ||
           ddl_equals(type, u"U");
}

// The constraint's body by its type letter.
int PutConstraintBody(oci_session* session, CEditData* out, const oci_dataset* constraints,
                      const oci_dataset* columns, int row)
{
    const WCHAR* name = ddl_cell(constraints, row, u"CONSTRAINT_NAME");
    switch (ddl_cell(constraints, row, u"CONSTRAINT_TYPE")[0]) {
    case u'C':
        // The condition is copied as the dictionary holds it; only the parentheses are added.
        ddl_put(out, u"CHECK(");
        ddl_put(out, ddl_cell(constraints, row, u"SEARCH_CONDITION"));
        ddl_put(out, u") ");
        return 0;
    case u'P':
        ddl_put(out, u"PRIMARY KEY");
        return create_constraint_columns(out, columns, name);
    case u'U':
        ddl_put(out, u"UNIQUE");
        return create_constraint_columns(out, columns, name);
    case u'R': {
        ddl_put(out, u"FOREIGN KEY");
        // The result can be dropped, as create_constraint_columns has no failure to report; the
        // lookup of the referenced key below can fail and is checked.
        create_constraint_columns(out, columns, name);
        ddl_put(out, u"REFERENCES ");
        const int r = create_reference_columns(session, out, ddl_cell(constraints, row, u"R_OWNER"),
                                               ddl_cell(constraints, row, u"R_CONSTRAINT_NAME"));
        if (r != 0)
            return r;
        const WCHAR* rule = ddl_cell(constraints, row, u"DELETE_RULE");
        // NO ACTION is the default and has no clause in Oracle's syntax. Any other rule is written
        // as it stands, such as ON DELETE CASCADE.
        if (!ddl_equals(rule, u"NO ACTION")) {
            ddl_put(out, u"ON DELETE ");
            ddl_put(out, rule);
            ddl_put(out, u" ");
        }
        return 0;
    }
    default:
        return 0;
    }
}

// The name when its creator gave one, the body and the state.
int PutConstraint(oci_session* session, CEditData* out, const oci_dataset* constraints,
                  const oci_dataset* columns, const oci_dataset* tableProps, int row)
{
    // A generated name is left out, so the database that runs the statement makes up its own and
    // cannot clash with one already in use there.
    if (ddl_equals(ddl_cell(constraints, row, u"GENERATED"), u"USER NAME")) {
        ddl_put(out, u"CONSTRAINT ");
        ddl_put_name(out, ddl_cell(constraints, row, u"CONSTRAINT_NAME"));
        ddl_put(out, u" ");
    }
    // On failure the output may already hold the name and part of the body; nothing is taken back.
    if (const int r = PutConstraintBody(session, out, constraints, columns, row); r != 0)
        return r;
    return create_constraint_state(session, out, constraints, tableProps, row);
}

// The table a foreign key's key belongs to; "error in create_reference_columns" when the key
// cannot be found.
int ReferencedTable(oci_session* session, const oci_dataset* constraints, int row,
                    std::u16string* table)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = oci_select(session, ds.get(), kReferenceQuery, kFetchRows, g_msg_buf, u"SS",
                                 ddl_cell(constraints, row, u"R_OWNER"),
                                 ddl_cell(constraints, row, u"R_CONSTRAINT_NAME"));
        r != 0)
        return r;
    // The rows are the columns of one key and so share one table, which makes row 0 enough.
    if (ds->row_cnt == 0)
        return ddl_not_found(u"error in create_reference_columns");
    *table = ddl_cell(ds.get(), 0, u"TABLE_NAME");
    return 0;
}

} // namespace

int create_table_constraints(oci_session* session, const WCHAR* owner, const WCHAR* table,
                             CEditData* out, const oci_dataset* tableProps)
{
    // Returns 0, or the code of the first step that fails. Clauses written before that stay in the
    // output.
    TempDataset constraints = make_temp_dataset();
    TempDataset columns = make_temp_dataset();
    if (!constraints || !columns)
        return ddl_no_memory();
    if (ddl_select_table_rows(session, constraints.get(), kConstraintsQuery,
                              kOwnerConstraintsQuery, kFetchRows, owner, table) != 0) {
        // The dataset must be empty before it is filled again. Both attempts go through
        // ddl_select_table_rows, so a batch can serve the older query as well.
        oci_empty_dataset(constraints.get());
        const int r = ddl_select_table_rows(session, constraints.get(), kConstraintsQueryOld,
                                            kOwnerConstraintsQueryOld, kFetchRows, owner, table);
        if (r != 0)
            return r;
    }
    if (const int r = ddl_select_table_rows(session, columns.get(), kConsColumnsQuery,
                                            kOwnerConsColumnsQuery, kFetchRows, owner, table);
        r != 0)
        return r;
    // The pattern is anchored at both ends, so DEPTNO IS NOT NULL matches in any case of letters,
    // but DEPTNO IS NOT NULL AND DEPTNO > 0 does not and is kept as a real check.
    const RxPatternPtr notNull(rx_compile(kNotNullPattern, RX_IGNORE_CASE));
    if (!notNull)
        return 0;
    std::set<std::u16string> notNullable;
    TempDataset nullability = make_temp_dataset();
    // Failing to read the nullability does not stop the work: every simple not-null check then
    // counts as already said by its column.
    const bool nullabilityKnown =
        nullability &&
        ddl_select_table_rows(session, nullability.get(), kNotNullableQuery,
                              kOwnerNotNullableQuery, kFetchRows, owner, table) == 0;
    // The flag stands first in the condition because the dataset may be null when it is false.
    for (int row = 0; nullabilityKnown && row < nullability->row_cnt; ++row)
        notNullable.insert(ddl_cell(nullability.get(), row, u"COLUMN_NAME"));
    std::u16string skipped;
    for (int row = 0; row < constraints->row_cnt; ++row) {
        // The column's NOT NULL says it, unless the column may hold nulls: then the check is
        // a constraint of its own (a disabled one, or one its creator wrote as a check).
        if (rx_match_string(notNull.get(), ddl_cell(constraints.get(), row, u"SEARCH_CONDITION")) ==
                RX_FOUND &&
            (!nullabilityKnown ||
             notNullable.contains(ConstraintColumn(
                 columns.get(), ddl_cell(constraints.get(), row, u"CONSTRAINT_NAME")))))
            continue;
        const WCHAR* type = ddl_cell(constraints.get(), row, u"CONSTRAINT_TYPE");
        if (!IsWrittenType(type)) {
            // Said at the end of the list: a comment before a ", " would swallow it.
            skipped += u"\n\t-- constraint ";
            skipped += ddl_cell(constraints.get(), row, u"CONSTRAINT_NAME");
            skipped += u" of type ";
            skipped += type;
            skipped += u" was not generated";
            continue;
        }
        // Only a foreign key can point to a table that the batch has not created yet; outside a
        // batch it is written in place like the rest.
        if (ddl_equals(type, u"R"))
            if (DdlBatch* batch = DdlBatch::Current()) {
                // The constraint's row gives only the parent key's owner and name, so the table
                // has to be looked up before the batch can decide.
                std::u16string parent;
                if (const int r = ReferencedTable(session, constraints.get(), row, &parent); r != 0)
                    return r;
                if (batch->DefersReference(ddl_cell(constraints.get(), row, u"R_OWNER"),
                                           parent.c_str())) {
                    // The statement is composed in a text of its own, because the writers insert
                    // at a caret and would otherwise add it to the open CREATE TABLE.
                    CEditData statement;
                    ddl_put(&statement, u"ALTER TABLE ");
                    ddl_put_owner_name(&statement, owner, table);
                    ddl_put(&statement, u" ADD ");
                    if (const int r = PutConstraint(session, &statement, constraints.get(),
                                                    columns.get(), tableProps, row);
                        r != 0)
                        return r;
                    // The statement is filed under the parent table's name. The continue after it
                    // keeps the same constraint from also being written in place.
                    batch->Defer(parent.c_str(), statement.GetAllText().str());
                    continue;
                }
            }
        // The separator leads each clause, the first included, so the output must already hold at
        // least one column before this function runs.
        ddl_put(out, u", \n\t");
        if (const int r =
                PutConstraint(session, out, constraints.get(), columns.get(), tableProps, row);
            r != 0)
            return r;
    }
    // When there are notes, the text ends inside a line comment with no newline after it, so
    // whatever is written next has to start on a new row.
    ddl_put(out, skipped);
    return 0;
}

int create_constraint_columns(CEditData* out, const oci_dataset* columns, const WCHAR* name)
{
    int first = oci_search_dataset(columns, 1, name);
    // Scans by name only when the search found nothing, and keeps the first hit, as that ends the
    // loop.
    for (int row = 0; first < 0 && row < columns->row_cnt; ++row)
        if (ddl_equals(ddl_cell(columns, row, u"CONSTRAINT_NAME"), name))
            first = row;
    // A constraint without column rows gets no parentheses at all, and this is not reported as a
    // failure.
    if (first < 0)
        return 0;
    ddl_put(out, u"(");
    // Reads one unbroken run of rows. With ID of PK_A, then X and Y of UQ_B, asking for UQ_B
    // starts at row 1 and gives (X, Y), while PK_A stops at row 1 and gives (ID).
    for (int row = first;
         row < columns->row_cnt && ddl_equals(ddl_cell(columns, row, u"CONSTRAINT_NAME"), name);
         ++row) {
        if (row > first)
            ddl_put(out, u", ");
        ddl_put_name(out, ddl_cell(columns, row, u"COLUMN_NAME"));
    }
    ddl_put(out, u") ");
    return 0;
}

int create_reference_columns(oci_session* session, CEditData* out, const WCHAR* owner,
                             const WCHAR* constraint)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = oci_select(session, ds.get(), kReferenceQuery, kFetchRows, g_msg_buf, u"SS",
                                 owner, constraint);
        r != 0)
        return r;
    // A key without visible columns fails the whole statement, since REFERENCES would have no
    // table to name.
    if (ds->row_cnt == 0)
        return ddl_not_found(u"error in create_reference_columns");
    // With OBJECT_NAME_FORMAT at 1 and a key on DEPTNO, the text reads like OWN.DEPT (DEPTNO).
    ddl_put_owner_name(out, owner, ddl_cell(ds.get(), 0, u"TABLE_NAME"));
    ddl_put(out, u" (");
    for (int row = 0; row < ds->row_cnt; ++row) {
        if (row > 0)
            ddl_put(out, u", ");
        ddl_put_name(out, ddl_cell(ds.get(), row, u"COLUMN_NAME"));
    }
    ddl_put(out, u") ");
    return 0;
}

int create_constraint_state(oci_session* session, CEditData* out, const oci_dataset* constraints,
                            const oci_dataset* tableProps, int row)
{
    // The parts follow the order Oracle's grammar asks for: deferrability, RELY, USING INDEX, then
    // DISABLE and NOVALIDATE. Only departures from the defaults are written, so an ordinary
    // enabled check adds nothing.
    if (ddl_equals(ddl_cell(constraints, row, u"DEFERRABLE"), u"DEFERRABLE"))
        ddl_put(out, u"DEFERRABLE ");
    if (ddl_equals(ddl_cell(constraints, row, u"DEFERRED"), u"DEFERRED"))
        ddl_put(out, u"INITIALLY DEFERRED ");
    if (ddl_equals(ddl_cell(constraints, row, u"RELY"), u"RELY"))
        ddl_put(out, u"RELY ");
    const WCHAR type = ddl_cell(constraints, row, u"CONSTRAINT_TYPE")[0];
    // The primary key of an index-organised table is the table itself, with no index of its own.
    if (type == u'U' || (type == u'P' && ddl_is_empty(ddl_cell(tableProps, 0, u"IOT_TYPE"))))
        create_using_index(session, out, ddl_cell(constraints, row, u"OWNER"),
                           ddl_cell(constraints, row, u"CONSTRAINT_NAME"));
    if (ddl_equals(ddl_cell(constraints, row, u"STATUS"), u"DISABLED"))
        ddl_put(out, u"DISABLE ");
    if (ddl_equals(ddl_cell(constraints, row, u"VALIDATED"), u"NOT VALIDATED"))
        ddl_put(out, u"NOVALIDATE ");
    return 0;
}

int create_using_index(oci_session* session, CEditData* out, const WCHAR* owner, const WCHAR* index)
{
    TempDataset ds = make_temp_dataset();
    // The index is looked up under the constraint's own name. When that fails, the clause is left
    // out and the constraint is still written, so the failure does not reach the caller.
    if (!ds || get_index_properties(session, ds.get(), owner, index) != 0)
        return 0;
    ddl_put(out, u"\n\t\tUSING INDEX ");
    return ddl_put_segment_attributes(out, ds.get(), 0);
}

bool get_not_null_columns(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          std::vector<NotNullColumn>& columns)
{
    // New entries are added behind what columns already holds; it is not cleared here.
    TempDataset checks = make_temp_dataset();
    const RxPatternPtr notNull(rx_compile(kNotNullPattern, RX_IGNORE_CASE));
    // The null tests must come before the read, which uses the dataset. There is no second query
    // for older servers, so a failed read simply gives false.
    if (!checks || !notNull ||
        ddl_select_table_rows(session, checks.get(), kNotNullColumnsQuery,
                              kOwnerNotNullColumnsQuery, kFetchRows, owner, table) != 0)
        return false;
    // The query returns every check of the table, one row for each column it covers; the pattern
    // keeps those that only forbid nulls.
    for (int row = 0; row < checks->row_cnt; ++row)
        if (rx_match_string(notNull.get(), ddl_cell(checks.get(), row, u"SEARCH_CONDITION")) ==
            RX_FOUND) {
            CEditData state;
            // No table properties are needed: they are read only for a primary key, and these rows
            // are all checks. The state goes to a scratch text, so it can be stored as a string.
            create_constraint_state(session, &state, checks.get(), nullptr, row);
            // The name stays empty for a generated constraint, so only names given by a user reach
            // the caller.
            columns.push_back(
                {ddl_cell(checks.get(), row, u"COLUMN_NAME"),
                 ddl_equals(ddl_cell(checks.get(), row, u"GENERATED"), u"USER NAME")
                     ? ddl_cell(checks.get(), row, u"CONSTRAINT_NAME")
                     : u"",
                 state.GetAllText().str()});
        }
    // True with nothing added means the table has no such checks, which differs from false, where
    // they could not be read.
    return true;
}
