// The NLS parameters of a session: the temporary tables NLS_SESSION_PARAMETERS and
// NLS_DATABASE_PARAMETERS that the dictionary queries read, and ALTER SESSION SET. A stored
// view cannot name a temporary table, so views read them as JSON from OCILITE_NLS_PARAMETERS.
#include "conn.h"
#include "datetime.h"
#include "dictionary_views.h"
#include "knobs.h"
#include "sqlite_query.h"
#include "statement.h"

namespace ocilite {
namespace {

// Writes [name, value] rows into the temporary table through one statement.
template <class Rows> bool put_parameters(Conn& c, const char* table, const Rows& rows)
{
    SqliteQuery q(c.db, std::string("INSERT OR REPLACE INTO temp.") + table + " VALUES (?1, ?2)");
    for (const auto& [name, value] : rows) {
        if (!q.bind(1, name).bind(2, value).done())
            return false;
        sqlite3_reset(q.st);
    }
    return q.st != nullptr;
}

bool put_parameter(Conn& c, const char* table, const std::string& name, const std::string& value)
{
    const std::pair<std::string, std::string> row[] = {{name, value}};
    return put_parameters(c, table, row);
}

// OCILITE_NLS_PARAMETERS('SESSION' | 'DATABASE'): the session's table as one JSON object.
void nls_parameters_function(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* c = static_cast<Conn*>(sqlite3_user_data(ctx));
    const char* kind = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string table = kind && std::string(kind) == "DATABASE" ? "NLS_DATABASE_PARAMETERS"
                                                                : "NLS_SESSION_PARAMETERS";
    std::string sql = "SELECT json_group_object(PARAMETER, VALUE) FROM temp." + table;
    InternalScope internal(*c);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(c->db), -1);
    sqlite3_finalize(st);
}

} // namespace

