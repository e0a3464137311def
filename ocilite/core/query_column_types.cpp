// The Oracle type each column of a query describes as (a DATE stays a DATE, text keeps its
// length), where the engine would declare only the affinity of what it holds: the columns of
// CREATE TABLE ... AS SELECT and of a view in the dictionary are typed this way.
#include <algorithm>

#include "statement.h"

namespace ocilite {
namespace {

std::string declared_type(const Column& c)
{
    auto n = [](long v) { return std::to_string(v); };
    switch (c.type) {
    case 12:
        return "DATE";
    case 2:
        if (c.precision > 0)
            return "NUMBER(" + n(c.precision) + (c.scale != 0 ? "," + n(c.scale) : "") + ")";
        return "NUMBER";
    case 1:
        return c.csform == 2 ? "NVARCHAR2(" + n(std::max(1, c.size / 2)) + ")"
                             : "VARCHAR2(" + n(std::max<int>(1, c.size)) + ")";
    case 96:
        return c.csform == 2 ? "NCHAR(" + n(std::max(1, c.size / 2)) + ")"
                             : "CHAR(" + n(std::max<int>(1, c.size)) + ")";
    case 180:
        return "TIMESTAMP(" + n(c.scale) + ")";
    case 181:
        return "TIMESTAMP(" + n(c.scale) + ") WITH TIME ZONE";
    case 231:
        return "TIMESTAMP(" + n(c.scale) + ") WITH LOCAL TIME ZONE";
    case 23:
        return "RAW(" + n(c.size) + ")";
    case 100:
        return "BINARY_FLOAT";
    case 101:
        return "BINARY_DOUBLE";
    case 112:
        return c.csform == 2 ? "NCLOB" : "CLOB";
    case 113:
        return "BLOB";
    case 8:
        return "LONG";
    case 11:
        return "ROWID";
    default:
        return "VARCHAR2(4000)";
    }
}

} // namespace

std::vector<std::string> query_column_types(Conn& c, const std::string& text)
{
    ErrorRecord ignored;
    size_t at = 0;
    return query_column_types(c, text, ignored, at);
}

std::vector<std::string> query_column_types(Conn& c, const std::string& text, ErrorRecord& err,
                                            size_t& at, std::string* engine_sql)
{
    OCIStmt query(nullptr);
    query.text = query.client_text = text;
    query.tokens = tokenize(query.text);
    query.info = classify(query.text, query.tokens);
    query.prepared = true;
    // Borrowed for the call: the statement dies before the session.
    query.conn = std::shared_ptr<Conn>(std::shared_ptr<Conn>(), &c);
    if (query.info.cls != StmtClass::Query || !stmt_compile(query, err) || !query.st) {
        at = query.parse_error_offset;
        return {};
    }
    stmt_describe(query);
    if (engine_sql)
        *engine_sql = sqlite3_sql(query.st);
    std::vector<std::string> types;
    for (const Column& col : query.cols)
        types.push_back(declared_type(col));
    return types;
}

} // namespace ocilite
