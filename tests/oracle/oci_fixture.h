// The fixture of the Oracle layer's tests: a fresh ocilite database, the client loaded through
// the layer's own loader (ocilite itself or one of the test variants), default layer settings,
// and sessions logged out and the library unloaded at the end. Test thread only.
#pragma once

#include "oracle/oci_session.h"
#include "support/ocilite_db.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The first cell of a query's first row; "<error: ...>" with the text when it fails.
std::u16string query_first(oci_session* session, const char16_t* sql);

class OciTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads ocilite (empty variant) or the variant of that name; the loader's result.
    int load(const char* variant = "");
    // Logs in on TESTDB; null on failure (the text is in msg).
    oci_session* login(const char16_t* user = u"SCOTT", const char16_t* password = u"tiger",
                       int mode = 1, int* rc = nullptr);
    // Runs one statement as SCOTT through the admin interface (test data).
    void admin_run(const char* sql);

    std::unique_ptr<OciliteDb> db;
    WCHAR msg[4096] = {};
    oci_session* session = nullptr;
};
