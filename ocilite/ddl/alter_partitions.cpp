// ALTER TABLE ... ADD | DROP | TRUNCATE | RENAME PARTITION of a RANGE or LIST partitioned table:
// the dictionary's partitions (and its LOCAL indexes' with them) change, the rows of a dropped or
// truncated partition go, and the engine's check of the rows follows the new bounds. The other
// partition maintenance (SPLIT, MERGE, EXCHANGE, ...) and subpartitions are refused by name.
#include <algorithm>
#include <tuple>

#include "dictionary_views.h"
#include "partition_bounds.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"
#include "table_partitions.h"

namespace ocilite {
namespace {

// The target of one statement: the table and its partitions as the dictionary lists them.
// alter_partitions fills it once; drop_partitions erases entries from the scheme as it goes, while
// add_partitions grows a copy and leaves this one at the old count.
struct Altered {
    std::string owner, table;
    PartitionScheme scheme;
};

// Runs one dictionary change. The texts bind to ?1, ?2 and so on in their order and the number to
// the parameter after the last of them, so with two texts the position is ?3 and with five it is
// ?6.
bool dictionary_step(Conn& c, const std::string& sql, const std::vector<std::string>& texts,
                     long long number, ErrorRecord& err)
{
    SqliteQuery q(c.db, sql);
    for (size_t i = 0; i < texts.size(); ++i)
        q.bind(static_cast<int>(i + 1), texts[i]);
    // Zero means that the statement has no number parameter. Positions count from 1, so a real one
    // is never lost here.
    if (number != 0)
        q.bind(static_cast<int>(texts.size() + 1), number);
    if (q.done())
        return true;
    err = sqlite_error(c.db, sqlite3_errcode(c.db));
    return false;
}

// The partition's position from 1, 0 when the table has none of that name.
size_t position_of(const PartitionScheme& p, const std::string& name)
{
    // Names are compared exactly as stored. A caller must test for 0 before it uses the result
    // less one as an index into parts.
    for (size_t i = 0; i < p.parts.size(); ++i)
        if (p.parts[i].name == name)
            return i + 1;
    return 0;
}

// The partition counts of the table and of its LOCAL indexes, as the dictionary now lists them.
bool recount(Conn& c, const Altered& a, ErrorRecord& err)
{
    // Both counts are taken afresh from dict_tab_partitions, the index's too, since a LOCAL index
    // has one partition for each of the table's. So this must run after the partition rows have
    // been added or removed.
    return dictionary_step(c,
                           "UPDATE " + kDict +
                               ".dict_part_tables SET partition_count = (SELECT count(*) FROM " +
                               kDict +
                               ".dict_tab_partitions WHERE table_owner = ?1 AND table_name = ?2) "
                               "WHERE owner = ?1 AND table_name = ?2",
                           {a.owner, a.table}, 0, err) &&
           dictionary_step(c,
                           "UPDATE " + kDict +
                               ".dict_part_indexes SET partition_count = (SELECT count(*) FROM " +
                               kDict +
                               ".dict_tab_partitions WHERE table_owner = ?1 AND table_name = ?2) "
                               "WHERE owner = ?1 AND table_name = ?2",
                           {a.owner, a.table}, 0, err);
}

// The rows of the partition at `position` leave the table.
bool delete_rows(Conn& c, const Altered& a, size_t position, ErrorRecord& err)
{
    // A row's partition is worked out from its key columns by the scheme's own expression. The
    // position must therefore be one counted in a.scheme as it stands at this call.
    return run_statement_text(c,
                              "DELETE FROM " + quoted(a.owner) + "." + quoted(a.table) +
                                  " WHERE (" + partition_position(a.scheme, quoted_key(a.scheme)) +
                                  ") = " + std::to_string(position),
                              err);
}

// ADD PARTITION, with k at the word PARTITION. All the new partitions are checked before the first
// is recorded; then each gets its dictionary row and one row for each LOCAL index, and the counts
// are taken last.
int add_partitions(OCIStmt& s, const SignificantTokens& w, size_t k, Altered& a,
                   ErrorRecord& err)
{
    Conn& c = *s.conn;
    std::vector<DeclaredPartition> added = declared_partitions(w, k, w.sig.size());
    // Names are given before the checks, so that a generated name is also compared with those the
    // table has.
    name_unnamed_partitions(c, added);
    // The copy takes in each new partition once it passes, so partitions of the same statement are
    // checked against each other as well as against the old ones.
    PartitionScheme grown = a.scheme;
    for (const DeclaredPartition& p : added) {
        if (position_of(grown, p.name) != 0) {
            err = ora_error(14013);
            return -1;
        }
        std::string value;
        // Only the last bound need be compared, since the bounds ascend. With a highest bound of
        // 100, adding 200 and then 150 passes the first and refuses the second, because 150 is
        // compared with 200.
        if (a.scheme.type == "RANGE" && !grown.parts.empty()) {
            // Above the highest bound, which MAXVALUE leaves no room over.
            if (!one_value(c,
                           "SELECT CASE WHEN " +
                               range_less(bound_items(grown.parts.back().high_value),
                                          bound_items(p.high_value)) +
                               " THEN 1 ELSE 0 END FROM DUAL",
                           value, err))
                return -1;
            // A comparison that yields NULL falls to the ELSE branch and is refused like a bound
            // that is too low.
            if (value != "1") {
                err = ora_error(14074);
                return -1;
            }
        }
        if (a.scheme.type == "LIST") {
            // A DEFAULT partition already takes every value not listed elsewhere, so nothing can
            // be added beside it. One added earlier in this statement counts too, so DEFAULT can
            // only come last.
            for (const PartitionScheme::Part& part : grown.parts)
                if (bound_items(part.high_value) == std::vector<std::string>{"DEFAULT"}) {
                    err = ora_error(14323);
                    return -1;
                }
            for (const std::string& item : bound_items(p.high_value)) {
                // With a key of several columns each item is a parenthesised tuple: (1, 'A') loses
                // its parentheses and splits into 1 and 'A'. With a single key column the item is
                // used whole.
                std::vector<std::string> tuple = {item};
                if (grown.columns.size() > 1 && item.size() > 1 && item.front() == '(')
                    tuple = bound_items(item.substr(1, item.size() - 2));
                // DEFAULT is no value to look up, and the position expression needs one item for
                // each key column.
                if (item == "DEFAULT" || tuple.size() != grown.columns.size())
                    continue;
                // The scheme's own expression is asked which partition would take the value. If p1
                // lists 1 and 2 and p2 lists 3, a new 3 answers 2, and parts[1] names p2 in the
                // error. An empty answer means that the value is free.
                if (!one_value(c, "SELECT " + partition_position(grown, tuple) + " FROM DUAL",
                               value, err))
                    return -1;
                if (!value.empty()) {
                    err = ora_error(14312, item + " already exists in partition " +
                                               grown.parts[std::stoul(value) - 1].name);
                    return -1;
                }
            }
        }
        grown.parts.push_back({p.name, p.high_value});
    }
    InternalScope internal(c);
    // The table's defaults stand in for what a new partition does not say. NONE is not copied, and
    // without a row here the list stays empty and the index tablespace falls back to USERS.
    SqliteQuery defaults(c.db, "SELECT def_tablespace_name, def_logging, def_compression FROM " +
                                   kDict + ".dict_part_tables WHERE owner = ?1 AND table_name = ?2");
    defaults.bind(1, a.owner).bind(2, a.table);
    SegmentAttributes table_level;
    if (defaults.row()) {
        table_level.columns.push_back({"tablespace_name", defaults.text(0)});
        for (const auto& [column, at] : {std::pair{"logging", 1}, std::pair{"compression", 2}})
            if (defaults.text(at) != "NONE")
                table_level.columns.push_back({column, defaults.text(at)});
    }
    // New positions follow the old ones: a table of three partitions that gains two numbers them 4
    // and 5. The count must come from a.scheme, as the grown copy already includes the new ones.
    long long position = static_cast<long long>(a.scheme.parts.size());
    for (const DeclaredPartition& p : added) {
        ++position;
        // The INSERT takes its rows from dict_part_indexes, so a table without LOCAL indexes adds
        // none and still succeeds. An empty bound is stored as NULL.
        if (!record_partition(c, a.owner, a.table, p, position, table_level) ||
            !dictionary_step(c,
                             "INSERT INTO " + kDict +
                                 ".dict_ind_partitions(index_owner, index_name, partition_name, "
                                 "high_value, partition_position, tablespace_name) SELECT owner, "
                                 "index_name, ?3, nullif(?4, ''), ?6, ?5 FROM " +
                                 kDict +
                                 ".dict_part_indexes WHERE owner = ?1 AND table_name = ?2 AND "
                                 "locality = 'LOCAL'",
                             {a.owner, a.table, p.name, p.high_value,
                              p.attributes.value("tablespace_name",
                                                 table_level.value("tablespace_name", "USERS"))},
                             position, err)) {
            // record_partition is not given the error record, so its failure is read from the
            // connection here; dictionary_step has filled err already.
            if (err.empty())
                err = sqlite_error(c.db, sqlite3_errcode(c.db));
            return -1;
        }
    }
    return recount(c, a, err) ? 0 : -1;
}

// DROP and TRUNCATE, with k at the word PARTITION. Every name is resolved to a position before the
// first row is deleted. Both delete the rows, but only DROP goes on to change the dictionary and
// the scheme.
int drop_partitions(OCIStmt& s, const SignificantTokens& w, size_t k, Altered& a, bool truncate,
                    ErrorRecord& err)
{
    Conn& c = *s.conn;
    std::vector<size_t> positions;
    // Commas are passed over. Only an unquoted attribute word ends the list, so a partition whose
    // quoted name is "UPDATE" can still be named.
    for (size_t j = k + 1; j < w.sig.size(); ++j) {
        if (w.is_word(j, "FOR"))
            return refuse_unimplemented_at(s, w.token(j), err);
        if (!w.is_name(j))
            continue;
        // Attributes of the operation (UPDATE INDEXES, DROP STORAGE ...) end the names.
        if (w.token(j).kind == Token::Word &&
            (w.is_word(j, "UPDATE") || w.is_word(j, "DROP") || w.is_word(j, "REUSE") ||
             w.is_word(j, "INVALIDATE") || w.is_word(j, "CASCADE") || w.is_word(j, "PARALLEL") ||
             w.is_word(j, "NOPARALLEL")))
            break;
        const size_t at = position_of(a.scheme, w.name(j));
        if (at == 0) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, w.pos(j)));
            err = ora_error(2149);
            return -1;
        }
        positions.push_back(at);
    }
    if (positions.empty()) {
        err = ora_error(14006);
        return -1;
    }
    // A table must keep at least one partition, so DROP may not name them all; TRUNCATE may, since
    // the partitions stay.
    if (!truncate && positions.size() >= a.scheme.parts.size()) {
        err = ora_error(14083);
        return -1;
    }
    // The highest first, so that the positions below it hold while the others go.
    std::sort(positions.rbegin(), positions.rend());
    // Dropping 2 and 4 of five: 4 goes and 5 becomes 4, then 2 goes and 3 and 4 become 2 and 3. In
    // ascending order the first drop would have moved the old 4 to 3, and the wrong partition
    // would go next.
    for (size_t at : positions) {
        // The rows go while the scheme still holds the partition. Once it is erased, the same
        // position means the partition that followed it.
        if (!delete_rows(c, a, at, err))
            return -1;
        if (truncate)
            continue;
        // The scope lasts for one pass only, so the next delete_rows runs outside it.
        InternalScope internal(c);
        const std::string name = a.scheme.parts[at - 1].name;
        const std::vector<std::string> table = {a.owner, a.table};
        // Each DELETE must come before its shift: moving the later positions down first would put
        // the next partition on this position, and the DELETE would take both. Index partitions
        // are found through dict_part_indexes, as their rows carry the index's name and not the
        // table's.
        if (!dictionary_step(c,
                             "DELETE FROM " + kDict +
                                 ".dict_tab_partitions WHERE table_owner = ?1 AND table_name = ?2 "
                                 "AND partition_position = ?3",
                             table, static_cast<long long>(at), err) ||
            !dictionary_step(c,
                             "UPDATE " + kDict +
                                 ".dict_tab_partitions SET partition_position = "
                                 "partition_position - 1 WHERE table_owner = ?1 AND table_name = "
                                 "?2 AND partition_position > ?3",
                             table, static_cast<long long>(at), err) ||
            !dictionary_step(c,
                             "DELETE FROM " + kDict +
                                 ".dict_ind_partitions WHERE partition_position = ?3 AND "
                                 "(index_owner, index_name) IN (SELECT owner, index_name FROM " +
                                 kDict + ".dict_part_indexes WHERE owner = ?1 AND table_name = ?2)",
                             table, static_cast<long long>(at), err) ||
            !dictionary_step(c,
                             "UPDATE " + kDict +
                                 ".dict_ind_partitions SET partition_position = "
                                 "partition_position - 1 WHERE partition_position > ?3 AND "
                                 "(index_owner, index_name) IN (SELECT owner, index_name FROM " +
                                 kDict + ".dict_part_indexes WHERE owner = ?1 AND table_name = ?2)",
                             table, static_cast<long long>(at), err))
            return -1;
        // Keeps the scheme in step with the dictionary for the next pass. Positions count from 1
        // and parts from 0.
        a.scheme.parts.erase(a.scheme.parts.begin() + static_cast<long>(at - 1));
    }
    InternalScope internal(c);
    // TRUNCATE removes no partition, so its counts still hold.
    return truncate || recount(c, a, err) ? 0 : -1;
}

