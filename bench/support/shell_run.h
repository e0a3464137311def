// The sqlite3 shell as the benches' peer: a script read from a file into a database, its output
// thrown away, timed from the start to the exit of the shell's process.
#pragma once

#include <string>

// Seconds the shell took to run script on the database file db, or -1 when it failed; the
// shell's processor seconds (user and system) in *cpu when cpu is not null, for a loaded machine.
double RunSqliteShell(const std::string& db, const std::string& script, double* cpu = nullptr);
