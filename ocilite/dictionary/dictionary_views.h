// The data dictionary: the catalog tables in the database's catalog.db, which sessions attach
// under kDictionaryAlias, and the Oracle views over them (ALL_ / USER_ / DBA_ ..., V$ ...), which
// each session makes as it uses them (session_dictionary.h). Pure definitions plus one set-up
// call; any thread may call with a connection it owns.
#pragma once
#include <string>
#include <vector>

struct sqlite3;

namespace ocilite {

inline constexpr const char* kDictionaryAlias = "OCILITE_DICT";
inline const std::string kDict = kDictionaryAlias;
// The same file attached again, once the session first opens a transaction: the views' queries
// that a statement inside a transaction carries in place of a view read it under this name,
// which no statement of a user may write (session_dictionary.h).
inline constexpr const char* kDictionaryRowsAlias = "OCILITE_DICT_ROWS";

// Whether the catalog's dictionary tables (their names prefixed by dict) are as this version sets
// them up.
bool dictionary_current(sqlite3* db, const std::string& dict);
// Creates the catalog tables in the catalog database open as `db`'s main database, dropping the
// views an earlier version kept there; false with msg on failure.
bool ensure_dictionary(sqlite3* db, std::string& msg);
// Stored CHECK conditions that show the rewrite's calls, written back as their author wrote them.
bool upgrade_written_conditions(sqlite3* db, std::string& msg);
// The same for the texts of views recorded before their written text was kept, where
// translating the restored text gives exactly what was stored.
bool upgrade_written_view_texts(sqlite3* db, std::string& msg);

// The query of the view `name` (as the dictionary holds it), over the catalog tables named
// without their schema; old_server leaves out the newer columns. Empty for no such view.
const std::string& dictionary_view_query(const std::string& name, bool old_server);
// The views an old server does not have at all.
const std::vector<std::string>& dictionary_newer_views();

} // namespace ocilite
