// Which of a statement's significant tokens name a table (or view, or synonym): the first name
// after FROM, JOIN, INTO, UPDATE or TABLE, and each after a comma of a FROM list, of a query or
// DML (not EXTRACT(... FROM ...) or TRIM(... FROM ...)). A name with its owner counts at the
// owner's token. Threads: any.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "significant_tokens.h"

namespace ocilite {

std::vector<bool> table_positions(const SignificantTokens& r);

// The names the statement's WITH clauses give their queries, which its FROM lists may name.
std::set<std::string> query_names(const SignificantTokens& r);

// A query's text on its own (as a view keeps it), read for its tables.
struct QueryTables {
    explicit QueryTables(const std::string& text);
    QueryTables(const QueryTables&) = delete;
    QueryTables& operator=(const QueryTables&) = delete;

    OCIStmt query{nullptr};
    SignificantTokens r;      // of query
    std::vector<bool> tables; // table_positions(r)
};

} // namespace ocilite
