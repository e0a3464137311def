// Runs the ocilite-admin program beside the test program, as a user would from a shell: a
// second process on the test's database. From the test's thread.
#pragma once

#include <string>
#include <vector>

// Runs ocilite-admin with args, feeding `input` to its standard input; the exit code, -1 when it
// could not run or did not exit.
int run_ocilite_admin(const std::vector<std::string>& args, const std::string& input = "");
