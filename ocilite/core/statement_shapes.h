// INSERT ... VALUES statements that differ only in the literals given as whole values, and
// queries, UPDATEs and DELETEs that differ only in the literals their WHERE conditions compare
// with a column (or an UPDATE's SET gives a column or reckons its value with), share one
// translation and one prepared engine statement, so that a script's statements cost a bind and
// a step each. The literals become parameters bound with the very value the engine reads from
// the literal; whatever cannot be shown to translate alike takes the full path.
// Threads: used under the session's call_mutex, like the connection it belongs to.
#pragma once
#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "access_names.h"
#include "bounded_statements.h"

struct OCIStmt;

namespace ocilite {

// One shape: its prepared statement once the shape was seen twice and proved, lent to one
// statement handle at a time.
struct ShapeEntry {
    ShapeEntry() = default;
    ~ShapeEntry();
    ShapeEntry(const ShapeEntry&) = delete;
    ShapeEntry& operator=(const ShapeEntry&) = delete;

    sqlite3_stmt* st = nullptr;
    std::vector<int> params; // the engine parameter of each literal taken out, in text order
    int seen = 0;
    bool unshareable = false; // the proof failed: the shape always takes the full path
    bool lent = false;
    std::optional<StatementFootprint> footprint; // of st, read when first asked
    // Whether its table has triggers, asked once: any catalog commit drops the entry.
    std::optional<bool> has_triggers;
    bool words_pass = false; // a statement of the shape passed the refusals of its words
    AccessNames names;       // what st compiled under, for when the engine compiles it again
};

// Shapes by key, valid while the stamp holds: the session's schema generation (its own DDL,
// grants, ALTER SESSION), the data dictionary's version (other sessions' commits to it) and
// the rights the authorizer gave the statements (DBA, the engine's own functions).
class ShapeCache {
public:
    using Stamp = std::tuple<unsigned long long, unsigned, bool, bool>;
    ShapeCache() = default;
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;
    // The entry of key, made when new; everything is dropped first when the stamp moved or the
    // cache is full.
    std::shared_ptr<ShapeEntry> entry(const std::string& key, const Stamp& stamp);
    // The REAL the engine reads from a number literal's text: its own reading, not the C
    // library's, which may round the last bit otherwise.
    bool engine_real(sqlite3* db, std::string_view literal, double& value);

private:
    sqlite3_stmt* reader_ = nullptr; // SELECT ?1
    Stamp stamp_{~0ull, ~0u, false, false};
    std::unordered_map<std::string, std::shared_ptr<ShapeEntry>> entries_;
};

// The entry of the statement's shape, counted as seen (the stamp brought up to date); null
// when the statement has no shape. s.shape_literals receives the tokens taken out.
std::shared_ptr<ShapeEntry> statement_shape(OCIStmt& s);
// statement_shape() once per execution, kept in s.shape_lookup for the steps that follow.
ShapeEntry* look_up_shape(OCIStmt& s);
// Makes the shape's shared statement the statement's own, with the names it compiled under for
// the authorizer; false when it must take the full path (no shared statement yet, or another
// handle holds it).
bool compile_from_shape(OCIStmt& s, const std::shared_ptr<ShapeEntry>& shape);
// After s compiled on the full path: the second time its shape is seen, proves the shape and
// prepares the shared statement, or marks it unshareable.
void remember_shape(OCIStmt& s, ShapeEntry& shape);
// Binds the literals of s to the shared statement it holds.
bool bind_shape_literals(OCIStmt& s);
// Hands the shared statement back (call_mutex held).
void return_shape(OCIStmt& s);
// Whether the DML s fires triggers; asked of the catalog once per shape entry when fresh is the
// entry statement_shape() gave for this run, on every run otherwise.
bool dml_fires_triggers(OCIStmt& s, ShapeEntry* fresh);

} // namespace ocilite
