// The test SQL helper.
#include "sql_session.h"

#include <cstring>

// Runs one statement per call on a logged-in session and keeps what it left behind: error code,
// text, parse offset and, for exec, the row count. exec and query bind text values through
// bind_all; exec_bound and query_bound, which do the work for them, take a callback that binds
// between prepare and execute. Each call allocates its own statement handle, reads the error while
// that handle still exists, and then frees it. The next call overwrites the kept error, so a
// caller has to read it first.
int error_of(OCIError* err, std::string* text)
{
    char buf[2048] = "";
    sb4 code = 0;
    // With no record to read, OCIErrorGet returns something other than OCI_SUCCESS; the code is
    // then 0, which callers take as no error.
    if (OCIErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(buf), sizeof buf,
                    OCI_HTYPE_ERROR) != OCI_SUCCESS)
        code = 0;
    if (text)
        *text = buf;
    return code;
}

void SqlSession::read_error(OCIStmt* stmt)
{
    code_ = error_of(l_.err, &text_);
    offset_ = 0;
    if (stmt)
        OCIAttrGet(stmt, OCI_HTYPE_STMT, &offset_, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET, l_.err);
}

void SqlSession::bind_all(OCIStmt* stmt, const std::string& sql,
                          const std::vector<std::string>& binds)
{
    for (size_t i = 0; i < binds.size(); ++i) {
        std::string name = ":X" + std::to_string(i);
        // A value without a placeholder in the text is skipped, since OCI refuses to bind a name
        // the statement lacks.
        if (sql.find(name) == std::string::npos)
            continue;
        OCIBind* b = nullptr;
        // The length includes the closing NUL of SQLT_STR. OCI keeps the pointer, not the text, so
        // binds must outlive the execute.
        OCIBindByName(stmt, &b, l_.err, reinterpret_cast<const OraText*>(name.c_str()),
                      static_cast<sb4>(name.size()), const_cast<char*>(binds[i].c_str()),
                      static_cast<sb4>(binds[i].size() + 1), SQLT_STR, nullptr, nullptr, nullptr, 0,
                      nullptr, OCI_DEFAULT);
    }
}

sword SqlSession::exec(const std::string& sql, const std::vector<std::string>& binds)
{
    return exec_bound(sql, [&](OCIStmt* stmt, OCIError*) { bind_all(stmt, sql, binds); });
}

sword SqlSession::exec_bound(const std::string& sql, const Binder& bind)
{
    OCIStmt* stmt = nullptr;
    OCIHandleAlloc(l_.env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(stmt, l_.err, reinterpret_cast<const OraText*>(sql.c_str()),
                   static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    bind(stmt, l_.err);
    sword rc = OCIStmtExecute(l_.svc, stmt, l_.err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    read_error(stmt);
    row_count_ = 0;
    OCIAttrGet(stmt, OCI_HTYPE_STMT, &row_count_, nullptr, OCI_ATTR_ROW_COUNT, l_.err);
    OCIHandleFree(stmt, OCI_HTYPE_STMT);
    return rc;
}

Rows SqlSession::query(const std::string& sql, const std::vector<std::string>& binds, ub4 batch)
{
    return query_bound(
        sql, [&](OCIStmt* stmt, OCIError*) { bind_all(stmt, sql, binds); }, batch);
}

Rows SqlSession::query_bound(const std::string& sql, const Binder& bind, ub4 batch)
{
    Rows rows;
    OCIStmt* stmt = nullptr;
    OCIHandleAlloc(l_.env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(stmt, l_.err, reinterpret_cast<const OraText*>(sql.c_str()),
                   static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    bind(stmt, l_.err);
    // Zero iterations run the query without fetching, so the columns can be counted and defined
    // before the first fetch.
    sword rc = OCIStmtExecute(l_.svc, stmt, l_.err, 0, 0, nullptr, nullptr, OCI_DEFAULT);
    if (rc != OCI_SUCCESS) {
        read_error(stmt);
        OCIHandleFree(stmt, OCI_HTYPE_STMT);
        return rows;
    }
    ub4 cols = 0;
    OCIAttrGet(stmt, OCI_HTYPE_STMT, &cols, nullptr, OCI_ATTR_PARAM_COUNT, l_.err);
    constexpr sb4 kWidth = 4001;
    std::vector<std::vector<char>> bufs(cols, std::vector<char>(kWidth * batch));
    std::vector<std::vector<sb2>> inds(cols, std::vector<sb2>(batch));
    for (ub4 c = 0; c < cols; ++c) {
        OCIDefine* d = nullptr;
        OCIDefineByPos(stmt, &d, l_.err, c + 1, bufs[c].data(), kWidth, SQLT_STR, inds[c].data(),
                       nullptr, nullptr, OCI_DEFAULT);
    }
    for (;;) {
        rc = OCIStmtFetch(stmt, l_.err, batch, OCI_FETCH_NEXT, OCI_DEFAULT);
        if (rc != OCI_SUCCESS && rc != OCI_NO_DATA && rc != OCI_SUCCESS_WITH_INFO)
            break;
        ub4 got = 0;
        OCIAttrGet(stmt, OCI_HTYPE_STMT, &got, nullptr, OCI_ATTR_ROWS_FETCHED, l_.err);
        // OCI_NO_DATA can come with a last partial batch, so rows are copied before the loop ends:
        // with 10 rows and a batch of 7, the second fetch brings 3 rows and OCI_NO_DATA together.
        for (ub4 r = 0; r < got; ++r) {
            std::vector<std::string> row;
            for (ub4 c = 0; c < cols; ++c)
                row.push_back(inds[c][r] == -1 ? "NULL" : std::string(&bufs[c][r * kWidth]));
            rows.push_back(row);
        }
        if (rc == OCI_NO_DATA)
            break;
    }
    read_error(stmt);
    OCIHandleFree(stmt, OCI_HTYPE_STMT);
    return rows;
}
