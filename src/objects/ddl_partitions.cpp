// Partitioning clauses of the table and index writers.
#include "objects/ddl_partitions.h"

#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The third bind is a prefix, "TABLE" or "INDEX", which keeps a table and an index of the same
// name apart. Position order matters because the values in VALUES LESS THAN are matched to the key
// columns by position.
const WCHAR kPartKeyQuery[] = u"select column_name \n"
                              u"from all_part_key_columns \n"
                              u"where owner = :X0 \n"
                              u"and name = :X1 \n"
                              u"and object_type like :X2 || '%' \n"
                              u"order by column_position";

// The same shape and binds as the query above, so KeyColumns can run either one.
const WCHAR kSubpartKeyQuery[] = u"select column_name \n"
                                 u"from all_subpart_key_columns \n"
                                 u"where owner = :X0 \n"
                                 u"and name = :X1 \n"
                                 u"and object_type like :X2 || '%' \n"
                                 u"order by column_position";

// An interval-partitioned table reads RANGE like a plain one: only its INTERVAL tells them
// apart, a column older servers lack.
const WCHAR kPartTableIntervalQuery[] =
    u"select a.partitioning_type, a.subpartitioning_type, a.interval \n"
    u"from all_part_tables a \n"
    u"where owner = :X0 \n"
    u"and table_name = :X1 \n";

// Without the interval column ddl_cell gives "" for INTERVAL, and the table is then judged by its
// partitioning types alone.
const WCHAR kPartTableQuery[] = u"select a.partitioning_type, a.subpartitioning_type \n"
                                u"from all_part_tables a \n"
                                u"where owner = :X0 \n"
                                u"and table_name = :X1 \n";

// With each partition's compression; servers before it give the rows without.
const WCHAR kTabPartitionsQuery[] =
    u"select composite, partition_name, subpartition_count, high_value, \n"
    u"\ttablespace_name, pct_free, pct_used, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extent min_extents, max_extent max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, \n"
    u"\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, buffer_pool, compression \n"
    u"from all_tab_partitions \n"
    u"where table_owner = :X0 \n"
    u"and table_name = :X1 \n"
    u"order by partition_position";

// The aliases min_extents and max_extents appear in every attribute query here, because their rows
// all go to ddl_put_segment_attributes, which gets one set of names whatever the view calls them.
// The missing compression column is what makes PartitionCompression stay silent.
const WCHAR kTabPartitionsQueryOld[] =
    u"select composite, partition_name, subpartition_count, high_value, \n"
    u"\ttablespace_name, pct_free, pct_used, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extent min_extents, max_extent max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, \n"
    u"\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, buffer_pool \n"
    u"from all_tab_partitions \n"
    u"where table_owner = :X0 \n"
    u"and table_name = :X1 \n"
    u"order by partition_position";

// Whether a partition that says nothing is compressed.
const WCHAR kPartTableCompressionQuery[] = u"select def_compression \n"
                                           u"from all_part_tables \n"
                                           u"where owner = :X0 \n"
                                           u"and table_name = :X1 \n";

// There is no order by, as PutSubpartitionAttributes takes one row to speak for the whole
// partition.
const WCHAR kTabSubpartitionAttributesQuery[] =
    u"select tablespace_name, pct_free, pct_used, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extent min_extents, max_extent max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, \n"
    u"\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, buffer_pool \n"
    u"from all_tab_subpartitions \n"
    u"where table_owner = :X0 \n"
    u"and table_name = :X1 \n"
    u"and partition_name = :X2 \n";

// Position order is needed twice: hash subpartitions are matched to the STORE IN list by position,
// and list subpartitions are written in this order.
const WCHAR kTabSubpartitionsQuery[] = u"select subpartition_name, high_value, tablespace_name \n"
                                       u"from all_tab_subpartitions \n"
                                       u"where table_owner = :X0 \n"
                                       u"and table_name = :X1 \n"
                                       u"and partition_name = :X2 \n"
                                       u"order by subpartition_position";

// Locality decides between the GLOBAL and LOCAL writers; def_tablespace_name is written after the
// partitions by create_index_partitioned_clause.
const WCHAR kPartIndexQuery[] =
    u"select a.partitioning_type, a.subpartitioning_type, a.locality, \n"
    u"\ta.def_tablespace_name \n"
    u"from all_part_indexes a \n"
    u"where owner = :X0 \n"
    u"and index_name = :X1 \n";

