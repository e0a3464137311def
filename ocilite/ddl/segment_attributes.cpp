// The physical attributes of CREATE TABLE and CREATE INDEX in the dictionary: the table's or the
// index's row, or, when it is partitioned, its partitions' rows while its own row reports no
// segment (the server keeps a partitioned object's defaults with its partitions). A LOCAL index
// has one partition per partition of its table, named as the table's unless it lists its own.
#include "segment_attributes.h"

#include <cstdlib>

#include "dictionary_views.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "table_partitions.h"

namespace ocilite {
namespace {

// The segment columns a partitioned table or index leaves empty.
const char kNoSegment[] =
    "tablespace_name = NULL, pct_free = NULL, ini_trans = NULL, max_trans = NULL, "
    "initial_extent = NULL, next_extent = NULL, min_extents = NULL, max_extents = NULL, "
    "freelists = NULL, freelist_groups = NULL, logging = NULL, buffer_pool = NULL";

// The part of a block an index-organised table's row may take in its index unless it says.
constexpr long long kDefaultPctThreshold = 50;

// The columns whose values are bound as integers; the others are bound as text.
bool numeric(const std::string& column)
{
    return column == "pct_free" || column == "pct_used" || column == "ini_trans";
}

// Runs a statement that yields no rows. The error is read from the connection straight away,
// before another call on it can replace the code.
bool run(Conn& c, SqliteQuery& q, ErrorRecord& err)
{
    if (q.done())
        return true;
    err = sqlite_error(c.db, sqlite3_errcode(c.db));
    return false;
}

// Sets the attributes on the row of dictionary table `table` of owner's object `name`.
bool apply(Conn& c, const std::string& table, const std::string& owner, const std::string& name,
           const SegmentAttributes& a, ErrorRecord& err)
{
    // One UPDATE runs per attribute in written order, so the last of a repeated attribute stays.
    // No attributes, or no matching row, counts as success.
    for (const auto& [column, value] : a.columns) {
        // SQL cannot bind identifiers, so the column and table names go into the text; they come
        // from literals in this code, while the statement's own values are bound.
        SqliteQuery q(c.db, "UPDATE " + kDict + "." + table + " SET " + column +
                                " = ?3 WHERE owner = ?1 AND " +
                                (table == "dict_tables" ? "table_name" : "index_name") + " = ?2");
        q.bind(1, owner).bind(2, name);
        if (numeric(column))
            q.bind(3, std::atoll(value.c_str()));
        else
            q.bind(3, value);
        if (!run(c, q, err))
            return false;
    }
    return true;
}

// Here k stands after the column list. The three updates that follow run for any table and pick
// their rows by condition, so an ordinary table matches none of them. They come after apply
// because they empty columns that apply may just have filled.
bool record_table(Conn& c, const SignificantTokens& w, size_t k, const std::string& owner,
                  const std::string& table, ErrorRecord& err)
{
    const SegmentAttributes a = segment_attributes(w, k, w.sig.size());
    if (!apply(c, "dict_tables", owner, table, a, err))
        return false;
    // An index-organized table's rows live in its key's index: it has no tablespace of its
    // own. A partitioned table keeps its segments' attributes with its partitions.
    SqliteQuery iot(c.db, "UPDATE " + kDict +
                              ".dict_tables SET tablespace_name = NULL, iot_type = 'IOT' WHERE "
                              "owner = ?1 AND table_name = ?2 AND ?3");
    // The third parameter is a bare condition: 1 lets the update reach the row, 0 makes it match
    // nothing.
    iot.bind(1, owner).bind(2, table).bind(3, a.index_organized ? 1LL : 0LL);
    // Its key's index is the table's segment, which the server tells by its type.
    SqliteQuery top(c.db, "UPDATE " + kDict +
                              ".dict_indexes SET index_type = 'IOT - TOP' WHERE ?3 "
                              "AND EXISTS (SELECT 1 FROM " +
                              kDict +
                              ".dict_constraints k WHERE "
                              "k.owner = ?1 AND k.table_name = ?2 AND k.constraint_type = 'P' AND "
                              "k.index_name = dict_indexes.index_name AND coalesce(k.index_owner, "
                              "k.owner) = dict_indexes.owner)");
    // The index is found through the table's primary key constraint, whose owner stands in when no
    // index owner is recorded.
    top.bind(1, owner).bind(2, table).bind(3, a.index_organized ? 1LL : 0LL);
    // Whether the table is partitioned is read from its row, so the partitions must have been
    // recorded before this runs.
    SqliteQuery q(c.db, "UPDATE " + kDict + ".dict_tables SET " + kNoSegment +
                            ", pct_used = NULL, compression = NULL WHERE owner = ?1 AND "
                            "table_name = ?2 AND partitioned = 'YES'");
    q.bind(1, owner).bind(2, table);
    // The first failure stops the chain and leaves its error in err.
    return run(c, iot, err) && run(c, top, err) && run(c, q, err);
}

// A partition of the index to be recorded. It starts with the name, bound and tablespace of the
// table's partition in the same position; LOCAL's list may then replace the name and fill own.
struct TablePartition {
    std::string name, high_value, tablespace;
    SegmentAttributes own; // written for the index partition in LOCAL's list
};

// A LOCAL index: partitioned as its table, each partition with the attributes its list or the
// index gives, in that order, else in its table partition's tablespace.
bool record_local_index(Conn& c, const SignificantTokens& w, const std::string& owner,
                        const std::string& index, const std::vector<std::string>& columns,
                        const SegmentAttributes& a, ErrorRecord& err)
{
    // The join yields a row only when the index is recorded and its table is partitioned.
    // Otherwise there is nothing to record and the call succeeds, which lets record_iot_key call
    // this for unpartitioned tables too.
    SqliteQuery info(c.db, "SELECT i.table_owner, i.table_name, p.partitioning_type, "
                           "p.partitioning_key_count FROM " +
                               kDict + ".dict_indexes i JOIN " + kDict +
                               ".dict_part_tables p ON p.owner = i.table_owner AND p.table_name = "
                               "i.table_name WHERE i.owner = ?1 AND i.index_name = ?2");
    info.bind(1, owner).bind(2, index);
    if (!info.row())
        return true;
    const std::string table_owner = info.text(0), table = info.text(1), kind = info.text(2);
    const long long key_count = info.num(3);
    std::vector<std::string> key;
    {
        // The order of the key columns matters: the prefix test below compares them by position,
        // and the same list is recorded as the index's key.
        SqliteQuery q(c.db, "SELECT column_name FROM " + kDict +
                                ".dict_part_key_columns WHERE owner = ?1 AND name = ?2 AND "
                                "object_type = 'TABLE' ORDER BY column_position");
        q.bind(1, table_owner).bind(2, table);
        while (q.row())
            key.push_back(q.text(0));
    }
    std::vector<TablePartition> parts;
    {
        // Position order is what pairs a table partition with the entry of LOCAL's list that has
        // the same ordinal.
        SqliteQuery q(c.db, "SELECT partition_name, high_value, tablespace_name FROM " + kDict +
                                ".dict_tab_partitions WHERE table_owner = ?1 AND table_name = ?2 "
                                "ORDER BY partition_position");
        q.bind(1, table_owner).bind(2, table);
        while (q.row())
            parts.push_back({q.text(0), q.text(1), q.text(2), {}});
    }
    // LOCAL (PARTITION name [TABLESPACE t], ...) names the partitions in the table's order.
    if (a.local_list) {
        // n is the partition the next entry describes. Entries beyond the table's partitions are
        // ignored, and partitions beyond the list keep the table's names and an empty own.
        size_t n = 0;
        const size_t close = w.match(a.local_list);
        for (size_t k = a.local_list + 1; k < close && n < parts.size(); ++k) {
            if (!w.is_word(k, "PARTITION"))
                continue;
            const std::string name = partition_name_at(w, k + 1);
            if (!name.empty())
                parts[n].name = name;
            // The entry runs up to the comma at its own level; parenthesised groups are jumped
            // over, so a comma inside one does not end it. In (PARTITION P1 TABLESPACE T1,
            // PARTITION P2) the first entry's attributes are TABLESPACE T1 and the second has
            // none. Without a name they begin right after PARTITION.
            size_t end = name.empty() ? k + 1 : k + 2;
            while (end < close && !w.op(end, ','))
                end = w.op(end, '(') ? w.match(end) + 1 : end + 1;
            parts[n].own = segment_attributes(w, name.empty() ? k + 1 : k + 2, end);
            ++n;
        }
    }
    const std::string tablespace = a.value("tablespace_name", "");
    // Prefixed means the index's leading columns are the table's partitioning key in the same
    // order. With key (A, B), an index on (A, B, C) is prefixed, while (B, A) and (A) are not. The
    // size comparison comes first and keeps columns[i] within range.
    bool prefixed = columns.size() >= key.size();
    for (size_t i = 0; i < key.size() && prefixed; ++i)
        prefixed = columns[i] == key[i];
    SqliteQuery head(c.db, "INSERT OR REPLACE INTO " + kDict +
                               ".dict_part_indexes(owner, index_name, table_name, "
                               "partitioning_type, partition_count, partitioning_key_count, "
                               "locality, alignment, def_tablespace_name) VALUES (?1, ?2, ?3, ?4, "
                               "?5, ?6, 'LOCAL', ?7, nullif(?8, ''))");
    head.bind(1, owner).bind(2, index).bind(3, table).bind(4, kind);
    head.bind(5, static_cast<long long>(parts.size())).bind(6, key_count);
    // An index without a tablespace of its own passes an empty string, which nullif stores as
    // NULL.
    head.bind(7, std::string(prefixed ? "PREFIXED" : "NON_PREFIXED")).bind(8, tablespace);
    if (!run(c, head, err))
        return false;
    // This call reports failure by its result alone, so the error is fetched from the connection
    // here.
    if (!record_partition_key(c, owner, index, "INDEX", key)) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return false;
    }
    long long position = 0;
    for (const TablePartition& p : parts) {
        SqliteQuery put(c.db, "INSERT OR REPLACE INTO " + kDict +
                                  ".dict_ind_partitions(index_owner, index_name, partition_name, "
                                  "high_value, partition_position, tablespace_name, logging, "
                                  "pct_free, ini_trans) VALUES (?1, ?2, ?3, nullif(?4, ''), ?5, "
                                  "?6, ?7, ?8, ?9)");
        // The partition's own attribute wins, then the index's, then the fallback. With TABLESPACE
        // T1 on the index and T2 in the entry the result is T2; without the entry's it is T1;
        // without both it is the table partition's tablespace.
        const auto value = [&](const char* column, const std::string& otherwise) {
            return p.own.value(column, a.value(column, otherwise));
        };
        // Positions count from 1, being incremented before they are bound.
        put.bind(1, owner).bind(2, index).bind(3, p.name).bind(4, p.high_value).bind(5, ++position);
        put.bind(6, value("tablespace_name", p.tablespace)).bind(7, value("logging", "YES"));
        put.bind(8, std::atoll(value("pct_free", "10").c_str()));
        put.bind(9, std::atoll(value("ini_trans", "1").c_str()));
        if (!run(c, put, err))
            return false;
    }
    // This comes last because the index's attributes, already written to its row by the caller,
    // now live with the partitions. They were taken from a, not from the row, so emptying the row
    // loses nothing.
    SqliteQuery q(c.db, "UPDATE " + kDict + ".dict_indexes SET " + kNoSegment +
                            ", partitioned = 'YES' WHERE owner = ?1 AND index_name = ?2");
    q.bind(1, owner).bind(2, index);
    return run(c, q, err);
}

// The clauses of an index-organised table's organisation in a CREATE TABLE: where ORGANIZATION
// INDEX stands and where its OVERFLOW and its PARTITION BY begin (each 0 when absent).
struct IotClauses {
    // Token 0 is the statement's first word, so no clause can begin there and 0 is free to mean
    // absent.
    size_t organization = 0, overflow = 0, partition = 0;
};

// Looks for the clauses at the top level of the statement. OVERFLOW and PARTITION BY count only
// after ORGANIZATION INDEX, so an ordinary partitioned table leaves all three at 0.
IotClauses iot_clauses(const SignificantTokens& w)
{
    IotClauses at;
    size_t k = 0;
    if (w.is_word(1, "TABLE"))
        w.object_name(2, {}, k);
    // The column list is stepped over whole, so a column or constraint in it cannot be taken for a
    // clause.
    if (w.op(k, '('))
        k = w.match(k) + 1;
    for (; k < w.sig.size(); ++k) {
        if (w.op(k, '(')) {
            // This lands on the closing parenthesis, and the loop's own step then moves past it.
            k = w.match(k);
            continue;
        }
        if (w.is_word(k, "ORGANIZATION") && w.is_word(k + 1, "INDEX"))
            at.organization = k;
        else if (at.organization && !at.overflow && w.is_word(k, "OVERFLOW"))
            at.overflow = k;
        else if (at.organization && w.is_word(k, "PARTITION") && w.is_word(k + 1, "BY")) {
            at.partition = k;
            // What follows describes the partitions, so an OVERFLOW in there is not the table's.
            break;
        }
    }
    return at;
}

// The overflow segment of an index-organised table: a table of its own in the dictionary, named
// by the table's object number, holding the attributes written after OVERFLOW.
bool record_iot_overflow(Conn& c, const SignificantTokens& w, const std::string& owner,
                         const std::string& table, ErrorRecord& err)
{
    // Without OVERFLOW, or without the table's object row to take a number from, nothing is
    // recorded and the call succeeds.
    const IotClauses at = iot_clauses(w);
    if (!at.overflow)
        return true;
    SqliteQuery id(c.db, "SELECT object_id FROM " + kDict +
                             ".dict_objects WHERE owner = ?1 AND object_name = ?2 AND "
                             "object_type = 'TABLE'");
    id.bind(1, owner).bind(2, table);
    if (!id.row())
        return true;
    // A table with object number 71234 gets SYS_IOT_OVER_71234.
    const std::string segment = "SYS_IOT_OVER_" + std::to_string(id.num(0));
    // The row has to exist before apply, which only updates.
    SqliteQuery put(c.db, "INSERT OR REPLACE INTO " + kDict +
                              ".dict_tables(owner, table_name, iot_name, iot_type) VALUES (?1, "
                              "?2, ?3, 'IOT_OVERFLOW')");
    put.bind(1, owner).bind(2, segment).bind(3, table);
    if (!run(c, put, err))
        return false;
    // Reading starts one token after OVERFLOW because segment_attributes stops at that word and
    // would return nothing if started on it. It ends at PARTITION BY, if there is one.
    const size_t end = at.partition ? at.partition : w.sig.size();
    return apply(c, "dict_tables", owner, segment, segment_attributes(w, at.overflow + 1, end),
                 err);
}

// An index-organized table's key index is its segment, so a partitioned one is partitioned as its
// table is, as a local index.
// The key index of an index-organised table keeps the organisation's options: the part of a row
// kept in the index (PCTTHRESHOLD, 50 unless given), the compressed key prefix (COMPRESS alone
// compresses all key columns but the last) and the last column kept with the key (INCLUDING).
bool record_iot_options(Conn& c, const SignificantTokens& w, const std::string& owner,
                        const std::string& table, const std::string& index_owner,
                        const std::string& index, size_t key_columns, ErrorRecord& err)
{
    long long threshold = kDefaultPctThreshold;
    // A negative prefix means COMPRESS was not written.
    long long prefix = -1;
    std::string including;
    size_t k = 0;
    // Options are looked for from ORGANIZATION INDEX onwards, which leaves out the column list and
    // whatever precedes the organisation.
    while (k < w.sig.size() && !(w.is_word(k, "ORGANIZATION") && w.is_word(k + 1, "INDEX")))
        ++k;
    for (; k < w.sig.size(); ++k) {
        if (w.op(k, '(')) {
            k = w.match(k);
            continue;
        }
        // The size comparison comes first, so the token after the last one is not asked for.
        const bool number = k + 1 < w.sig.size() && w.token(k + 1).kind == Token::Number;
        const auto number_text = [&] { return w.s.text.substr(w.pos(k + 1), w.token(k + 1).len); };
        // From here on the words belong to the overflow segment or to the partitions, not to the
        // key's index.
        if (w.is_word(k, "OVERFLOW") || (w.is_word(k, "PARTITION") && w.is_word(k + 1, "BY")))
            break;
        if (w.is_word(k, "PCTTHRESHOLD") && number)
            threshold = std::atoll(number_text().c_str());
        else if (w.is_word(k, "COMPRESS"))
            prefix = number ? std::atoll(number_text().c_str())
                            : static_cast<long long>(key_columns) - 1;
        else if (w.is_word(k, "INCLUDING") && w.is_name(k + 1))
            including = w.name(k + 1);
    }
    // Without COMPRESS the compression column keeps its value and prefix_length becomes NULL, its
    // CASE having no ELSE. The subquery turns the INCLUDING name into the column's number, or NULL
    // when the table has no such column.
    SqliteQuery q(c.db, "UPDATE " + kDict +
                            ".dict_indexes SET pct_threshold = ?3, compression = CASE WHEN ?4 >= "
                            "0 THEN 'ENABLED' ELSE compression END, prefix_length = CASE WHEN ?4 "
                            ">= 0 THEN ?4 END, include_column = (SELECT column_id FROM " +
                            kDict +
                            ".dict_columns WHERE owner = ?5 AND table_name = ?6 AND column_name "
                            "= ?7) WHERE owner = ?1 AND index_name = ?2");
    q.bind(1, index_owner).bind(2, index).bind(3, threshold).bind(4, prefix);
    q.bind(5, owner).bind(6, table).bind(7, including);
    return run(c, q, err);
}

// Goes from the table to its primary key, and from there to the index and the key's columns, then
// hands them to the three recorders. A table with no recorded primary key is left as it is.
bool record_iot_key(Conn& c, const SignificantTokens& w, const std::string& owner,
                    const std::string& table, ErrorRecord& err)
{
    std::string index_owner, index;
    std::vector<std::string> columns;
    {
        SqliteQuery key(c.db, "SELECT coalesce(k.index_owner, k.owner), k.index_name, "
                              "k.constraint_name FROM " +
                                  kDict +
                                  ".dict_constraints k WHERE k.owner = ?1 AND k.table_name = ?2 "
                                  "AND k.constraint_type = 'P'");
        key.bind(1, owner).bind(2, table);
        if (!key.row())
            return true;
        index_owner = key.text(0);
        index = key.text(1);
        // This query is nested in the other's scope because it needs the constraint name from that
        // query's current row.
        SqliteQuery q(c.db, "SELECT column_name FROM " + kDict +
                                ".dict_cons_columns WHERE owner = ?1 AND constraint_name = ?2 "
                                "ORDER BY position");
        q.bind(1, owner).bind(2, key.text(2));
        while (q.row())
            columns.push_back(q.text(0));
    }
    // The attributes passed for the local index are empty, so its partitions take the tablespaces
    // of the table's partitions and the fixed defaults for the rest. A failure in one step keeps
    // the later ones from running.
    return record_iot_options(c, w, owner, table, index_owner, index, columns.size(), err) &&
           record_local_index(c, w, index_owner, index, columns, SegmentAttributes{}, err) &&
           record_iot_overflow(c, w, owner, table, err);
}

} // namespace

