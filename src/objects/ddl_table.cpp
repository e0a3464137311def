// The CREATE TABLE statement: head, columns with their types, defaults and NOT NULL, the
// cluster clause and the order of the clauses after the column list.
#include "objects/ddl_table.h"

#include "objects/ddl_batch_reads.h"
#include "objects/ddl_clauses.h"
#include "objects/ddl_constraints.h"
#include "objects/ddl_output.h"
#include "objects/ddl_partitions.h"
#include "objects/ddl_properties.h"
#include "objects/ddl_sequence_start.h"
#include "oracle/dictionary.h"
#include "oracle/object_queries.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Display columns of the type and of DEFAULT / NOT NULL in a column row.
constexpr int kTypeColumn = 35;
constexpr int kConstraintColumn = 50;
constexpr int kGeneratedColumnRows = 20;

const WCHAR kLengthSemanticsQuery[] = u"select value \n"
                                      u"from nls_database_parameters \n"
                                      u"where parameter = 'NLS_LENGTH_SEMANTICS' \n";

const WCHAR kUserClusterColumnsQuery[] =
    u"select b.tab_column_name from user_tab_columns a, user_clu_columns b \n"
    u"where a.table_name = :X0 \n"
    u"and a.table_name = b.cluster_name \n"
    u"and a.column_name = b.clu_column_name \n"
    u"and b.table_name = :X1 \n"
    u"order by a.column_id \n";

const WCHAR kClusterColumnsQuery[] =
    u"select b.tab_column_name from all_tab_columns a, dba_clu_columns b \n"
    u"where a.owner = :X0 \n"
    u"and a.table_name = :X1 \n"
    u"and a.table_name = b.cluster_name \n"
    u"and a.owner = b.owner \n"
    u"and a.column_name = b.clu_column_name \n"
    u"and b.table_name = :X2 \n"
    u"order by a.column_id \n";

// Older servers have no identity columns and no such view; their columns have none.
// LAST_NUMBER: where the column's sequence stands (PutIdentity).
const WCHAR kIdentityColumnsQuery[] =
    u"select i.column_name, i.generation_type, i.identity_options, \n"
    u"\t(select s.last_number from all_sequences s \n"
    u"\twhere s.sequence_owner = i.owner and s.sequence_name = i.sequence_name) last_number \n"
    u"from all_tab_identity_cols i \n"
    u"where i.owner = :X0 \n"
    u"and i.table_name = :X1 \n";

// Older servers have no virtual columns and no such column in the view; their columns are stored.
const WCHAR kVirtualColumnsQuery[] = u"select column_name \n"
                                     u"from all_tab_cols \n"
                                     u"where owner = :X0 \n"
                                     u"and table_name = :X1 \n"
                                     u"and virtual_column = 'YES' \n"
                                     u"and hidden_column = 'NO' \n";

// NUMBER of scale 0 without a precision (INTEGER): the length text says nothing of the scale,
// and a bare NUMBER would take fractions the column rounds away.
const WCHAR kIntegerColumnsQuery[] = u"select column_name \n"
                                     u"from all_tab_columns \n"
                                     u"where owner = :X0 \n"
                                     u"and table_name = :X1 \n"
                                     u"and data_type = 'NUMBER' \n"
                                     u"and data_precision is null \n"
                                     u"and data_scale = 0 \n";

// Servers before 12c have no such column; their defaults apply to omitted values only.
const WCHAR kOnNullColumnsQuery[] = u"select column_name \n"
                                    u"from all_tab_columns \n"
                                    u"where owner = :X0 \n"
                                    u"and table_name = :X1 \n"
                                    u"and default_on_null = 'YES' \n";

// The same for every table of the owner, for a batch (ddl_batch_reads.h).
const WCHAR kOwnerIdentityColumnsQuery[] =
    u"select i.column_name, i.generation_type, i.identity_options, \n"
    u"\t(select s.last_number from all_sequences s \n"
    u"\twhere s.sequence_owner = i.owner and s.sequence_name = i.sequence_name) last_number, \n"
    u"\ti.table_name \n"
    u"from all_tab_identity_cols i \n"
    u"where i.owner = :X0 \n";
const WCHAR kOwnerVirtualColumnsQuery[] = u"select column_name, table_name \n"
                                          u"from all_tab_cols \n"
                                          u"where owner = :X0 \n"
                                          u"and virtual_column = 'YES' \n"
                                          u"and hidden_column = 'NO' \n";
