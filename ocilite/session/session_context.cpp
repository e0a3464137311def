// SYS_CONTEXT('USERENV', parameter [, length]) and UID: what a session knows of itself. Other
// namespaces read NULL, as a context nobody has set does.
#include <unistd.h>

#include <string>
#include <utility>

#include "ascii.h"
#include "database.h"
#include "session_stats.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// The buffer starts zeroed and gethostname gets one byte less than its size, so the name ends in a
// zero even where a long name is cut without one. A failed call reads as "localhost".
std::string host_name()
{
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 ? name : "localhost";
}

// The session's own user is answered from the connection, without an account lookup. An unknown
// account gives nullopt, which id_text in userenv turns into an empty text, and so into NULL for
// the caller.
std::optional<long long> account_id(Conn& c, const std::string& name)
{
    if (name == c.user)
        return c.user_id;
    auto a = c.database->account(name);
    return a ? std::optional<long long>(a->id) : std::nullopt;
}

// Gives nullopt both when the query does not compile and when no row has that name. userenv passes
// this on, so an NLS_ name without a row ends in ORA-02003, like any unknown name.
std::optional<std::string> nls_parameter(Conn& c, const std::string& name)
{
    InternalScope internal(c);
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> value;
    if (sqlite3_prepare_v2(c.db,
                           "SELECT VALUE FROM temp.NLS_SESSION_PARAMETERS WHERE PARAMETER = ?1", -1,
                           &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            value = text_of(sqlite3_column_value(st, 0));
    }
    // Reached on every path: finalizing a null statement does nothing, so a failed prepare needs
    // no branch. The column's text belongs to the statement, so it is taken into value before this
    // point.
    sqlite3_finalize(st);
    return value;
}

// Oracle's short name of a language (AMERICAN is US, GERMAN is D), not a prefix of its name.
std::string language_abbreviation(const std::string& language)
{
    static const std::pair<const char*, const char*> kShort[] = {
        {"AMERICAN", "US"}, {"ENGLISH", "GB"},  {"GERMAN", "D"},
        {"FRENCH", "F"},    {"SPANISH", "E"},   {"ITALIAN", "I"},
        {"DUTCH", "NL"},    {"JAPANESE", "JA"}, {"PORTUGUESE", "PT"},
        {"BRAZILIAN PORTUGUESE", "PTB"}};
    // Whole names are compared, so BRAZILIAN PORTUGUESE gives PTB and cannot be taken for
    // PORTUGUESE.
    for (const auto& [name, abbreviation] : kShort)
        if (language == name)
            return abbreviation;
    // A language outside the table makes LANG read NULL rather than fail.
    return std::string();
}

// The value of one USERENV parameter; nullopt for a name Oracle does not know (ORA-02003),
// an empty text for one that has no value here (NULL).
std::optional<std::string> userenv(Conn& c, const std::string& key)
{
    // Inside another schema's definer's-rights code its owner is the current user.
    const std::string current = c.definer.empty() ? c.user : c.definer;
    const std::string tns = ascii_upper(c.database->tns());
    auto id_text = [&](const std::string& name) {
        auto id = account_id(c, name);
        return id ? std::to_string(*id) : std::string();
    };
    if (key == "SESSION_USER")
        return c.user;
    if (key == "CURRENT_USER" || key == "CURRENT_SCHEMA")
        return current;
    if (key == "SESSION_USERID")
        return id_text(c.user);
    if (key == "CURRENT_USERID" || key == "CURRENT_SCHEMAID")
        return id_text(current);
    if (key == "DB_NAME" || key == "DB_UNIQUE_NAME" || key == "INSTANCE_NAME" ||
        key == "SERVICE_NAME" || key == "CON_NAME")
        return tns;
    if (key == "HOST" || key == "SERVER_HOST")
        return host_name();
    if (key == "OS_USER")
        return os_user_schema();
    if (key == "TERMINAL")
        return std::string("unknown");
    if (key == "SID")
        return std::to_string(c.stats->sid);
    if (key == "SESSIONID")
        return std::to_string(c.stats->audsid);
    if (key == "INSTANCE")
        return std::string("1");
    if (key == "ISDBA")
        return std::string(c.user == "SYS" ? "TRUE" : "FALSE");
    if (key == "LANGUAGE")
        return c.cs.language() + "_" + c.cs.territory() + "." + c.cs.name();
    if (key == "LANG")
        return language_abbreviation(c.cs.language());
    if (key == "AUTHENTICATION_METHOD")
        return std::string("PASSWORD");
    if (key == "DATABASE_ROLE")
        return std::string("PRIMARY");
    if (key == "CURRENT_EDITION_NAME")
        return std::string("ORA$BASE");
    if (key == "NLS_CALENDAR")
        return std::string("GREGORIAN");
    if (key == "NLS_CURRENCY")
        return std::string("$");
    // Tests for a leading "NLS_", since rfind from position 0 can match only there. NLS_CALENDAR
    // and NLS_CURRENCY have fixed answers and must stay above this line, or they would be looked
    // up as session parameters.
    if (key.rfind("NLS_", 0) == 0)
        return nls_parameter(c, key);
    static const char* const kWithoutValue[] = {
        "IP_ADDRESS", "DB_DOMAIN", "MODULE",     "ACTION",       "CLIENT_INFO", "CLIENT_IDENTIFIER",
        "BG_JOB_ID",  "FG_JOB_ID", "PROXY_USER", "PROXY_USERID", "ENTRYID",     "POLICY_INVOKER"};
    for (const char* name : kWithoutValue)
        if (key == name)
            return std::string();
    // Kept apart from the empty text above: fn_sys_context raises an error for nullopt but returns
    // NULL for an empty text. A new parameter without a value therefore belongs in kWithoutValue.
    return std::nullopt;
}

void fn_sys_context(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // Only the first two arguments make the result NULL. A NULL length is handled below, where it
    // means the default cap.
    if (any_null(2, v))
        return sqlite3_result_null(ctx);
    if (ascii_upper(text_of(v[0])) != "USERENV")
        return sqlite3_result_null(ctx);
    auto value = userenv(conn_of(ctx), ascii_upper(text_of(v[1])));
    if (!value)
        return result_ora(ctx, ora_error(2003));
    if (value->empty())
        return sqlite3_result_null(ctx);
    // The optional length caps the result; Oracle's default cap is 256 bytes.
    long long cap =
        argc > 2 && sqlite3_value_type(v[2]) != SQLITE_NULL ? sqlite3_value_int64(v[2]) : 256;
    // A length out of range falls back to 256 and is not clamped: 5000 gives 256, not 4000, and so
    // does 0. The cap is thus at least 1, and the casts to size_t below cannot wrap.
    if (cap < 1 || cap > 4000)
        cap = 256;
    if (value->size() > static_cast<size_t>(cap))
        value->resize(static_cast<size_t>(cap));
    result_text(ctx, *value);
}

// Answers with the logged-in user's id even inside definer's-rights code, as SESSION_USERID does
// and CURRENT_USERID does not.
void fn_uid(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int64(ctx, conn_of(ctx).user_id);
}

} // namespace

void register_session_context(Conn& c)
{
    // One registration for each argument count: SQLite itself rejects other counts, so
    // fn_sys_context may read v[0] and v[1] unchecked. The functions hold the address of c, which
    // must stay valid as long as they can be called.
    for (int argc : {2, 3})
        sqlite3_create_function_v2(c.db, "SYS_CONTEXT", argc, SQLITE_UTF8, &c,
                                   walled<fn_sys_context>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_UID", 0, SQLITE_UTF8, &c, walled<fn_uid>, nullptr,
                               nullptr, nullptr);
}

} // namespace ocilite