// Judges the organisation's clauses from the statement's text alone, without the dictionary.
// Returns 0 when there is nothing to object to, -1 with err set otherwise.
int check_iot_clauses(const OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (!w.is_word(1, "TABLE"))
        return 0;
    const IotClauses at = iot_clauses(w);
    if (!at.organization)
        return 0;
    // The organisation's own options end at whichever comes first, OVERFLOW or PARTITION BY, else
    // at the statement's end.
    const size_t end = at.overflow ? at.overflow : at.partition ? at.partition : w.sig.size();
    bool including = false;
    // Two tokens are skipped, ORGANIZATION and INDEX.
    for (size_t k = at.organization + 2; k < end; ++k) {
        if (w.op(k, '(')) {
            k = w.match(k);
            continue;
        }
        including = including || w.is_word(k, "INCLUDING");
        if (!w.is_word(k, "PCTTHRESHOLD"))
            continue;
        // A whole percentage of the block, 1 to 50.
        const bool number = k + 1 < end && w.token(k + 1).kind == Token::Number;
        const std::string text = number ? w.s.text.substr(w.pos(k + 1), w.token(k + 1).len) : "";
        const bool whole =
            !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        // 1 and 50 pass; 0, 51 and 12.5 are refused, and so is a missing number, whose text is
        // empty. The length test runs before atoi, which therefore sees at most two digits.
        if (!whole || text.size() > 2 || std::atoi(text.c_str()) < 1 ||
            std::atoi(text.c_str()) > 50) {
            err = ora_error(25179);
            return -1;
        }
    }
    // INCLUDING divides a row between the index and the overflow segment, so it has no meaning
    // without OVERFLOW. A bad threshold is reported before this, inside the loop.
    if (including && !at.overflow) {
        err = ora_error(25186);
        return -1;
    }
    return 0;
}