// The partitions of a local index's table: an index partition not named apart takes the name of
// its table's partition.
const WCHAR kIndTablePartitionsQuery[] = u"select p.partition_name \n"
                                         u"from all_indexes i, all_tab_partitions p \n"
                                         u"where i.owner = :X0 \n"
                                         u"and i.index_name = :X1 \n"
                                         u"and p.table_owner = i.table_owner \n"
                                         u"and p.table_name = i.table_name \n"
                                         u"order by p.partition_position";

// Compared with the table query there is no pct_used, which indexes do not have. The compression
// read here is not written, since the index writers pass no default to compare it with.
const WCHAR kIndPartitionsQuery[] =
    u"select composite, partition_name, subpartition_count, high_value, \n"
    u"\ttablespace_name, pct_free, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extent min_extents, max_extent max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, \n"
    u"\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, compression, buffer_pool \n"
    u"from all_ind_partitions \n"
    u"where index_owner = :X0 \n"
    u"and index_name = :X1 \n"
    u"order by partition_position";

// The index counterpart of the table's subpartition attributes, again without pct_used and with
// one row standing for all.
const WCHAR kIndSubpartitionAttributesQuery[] =
    u"select tablespace_name, pct_free, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extent min_extents, max_extent max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, \n"
    u"\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, buffer_pool \n"
    u"from all_ind_subpartitions \n"
    u"where index_owner = :X0 \n"
    u"and index_name = :X1 \n"
    u"and partition_name = :X2 \n";

// Distinct, so four subpartitions spread over T1 and T2 give two names and not four. The order of
// the names is left to the server.
const WCHAR kIndSubpartitionTablespacesQuery[] = u"select distinct tablespace_name \n"
                                                 u"from all_ind_subpartitions \n"
                                                 u"where index_owner = :X0 \n"
                                                 u"and index_name = :X1 \n"
                                                 u"and partition_name = :X2";

// A column's values in row order joined by ", ".
std::u16string JoinColumn(const oci_dataset* ds, const WCHAR* name)
{
    std::u16string text;
    // An empty dataset gives an empty string, and one row gives its value without a separator.
    for (int row = 0; row < ds->row_cnt; ++row) {
        if (row > 0)
            text += u", ";
        text += ddl_cell(ds, row, name);
    }
    return text;
}

// Rows of a query bound to owner, name and (unless null) a third text; notFound (may be null)
// is the result text when it returns no row.
int SelectRows(oci_session* session, oci_dataset* ds, const WCHAR* sql, const WCHAR* owner,
               const WCHAR* name, const WCHAR* third, const WCHAR* notFound)
{
    // kOneRow is a fetch size and not a limit: callers loop over as many rows as the query
    // returns. The letters of the format must match the number of texts bound, and the SQL must
    // use :X2 exactly when third is given.
    const int r = third != nullptr
                      ? oci_select(session, ds, sql, kOneRow, g_msg_buf, u"SSS", owner, name, third)
                      : oci_select(session, ds, sql, kOneRow, g_msg_buf, u"SS", owner, name);
    if (r != 0)
        return r;
    // Callers that can live without rows pass null and look at row_cnt themselves; for the others
    // an empty result becomes 1 with the text in g_msg_buf.
    return ds->row_cnt == 0 && notFound != nullptr ? ddl_not_found(notFound) : 0;
}

// Both a failure and an empty result of the first query lead to the older one. Its outcome is what
// the caller sees, so a return of 0 guarantees at least one row.
int SelectTablePartitions(oci_session* session, oci_dataset* ds, const WCHAR* owner,
                          const WCHAR* table)
{
    if (SelectRows(session, ds, kTabPartitionsQuery, owner, table, nullptr, nullptr) == 0 &&
        ds->row_cnt > 0)
        return 0;
    oci_empty_dataset(ds);
    return SelectRows(session, ds, kTabPartitionsQueryOld, owner, table, nullptr,
                      u"get_tab_partitions failed");
}

bool CompressedByDefault(oci_session* session, const WCHAR* owner, const WCHAR* table)
{
    // Every failure, including a lack of memory or a missing def_compression column, reads as not
    // compressed. With false, PartitionCompression names the compressed partitions and says
    // nothing about the rest.
    TempDataset ds = make_temp_dataset();
    return ds &&
           SelectRows(session, ds.get(), kPartTableCompressionQuery, owner, table, nullptr,
                      nullptr) == 0 &&
           ds->row_cnt > 0 && ddl_equals(ddl_cell(ds.get(), 0, u"DEF_COMPRESSION"), u"ENABLED");
}

