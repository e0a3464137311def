// The checks of the database's files at login: a missing, empty or damaged file gives
// ORA-01157 or ORA-01578 with ORA-01110 naming the file, never a wrong password or an empty
// schema in its place.
#pragma once
#include <string>

#include "database.h"
#include "errors.h"

namespace ocilite {

// The catalog is missing, empty or unreadable (err tells which and where).
bool catalog_damaged(const Database& d, ErrorRecord& err);
// The schema's file is unreadable, or missing or empty while the catalog lists its objects.
bool schema_file_damaged(const Database& d, const std::string& schema, ErrorRecord& err);

} // namespace ocilite
