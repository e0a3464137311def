// The checks of the database's files at login: a missing, empty or damaged file gives
// ORA-01157 or ORA-01578 with ORA-01110 naming the file, never a wrong password or an empty
// schema in its place; files that fail to be read give their I/O error (io_errors.h).
#pragma once
#include <string>

struct sqlite3;

#include "database.h"
#include "errors.h"

namespace ocilite {

// The catalog is missing, empty, damaged or its files fail (err tells which and where).
bool catalog_damaged(const Database& d, ErrorRecord& err);
// The schema's file is missing or empty while the catalog lists its objects.
bool schema_file_lost(const Database& d, const std::string& schema, ErrorRecord& err);
// The schema's file at path, opened as db, is not a whole database or fails to be read: checked
// on the session's own connection before anything writes to it.
bool schema_file_unreadable(sqlite3* db, const std::string& path, ErrorRecord& err);

} // namespace ocilite
