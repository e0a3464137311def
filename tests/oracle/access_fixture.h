// The fixture of the dictionary, plan, statistics and output tests: SCOTT logged in as the main
// session (g_session, g_user) on a schema of a few objects, a dataset to fill, cell access and
// the ocilite test knobs. Test thread only.
#pragma once

#include "oci_fixture.h"

#include "oracle/oci_dataset.h"

#include <string>
#include <vector>

class AccessTest : public OciTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the main session.
    void exec(const std::u16string& sql);
    // Sets an ocilite test knob; TearDown clears the ones set.
    void set_knob(const char* name, const char* value);
    // A fresh, empty dataset in ds.
    void renew();
    std::u16string cell(int row, const char16_t* column) const;
    std::vector<std::u16string> column(const char16_t* name) const;
    std::vector<std::u16string> column_names() const;

    oci_dataset* ds = nullptr;
    std::vector<std::string> knobs_set;
};

// The plan table as the server's own script makes it.
extern const char16_t* const kCreatePlanTable;
