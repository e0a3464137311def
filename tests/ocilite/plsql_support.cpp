// The PL/SQL test helpers.
#include "plsql_support.h"

// Runs a PL/SQL text through OCI and carries bind values both ways. Each run allocates, executes
// and frees its own statement handle, copies the binds in before the call and back out after it,
// and leaves its error number and text behind. output() is built on the same run, so it replaces
// the error of the block before it.
sword PlsqlSession::run(const std::string& text)
{
    std::vector<Bind> none;
    return run(text, none);
}

sword PlsqlSession::run(const std::string& text, std::vector<Bind>& binds)
{
    OCIStmt* stmt = nullptr;
    OCIHandleAlloc(l_.env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(stmt, l_.err, reinterpret_cast<const OraText*>(text.c_str()),
                   static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    constexpr sb4 kSize = 32768;
    // OCI keeps the addresses given at bind time and uses them at execute, so these vectors are
    // sized up front and must not grow.
    std::vector<std::vector<char>> bufs(binds.size(), std::vector<char>(kSize));
    std::vector<sb2> inds(binds.size());
    std::vector<long long> nums(binds.size());
    for (size_t i = 0; i < binds.size(); ++i) {
        Bind& b = binds[i];
        OCIBind* h = nullptr;
        std::string name = ":" + b.name;
        inds[i] = b.null ? -1 : 0;
        if (b.integer) {
            nums[i] = b.number;
            OCIBindByName(stmt, &h, l_.err, reinterpret_cast<const OraText*>(name.c_str()),
                          static_cast<sb4>(name.size()), &nums[i], sizeof(long long), SQLT_INT,
                          &inds[i], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        } else {
            // Longer text is cut to 32767 bytes to leave room for the terminator SQLT_STR needs.
            b.text.copy(bufs[i].data(), kSize - 1);
            bufs[i][std::min<size_t>(b.text.size(), kSize - 1)] = '\0';
            OCIBindByName(stmt, &h, l_.err, reinterpret_cast<const OraText*>(name.c_str()),
                          static_cast<sb4>(name.size()), bufs[i].data(), kSize, SQLT_STR, &inds[i],
                          nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        }
    }
    sword rc = OCIStmtExecute(l_.svc, stmt, l_.err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    code_ = rc == OCI_SUCCESS ? 0 : error_of(l_.err, &text_);
    if (rc == OCI_SUCCESS)
        text_.clear();
    for (size_t i = 0; i < binds.size(); ++i) {
        Bind& b = binds[i];
        b.null = inds[i] == -1;
        if (b.integer)
            b.number = nums[i];
        else
            b.text = b.null ? std::string() : std::string(bufs[i].data());
    }
    OCIHandleFree(stmt, OCI_HTYPE_STMT);
    return rc;
}

// get_line takes each line out of the buffer, so a second call returns only what was written
// since.
std::vector<std::string> PlsqlSession::output()
{
    std::vector<std::string> lines;
    for (;;) {
        std::vector<Bind> b{{"LINE"}, {"STATUS", true}};
        if (run("begin dbms_output.get_line(:line, :status); end;", b) != OCI_SUCCESS ||
            b[1].number != 0)
            break;
        lines.push_back(b[0].text);
    }
    return lines;
}
