// The data dictionary's views: the Oracle views (ALL_ / USER_ / DBA_ ..., V$ ...) over the
// catalog tables, kept in the database's catalog.db. Sessions attach that file under
// kDictionaryAlias, so the views resolve like any other name. Pure definitions plus one set-up
// call; any thread may call with a connection it owns.
#pragma once
#include <string>
#include <vector>

struct sqlite3;

namespace ocilite {

inline constexpr const char* kDictionaryAlias = "OCILITE_DICT";
inline const std::string kDict = kDictionaryAlias;

// Creates the catalog tables and (when their definitions changed) the views in the catalog
// database open as `db`'s main database; false with msg on failure.
bool ensure_dictionary(sqlite3* db, std::string& msg);
// Stored CHECK conditions that show the rewrite's calls, written back as their author wrote them.
bool upgrade_written_conditions(sqlite3* db, std::string& msg);
// The same for the texts of views recorded before their written text was kept, where
// translating the restored text gives exactly what was stored.
bool upgrade_written_view_texts(sqlite3* db, std::string& msg);

// "NAME" AS SELECT ... for every view. old_server leaves out the columns newer servers added;
// only_newer gives just the views that have such columns.
std::vector<std::string> dictionary_view_definitions(bool old_server, bool only_newer);
// The views an old server does not have at all.
const std::vector<std::string>& dictionary_newer_views();
// STATISTIC# of a V$STATNAME name, or -1.
int dictionary_statistic(const char* name);

} // namespace ocilite
