// The query generator's checks over one ocilite session and a plain SQLite database holding the
// same rows: a statement the grammar made must run (ORA-03001 is counted, not failed); the rows
// of a query are those WHERE p, WHERE NOT p and WHERE p IS NULL together; ORDER BY keeps the
// rows; an aggregate equals the aggregate of its partitions; the shared dialect answers alike;
// implicit conversions answer as the same conversions written out; HAVING without GROUP BY keeps
// the one group, or not, as its condition says; a statement Oracle refuses is refused alike; a
// partition named in FROM holds the rows its condition on the key keeps; a query answers as its
// rewrite does, and a write through a view as the write beneath. A case may set the session up
// (its NLS formats) before its statements and put it back after them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "query_generator/grammar.h"

class SqlSession;
struct sqlite3;
struct OCIStmt;
struct OCIError;

namespace querygen {

struct Outcome {
    bool refused_unimplemented = false; // ORA-03001 somewhere: neither passed nor failed
    std::string failure;                // empty when passed: "ORA-nnnnn", "rows differ", ...
    std::string detail;                 // the statements and what differed
};

struct Finding {
    std::string failure;
    std::string detail; // of the reduced case
};

struct RunStats {
    int cases = 0;
    int statements = 0;
    int refused_unimplemented = 0;
    std::vector<Finding> findings;
};

class Checker {
public:
    Checker(SqlSession& oracle, sqlite3* engine) : oracle_(oracle), engine_(engine) {}
    Outcome check(const Case& c);
    int statements() const { return statements_; }

private:
    struct Result {
        std::vector<std::vector<std::string>> rows;
        int code = 0;
        std::string error;
    };
    Outcome check_kind(const Case& c);
    Result run(const std::string& sql);
    Result run_engine(const std::string& sql);
    Outcome partition(const Case& c);
    Outcome order_by(const Case& c);
    Outcome aggregate(const Case& c);
    Outcome same_as_engine(const Case& c);
    Outcome same_as_explicit(const Case& c);
    Outcome same_as_rewrite(const Case& c);
    Outcome having_alone(const Case& c);
    Outcome refused(const Case& c);
    Outcome same_write(const Case& c);
    Outcome runs(const Case& c);
    Outcome partition_name(const Case& c);
    // Binds the case's values that sql names, each as its kind.
    void bind(const std::string& sql, OCIStmt* stmt, OCIError* err) const;

    SqlSession& oracle_;
    sqlite3* engine_;
    int statements_ = 0;
    const std::vector<CaseBind>* binds_ = nullptr; // of the case being checked
};

// Makes the seed's tables in the session's schema and in engine, then checks `cases` cases;
// failing cases are reduced (trying up to reduce_budget smaller forms) and kept in the stats.
RunStats run_seed(SqlSession& oracle, sqlite3* engine, uint64_t seed, int cases,
                  const GrammarSwitches& switches, int reduce_budget);

} // namespace querygen