bool create_nls_tables(Conn& c, ErrorRecord& err)
{
    // A client language without date names here writes dates as AMERICAN does.
    const DateLanguage* language = date_language(c.cs.language());
    c.date_language = language ? language : &american_dates();
    if (!c.exec("CREATE TEMP TABLE NLS_SESSION_PARAMETERS (PARAMETER VARCHAR2(30) PRIMARY KEY, "
                "VALUE VARCHAR2(64));"
                "CREATE TEMP TABLE NLS_DATABASE_PARAMETERS (PARAMETER VARCHAR2(30) PRIMARY KEY, "
                "VALUE VARCHAR2(64))",
                err))
        return false;
    if (int rc = sqlite3_create_function(c.db, "OCILITE_NLS_PARAMETERS", 1, SQLITE_UTF8, &c,
                                         nls_parameters_function, nullptr, nullptr);
        rc != SQLITE_OK) {
        err = sqlite_error(c.db, rc);
        return false;
    }
    std::string version = knob("server_version");
    if (version.empty()) {
        // Read through the catalog attached at login, not the connection the database keeps.
        SqliteQuery q(c.db,
                      "SELECT value FROM " + kDict + ".settings WHERE key = 'server_version'");
        version = q.row() ? q.text(0) : "19.3.0.0.0";
    }
    const std::pair<const char*, std::string> database[] = {
        {"NLS_CHARACTERSET", "AL32UTF8"},   {"NLS_NCHAR_CHARACTERSET", "AL16UTF16"},
        {"NLS_LANGUAGE", "AMERICAN"},       {"NLS_TERRITORY", "AMERICA"},
        {"NLS_DATE_FORMAT", c.date_format}, {"NLS_TIMESTAMP_FORMAT", c.timestamp_format},
        {"NLS_LENGTH_SEMANTICS", "BYTE"},   {"NLS_RDBMS_VERSION", version},
        {"NLS_DATE_LANGUAGE", "AMERICAN"},  {"NLS_NUMERIC_CHARACTERS", ".,"},
    };
    const std::pair<const char*, std::string> session[] = {
        {"NLS_LANGUAGE", c.cs.language()},
        {"NLS_TERRITORY", c.cs.territory()},
        {"NLS_DATE_FORMAT", c.date_format},
        {"NLS_TIMESTAMP_FORMAT", c.timestamp_format},
        {"NLS_TIMESTAMP_TZ_FORMAT", c.timestamp_tz_format},
        {"NLS_DATE_LANGUAGE", c.cs.language()},
        {"NLS_LENGTH_SEMANTICS", "BYTE"},
        {"NLS_NUMERIC_CHARACTERS", ".,"},
        {"NLS_SORT", "BINARY"},
        {"NLS_COMP", "BINARY"},
    };
    // One write of the temporary file for both tables: a new session is in no transaction.
    if (sqlite3_exec(c.db, "SAVEPOINT new_session_nls", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const bool ok = put_parameters(c, "NLS_DATABASE_PARAMETERS", database) &&
                    put_parameters(c, "NLS_SESSION_PARAMETERS", session);
    sqlite3_exec(c.db,
                 ok ? "RELEASE new_session_nls"
                    : "ROLLBACK TO new_session_nls; RELEASE new_session_nls",
                 nullptr, nullptr, nullptr);
    return ok;
}

namespace {

// TIME_ZONE = LOCAL | DBTIMEZONE | 'offset' | 'region'.
bool set_session_time_zone(Conn& c, const std::string& value, ErrorRecord& err)
{
    TimeZone zone;
    if (value == "LOCAL")
        zone.offset_minutes = system_offset_minutes();
    else if (value == "DBTIMEZONE")
        zone = database_time_zone();
    else if (int code = parse_time_zone(value, zone)) {
        err = ora_error(code);
        return false;
    }
    c.time_zone = zone;
    return true;
}

} // namespace

namespace {

// Names resolve in the session's own schema only: another schema is refused as what this
// server does not do, an unknown one as the server refuses it.
bool set_current_schema(Conn& c, const std::string& value, ErrorRecord& err)
{
    std::string schema = value;
    if (schema.size() >= 2 && schema.front() == '"' && schema.back() == '"')
        schema = schema.substr(1, schema.size() - 2);
    else
        schema = ascii_upper(schema);
    if (schema == c.schema)
        return true;
    if (c.database->account(schema)) {
        err = ora_error(3001);
        name_unbuilt_feature(err, "CURRENT_SCHEMA", 0);
    } else {
        err = ora_error(1435);
    }
    return false;
}

} // namespace

bool set_session_parameter(Conn& c, const std::string& name, const std::string& value,
                           ErrorRecord& err)
{
    if (name == "NLS_DATE_FORMAT" || name == "NLS_TIMESTAMP_FORMAT" ||
        name == "NLS_TIMESTAMP_TZ_FORMAT") {
        if (!valid_format(value)) {
            err = ora_error(1821);
            return false;
        }
        if (name == "NLS_DATE_FORMAT")
            c.date_format = value;
        if (name == "NLS_TIMESTAMP_FORMAT")
            c.timestamp_format = value;
        if (name == "NLS_TIMESTAMP_TZ_FORMAT")
            c.timestamp_tz_format = value;
    } else if (name == "NLS_DATE_LANGUAGE" || name == "NLS_LANGUAGE") {
        const DateLanguage* language = date_language(value);
        if (!language) {
            err = ora_error(12705);
            return false;
        }
        c.date_language = language;
        if (name == "NLS_LANGUAGE" &&
            !put_parameter(c, "NLS_SESSION_PARAMETERS", "NLS_DATE_LANGUAGE", ascii_upper(value))) {
            err = sqlite_error(c.db, SQLITE_ERROR);
            return false;
        }
    } else if (name == "NLS_NUMERIC_CHARACTERS") {
        if (!numeric_characters(value, c.decimal_mark, c.group_mark)) {
            err = ora_error(12705);
            return false;
        }
    } else if (name == "TIME_ZONE") {
        return set_session_time_zone(c, value, err);
    } else if (name == "CURRENT_SCHEMA") {
        return set_current_schema(c, value, err);
    } else if (name.rfind("NLS_", 0) != 0) {
        // Other session settings (optimizer, SQL trace, ...) have nothing to change here.
        return true;
    }
    if (!put_parameter(c, "NLS_SESSION_PARAMETERS", name, value)) {
        err = sqlite_error(c.db, SQLITE_ERROR);
        return false;
    }
    return true;
}

} // namespace ocilite
