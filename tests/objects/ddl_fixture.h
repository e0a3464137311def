// The DDL generator's database fixture: a fresh ocilite database with the main session logged
// in (SCOTT, or the demo schema's owner), the generator's options at their defaults, statements
// and dictionary seeds for a test's own objects, and the generated text of an object.
// Test thread only.
#pragma once

#include "ddl_options.h"
#include "support/ocilite_db.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class DdlTest : public ::testing::Test {
protected:
    void SetUp() override { Start(false); }
    void TearDown() override;

    // demo: the demo database, logged in as its schema's owner by external credentials.
    void Start(bool demo);
    void Exec(const std::u16string& sql);
    // SQL on the catalog tables, for what ocilite's own DDL cannot make.
    void Seed(const char* sql);

    struct Result {
        int code = 0;
        std::u16string text;
        std::u16string message; // g_msg_buf after a failure
    };
    Result Generate(const char16_t* type, const char16_t* name, const char16_t* owner = u"SCOTT");
    // The generated text of an object that must succeed.
    std::u16string Source(const char16_t* type, const char16_t* name,
                          const char16_t* owner = u"SCOTT");

    DdlOptions m_options;
    std::unique_ptr<OciliteDb> m_db;
    std::u16string m_user;
};
