// What ocilite adds to the engine it is built on (engine_additions.c, compiled inside the
// engine's amalgamation).
#pragma once

#include <sqlite3.h>

extern "C" {
// Calls each(arg, name) for every other table of database db_name whose foreign keys reference
// table, from the engine's own record of them; an error code when the schema cannot be read.
int ocilite_referencing_tables(sqlite3* db, const char* db_name, const char* table, void* arg,
                               void (*each)(void*, const char*));
// Calls each(arg, name) with the stored name of table or view `table` of database db_name and
// then with the names of its indexes and triggers there: the objects the schema table lists
// under that table. An error code when the schema cannot be read.
int ocilite_table_objects(sqlite3* db, const char* db_name, const char* table, void* arg,
                          void (*each)(void*, const char*));
// Calls each(arg, name, type) with the stored name and the schema table's type ("table", "view"
// or "index") of object `name` of database db_name: a table or view and then each of its
// indexes, or an index alone; nothing when there is none. An error code when the schema cannot
// be read.
int ocilite_named_objects(sqlite3* db, const char* db_name, const char* name, void* arg,
                          void (*each)(void*, const char*, const char*));
// 1 when the program of st, as it would run now, walks the rows of one table or index at most,
// besides its own ephemeral ones, and that tree is held on its root page alone; 0 otherwise.
// Call with the files it reads in a transaction.
int ocilite_walks_one_page(sqlite3_stmt* st);
}