// RENAME PARTITION, with k at the word PARTITION. Only the name in the table's partition row
// changes; positions, bounds and the index partitions' own names stay.
int rename_partition(OCIStmt& s, const SignificantTokens& w, size_t k, Altered& a,
                     ErrorRecord& err)
{
    Conn& c = *s.conn;
    if (!w.is_name(k + 1) || !w.is_word(k + 2, "TO") || !w.is_name(k + 3)) {
        err = ora_error(14006);
        return -1;
    }
    if (position_of(a.scheme, w.name(k + 1)) == 0) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, w.pos(k + 1)));
        err = ora_error(2149);
        return -1;
    }
    // The old name is still in the scheme, so renaming a partition to its own name is refused here
    // too.
    if (position_of(a.scheme, w.name(k + 3)) != 0) {
        err = ora_error(14013);
        return -1;
    }
    InternalScope internal(c);
    return dictionary_step(c,
                           "UPDATE " + kDict +
                               ".dict_tab_partitions SET partition_name = ?4 WHERE table_owner = "
                               "?1 AND table_name = ?2 AND partition_name = ?3",
                           {a.owner, a.table, w.name(k + 1), w.name(k + 3)}, 0, err)
               ? 0
               : -1;
}

} // namespace

// Returns 1 when the statement is not partition maintenance, 0 when it is done and -1 with err
// set. The verb's handler and the new row check run under one savepoint, so rows, dictionary and
// check change together or not at all.
int alter_partitions(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (!w.is_word(0, "ALTER") || !w.is_word(1, "TABLE"))
        return 1;
    Conn& c = *s.conn;
    size_t k = 0;
    Altered a;
    std::tie(a.owner, a.table) = w.object_name(2, c.schema, k);
    const std::string verb = w.word(k);
    const std::string object = w.word(k + 1);
    if (object != "PARTITION" && object != "PARTITIONS" && object != "SUBPARTITION" &&
        object != "SUBPARTITIONS")
        return 1;
    const bool handled = verb == "ADD" || verb == "DROP" || verb == "TRUNCATE" || verb == "RENAME";
    // This comes before the table is looked up, so an unsupported verb is reported even when the
    // table does not exist.
    if (object.rfind("SUB", 0) == 0 || !handled) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, w.pos(k)));
        err = unbuilt_feature(verb + " " + object);
        return -1;
    }
    // No scheme has two causes: a table the dictionary knows is merely not partitioned
    // (ORA-14501), any other does not exist (ORA-00942).
    if (!read_partition_scheme(c, a.owner, a.table, a.scheme)) {
        InternalScope internal(c);
        SqliteQuery known(c.db, "SELECT 1 FROM " + kDict +
                                    ".dict_tables WHERE owner = ?1 AND table_name = ?2");
        known.bind(1, a.owner).bind(2, a.table);
        err = ora_error(known.row() ? 14501 : 942);
        return -1;
    }
    // Rows are not placed by a hash the server's own would match.
    if (a.scheme.type == "HASH") {
        if (verb == "DROP") {
            err = ora_error(14255);
            return -1;
        }
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, w.pos(k)));
        err = unbuilt_feature(verb + " " + object + " of a HASH partitioned table");
        return -1;
    }
    // Earlier work is committed first, as DDL does on the server, so a failure below undoes this
    // statement alone.
    if (!c.commit(err) || !c.exec("SAVEPOINT ocilite_partitions", err))
        return -1;
    const int rc = verb == "ADD"      ? add_partitions(s, w, k + 1, a, err)
                   : verb == "RENAME" ? rename_partition(s, w, k + 1, a, err)
                                      : drop_partitions(s, w, k + 1, a, verb == "TRUNCATE", err);
    // The check is installed after the handler because it has to follow the partitions as they now
    // are. The dictionary is marked dirty only when both have succeeded.
    if (rc == 0 && install_partition_check(c, a.owner, a.table, err)) {
        c.dictionary_dirty = true;
        return c.exec("RELEASE ocilite_partitions", err) ? 0 : -1;
    }
    // ROLLBACK TO undoes the changes but leaves the savepoint open in SQLite, so RELEASE must
    // follow. Errors of the cleanup go to a separate record, and err keeps the cause.
    ErrorRecord ignored;
    c.exec("ROLLBACK TO ocilite_partitions", ignored);
    c.exec("RELEASE ocilite_partitions", ignored);
    return -1;
}

} // namespace ocilite