// COMPRESS for a compressed table partition, NOCOMPRESS for one that is not where the table's
// partitions are compressed by default; null where nothing needs saying or the server does not
// say.
const char16_t* PartitionCompression(const oci_dataset* partitions, int row, bool byDefault)
{
    if (!ddl_has_column(partitions, u"COMPRESSION"))
        return nullptr;
    // With an ENABLED default, an ENABLED partition gives null and a DISABLED one NOCOMPRESS; with
    // a DISABLED default, an ENABLED partition gives COMPRESS and a DISABLED one null.
    const bool compressed = ddl_equals(ddl_cell(partitions, row, u"COMPRESSION"), u"ENABLED");
    return compressed == byDefault ? nullptr : compressed ? u"COMPRESS" : u"NOCOMPRESS";
}

// A name the server made for a partition created without one; written again, it would fix the
// made name on the copy rather than let the copy's server make its own (and a local index's
// partition take its table partition's).
bool SystemNamed(const WCHAR* name)
{
    const std::u16string_view text(name);
    // SYS_P41 passes, SYS_P4A does not. The size test is needed because all_of is true for an
    // empty range, which would let a bare SYS_P through.
    return text.size() > 5 && text.starts_with(u"SYS_P") &&
           std::all_of(text.begin() + 5, text.end(),
                       [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// "\tPARTITION" and the partition's name unless the server made it.
void PutPartitionHead(CEditData* out, const oci_dataset* partitions, int row)
{
    // No blank follows the head, with or without a name, so callers begin their next piece with
    // one: "\tPARTITION P1 VALUES ..." or "\tPARTITION VALUES ...".
    const WCHAR* name = ddl_cell(partitions, row, u"PARTITION_NAME");
    ddl_put(out, u"\tPARTITION");
    if (!SystemNamed(name)) {
        ddl_put(out, u" ");
        ddl_put(out, name);
    }
}

bool AllSystemNamed(const oci_dataset* partitions)
{
    // One name given by a user is enough for false. An empty dataset would give true, but
    // SelectTablePartitions has already turned that case into an error.
    for (int row = 0; row < partitions->row_cnt; ++row)
        if (!SystemNamed(ddl_cell(partitions, row, u"PARTITION_NAME")))
            return false;
    return true;
}

// " STORE IN (...)" of hash partitions: the shortest list of tablespaces that, dealt out in turn,
// puts each partition where it is; nothing when they have none.
void PutDealtTablespaces(CEditData* out, const oci_dataset* partitions)
{
    // Tablespaces T1, T2, T1, T2, T1 fail with period 1 at row 1, pass with period 2 and give "
    // STORE IN (T1, T2)". T1, T1, T2 repeat with neither 1 nor 2, so the list is all three.
    const int count = partitions->row_cnt;
    const auto tablespace = [&](int row) { return ddl_cell(partitions, row, u"TABLESPACE_NAME"); };
    // The first rows up to the period define the pattern, so comparing starts behind them. With
    // period 2, row 4 is held against row 0 and row 5 against row 1.
    const auto dealsThem = [&](int period) {
        for (int row = period; row < count; ++row)
            if (!ddl_equals(tablespace(row), tablespace(row % period)))
                return false;
        return true;
    };
    int period = 1;
    // The search ends at count at the latest, where the list simply names a tablespace for each
    // partition.
    while (period < count && !dealsThem(period))
        ++period;
    std::u16string list;
    // The second bound matters for an empty dataset, where period is still 1 but there is no row
    // 0. Repeated names within the period are kept, because a name's place in the list decides
    // which partition gets it.
    for (int row = 0; row < period && row < count; ++row)
        if (!ddl_is_empty(tablespace(row)))
            list += (list.empty() ? u"" : u", ") + std::u16string(tablespace(row));
    if (list.empty())
        return;
    ddl_put(out, u" STORE IN (");
    ddl_put(out, list);
    ddl_put(out, u")");
}

// "\tPARTITION name TABLESPACE t" for each hash partition, separated by ", \n": the tablespace and,
// of a table's (byDefault set), the compression are the attributes a hash partition takes.
void PutHashPartitions(CEditData* out, const oci_dataset* partitions, std::optional<bool> byDefault)
{
    for (int row = 0; row < partitions->row_cnt; ++row) {
        const WCHAR* tablespace = ddl_cell(partitions, row, u"TABLESPACE_NAME");
        if (row > 0)
            ddl_put(out, u", \n");
        PutPartitionHead(out, partitions, row);
        if (!ddl_is_empty(tablespace)) {
            ddl_put(out, u" TABLESPACE ");
            ddl_put(out, tablespace);
        }
        // byDefault is tested before it is dereferenced. Index partitions come with nullopt and so
        // never get a compression word.
        if (const char16_t* compression =
                byDefault ? PartitionCompression(partitions, row, *byDefault) : nullptr) {
            ddl_put(out, u" ");
            ddl_put(out, compression);
        }
    }
}

// A local index of a hash-partitioned table: its partitions named after the table's are made so
// by LOCAL alone, with STORE IN for their tablespaces; others are listed by name.
int PutLocalHashPartitions(oci_session* session, const WCHAR* owner, const WCHAR* index,
                           CEditData* out)
{
    // Both datasets are read completely before anything is written, so a failed query leaves no
    // half-open LOCAL clause.
    TempDataset partitions = make_temp_dataset();
    TempDataset tableNames = make_temp_dataset();
    if (!partitions || !tableNames)
        return ddl_no_memory();
    if (const int r = SelectRows(session, partitions.get(), kIndPartitionsQuery, owner, index,
                                 nullptr, u"get_tab_partitions failed");
        r != 0)
        return r;
    // No row is not an error here: the counts then differ and the partitions are listed by name
    // below.
    if (const int r = SelectRows(session, tableNames.get(), kIndTablePartitionsQuery, owner, index,
                                 nullptr, nullptr);
        r != 0)
        return r;
    // Both queries sort by partition position, so row n of one is compared with row n of the
    // other. The count is tested first; otherwise an index that matched just the beginning of the
    // table's list could pass as equal.
    bool likeTable = tableNames->row_cnt == partitions->row_cnt;
    for (int row = 0; row < partitions->row_cnt && likeTable; ++row)
        likeTable = ddl_equals(ddl_cell(tableNames.get(), row, u"PARTITION_NAME"),
                               ddl_cell(partitions.get(), row, u"PARTITION_NAME"));
    // With table partitions P1, P2 and index partitions P1, P2 in T1 and T2, the text is "LOCAL
    // STORE IN (T1, T2)".
    if (likeTable) {
        ddl_put(out, u"\nLOCAL");
        PutDealtTablespaces(out, partitions.get());
        ddl_put(out, u"\n");
        return 0;
    }
    // Reached when one name or the count differs; each index partition is then written with its
    // tablespace, and with its name unless the server made it.
    ddl_put(out, u"\nLOCAL( \n");
    PutHashPartitions(out, partitions.get(), std::nullopt);
    ddl_put(out, u"\n)\n");
    return 0;
}

// Left out rather than guessed: without a clause the object would come back non-partitioned,
// so the text says so where the clause belongs.
int PutNotGenerated(CEditData* out, const WCHAR* type, const WCHAR* subType)
{
    // The note takes a row of its own, and its closing line break keeps the rest of the statement
    // out of the comment. The 0 returned lets the caller carry on with the remaining clauses.
    if (!ddl_at_line_start(out))
        ddl_put(out, u"\n");
    ddl_put(out, u"-- partitioning ");
    ddl_put(out, type);
    // RANGE with subtype RANGE gives "-- partitioning RANGE-RANGE was not generated"; HASH with
    // NONE names HASH alone.
    if (!ddl_is_empty(subType) && !ddl_equals(subType, u"NONE")) {
        ddl_put(out, u"-");
        ddl_put(out, subType);
    }
    ddl_put(out, u" was not generated\n");
    return 0;
}

// Runs one of the two key queries and writes the parentheses only once it has succeeded. Key
// columns REGION and YEAR give "(REGION, YEAR)"; no rows give 1 with notFound as the message.
int KeyColumns(oci_session* session, const WCHAR* sql, const WCHAR* owner, const WCHAR* name,
               const WCHAR* prefix, CEditData* out, const WCHAR* notFound)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = SelectRows(session, ds.get(), sql, owner, name, prefix, notFound); r != 0)
        return r;
    ddl_put(out, u"(");
    ddl_put(out, JoinColumn(ds.get(), u"COLUMN_NAME"));
    ddl_put(out, u")");
    return 0;
}

// "STORE IN (...)" style list: the distinct tablespaces a query returns, joined.
int PutTablespaces(oci_session* session, const WCHAR* sql, const WCHAR* owner, const WCHAR* name,
                   const WCHAR* partition, CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    // No row is accepted here and adds nothing; the parentheses around the list belong to the
    // caller.
    if (const int r = SelectRows(session, ds.get(), sql, owner, name, partition, nullptr); r != 0)
        return r;
    ddl_put(out, JoinColumn(ds.get(), u"TABLESPACE_NAME"));
    return 0;
}

// The segment attributes of a composite partition, from the first of its subpartitions: every
// subpartition of the partition carries them, and the partition's own row has none.
int PutSubpartitionAttributes(oci_session* session, const WCHAR* sql, const WCHAR* owner,
                              const WCHAR* name, const WCHAR* partition, CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    // Without any subpartition there is no row to take attributes from, so that is an error and
    // not an empty clause.
    if (const int r = SelectRows(session, ds.get(), sql, owner, name, partition,
                                 u"get_tab_subpartitions failed");
        r != 0)
        return r;
    return ddl_put_segment_attributes(out, ds.get(), 0);
}

// "\tPARTITION name VALUES LESS THAN(high) \n\t\t" (a list partition's "VALUES (values)") and the
// row's attributes, with a table partition's (byDefault set) compression, for each partition,
// separated by ", \n".
void PutRangePartitions(CEditData* out, const oci_dataset* partitions, bool list,
                        std::optional<bool> byDefault)
{
    // Used for range and list tables and for global range indexes. A range partition P1 with high
    // value 100 starts as "\tPARTITION P1 VALUES LESS THAN(100) \n\t\t".
    for (int row = 0; row < partitions->row_cnt; ++row) {
        if (row > 0)
            ddl_put(out, u", \n");
        PutPartitionHead(out, partitions, row);
        ddl_put(out, list ? u" VALUES (" : u" VALUES LESS THAN(");
        // The dictionary keeps the bound as SQL text, such as MAXVALUE, a TO_DATE call or "10, 20"
        // for two key columns, so it goes out without added quotes.
        ddl_put(out, ddl_cell(partitions, row, u"HIGH_VALUE"));
        ddl_put(out, u") \n\t\t");
        ddl_put_segment_attributes(out, partitions, row);
        // An index passes nullopt and skips this; a table partition gets a word only where it
        // departs from the table's default.
        if (const char16_t* compression =
                byDefault ? PartitionCompression(partitions, row, *byDefault) : nullptr) {
            ddl_put(out, compression);
            ddl_put(out, u" ");
        }
    }
}

// A range- or list-partitioned table's or global index's clause: the head, the key columns of
// the object kind, then each partition.
int PutRangePartitionClause(oci_session* session, const WCHAR* owner, const WCHAR* name,
                            const WCHAR* head, bool table, CEditData* out, bool list = false)
{
    // The clause is written as it is read: the head goes out first, so a failure in the key or
    // partition query leaves the text up to that point.
    TempDataset partitions = make_temp_dataset();
    if (!partitions)
        return ddl_no_memory();
    ddl_put(out, head);
    if (const int r = get_part_key_columns(session, owner, name, table ? u"TABLE" : u"INDEX", out);
        r != 0)
        return r;
    ddl_put(out, u" ( \n");
    // A table goes through the pair of partition queries with its fallback, an index through its
    // single one; both give an error when there is no partition.
    if (const int r = table ? SelectTablePartitions(session, partitions.get(), owner, name)
                            : SelectRows(session, partitions.get(), kIndPartitionsQuery, owner,
                                         name, nullptr, u"get_tab_partitions failed");
        r != 0)
        return r;
    // The default compression is looked up for tables alone. The optional carries two facts:
    // whether compression applies at all, and what the default is.
    PutRangePartitions(out, partitions.get(), list,
                       table ? std::optional<bool>(CompressedByDefault(session, owner, name))
                             : std::nullopt);
    ddl_put(out, u"\n)\n");
    return 0;
}

} // namespace