// Refuses three combinations: LOCAL on a table that is not partitioned, a bitmap index that is not
// LOCAL on a partitioned one, and a unique LOCAL index that omits a partitioning column. Returns 0
// to let the statement go on, -1 with err set.
int check_partitioned_index(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    const bool unique = w.is_word(1, "UNIQUE"), bitmap = w.is_word(1, "BITMAP");
    const size_t index = unique || bitmap ? 2 : 1;
    if (!w.is_word(0, "CREATE") || !w.is_word(index, "INDEX"))
        return 0;
    Conn& c = *s.conn;
    size_t k = 0;
    const std::string index_owner = w.object_name(index + 1, c.schema, k).first;
    if (!w.is_word(k, "ON"))
        return 0;
    size_t open = 0;
    const auto [owner, table] = w.object_name(k + 1, index_owner, open);
    if (!w.op(open, '('))
        return 0;
    const size_t close = w.match(open);
    const bool local = segment_attributes(w, close + 1, w.sig.size()).local;
    // No rule below concerns an index that is neither local nor bitmap, so the dictionary is not
    // asked.
    if (!local && !bitmap)
        return 0;
    InternalScope internal(c);
    // The outer join returns a row for a partitioned table even when no key columns are recorded,
    // which keeps "partitioned" apart from "has a key".
    SqliteQuery q(c.db, "SELECT k.column_name FROM " + kDict + ".dict_part_tables p LEFT JOIN " +
                            kDict +
                            ".dict_part_key_columns k ON k.owner = p.owner AND k.name = "
                            "p.table_name AND k.object_type = 'TABLE' WHERE p.owner = ?1 AND "
                            "p.table_name = ?2");
    q.bind(1, owner).bind(2, table);
    std::vector<std::string> key;
    bool partitioned = false;
    while (q.row()) {
        partitioned = true;
        if (!q.text(0).empty())
            key.push_back(q.text(0));
    }
    int code = 0;
    // A bitmap index that is not local is fine on an unpartitioned table, so that case stays 0.
    if (!partitioned)
        code = local ? 14016 : 0;
    else if (!local)
        code = 25122;
    else if (unique)
        // Each partition of a unique local index can tell a duplicate only within itself.
        for (const std::string& column : key) {
            // The key column must stand in the list as itself, optionally with ASC or DESC. In
            // (UPPER(REGION)) the name REGION is followed by the inner parenthesis rather than by
            // a comma or the list's end, so it does not count.
            bool indexed = false;
            for (size_t j = open + 1; j < close && !indexed; ++j)
                indexed = w.is_name(j) && w.name(j) == column &&
                          (w.op(j - 1, '(') || w.op(j - 1, ',')) &&
                          (w.op(j + 1, ',') || j + 1 == close || w.is_word(j + 1, "ASC") ||
                           w.is_word(j + 1, "DESC"));
            if (!indexed)
                code = 14039;
        }
    if (code == 0)
        return 0;
    err = ora_error(code);
    return -1;
}

