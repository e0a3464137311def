// The .sql file association on the desktop: the program's desktop entry and the per-user default
// application for SQL files in the desktop's mimeapps.list ($XDG_CONFIG_HOME, else ~/.config),
// which the options sheet's association check shows and changes. Another program's association
// is replaced only by registering and never removed. UI thread only.
#pragma once

#include <string>

inline constexpr const char* kSqlMimeType = "application/sql";
inline constexpr const char* kDesktopEntryName = "tarnwick.desktop";

// 1 when the default application for SQL files is the program's desktop entry, else 0.
int IsFileTypeRegistered();
// Writes the desktop entry that opens a file with programPath and makes it the default for SQL
// files; false when a file could not be written (nothing is half written).
bool RegisterFileTypes(const std::u16string& programPath);
// Takes the program's entry out of the defaults (leaving another program's) and deletes the
// desktop entry.
void UnregisterFileTypes();