// prefix is TABLE or INDEX, the kind of object that name belongs to. The list follows the head
// directly, as in "PARTITION BY RANGE(ID)".
int get_part_key_columns(oci_session* session, const WCHAR* owner, const WCHAR* name,
                         const WCHAR* prefix, CEditData* out)
{
    return KeyColumns(session, kPartKeyQuery, owner, name, prefix, out,
                      u"get_part_key_columns failed");
}

// Needed for composite tables only, after SUBPARTITION BY and the type.
int get_subpart_key_columns(oci_session* session, const WCHAR* owner, const WCHAR* name,
                            const WCHAR* prefix, CEditData* out)
{
    return KeyColumns(session, kSubpartKeyQuery, owner, name, prefix, out,
                      u"get_subpart_key_columns failed");
}

// Reads how the table is partitioned and hands over to the writer for that combination.
// Combinations without a writer leave a comment in the text and still return 0, so the rest of
// CREATE TABLE follows.
int create_table_partitioned_clause(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                    CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    // A failure here usually means a server without the interval column. Emptying the dataset
    // makes row_cnt 0, which is what starts the query below.
    if (SelectRows(session, ds.get(), kPartTableIntervalQuery, owner, table, nullptr, nullptr) != 0)
        oci_empty_dataset(ds.get());
    // A successful query without a row comes here too, and the second attempt then reports that
    // the table has no partitioning entry.
    if (ds->row_cnt == 0)
        if (const int r = SelectRows(session, ds.get(), kPartTableQuery, owner, table, nullptr,
                                     u"create_table_partitioned_clause failed");
            r != 0)
            return r;
    const WCHAR* type = ddl_cell(ds.get(), 0, u"PARTITIONING_TYPE");
    const WCHAR* subType = ddl_cell(ds.get(), 0, u"SUBPARTITIONING_TYPE");
    // This test has to come before the RANGE ones: an interval table would pass them and be
    // written as a plain range table, losing its interval without a word.
    if (!ddl_is_empty(ddl_cell(ds.get(), 0, u"INTERVAL")))
        return PutNotGenerated(out, u"INTERVAL", subType);
    if (ddl_equals(type, u"RANGE") && ddl_equals(subType, u"NONE"))
        return create_table_range_partitions(session, owner, table, out);
    if (ddl_equals(type, u"HASH") && ddl_equals(subType, u"NONE"))
        return create_table_hash_partitions(session, owner, table, out);
    // The last argument turns VALUES LESS THAN into VALUES; key columns and partitions are
    // otherwise handled as for a range.
    if (ddl_equals(type, u"LIST") && ddl_equals(subType, u"NONE"))
        return PutRangePartitionClause(session, owner, table, u"PARTITION BY LIST", true, out,
                                       true);
    // Composite tables are written for RANGE over HASH or LIST. Others, such as LIST over HASH,
    // fall through to the note.
    if (ddl_equals(type, u"RANGE") &&
        (ddl_equals(subType, u"HASH") || ddl_equals(subType, u"LIST")))
        return create_table_composite_partitions(session, owner, table, out, subType);
    return PutNotGenerated(out, type, subType);
}