const WCHAR kOwnerIntegerColumnsQuery[] = u"select column_name, table_name \n"
                                          u"from all_tab_columns \n"
                                          u"where owner = :X0 \n"
                                          u"and data_type = 'NUMBER' \n"
                                          u"and data_precision is null \n"
                                          u"and data_scale = 0 \n";
const WCHAR kOwnerOnNullColumnsQuery[] = u"select column_name, table_name \n"
                                         u"from all_tab_columns \n"
                                         u"where owner = :X0 \n"
                                         u"and default_on_null = 'YES' \n";

// The database's length semantics: C for CHAR, B for BYTE (also when it cannot be read).
WCHAR DatabaseLengthSemantics(oci_session* session)
{
    TempDataset ds = make_temp_dataset();
    if (!ds || oci_select(session, ds.get(), kLengthSemanticsQuery, kOneRow, g_msg_buf, u"") != 0)
        return u'B';
    return ds->row_cnt == 1 && ddl_equals(oci_get_data(ds.get(), 0, 0), u"CHAR") ? u'C' : u'B';
}

// One number of an identity column's options ("START WITH: 1, INCREMENT BY: 1, ..."); empty
// when the options do not list it.
std::u16string IdentityOption(std::u16string_view options, std::u16string_view key)
{
    const size_t at = options.find(key);
    if (at == std::u16string_view::npos)
        return {};
    const size_t from = at + key.size();
    const size_t end = options.find(u',', from);
    return std::u16string(
        options.substr(from, end == std::u16string_view::npos ? end : end - from));
}

// The identity options as the server lists them, in the clause's words; a value the list
// lacks is left to the server's default.
struct IdentityClause {
    std::u16string_view key;
    std::u16string_view words;
};
constexpr std::u16string_view kStartKey = u"START WITH: ";
const IdentityClause kIdentityClauses[] = {
    {kStartKey, u"START WITH "},
    {u"INCREMENT BY: ", u"INCREMENT BY "},
    {u"MAX_VALUE: ", u"MAXVALUE "},
    {u"MIN_VALUE: ", u"MINVALUE "},
};

// A BY DEFAULT column's rows keep their values in the INSERT export, so its copy starts where
// the sequence stands, past the values they hold; an ALWAYS column's are left out there and
// numbered again by the copy in insert order, from the declared start.
std::u16string IdentityStart(const oci_dataset* identities, int row, const std::u16string& declared)
{
    const WCHAR* last = ddl_cell(identities, row, u"LAST_NUMBER");
    if (ddl_equals(ddl_cell(identities, row, u"GENERATION_TYPE"), u"ALWAYS") || ddl_is_empty(last))
        return declared;
    const std::u16string_view options = ddl_cell(identities, row, u"IDENTITY_OPTIONS");
    return ddl_sequence_start(
        last, IdentityOption(options, u"INCREMENT BY: "), IdentityOption(options, u"MIN_VALUE: "),
        IdentityOption(options, u"MAX_VALUE: "), IdentityOption(options, u"CYCLE_FLAG: ") == u"Y");
}

// The column's sequence default is the server's own doing: the column says how it is generated.
void PutIdentity(CEditData* out, const oci_dataset* identities, int row, bool onNull)
{
    ddl_put(out, u"\t");
    ddl_pad_to_column(out, kConstraintColumn);
    ddl_put(out, u"GENERATED ");
    ddl_put(out, ddl_cell(identities, row, u"GENERATION_TYPE"));
    // Without ON NULL an inserted NULL is refused instead of numbered.
    if (onNull)
        ddl_put(out, u" ON NULL");
    ddl_put(out, u" AS IDENTITY");
    const std::u16string_view options = ddl_cell(identities, row, u"IDENTITY_OPTIONS");
    std::u16string clause;
    for (const IdentityClause& c : kIdentityClauses) {
        std::u16string value = IdentityOption(options, c.key);
        if (c.key == kStartKey)
            value = IdentityStart(identities, row, value);
        if (!value.empty())
            clause += (clause.empty() ? u"" : u" ") + std::u16string(c.words) + value;
    }
    const std::u16string cycle = IdentityOption(options, u"CYCLE_FLAG: ");
    if (!cycle.empty())
        clause += cycle == u"Y" ? u" CYCLE" : u" NOCYCLE";
    const std::u16string cache = IdentityOption(options, u"CACHE_SIZE: ");
    if (!cache.empty())
        clause += cache == u"0" ? u" NOCACHE" : u" CACHE " + cache;
    const std::u16string order = IdentityOption(options, u"ORDER_FLAG: ");
    if (!order.empty())
        clause += order == u"Y" ? u" ORDER" : u" NOORDER";
    if (!clause.empty())
        ddl_put(out, u" (" + clause + u")");
}

