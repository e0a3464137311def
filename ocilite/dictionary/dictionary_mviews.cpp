// The MVIEWS views read the snapshot catalog (which SNAPSHOTS also shows) and the properties
// ocilite records when it makes a materialized view; MVIEW_LOGS reads the snapshot logs.
#include "dictionary_mviews.h"

namespace ocilite {

// Supplies the table of extra materialized view properties and the query pieces of the two view
// families. The table's key of owner and name lets the MVIEWS join match at most one row, so it
// never repeats a snapshot. A snapshot without such a row still appears, its gaps filled by the
// defaults in the column list.
const char kMviewTables[] =
    "CREATE TABLE IF NOT EXISTS dict_mviews(owner TEXT NOT NULL, mview_name TEXT NOT NULL,"
    " build_mode TEXT, rewrite_enabled TEXT DEFAULT 'N', last_refresh_type TEXT,"
    " PRIMARY KEY(owner, mview_name));";

// Each column is an expression followed by its shown name, parted from the next by a bar. With no
// dict_mviews row, m.rewrite_enabled is NULL, so REWRITE_ENABLED gives N and the CASE falls to
// NONE.
const std::vector<DictionaryFamily>& mview_families()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<DictionaryFamily> families = {
        {"MVIEWS", "OWNER",
         "s.owner OWNER|s.name MVIEW_NAME|coalesce(s.table_name, s.name) CONTAINER_NAME|s.query "
         "QUERY|length(s.query) QUERY_LEN|CASE WHEN s.updatable = 'YES' THEN 'Y' ELSE 'N' END "
         "UPDATABLE|s.update_log UPDATE_LOG|s.master_rollback_seg MASTER_ROLLBACK_SEG|"
         "s.master_link MASTER_LINK|coalesce(m.rewrite_enabled, 'N') REWRITE_ENABLED|CASE WHEN "
         "m.rewrite_enabled = 'Y' THEN 'GENERAL' ELSE 'NONE' END REWRITE_CAPABILITY|"
         "coalesce(s.refresh_mode, 'DEMAND') REFRESH_MODE|coalesce(s.refresh_method, s.type, "
         "'FORCE') REFRESH_METHOD|coalesce(m.build_mode, 'IMMEDIATE') BUILD_MODE|'NO' "
         "FAST_REFRESHABLE|coalesce(m.last_refresh_type, 'COMPLETE') LAST_REFRESH_TYPE|"
         "s.last_refresh LAST_REFRESH_DATE|'UNKNOWN' STALENESS|coalesce(s.status, 'VALID') "
         "COMPILE_STATE",
         "FROM dict_snapshots s LEFT JOIN dict_mviews m ON m.owner = s.owner AND m.mview_name = "
         "s.name WHERE $VIS(s.owner, s.name)"},
        {"MVIEW_LOGS", "LOG_OWNER",
         "l.log_owner LOG_OWNER|l.master MASTER|l.log_table LOG_TABLE|l.log_trigger "
         "LOG_TRIGGER|l.rowids ROWIDS|l.primary_key PRIMARY_KEY|l.object_id OBJECT_ID|"
         "l.filter_columns FILTER_COLUMNS|l.sequence SEQUENCE|l.include_new_values "
         "INCLUDE_NEW_VALUES",
         "FROM dict_snapshot_logs l WHERE $VIS(l.log_owner, l.master)"},
    };
    return families;
}

} // namespace ocilite
