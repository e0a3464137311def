// A small SQL helper over one logged-in session for ocilite's tests: run a statement, fetch a
// query's rows as text, read the last error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/ocilite_db.h"

using Rows = std::vector<std::vector<std::string>>;

class SqlSession {
public:
    explicit SqlSession(OciliteDb::Login& login) : l_(login) {}
    // Prepares and executes once; the OCI result.
    sword exec(const std::string& sql, const std::vector<std::string>& binds = {});
    // Runs a query and fetches every row as text ("NULL" for NULL), in arrays of `batch`.
    Rows query(const std::string& sql, ub4 batch = 7) { return query(sql, {}, batch); }
    // The same with text values bound by name to :X0, :X1, ... (an empty value binds NULL).
    Rows query(const std::string& sql, const std::vector<std::string>& binds, ub4 batch = 7);
    // Binds what a test binds itself to a prepared statement, before it runs.
    using Binder = std::function<void(OCIStmt*, OCIError*)>;
    sword exec_bound(const std::string& sql, const Binder& bind);
    Rows query_bound(const std::string& sql, const Binder& bind, ub4 batch = 7);
    std::string one(const std::string& sql)
    {
        Rows r = query(sql);
        return r.empty() || r[0].empty() ? "<none>" : r[0][0];
    }
    int error_code() const { return code_; }
    const std::string& error_text() const { return text_; }
    ub2 parse_offset() const { return offset_; }
    // Rows the last exec changed, as the server counts them.
    ub4 row_count() const { return row_count_; }

private:
    void read_error(OCIStmt* stmt);
    // Binds text values by name to :X0, :X1, ... of a prepared statement.
    void bind_all(OCIStmt* stmt, const std::string& sql, const std::vector<std::string>& binds);
    OciliteDb::Login& l_;
    int code_ = 0;
    std::string text_;
    ub2 offset_ = 0;
    ub4 row_count_ = 0;
};

// Error code and text of an error handle's first record.
int error_of(OCIError* err, std::string* text = nullptr);
