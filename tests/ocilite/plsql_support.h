// Helpers of the PL/SQL tests: run a block on a session and read back what it wrote with
// DBMS_OUTPUT, with string and integer binds in and out.
#pragma once

#include <string>
#include <vector>

#include "sql_session.h"

class PlsqlSession {
public:
    explicit PlsqlSession(OciliteDb::Login& login) : l_(login), sql_(login) {}
    SqlSession& sql() { return sql_; }
    // Executes the text once; the OCI result. Error text in error_text().
    sword run(const std::string& text);
    // Binds by name: text in/out (up to 32767 bytes, NULL as indicator -1), integers in/out.
    struct Bind {
        std::string name;
        bool integer = false;
        std::string text = {};
        long long number = 0;
        bool null = false;
    };
    sword run(const std::string& text, std::vector<Bind>& binds);
    // Every line DBMS_OUTPUT holds, read with GET_LINE until its status says none is left.
    std::vector<std::string> output();
    int error_code() const { return code_; }
    const std::string& error_text() const { return text_; }

private:
    OciliteDb::Login& l_;
    SqlSession sql_;
    int code_ = 0;
    std::string text_;
};
