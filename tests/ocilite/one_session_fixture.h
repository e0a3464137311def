// A fixture with one logged-in session on a fresh demo database, its SQL helper and raw
// prepared handles: the start of most of ocilite's statement tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "sql_session.h"

class OneSessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
        sql = std::make_unique<SqlSession>(*l);
    }
    // A statement handle holding text prepared; the caller frees it.
    OCIStmt* prepare(const std::string& text)
    {
        OCIStmt* s = nullptr;
        OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
        OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(text.c_str()),
                       static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
        return s;
    }
    // As prepare(), with the first column defined as text into buf.
    template <std::size_t N> OCIStmt* prepare_into(const std::string& text, char (&buf)[N])
    {
        OCIStmt* s = prepare(text);
        OCIDefine* d = nullptr;
        OCIDefineByPos(s, &d, l->err, 1, buf, static_cast<sb4>(N), SQLT_STR, nullptr, nullptr,
                       nullptr, OCI_DEFAULT);
        return s;
    }
    // The first column of a query's rows joined by commas, or the error's text.
    std::string ids(const std::string& query)
    {
        Rows rows = sql->query(query);
        if (sql->error_code())
            return sql->error_text();
        std::string out;
        for (const auto& row : rows)
            out += (out.empty() ? "" : ",") + row[0];
        return out;
    }
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> l;
    std::unique_ptr<SqlSession> sql;
};