// The table's columns as get_column_list gives them.
int SelectColumnList(oci_session* session, const WCHAR* owner, const WCHAR* table, oci_dataset* ds)
{
    const std::u16string(&forms)[3] = dict_column_list_forms();
    const std::u16string(&ownerForms)[3] = dict_owner_column_list_forms();
    return select_dict_column_forms(ds, [&](int form) {
        return ddl_select_table_rows(session, ds, forms[form].c_str(), ownerForms[form].c_str(),
                                     DICT_LIST_FETCH_ROWS, owner, table);
    });
}

// The table's columns a query picks; none when the server cannot answer it, null without memory.
TempDataset SelectColumns(oci_session* session, const WCHAR* query, const WCHAR* ownerQuery,
                          const WCHAR* owner, const WCHAR* table)
{
    TempDataset ds = make_temp_dataset();
    if (ds && ddl_select_table_rows(session, ds.get(), query, ownerQuery, kGeneratedColumnRows,
                                    owner, table) != 0)
        oci_empty_dataset(ds.get());
    return ds;
}

// The row of the column among the identity or the virtual columns, or -1.
int ColumnRow(const oci_dataset* columns, const WCHAR* column)
{
    for (int row = 0; row < columns->row_cnt; ++row)
        if (ddl_equals(ddl_cell(columns, row, u"COLUMN_NAME"), column))
            return row;
    return -1;
}

// What a column's definition says besides its name and type.
struct ColumnFacts {
    WCHAR semantics = u'B';
    const oci_dataset* identities = nullptr;
    const oci_dataset* virtuals = nullptr;
    const oci_dataset* integers = nullptr;
    const oci_dataset* onNull = nullptr;
    // Null when the dictionary cannot tell a NOT NULL of its own from a key's.
    const std::vector<NotNullColumn>* notNull = nullptr;
    const WCHAR* owner = u"";
};

// A default as the dictionary reads it names the owner's own sequences with their owner; a text
// written without owners is made for another schema, where those names are that schema's.
std::u16string DefaultText(const WCHAR* value, const WCHAR* owner)
{
    std::u16string text = value;
    if (g_option.OBJECT_NAME_FORMAT == 1)
        return text;
    const std::u16string qualifier = u"\"" + std::u16string(owner) + u"\".";
    for (size_t at = text.find(qualifier); at != std::u16string::npos;
         at = text.find(qualifier, at))
        text.erase(at, qualifier.size());
    return text;
}

// A key's or an identity's column is NOT NULL without a constraint of its own; writing one would
// add a constraint the table did not have. The column's own constraint, or null.
const NotNullColumn* OwnNotNull(const oci_dataset* columns, int row, const ColumnFacts& facts,
                                bool identity)
{
    static const NotNullColumn kUnnamed;
    if (!ddl_equals(ddl_cell(columns, row, u"NULLABLE"), u"N") || identity)
        return nullptr;
    if (facts.notNull == nullptr)
        return &kUnnamed;
    const WCHAR* name = ddl_cell(columns, row, u"COLUMN_NAME");
    const auto it = std::find_if(facts.notNull->begin(), facts.notNull->end(),
                                 [&](const NotNullColumn& c) { return c.column == name; });
    return it != facts.notNull->end() ? &*it : nullptr;
}

void PutColumnClauses(CEditData* out, const oci_dataset* columns, int row,
                      const ColumnFacts& facts);

