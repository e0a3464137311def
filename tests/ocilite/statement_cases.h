// A table of statements, each with the rows it must return or the ORA error it must raise, run
// on one session: the form most of ocilite's SQL tests take.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql_session.h"

struct Case {
    const char* sql;
    Rows rows;    // empty with code set: the statement fails
    int code = 0; // the ORA number it fails with
};

// Named from the top: a unity batch may hold a test file with a Case of its own.
inline void check_cases(SqlSession& s, const std::vector<::Case>& cases)
{
    for (const auto& c : cases) {
        std::string text = c.sql;
        bool query = text.rfind("select", 0) == 0 || text.rfind("with", 0) == 0;
        Rows got;
        if (query)
            got = s.query(text);
        else
            s.exec(text);
        if (c.code) {
            EXPECT_EQ(s.error_code(), c.code) << c.sql << "\n" << s.error_text();
        } else {
            EXPECT_EQ(s.error_code(), 0) << c.sql << "\n"
                                         << s.error_text() << " at " << s.parse_offset();
            EXPECT_EQ(got, c.rows) << c.sql;
        }
    }
}

// Each statement fails with the same ORA number (ORA-03001 for a feature refused at its word).
inline void check_refused(SqlSession& s, const std::vector<std::string>& statements, int code)
{
    for (const std::string& statement : statements) {
        EXPECT_NE(s.exec(statement), OCI_SUCCESS) << statement;
        EXPECT_EQ(s.error_code(), code) << statement << "\n" << s.error_text();
    }
}
