// The engine's own names, read from the engine itself when the first session opens: its
// functions (ocilite's registrations among them), table-valued modules, pragmas and keywords.
// The statement checks use them to keep every one of them out of a user's reach, so that a
// newer engine with more names is covered without a list to keep up.
// Threads: any; the names are read once and never change afterwards.
#pragma once
#include <sqlite3.h>

#include <set>
#include <string>

namespace ocilite {

struct Conn;

struct EngineNames {
    std::set<std::string> builtins;   // upper case: the engine's functions, its extensions' too
    std::set<std::string> registered; // upper case: ocilite's, under names the engine lacks
    std::set<std::string> modules;    // upper case; pragmas as PRAGMA_<name>
    std::set<std::string> keywords;   // upper case
};

// Reads the names from db (a session's connection, all functions registered, no authorizer
// yet) the first time; later calls return the same.
const EngineNames& engine_names(sqlite3* db = nullptr);

// A call `name(` written by a user (name in upper case, whatever its quoting) would reach a
// function of the engine's or of ocilite's that Oracle does not have.
bool unreachable_function(const std::string& upper);
// name (upper case) is one of Oracle's packages some of whose functions a statement reaches
// under one name, the package's and the member's joined by '_': that name is ocilite's own.
bool session_package(const std::string& upper);
// name is one of the engine's built-ins that keep Oracle's meaning under Oracle's name.
bool oracle_engine_function(const std::string& upper);

} // namespace ocilite