// The list argument keeps its default of false, so the bounds are written as VALUES LESS THAN.
int create_table_range_partitions(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                  CEditData* out)
{
    return PutRangePartitionClause(session, owner, table, u"PARTITION BY RANGE", true, out);
}

// Chooses between a short form with a partition count and a list of partitions, depending on
// whether any name was given by a user.
int create_table_hash_partitions(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                 CEditData* out)
{
    TempDataset partitions = make_temp_dataset();
    if (!partitions)
        return ddl_no_memory();
    ddl_put(out, u"PARTITION BY HASH");
    if (const int r = get_part_key_columns(session, owner, table, u"TABLE", out); r != 0)
        return r;
    ddl_put(out, u" \n");
    if (const int r = SelectTablePartitions(session, partitions.get(), owner, table); r != 0)
        return r;
    // Four partitions SYS_P1 to SYS_P4 lying in T1, T2, T1, T2 become "PARTITIONS 4 STORE IN (T1,
    // T2)", and the server names them anew. A single name of another form needs the full list,
    // since the count has no place for names.
    if (AllSystemNamed(partitions.get())) {
        ddl_put(out, wfmt_format(u"PARTITIONS %d", partitions->row_cnt));
        PutDealtTablespaces(out, partitions.get());
        ddl_put(out, u"\n");
        return 0;
    }
    ddl_put(out, u"( \n");
    // The bool converts to a set optional, which is what tells PutHashPartitions that these are
    // table partitions.
    PutHashPartitions(out, partitions.get(), CompressedByDefault(session, owner, table));
    ddl_put(out, u"\n)\n");
    return 0;
}

