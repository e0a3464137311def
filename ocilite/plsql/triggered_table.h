// One table (or view) whose triggers fire while a statement writes it row by row: the
// statement triggers of an event, and each row through the BEFORE row triggers (which may change
// :NEW), written by rowid, then through the AFTER row triggers. Shared by the single-table DML
// and by MERGE, which writes one table with three events. Lives for one statement.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plsql/lexer.h"
#include "plsql/runtime.h"

namespace ocilite::plsql {

class TriggeredTable {
public:
    // owner empty: the session's own schema. Only triggers enabled on the table.
    TriggeredTable(Interp& in, const std::string& owner, const std::string& table,
                   std::vector<std::shared_ptr<Unit>> triggers);

    const std::vector<std::pair<std::string, TypeP>>& columns() const { return columns_; }
    const std::string& qualified() const { return qualified_; }
    bool is_view() const { return view_; }
    // ORA-00904 for a named column the table lacks, before anything fires or is written;
    // ORA-54013 (inserting) or ORA-54017 (updating) for a virtual one.
    void refuse_unknown_columns(const std::vector<std::string>& named, bool updating) const;
    // ORA-32795 (inserting; all: every column is given a value) or ORA-32796 (updating) for a
    // GENERATED ALWAYS identity column given a value, before anything fires or is written.
    void refuse_always_identity(const std::vector<std::string>& given, bool all,
                                bool updating) const;
    // A record with the table's columns, all NULL.
    std::shared_ptr<Record> new_record() const;

    // The statement triggers of one timing for the event.
    void fire_statement(const char* timing, const std::string& event,
                        const std::vector<std::string>& changed);
    // The row triggers of one timing that fire on the row's event and whose WHEN holds.
    void fire_rows(const char* timing, TriggerRow& row);

    // The columns an INSERT gives (all when none are named) and the defaults of those it
    // leaves out or gives DEFAULT (by their places among the values), as engine text: they fill
    // :NEW before the BEFORE triggers run.
    struct InsertColumns {
        std::vector<std::string> given;
        std::vector<std::pair<std::string, std::string>> defaults;
        std::vector<size_t> defaulted;
    };
    InsertColumns insert_columns(const std::vector<std::string>& named,
                                 const std::vector<size_t>& defaulted = {});
    // The columns an INSERT gives a value other than DEFAULT.
    std::vector<std::string> valued_columns(const std::vector<std::string>& named,
                                            const std::vector<size_t>& defaulted) const;
    // The column's default evaluated (an identity column's draws from its sequence); NULL
    // without one. For DEFAULT as an UPDATE's value.
    Value column_default(const std::string& column);
    // :NEW of one inserted row, from the values of the given columns and the defaults.
    TriggerRow insert_row(const InsertColumns& cols, const std::vector<Value>& values,
                          const std::vector<std::string>& changed);
    // Each writes the row by rowid between its BEFORE and AFTER row triggers.
    void insert(TriggerRow& row);
    void update(TriggerRow& row, const Value& rowid);
    void remove(TriggerRow& row, const Value& rowid);

    // Called with each row's rowid once it is written (a deleted row: just before it goes),
    // before the AFTER row triggers: where RETURNING reads the row as stored.
    std::function<void(const Value& rowid)> on_written;
    // The statement's own rights were checked on its text: its rows are read and written as the
    // table's owner reads and writes them, so that BEFORE row triggers may set any column.
    bool as_owner = false;
    // The statement writes one row by INSERT ... VALUES: its row triggers may read the table.
    bool single_row = false;

    // The rows of a query; names, when given, receives its column names. types: the
    // placeholder_type() each arg that is the user's value is read as in SQL, ' ' for one of
    // ocilite's own (a rowid, a value read back) and none at all for ocilite's own statement.
    std::vector<std::vector<Value>> read_rows(const std::string& sql,
                                              const std::vector<Value>& args,
                                              std::vector<std::string>* names = nullptr,
                                              const std::string& types = {});
    void execute(const std::string& sql, const std::vector<Value>& args);

private:
    Value default_value(const std::string& expression);
    bool when_holds(const Unit& u, TriggerRow& row);
    // Runs the trigger, or the sections of a compound trigger at this timing point.
    void run(const Unit& u, const char* timing, bool row_level, TriggerRow& row);

    Interp& in_;
    std::string owner_, table_;
    std::vector<std::shared_ptr<Unit>> triggers_;
    std::vector<std::pair<std::string, TypeP>> columns_;
    std::string qualified_;
    bool view_ = false;
    std::map<const Unit*, Interp::CompoundScope> compound_; // declarations, for this statement
};

// The items of the comma list of tokens [first, last) at its own depth, as [first, last) spans.
std::vector<std::pair<size_t, size_t>> list_items(const std::vector<Tok>& t, size_t first,
                                                  size_t last);
// Tokens [first, last) are the word DEFAULT alone: a column's default as a written value.
bool default_value_item(const std::vector<Tok>& t, size_t first, size_t last);

// Fires when the trigger names the event (and, for UPDATE OF, one of the changed columns).
bool fires_on(const Unit& u, const std::string& event, const std::vector<std::string>& changed);

} // namespace ocilite::plsql
