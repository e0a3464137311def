// Reads a CREATE TABLE's PARTITION BY clause into the dictionary's partition tables: the key
// columns, each partition with its bound as written, and the names the server gives the
// partitions of PARTITIONS n and those listed without one.
#include "table_partitions.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "dictionary_views.h"
#include "partition_bounds.h"
#include "segment_attributes.h"
#include "significant_tokens.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// Works on a CREATE TABLE's significant tokens by index, in two separate passes that share nothing
// but the statement and the parsing helpers. check_partition_bounds writes no dictionary rows: it
// has the engine evaluate the declared bounds and, for a CREATE TABLE AS SELECT, the rows about to
// be loaded. record_table_partitions parses the clause again, names the nameless partitions,
// clears the rows kept under the same owner and table, writes the new ones and finishes with
// install_partition_check. The functions outside the anonymous namespace take token ranges or
// plain values, so they do not depend on the statement being a CREATE TABLE.
const std::string kDefaultTablespace = "USERS";

using Partition = DeclaredPartition;

// The text between the parentheses at open and close as the server keeps it: as written, with
// its keywords (MAXVALUE, DEFAULT, DATE) in capitals.
std::string inside(const SignificantTokens& w, size_t open, size_t close)
{
    std::string text;
    // The range starts at the first significant token after the parenthesis, so leading blanks
    // drop out here, while those before the closing parenthesis are trimmed at the end. For "(
    // maxvalue )" the result is "MAXVALUE"; for "()" both positions are equal and the result is
    // empty.
    const size_t from = w.pos(open + 1), to = w.pos(close);
    // Walks the full token list, not just the significant ones, so that spacing between the items
    // of a bound is kept as written.
    for (const Token& t : w.s.tokens) {
        if (t.pos < from || t.pos >= to)
            continue;
        text += t.kind == Token::Word ? token_word(w.s.text, t) : w.s.text.substr(t.pos, t.len);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// The partitions listed in the parentheses at open.
std::vector<Partition> listed_partitions(const SignificantTokens& w, size_t open)
{
    return declared_partitions(w, open + 1, w.match(open));
}

// PARTITIONS n [STORE IN (tablespaces)]: unnamed, tablespaces taken in turn.
std::vector<Partition> counted_partitions(const SignificantTokens& w, size_t k)
{
    // atoll stops at the first character that is not a digit, so the rest of the statement can
    // follow the number. Text that starts with no number counts as 0 and gives no partitions.
    const long long count = std::atoll(w.s.text.substr(w.pos(k + 1)).c_str());
    std::vector<std::string> tablespaces;
    if (w.is_word(k + 2, "STORE") && w.is_word(k + 3, "IN") && w.op(k + 4, '('))
        for (size_t j = k + 5; j < w.match(k + 4); ++j)
            if (w.is_name(j))
                tablespaces.push_back(w.name(j));
    std::vector<Partition> out;
    for (long long i = 0; i < count; ++i) {
        Partition p;
        // The index wraps round the list: PARTITIONS 3 STORE IN (a, b) puts partitions 0, 1 and 2
        // in a, b and a. Without STORE IN the attribute stays unset, so record_partition falls
        // back to the table's tablespace.
        if (!tablespaces.empty())
            p.attributes.columns.push_back(
                {"tablespace_name", tablespaces[static_cast<size_t>(i) % tablespaces.size()]});
        out.push_back(std::move(p));
    }
    return out;
}

// The PARTITION BY of a CREATE TABLE after its list: the token of PARTITION, else 0.
size_t partition_by(const SignificantTokens& w, size_t past_list)
{
    size_t k = past_list;
    for (; k + 1 < w.sig.size(); ++k) {
        if (w.is_word(k, "PARTITION") && w.is_word(k + 1, "BY"))
            break;
        // Jumping to the matching parenthesis keeps a PARTITION BY nested in a query, such as that
        // of an OVER (...) clause, from being taken for the table's own.
        if (w.op(k, '('))
            k = w.match(k);
    }
    // The fourth token must open the key list, as in PARTITION BY RANGE (. Zero can stand for
    // "none" because both callers have already checked that token 0 is CREATE.
    return k + 1 < w.sig.size() && w.op(k + 3, '(') ? k : 0;
}

} // namespace

std::string partition_name_at(const SignificantTokens& w, size_t k)
{
    // Reserved or attribute words: "PARTITION VALUES LESS THAN (1)", "PARTITION TABLESPACE t".
    static const char* const kNotNames[] = {
        "VALUES",  "TABLESPACE", "PCTFREE",  "PCTUSED",    "INITRANS", "MAXTRANS", "STORAGE",
        "LOGGING", "NOLOGGING",  "COMPRESS", "NOCOMPRESS", "OVERFLOW", "LOB"};
    // An empty result tells declared_partitions that the token at k belongs to the partition's
    // bound or attributes and has to be read again as such.
    if (!w.is_name(k))
        return {};
    for (const char* word : kNotNames)
        if (w.is_word(k, word))
            return {};
    return w.name(k);
}

int check_partition_bounds(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    size_t k = 0;
    if (!w.is_word(0, "CREATE") || !w.is_word(1, "TABLE"))
        return 0;
    w.object_name(2, s.conn->schema, k);
    // A table made from a query may have no column list, in which case the search starts right
    // after the table's name.
    const size_t by = partition_by(w, w.op(k, '(') ? w.match(k) + 1 : k);
    // The token after the key list's closing parenthesis, where the list of partitions opens. HASH
    // partitions have no bounds to check, and a clause with no list there has nothing to compare.
    const size_t after = by ? w.match(by + 3) + 1 : 0;
    if (!by || w.is_word(by + 2, "HASH") || !w.op(after, '('))
        return 0;
    const std::vector<Partition> partitions = listed_partitions(w, after);
    // The rows of CREATE TABLE ... AS SELECT each fall in a partition.
    size_t as = w.match(after) + 1;
    // Parenthesised groups are stepped over whole, so an AS inside one, as in CAST(x AS DATE), is
    // not mistaken for the one that starts the query.
    while (as < w.sig.size() && !w.is_word(as, "AS"))
        as = w.op(as, '(') ? w.match(as) + 1 : as + 1;
    if (as + 1 < w.sig.size()) {
        PartitionScheme scheme;
        scheme.type = w.word(by + 2);
        for (size_t j = by + 4; j < w.match(by + 3); ++j)
            if (w.is_name(j))
                scheme.columns.push_back(w.name(j));
        // The scheme is built from the statement itself, since the table's partitions are not
        // recorded yet.
        for (const Partition& p : partitions)
            scheme.parts.push_back({p.name, p.high_value});
        std::string outside;
        // The table's query runs as a subquery, and partition_position gives NULL for a row that
        // no partition takes. A single such row makes the count differ from "0" and refuses the
        // statement with ORA-14400 before the table is made.
        if (!one_value(*s.conn,
                       "SELECT count(*) FROM (" + s.text.substr(w.pos(as + 1)) + ") WHERE (" +
                           partition_position(scheme, quoted_key(scheme)) + ") IS NULL",
                       outside, err))
            return -1;
        if (outside != "0") {
            err = ora_error(14400);
            return -1;
        }
    }
    // Only RANGE bounds have an order to keep; LIST partitions may come in any sequence.
    if (!w.is_word(by + 2, "RANGE"))
        return 0;
    // Comparing neighbours is enough, as the order carries over from pair to pair. With bounds 10,
    // 20, 15 the pair 10 and 20 passes, then 20 and 15 gives 0 and the error names the third
    // partition. A single partition has no pair to compare.
    for (size_t i = 1; i < partitions.size(); ++i) {
        const std::string ascends =
            "SELECT CASE WHEN " +
            range_less(bound_items(partitions[i - 1].high_value),
                       bound_items(partitions[i].high_value)) +
            " THEN 1 ELSE 0 END FROM DUAL";
        std::string value;
        if (!one_value(*s.conn, ascends, value, err))
            return -1;
        // A comparison that comes out NULL takes the ELSE branch, so it is refused just like
        // bounds that are equal or descend.
        if (value != "1") {
            err = ora_error(14037, partitions[i].name);
            return -1;
        }
    }
    return 0;
}

bool record_table_partitions(const OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    // True here and at the next early return means there is nothing to record, not that rows were
    // written.
    if (!w.is_word(0, "CREATE") || !w.is_word(1, "TABLE"))
        return true;
    Conn& c = *s.conn;
    size_t k = 0;
    const auto [owner, table] = w.object_name(2, c.schema, k);
    const size_t past_list = w.op(k, '(') ? w.match(k) + 1 : k;
    k = partition_by(w, past_list);
    if (k == 0)
        return true;
    const size_t key = k + 3;
    std::vector<std::string> columns;
    for (size_t j = key + 1; j < w.match(key); ++j)
        if (w.is_name(j))
            columns.push_back(w.name(j));
    InternalScope internal(c);
    // The table's own attributes are read from between the column list and PARTITION; they serve
    // as defaults for each partition below.
    const SegmentAttributes table_level = segment_attributes(w, past_list, k);
    const std::string tablespace = table_level.value("tablespace_name", kDefaultTablespace);
    const size_t after = w.match(key) + 1;
    std::vector<Partition> partitions = w.is_word(after, "PARTITIONS")
                                            ? counted_partitions(w, after)
                                        : w.op(after, '(') ? listed_partitions(w, after)
                                                           : std::vector<Partition>{};
    // Has to come before the rows are written, as the partition name is part of what
    // record_partition stores.
    name_unnamed_partitions(c, partitions);
    // Reads the connection's latest error at the moment it is called, so call it directly after
    // the failing step, before another engine call can replace that error.
    const auto fail = [&] {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return false;
    };
    SqliteQuery marked(c.db, "UPDATE " + kDict +
                                 ".dict_tables SET partitioned = 'YES' WHERE owner = ?1 AND "
                                 "table_name = ?2");
    marked.bind(1, owner).bind(2, table);
    SqliteQuery head(c.db, "INSERT OR REPLACE INTO " + kDict +
                               ".dict_part_tables(owner, table_name, partitioning_type, "
                               "partition_count, partitioning_key_count, def_tablespace_name, "
                               "def_logging, def_compression) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                               "?8)");
    head.bind(1, owner).bind(2, table).bind(3, w.word(k + 2));
    head.bind(4, static_cast<long long>(partitions.size()));
    head.bind(5, static_cast<long long>(columns.size())).bind(6, tablespace);
    head.bind(7, table_level.value("logging", "NONE"));
    head.bind(8, table_level.value("compression", "NONE"));
    SqliteQuery old_keys(c.db, "DELETE FROM " + kDict +
                                   ".dict_part_key_columns WHERE owner = ?1 AND name = ?2 AND "
                                   "object_type = 'TABLE'");
    old_keys.bind(1, owner).bind(2, table);
    SqliteQuery old_partitions(c.db, "DELETE FROM " + kDict +
                                         ".dict_tab_partitions WHERE table_owner = ?1 AND "
                                         "table_name = ?2");
    old_partitions.bind(1, owner).bind(2, table);
    // Runs in this order and stops at the first failure. The deletes must precede the inserts
    // below: key columns are added by a plain INSERT, and a former table of the same name with
    // more partitions would otherwise leave its extra rows behind.
    if (!marked.done() || !head.done() || !old_keys.done() || !old_partitions.done())
        return fail();
    if (!record_partition_key(c, owner, table, "TABLE", columns))
        return fail();
    long long position = 0;
    // Positions count from 1 in the order written, which check_partition_bounds has required to be
    // ascending for RANGE.
    for (const Partition& p : partitions)
        if (!record_partition(c, owner, table, p, ++position, table_level))
            return fail();
    c.dictionary_dirty = true;
    return install_partition_check(c, owner, table, err);
}

// PARTITION name [VALUES [LESS THAN] (...)]
// [attributes], separated by commas; of the attributes only the tablespace is kept.
std::vector<DeclaredPartition> declared_partitions(const SignificantTokens& w, size_t from,
                                                   size_t close)
{
    std::vector<DeclaredPartition> out;
    for (size_t k = from; k < close; ++k) {
        if (!w.is_word(k, "PARTITION"))
            continue;
        DeclaredPartition p{partition_name_at(w, k + 1), {}, {}};
        // With a name, the attributes start two tokens after PARTITION; without one, the very next
        // token is already part of them.
        const size_t first = p.name.empty() ? k + 1 : k + 2;
        // Shares k with the outer loop: it stops on the comma or at close, and the outer ++k then
        // moves past it. Stepping over parentheses whole keeps the comma in VALUES LESS THAN (10,
        // 20) from ending the partition early.
        for (k = first; k < close && !w.op(k, ','); ++k) {
            if (w.op(k, '(')) {
                const size_t end = w.match(k);
                // Only a parenthesis right after VALUES or THAN holds the bound; others, such as
                // that of STORAGE (...), are skipped. A partition without a bound keeps an empty
                // high_value.
                if (w.is_word(k - 1, "VALUES") || w.is_word(k - 1, "THAN"))
                    p.high_value = inside(w, k, end);
                k = end;
            }
        }
        p.attributes = segment_attributes(w, first, k);
        out.push_back(std::move(p));
    }
    return out;
}

// The names the server makes for the partitions given none, past the highest it made so far.
void name_unnamed_partitions(Conn& c, std::vector<DeclaredPartition>& partitions)
{
    // The digits start at character 6, after SYS_P, and are compared as numbers, since as text
    // SYS_P9 would sort above SYS_P10. With those two recorded, the next name is SYS_P11. The
    // search is not limited to one owner or table, so the numbering runs across the whole
    // dictionary.
    SqliteQuery last(c.db, "SELECT coalesce(max(CAST(substr(partition_name, 6) AS INTEGER)), 0) "
                           "FROM " +
                               kDict +
                               ".dict_tab_partitions WHERE partition_name GLOB 'SYS_P[0-9]*'");
    long long serial = last.row() ? last.num(0) : 0;
    for (DeclaredPartition& p : partitions)
        if (p.name.empty())
            p.name = "SYS_P" + std::to_string(++serial);
}

bool record_partition(Conn& c, const std::string& owner, const std::string& table,
                      const DeclaredPartition& p, long long position,
                      const SegmentAttributes& table_level)
{
    const std::string tablespace = table_level.value("tablespace_name", kDefaultTablespace);
    // nullif stores NULL for a partition declared without a bound, as those of PARTITIONS n are.
    SqliteQuery put(c.db, "INSERT OR REPLACE INTO " + kDict +
                              ".dict_tab_partitions(table_owner, table_name, partition_name, "
                              "high_value, partition_position, tablespace_name, logging, "
                              "compression, pct_free, pct_used, ini_trans) VALUES (?1, ?2, ?3, "
                              "nullif(?4, ''), ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // Each attribute its own, else the table's default, else the server's.
    const auto value = [&](const char* column, const char* otherwise) {
        // For example, PCTFREE 20 on the table gives 20 to a partition that sets none, 5 to one
        // that says PCTFREE 5, and with neither written the value is 10.
        return p.attributes.value(column, table_level.value(column, otherwise));
    };
    put.bind(1, owner).bind(2, table).bind(3, p.name).bind(4, p.high_value).bind(5, position);
    put.bind(6, p.attributes.value("tablespace_name", tablespace));
    put.bind(7, value("logging", "YES")).bind(8, value("compression", "DISABLED"));
    put.bind(9, std::atoll(value("pct_free", "10").c_str()));
    put.bind(10, std::atoll(value("pct_used", "40").c_str()));
    put.bind(11, std::atoll(value("ini_trans", "1").c_str()));
    return put.done();
}

// A plain INSERT that clears nothing, so rows left from an earlier object of the same name must be
// deleted first, as record_table_partitions does. Key (region, day) gives region position 1 and
// day position 2. It stops at the first failing column.
bool record_partition_key(Conn& c, const std::string& owner, const std::string& name,
                          const std::string& object_type, const std::vector<std::string>& columns)
{
    long long position = 0;
    for (const std::string& column : columns) {
        SqliteQuery put(c.db, "INSERT INTO " + kDict +
                                  ".dict_part_key_columns(owner, name, object_type, column_name, "
                                  "column_position) VALUES (?1, ?2, ?3, ?4, ?5)");
        put.bind(1, owner).bind(2, name).bind(3, object_type).bind(4, column).bind(5, ++position);
        if (!put.done())
            return false;
    }
    return true;
}

} // namespace ocilite