// Writes both key lists first and then, for each range partition, its bound, its attributes and
// its subpartitions. Two further queries run for every partition, bound to its name. subType must
// be HASH or LIST, as the caller has checked.
int create_table_composite_partitions(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                      CEditData* out, const WCHAR* subType)
{
    TempDataset partitions = make_temp_dataset();
    if (!partitions)
        return ddl_no_memory();
    ddl_put(out, u"PARTITION BY RANGE");
    if (const int r = get_part_key_columns(session, owner, table, u"TABLE", out); r != 0)
        return r;
    ddl_put(out, u" SUBPARTITION BY ");
    ddl_put(out, subType);
    if (const int r = get_subpart_key_columns(session, owner, table, u"TABLE", out); r != 0)
        return r;
    ddl_put(out, u" ( \n");
    if (const int r = SelectTablePartitions(session, partitions.get(), owner, table); r != 0)
        return r;
    for (int row = 0; row < partitions->row_cnt; ++row) {
        const WCHAR* partition = ddl_cell(partitions.get(), row, u"PARTITION_NAME");
        if (row > 0)
            ddl_put(out, u", \n");
        ddl_put(out, u"\tPARTITION ");
        ddl_put(out, partition);
        ddl_put(out, u" VALUES LESS THAN(");
        ddl_put(out, ddl_cell(partitions.get(), row, u"HIGH_VALUE"));
        ddl_put(out, u") \n\t\t");
        // The attributes stand between the bound and the subpartitions, where the syntax of a
        // partition expects them.
        if (const int r = PutSubpartitionAttributes(session, kTabSubpartitionAttributesQuery, owner,
                                                    table, partition, out);
            r != 0)
            return r;
        // An empty SUBPARTITION_COUNT reads as 0. The number matters for hash subpartitions; the
        // list form goes by the rows it reads.
        const int count =
            static_cast<int>(ddl_to_int(ddl_cell(partitions.get(), row, u"SUBPARTITION_COUNT")));
        if (const int r =
                create_table_subpartitions(session, owner, table, partition, out, count, subType);
            r != 0)
            return r;
    }
    ddl_put(out, u"\n)\n");
    return 0;
}