// Gives the first entry for the column, or otherwise when there is none.
std::string SegmentAttributes::value(const std::string& column, const std::string& otherwise) const
{
    for (const auto& [name, v] : columns)
        if (name == column)
            return v;
    return otherwise;
}

// Collects the attributes between k and end at the top level, stepping over parenthesised groups
// and words it does not know. It stops at OVERFLOW and at PARTITION BY, since what follows them
// describes another segment or the partitions.
SegmentAttributes segment_attributes(const SignificantTokens& w, size_t k, size_t end)
{
    SegmentAttributes a;
    for (; k < end; ++k) {
        if (w.op(k, '(')) {
            k = w.match(k);
            continue;
        }
        const std::string word = w.word(k);
        if (word == "OVERFLOW" || (word == "PARTITION" && w.is_word(k + 1, "BY")))
            break;
        // The number must lie before end, so an attribute at the edge of a partition's entry
        // cannot take a token from beyond it.
        const bool number = k + 1 < end && w.token(k + 1).kind == Token::Number;
        if (word == "TABLESPACE" && w.is_name(k + 1))
            a.columns.push_back({"tablespace_name", w.name(++k)});
        else if ((word == "PCTFREE" || word == "PCTUSED" || word == "INITRANS") && number)
            a.columns.push_back({word == "PCTFREE"   ? "pct_free"
                                 : word == "PCTUSED" ? "pct_used"
                                                     : "ini_trans",
                                 w.s.text.substr(w.pos(k + 1), w.token(k + 1).len)});
        else if (word == "LOGGING" || word == "NOLOGGING")
            a.columns.push_back({"logging", word == "LOGGING" ? "YES" : "NO"});
        else if (word == "COMPRESS" || word == "NOCOMPRESS")
            a.columns.push_back({"compression", word == "COMPRESS" ? "ENABLED" : "DISABLED"});
        else if (word == "ORGANIZATION" && w.is_word(k + 1, "INDEX"))
            a.index_organized = true;
        else if (word == "LOCAL") {
            a.local = true;
            // Zero means no list, as a parenthesis cannot be the statement's first token here. The
            // loop then steps over the list, so its partitions' attributes are not mixed with the
            // index's own.
            a.local_list = w.op(k + 1, '(') ? k + 1 : 0;
        }
    }
    return a;
}