void PutColumn(CEditData* out, const oci_dataset* columns, int row, const ColumnFacts& facts)
{
    const WCHAR semantics = facts.semantics;
    const WCHAR* type = ddl_cell(columns, row, u"DATA_TYPE");
    const WCHAR* length = ddl_cell(columns, row, u"DATA_LENGTH");
    ddl_put(out, u"\t");
    ddl_put_name(out, ddl_cell(columns, row, u"COLUMN_NAME"));
    ddl_put(out, u"\t");
    ddl_pad_to_column(out, kTypeColumn);
    const bool integer = ColumnRow(facts.integers, ddl_cell(columns, row, u"COLUMN_NAME")) >= 0;
    ddl_put(out, integer ? u"INTEGER" : type);
    if (!integer && !ddl_is_empty(length) && type_takes_length(type)) {
        ddl_put(out, u"(");
        ddl_put(out, length);
        const WCHAR* charUsed = ddl_cell(columns, row, u"CHAR_USED");
        // Only a column whose semantics differ from the database's says which it has.
        if (ddl_has_column(columns, u"CHAR_USED") && !ddl_is_empty(charUsed) &&
            (ddl_equals(type, u"CHAR") || ddl_equals(type, u"VARCHAR2")) &&
            charUsed[0] != semantics)
            ddl_put(out, semantics == u'B' ? u" CHAR" : u" BYTE");
        ddl_put(out, u")");
    }
    PutColumnClauses(out, columns, row, facts);
}

// What follows a column's type: its identity, expression or default, and its own NOT NULL.
void PutColumnClauses(CEditData* out, const oci_dataset* columns, int row, const ColumnFacts& facts)
{
    const WCHAR* defaultValue = ddl_cell(columns, row, u"DATA_DEFAULT");
    const WCHAR* name = ddl_cell(columns, row, u"COLUMN_NAME");
    const int identity = ColumnRow(facts.identities, name);
    const bool onNull = ColumnRow(facts.onNull, name) >= 0;
    if (identity >= 0) {
        PutIdentity(out, facts.identities, identity, onNull);
    } else if (ColumnRow(facts.virtuals, name) >= 0) {
        // A virtual column's "default" is the expression it is computed by.
        ddl_put(out, u"\t");
        ddl_pad_to_column(out, kConstraintColumn);
        ddl_put(out, u"GENERATED ALWAYS AS (");
        ddl_put(out, defaultValue);
        ddl_put(out, u") VIRTUAL");
    } else if (!ddl_is_empty(defaultValue)) {
        ddl_put(out, u"\t");
        ddl_pad_to_column(out, kConstraintColumn);
        ddl_put(out, onNull ? u"DEFAULT ON NULL " : u"DEFAULT ");
        ddl_put(out, DefaultText(defaultValue, facts.owner));
    }
    if (const NotNullColumn* notNull = OwnNotNull(columns, row, facts, identity >= 0)) {
        ddl_put(out, u"\t");
        ddl_pad_to_column(out, kConstraintColumn);
        if (!notNull->name.empty()) {
            ddl_put(out, u"CONSTRAINT ");
            ddl_put_name(out, notNull->name.c_str());
            ddl_put(out, u" ");
        }
        ddl_put(out, u"NOT NULL");
        if (!notNull->state.empty())
            ddl_put(out, u" " + notNull->state.substr(0, notNull->state.size() - 1));
    }
}

// Basic compression: a partitioned table keeps it as the default of its partitions. Older
// servers have neither column and no compression.
const WCHAR kCompressionQuery[] = u"select compression \n"
                                  u"from all_tables \n"
                                  u"where owner = :X0 \n"
                                  u"and table_name = :X1 \n";
const WCHAR kPartCompressionQuery[] = u"select def_compression compression \n"
                                      u"from all_part_tables \n"
                                      u"where owner = :X0 \n"
                                      u"and table_name = :X1 \n";

const WCHAR kOwnerCompressionQuery[] = u"select compression, table_name \n"
                                       u"from all_tables \n"
                                       u"where owner = :X0 \n";
const WCHAR kOwnerPartCompressionQuery[] = u"select def_compression compression, table_name \n"
                                           u"from all_part_tables \n"
                                           u"where owner = :X0 \n";

bool Compressed(oci_session* session, const WCHAR* owner, const WCHAR* table, bool partitioned)
{
    TempDataset ds = make_temp_dataset();
    return ds &&
           ddl_select_table_rows(session, ds.get(),
                                 partitioned ? kPartCompressionQuery : kCompressionQuery,
                                 partitioned ? kOwnerPartCompressionQuery : kOwnerCompressionQuery,
                                 kOneRow, owner, table) == 0 &&
           ddl_equals(ddl_cell(ds.get(), 0, u"COMPRESSION"), u"ENABLED");
}