// Writes the subpartitions of one partition behind its attributes. A subType other than HASH or
// LIST writes nothing and returns 0.
int create_table_subpartitions(oci_session* session, const WCHAR* owner, const WCHAR* table,
                               const WCHAR* partition, CEditData* out, int count,
                               const WCHAR* subType)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r =
            SelectRows(session, ds.get(), kTabSubpartitionsQuery, owner, table, partition, nullptr);
        r != 0)
        return r;
    if (ddl_equals(subType, u"HASH")) {
        // The names of hash subpartitions are not kept, only their number and tablespaces. Four of
        // them in T1, T1, T2, T2 give "SUBPARTITIONS 4 STORE IN (T1, T1, T2, T2)", one entry for
        // each in position order.
        ddl_put(out, wfmt_format(u"SUBPARTITIONS %d STORE IN (", count));
        ddl_put(out, JoinColumn(ds.get(), u"TABLESPACE_NAME"));
        ddl_put(out, u")");
    } else if (ddl_equals(subType, u"LIST")) {
        // List subpartitions need their names and values, for example "SUBPARTITION P1_EU VALUES
        // ('DE', 'FR') TABLESPACE T1". HIGH_VALUE already contains the quotes.
        ddl_put(out, u"\n\t(");
        for (int row = 0; row < ds->row_cnt; ++row) {
            if (row > 0)
                ddl_put(out, u",\n\t ");
            ddl_put(out, wfmt_format(u"SUBPARTITION %s VALUES (%s) TABLESPACE %s",
                                     ddl_cell(ds.get(), row, u"SUBPARTITION_NAME"),
                                     ddl_cell(ds.get(), row, u"HIGH_VALUE"),
                                     ddl_cell(ds.get(), row, u"TABLESPACE_NAME")));
        }
        ddl_put(out, u")");
    }
    return 0;
}

