// The main session of the program's layers (g_session) logged in as SCOTT to the test database
// that an OciliteDb made: what the document and editor tests that run statements start from.
#pragma once

#include <gtest/gtest.h>

// Loads the client and logs g_session in; the reason of a failure in the result.
::testing::AssertionResult LoginScottAsMainSession();