// A partitioned table's defaults for its partitions: the tablespace and logging a partition gets
// that names neither (its compression is read apart). Servers without DEF_LOGGING write neither.
const WCHAR kPartDefaultsQuery[] = u"select def_tablespace_name, def_logging \n"
                                   u"from all_part_tables \n"
                                   u"where owner = :X0 \n"
                                   u"and table_name = :X1 \n";
const WCHAR kOwnerPartDefaultsQuery[] = u"select def_tablespace_name, def_logging, table_name \n"
                                        u"from all_part_tables \n"
                                        u"where owner = :X0 \n";

void PutPartitionDefaults(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds ||
        ddl_select_table_rows(session, ds.get(), kPartDefaultsQuery, kOwnerPartDefaultsQuery,
                              kOneRow, owner, table) != 0 ||
        ds->row_cnt == 0)
        return;
    const WCHAR* tablespace = ddl_cell(ds.get(), 0, u"DEF_TABLESPACE_NAME");
    if (!ddl_is_empty(tablespace))
        ddl_put(out, u"TABLESPACE " + std::u16string(tablespace) + u" ");
    const WCHAR* logging = ddl_cell(ds.get(), 0, u"DEF_LOGGING");
    if (ddl_equals(logging, u"YES") || ddl_equals(logging, u"NO"))
        ddl_put(out, ddl_equals(logging, u"YES") ? u"LOGGING " : u"NOLOGGING ");
}

// Everything between the column list and the LOB clauses: the physical properties come before
// the partitions, as the statement's grammar has them.
int PutTableOrganisation(oci_session* session, const WCHAR* owner, const WCHAR* table,
                         CEditData* out, const oci_dataset* props, bool temporary)
{
    if (temporary) {
        ddl_put(out, ddl_equals(ddl_cell(props, 0, u"DURATION"), u"SYS$SESSION")
                         ? u"ON COMMIT PRESERVE ROWS \n"
                         : u"ON COMMIT DELETE ROWS \n");
        return 0;
    }
    const WCHAR* cluster = ddl_cell(props, 0, u"CLUSTER_NAME");
    if (!ddl_is_empty(cluster))
        return create_cluster_clause(session, owner, table, cluster, out);
    const bool partitioned = ddl_equals(ddl_cell(props, 0, u"PARTITIONED"), u"YES");
    if (ddl_is_empty(ddl_cell(props, 0, u"IOT_TYPE"))) {
        if (const int r = ddl_put_segment_attributes(out, props, 0); r != 0)
            return r;
        // An older server names a partitioned table's own tablespace, written above.
        if (partitioned && ddl_is_empty(ddl_cell(props, 0, u"TABLESPACE_NAME")))
            PutPartitionDefaults(session, owner, table, out);
        if (Compressed(session, owner, table, partitioned))
            ddl_put(out, u"COMPRESS ");
    } else {
        ddl_put(out, u"ORGANIZATION INDEX ");
        if (const int r = get_index_organized_properties(session, owner, table, out); r != 0)
            return r;
    }
    // The columns' storage comes after the table's own and before its partitions.
    if (const int r = create_nested_table_storage(session, owner, table, out); r != 0)
        return r;
    if (!partitioned)
        return 0;
    if (!ddl_at_line_start(out))
        ddl_put(out, u"\n");
    return create_table_partitioned_clause(session, owner, table, out);
}

} // namespace