// Reads the index's partitioning and locality, lets the matching writer put out its clause, then
// adds the default tablespace.
int create_index_partitioned_clause(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                    CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = SelectRows(session, ds.get(), kPartIndexQuery, owner, index, nullptr,
                                 u"create_index_partitioned_clause failed");
        r != 0)
        return r;
    const WCHAR* type = ddl_cell(ds.get(), 0, u"PARTITIONING_TYPE");
    const WCHAR* subType = ddl_cell(ds.get(), 0, u"SUBPARTITIONING_TYPE");
    const WCHAR* locality = ddl_cell(ds.get(), 0, u"LOCALITY");
    const bool local = ddl_equals(locality, u"LOCAL");
    int r = 0;
    // The combinations with a writer are global RANGE, local RANGE or LIST, local HASH, and local
    // RANGE over HASH. Everything else, a global hash index for one, ends in the note.
    if (ddl_equals(type, u"RANGE") && ddl_equals(subType, u"NONE") &&
        ddl_equals(locality, u"GLOBAL"))
        r = create_index_global_partitions(session, owner, index, out);
    else if ((ddl_equals(type, u"RANGE") || ddl_equals(type, u"LIST")) &&
             ddl_equals(subType, u"NONE") && local)
        r = create_index_local_partitions(session, owner, index, out);
    else if (ddl_equals(type, u"HASH") && ddl_equals(subType, u"NONE") && local)
        r = PutLocalHashPartitions(session, owner, index, out);
    else if (ddl_equals(type, u"RANGE") && ddl_equals(subType, u"HASH") && local)
        r = create_index_local_subpartitions(session, owner, index, out);
    else
        return PutNotGenerated(out, type, subType);
    // The index's own tablespace, where a partition added later goes.
    const WCHAR* tablespace = ddl_cell(ds.get(), 0, u"DEF_TABLESPACE_NAME");
    // The note returns earlier, so this follows only a clause that was really written. The closing
    // blank separates it from the attributes that create_index_attributes adds next.
    if (r == 0 && !ddl_is_empty(tablespace))
        ddl_put(out, u"TABLESPACE " + std::u16string(tablespace) + u" ");
    return r;
}

// A global index has bounds of its own, so it uses the range clause shared with tables, with INDEX
// as the kind of key columns and no compression.
int create_index_global_partitions(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                   CEditData* out)
{
    return PutRangePartitionClause(session, owner, index, u"\nGLOBAL PARTITION BY RANGE", false,
                                   out);
}

// A local index shares the bounds of its table, so its partitions carry neither key columns nor
// VALUES, and range and list tables can use the same form.
int create_index_local_partitions(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                  CEditData* out)
{
    TempDataset partitions = make_temp_dataset();
    if (!partitions)
        return ddl_no_memory();
    ddl_put(out, u"\nLOCAL( \n");
    if (const int r = SelectRows(session, partitions.get(), kIndPartitionsQuery, owner, index,
                                 nullptr, u"get_tab_partitions failed");
        r != 0)
        return r;
    // The rows come in partition order, which matters because the server pairs the entries of a
    // LOCAL list with the table's partitions by position, not by name.
    for (int row = 0; row < partitions->row_cnt; ++row) {
        if (row > 0)
            ddl_put(out, u", \n");
        PutPartitionHead(out, partitions.get(), row);
        ddl_put(out, u" ");
        ddl_put_segment_attributes(out, partitions.get(), row);
    }
    ddl_put(out, u"\n)\n");
    return 0;
}

// For a table partitioned by range and subpartitioned by hash. Each index partition gets its
// attributes and then a STORE IN list for its subpartitions.
int create_index_local_subpartitions(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                     CEditData* out)
{
    TempDataset partitions = make_temp_dataset();
    if (!partitions)
        return ddl_no_memory();
    // DEFAULT places the index subpartitions with those of the table; the STORE IN lists written
    // per partition below take precedence over it.
    ddl_put(out, u"\nLOCAL STORE IN(DEFAULT) ( \n");
    if (const int r = SelectRows(session, partitions.get(), kIndPartitionsQuery, owner, index,
                                 nullptr, u"get_tab_partitions failed");
        r != 0)
        return r;
    for (int row = 0; row < partitions->row_cnt; ++row) {
        const WCHAR* partition = ddl_cell(partitions.get(), row, u"PARTITION_NAME");
        if (row > 0)
            ddl_put(out, u", \n");
        ddl_put(out, u"\tPARTITION ");
        ddl_put(out, partition);
        ddl_put(out, u" ");
        // The partition's attributes have to precede its STORE IN list, so the two queries run in
        // this order.
        if (const int r = PutSubpartitionAttributes(session, kIndSubpartitionAttributesQuery, owner,
                                                    index, partition, out);
            r != 0)
            return r;
        if (const int r = create_index_subpartition_store(session, owner, index, partition, out);
            r != 0)
            return r;
    }
    ddl_put(out, u"\n)\n");
    return 0;
}

// Subpartitions of one partition lying in T1 and T2 give "STORE IN (T1, T2)". When the query
// fails, the opening text stays in the output and the code is passed up.
int create_index_subpartition_store(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                    const WCHAR* partition, CEditData* out)
{
    ddl_put(out, u"STORE IN (");
    if (const int r =
            PutTablespaces(session, kIndSubpartitionTablespacesQuery, owner, index, partition, out);
        r != 0)
        return r;
    ddl_put(out, u")");
    return 0;
}
