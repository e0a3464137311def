// The fixture of the dialect tests: a table of statements, each with the rows it must return
// (or the ORA error it must raise), run on the demo schema through the OCI interface.
#pragma once

#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

class OciliteDialect : public OneSessionFixture {
protected:
    void run(const std::vector<::Case>& cases) { check_cases(*sql, cases); }
};
