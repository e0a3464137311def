// The constraints a table's stored CREATE text holds, named as the dictionary lists them, and the
// states ALTER TABLE ... ENABLE | DISABLE leaves in that text: a disabled constraint is out of
// the definition (so the engine no longer enforces it) and kept, with its state, in a comment
// of ours inside the definition, where it follows the table through renames, rebuilds and drops.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "sql_rewrite.h"

namespace ocilite {

struct Conn;

// Open the comments of ours in a stored CREATE TABLE text: a constraint's state ("NAME"
// ENABLED|DISABLED VALIDATED|NOVALIDATE [: definition]) and the flags that change nothing the
// engine does ("NAME" [DEFERRABLE] [DEFERRED] [RELY]).
inline constexpr char kStateMark[] = "/*OCILITE_STATE ";
inline constexpr char kFlagsMark[] = "/*OCILITE_FLAGS ";

// A deferrable check is the engine's check of a call that lets a breaking row by while the
// constraint is deferred (deferred_constraints.h): CHECK (OCILITE_DEFERRABLE('OWNER', 'NAME',
// 'IMMEDIATE' | 'DEFERRED', condition)); a deferrable NOT NULL is CHECK
// (OCILITE_DEFERRABLE_NULL('OWNER', 'NAME', mode, "COLUMN")).
inline constexpr char kDeferrableCheck[] = "OCILITE_DEFERRABLE";
inline constexpr char kDeferrableNull[] = "OCILITE_DEFERRABLE_NULL";

struct Constraint {
    std::string name, type; // P U C R
    std::vector<std::string> columns;
    std::string condition; // a check's condition in the server's words
    std::string check;     // the same as the engine reads it
    std::string ref_owner; // empty: the table's own schema
    std::string ref_table;
    std::vector<std::string> ref_columns;
    std::string delete_rule;
    std::string column; // the column a column-level constraint is written on
    size_t from = 0;    // its text in the CREATE text: [from, to)
    size_t to = 0;
    size_t cut_from = 0; // what goes with it when it leaves the definition
    size_t cut_to = 0;
    bool not_null = false; // a column's NOT NULL
    bool generated = false;
    bool enabled = true;
    bool validated = true;
    bool deferrable = false, deferred = false, rely = false;
    bool checked_by_call = false; // in the deferrable form above
    std::string definition;       // a disabled constraint's table-level text
};

// The enforced constraints of a CREATE TABLE text, unnamed ones without a name.
std::vector<Constraint> table_constraints(const std::string& sql);

// Every constraint of the table, disabled ones too, with the names the dictionary gives them
// (unnamed ones SYS_Cnnnnnnn after the table's object id).
std::vector<Constraint> named_constraints(const std::string& sql, long long object_id);

// Where a table-level item of a CREATE TABLE's list leaves the text [first, second): with the
// comma before it (after it, when it comes first) and not a character more, as comments of ours
// that keep other constraints may stand beside it.
std::pair<size_t, size_t> item_cut(const std::string& text, const std::vector<const Token*>& sig,
                                   const ListItem& item);

// The constraint as a table-level item of a CREATE TABLE, named; a NOT NULL as its column's
// item ("COLUMN" CONSTRAINT "NAME" NOT NULL).
std::string table_level_text(const std::string& sql, const Constraint& c);

// The CREATE text with the state comment of constraint `name` replaced by `comment` (removed
// when empty); a new one goes before the definition's closing parenthesis.
std::string with_state_comment(const std::string& sql, const std::string& name,
                               const std::string& comment);

// The comment that keeps a constraint's DEFERRABLE, INITIALLY DEFERRED and RELY.
std::string flags_comment(const std::string& name, bool deferrable, bool deferred, bool rely);

// The comment that keeps a constraint's state; the definition only for a disabled one.
std::string state_comment(const std::string& name, bool enabled, bool validated,
                          const std::string& definition);

// The server's error when foreign key `con` of a table of `owner` has no parent to refer to:
// ORA-00942 for a missing table, 00904 for a missing column, 02270 for columns that are not its
// enabled primary or unique key; empty when the key is there.
ErrorRecord missing_parent_key(Conn& c, const std::string& owner, const Constraint& con);

// Helpers of the CREATE-text readers.
std::string word_at(const std::string& text, const std::vector<const Token*>& sig, size_t k);
// The text of sig[first, end) as written.
std::string span(const std::string& text, const std::vector<const Token*>& sig, size_t first,
                 size_t end);

} // namespace ocilite