int create_table_source(oci_session* session, const WCHAR* owner, const WCHAR* table,
                        CEditData* out)
{
    TempDataset props = make_temp_dataset();
    if (!props)
        return ddl_no_memory();
    if (const int r = get_table_properties(session, props.get(), owner, table); r != 0)
        return r;
    const bool temporary = ddl_equals(ddl_cell(props.get(), 0, u"TEMPORARY"), u"Y");
    ddl_put(out, temporary ? u"CREATE GLOBAL TEMPORARY TABLE " : u"CREATE TABLE ");
    ddl_put_owner_name(out, owner, table);
    if (const WCHAR* type = ddl_cell(props.get(), 0, u"TABLE_TYPE"); !ddl_is_empty(type)) {
        ddl_put(out, u" OF ");
        ddl_put_owner_name(out, ddl_cell(props.get(), 0, u"TABLE_TYPE_OWNER"), type);
        CEditData list;
        if (const int r = create_table_columns(session, owner, table, &list, props.get()); r != 0)
            return r;
        // The constraints come each after a comma, which the list's first does without.
        std::u16string text = list.GetAllText().str();
        if (text.starts_with(u", \n"))
            text.erase(0, 3);
        ddl_put(out, text.empty() ? u" \n" : u" ( \n" + text + u"\n) \n");
    } else {
        ddl_put(out, u" ( \n");
        if (const int r = create_table_columns(session, owner, table, out, props.get()); r != 0)
            return r;
        ddl_put(out, u"\n) \n");
    }
    if (const int r = PutTableOrganisation(session, owner, table, out, props.get(), temporary);
        r != 0)
        return r;
    // The dictionary pads CACHE with blanks.
    if (ddl_contains(ddl_cell(props.get(), 0, u"CACHE"), u"Y"))
        ddl_put(out, u"CACHE ");
    if (ddl_equals(ddl_cell(props.get(), 0, u"MONITORING"), u"YES"))
        ddl_put(out, u"MONITORING ");
    if (!temporary)
        ddl_put_parallel(out, props.get());
    if (const int r = create_lob_storage(session, owner, table, out); r != 0)
        return r;
    if (const int r = create_table_indexes(session, owner, table, out); r != 0)
        return r;
    return create_comment_source(session, owner, table, out);
}

int create_table_columns(oci_session* session, const WCHAR* owner, const WCHAR* table,
                         CEditData* out, const oci_dataset* tableProps)
{
    const WCHAR semantics = DatabaseLengthSemantics(session);
    TempDataset columns = make_temp_dataset();
    if (!columns)
        return ddl_no_memory();
    if (const int r = SelectColumnList(session, owner, table, columns.get()); r != 0)
        return r;
    const TempDataset identities =
        SelectColumns(session, kIdentityColumnsQuery, kOwnerIdentityColumnsQuery, owner, table);
    if (!identities)
        return ddl_no_memory();
    const TempDataset virtuals =
        SelectColumns(session, kVirtualColumnsQuery, kOwnerVirtualColumnsQuery, owner, table);
    if (!virtuals)
        return ddl_no_memory();
    const TempDataset integers =
        SelectColumns(session, kIntegerColumnsQuery, kOwnerIntegerColumnsQuery, owner, table);
    if (!integers)
        return ddl_no_memory();
    const TempDataset onNull =
        SelectColumns(session, kOnNullColumnsQuery, kOwnerOnNullColumnsQuery, owner, table);
    if (!onNull)
        return ddl_no_memory();
    std::vector<NotNullColumn> notNull;
    const ColumnFacts facts{
        semantics,      identities.get(),
        virtuals.get(), integers.get(),
        onNull.get(),   get_not_null_columns(session, owner, table, notNull) ? &notNull : nullptr,
        owner};
    // An object table's columns are its type's attributes: only what it adds to them is said.
    const bool objectTable = !ddl_is_empty(ddl_cell(tableProps, 0, u"TABLE_TYPE"));
    bool first = true;
    for (int row = 0; row < columns->row_cnt; ++row) {
        CEditData clauses;
        if (objectTable) {
            PutColumnClauses(&clauses, columns.get(), row, facts);
            if (clauses.GetAllText().str().empty())
                continue;
        }
        if (!first)
            ddl_put(out, u",\n");
        first = false;
        if (!objectTable) {
            PutColumn(out, columns.get(), row, facts);
            continue;
        }
        ddl_put(out, u"\t");
        ddl_put_name(out, ddl_cell(columns.get(), row, u"COLUMN_NAME"));
        ddl_put(out, clauses.GetAllText().str());
    }
    return create_table_constraints(session, owner, table, out, tableProps);
}

int create_cluster_clause(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          const WCHAR* cluster, CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    const int r = g_user == owner ? oci_select(session, ds.get(), kUserClusterColumnsQuery, kOneRow,
                                               g_msg_buf, u"SS", cluster, table)
                                  : oci_select(session, ds.get(), kClusterColumnsQuery, kOneRow,
                                               g_msg_buf, u"SSS", owner, cluster, table);
    if (r != 0)
        return r;
    ddl_put(out, u"CLUSTER ");
    ddl_put_name(out, cluster);
    ddl_put(out, u"(");
    for (int row = 0; row < ds->row_cnt; ++row) {
        if (row > 0)
            ddl_put(out, u", ");
        ddl_put_name(out, ddl_cell(ds.get(), row, u"TAB_COLUMN_NAME"));
    }
    ddl_put(out, u")");
    return 0;
}