// Fills in rows that the dictionary must already hold, as the attributes are written by UPDATE.
// Any statement other than CREATE TABLE or CREATE INDEX succeeds untouched.
bool record_segment_attributes(const OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (!w.is_word(0, "CREATE"))
        return true;
    Conn& c = *s.conn;
    InternalScope internal(c);
    size_t k = 0;
    if (w.is_word(1, "TABLE")) {
        const auto [owner, table] = w.object_name(2, c.schema, k);
        if (w.op(k, '('))
            k = w.match(k) + 1;
        // The table's row is written first; the key's index, its partitions and the overflow
        // segment follow for an index-organised table alone.
        return record_table(c, w, k, owner, table, err) &&
               (!segment_attributes(w, k, w.sig.size()).index_organized ||
                record_iot_key(c, w, owner, table, err));
    }
    const size_t index = w.is_word(1, "UNIQUE") || w.is_word(1, "BITMAP") ? 2 : 1;
    if (!w.is_word(index, "INDEX"))
        return true;
    const auto [owner, name] = w.object_name(index + 1, c.schema, k);
    // Passes over ON and the table's name to the column list; without a parenthesis there is
    // nothing to record.
    while (k < w.sig.size() && !w.op(k, '('))
        ++k;
    if (k >= w.sig.size())
        return true;
    std::vector<std::string> columns;
    const size_t close = w.match(k);
    // Keeps the plain columns, which the prefix test of a local index needs: (REGION, UPPER(NAME))
    // gives REGION alone, because NAME is followed by the inner parenthesis.
    for (size_t j = k + 1; j < close; ++j)
        if (w.is_name(j) && (w.op(j + 1, ',') || j + 1 == close || w.is_word(j + 1, "ASC") ||
                             w.is_word(j + 1, "DESC")))
            columns.push_back(w.name(j));
    SegmentAttributes a = segment_attributes(w, close + 1, w.sig.size());
    // An index's COMPRESS counts columns, kept with its kind.
    std::erase_if(a.columns, [](const auto& column) { return column.first == "compression"; });
    // This must precede record_local_index, which empties the segment columns of the same row once
    // the index turns out to be partitioned.
    if (!apply(c, "dict_indexes", owner, name, a, err))
        return false;
    return !a.local || record_local_index(c, w, owner, name, columns, a, err);
}

} // namespace ocilite
