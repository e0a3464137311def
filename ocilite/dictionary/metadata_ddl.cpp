// DBMS_METADATA.GET_DDL(object_type, name [, schema]): the DDL of an object of the caller's own
// schema, or of any schema for a holder of the catalog role, written from the data dictionary
// the way the server writes it (quoted names, columns with their types, constraints), without
// storage clauses.
#include <sqlite3.h>

#include <cctype>
#include <string>
#include <vector>

#include "conn.h"
#include "errors.h"
#include "session_dictionary.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// Quoting keeps the case and any special characters the dictionary holds, so the DDL names the
// same object when it is run again.
std::string quoted_ddl_name(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string owned_ddl_name(const std::string& owner, const std::string& name)
{
    return quoted_ddl_name(owner) + "." + quoted_ddl_name(name);
}

// SQLite gives a null pointer for the text of an SQL NULL; it becomes an empty string here, so a
// NULL object type ends as ORA-31600 and not as a crash.
std::string metadata_arg_text(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// A column's type as the server writes it in DDL.
std::string ddl_column_type(SqliteQuery& q)
{
    // Reads the current row by position: 0 type, 1 length, 2 precision, 3 scale, 4 char_used, 5
    // char_length. The SELECT in table_ddl must keep its first six columns in this order.
    std::string type = q.text(0);
    bool has_precision = sqlite3_column_type(q.st, 2) != SQLITE_NULL;
    // The scale is written even when it is zero, so precision 10 and scale 0 give NUMBER(10,0).
    // The null test matters because a missing precision means another form, not a precision of 0.
    if (type == "NUMBER" && has_precision) {
        long long scale = q.num(3);
        return "NUMBER(" + std::to_string(q.num(2)) + "," + std::to_string(scale) + ")";
    }
    // INTEGER: a scale without a precision.
    if (type == "NUMBER" && sqlite3_column_type(q.st, 3) != SQLITE_NULL)
        return "NUMBER(*," + std::to_string(q.num(3)) + ")";
    if (type == "FLOAT" && has_precision)
        return "FLOAT(" + std::to_string(q.num(2)) + ")";
    // Character types carry a length in the unit they were declared with: VARCHAR2(10 CHAR) when
    // char_used is C, else the byte length from data_length. National types count in characters
    // anyway, so they take char_length and never the CHAR suffix.
    if (type == "VARCHAR2" || type == "NVARCHAR2" || type == "CHAR" || type == "NCHAR") {
        bool in_chars = q.text(4) == "C" && type.front() != 'N';
        long long length = in_chars || type.front() == 'N' ? q.num(5) : q.num(1);
        return type + "(" + std::to_string(length) + (in_chars ? " CHAR" : "") + ")";
    }
    if (type == "RAW")
        return "RAW(" + std::to_string(q.num(1)) + ")";
    // What is left needs no length: a NUMBER with neither precision nor scale, a FLOAT without
    // precision, and types such as DATE stand as the dictionary names them.
    return type;
}

// The names a dictionary query of one object (?1 its owner, ?2 its name) lists, quoted and
// joined by commas.
std::string quoted_name_list(Conn& c, const std::string& sql, const std::string& owner,
                             const std::string& name)
{
    // The order of the list is that of the query's ORDER BY, so each caller must give one where
    // position matters. No rows give an empty string.
    SqliteQuery q(c.db, sql);
    q.bind(1, owner).bind(2, name);
    std::string out;
    while (q.row())
        out += (out.empty() ? "" : ", ") + quoted_ddl_name(q.text(0));
    return out;
}

// Position order is what pairs a foreign key's columns with those of the key it refers to:
// table_ddl calls this once for each side, and the nth names must belong together.
std::string constraint_column_list(Conn& c, const std::string& owner, const std::string& constraint)
{
    return quoted_name_list(c,
                            "SELECT column_name FROM " + dictionary_rows(c, "DBA_CONS_COLUMNS") +
                                " WHERE owner = ?1 AND "
                                "constraint_name = ?2 ORDER BY position",
                            owner, constraint);
}

// A check that only says "COLUMN" IS NOT NULL.
bool is_not_null_check(const std::string& condition)
{
    // The second quote of the condition has to be the one that opens the tail, which rules out
    // longer conditions. "ID" IS NOT NULL has 16 characters and a tail of 13, and its second quote
    // is at 3 = 16 - 13, so it passes; "A" > 0 AND "B" IS NOT NULL has its second quote at 2 and
    // stays a CHECK.
    const std::string tail = "\" IS NOT NULL";
    return condition.size() > tail.size() + 1 && condition.front() == '"' &&
           condition.compare(condition.size() - tail.size(), tail.size(), tail) == 0 &&
           condition.find('"', 1) == condition.size() - tail.size();
}

// Builds one list of items, columns first and then constraints, so that a single loop at the end
// can place the commas. The caller has already found that the table exists.
std::string table_ddl(Conn& c, const std::string& owner, const std::string& name)
{
    std::vector<std::string> items;
    // Made once: each column and constraint below reads it.
    const std::string constraints = dictionary_rows(c, "DBA_CONSTRAINTS");
    SqliteQuery cols(c.db, "SELECT data_type, data_length, data_precision, data_scale, char_used, "
                           "char_length, column_name, data_default, nullable, identity_column, "
                           "default_on_null "
                           "FROM " +
                               dictionary_rows(c, "DBA_TAB_COLUMNS") +
                               " WHERE owner = ?1 AND table_name = ?2 ORDER BY "
                               "column_id");
    cols.bind(1, owner).bind(2, name);
    // Each column's item grows in the order the syntax asks for: name, type, identity or default,
    // then NOT NULL.
    while (cols.row()) {
        std::string item = quoted_ddl_name(cols.text(6)) + " " + ddl_column_type(cols);
        // Identity is tested before the default, so an identity column shows its clause and never
        // the expression that feeds it.
        if (cols.text(9) == "YES")
            item += " GENERATED AS IDENTITY";
        else if (sqlite3_column_type(cols.st, 7) != SQLITE_NULL)
            item += (cols.text(10) == "YES" ? " DEFAULT ON NULL " : " DEFAULT ") + cols.text(7);
        // NOT NULL goes with its column, named when its creator named it (a primary key's
        // column is not null without saying so).
        SqliteQuery not_null(c.db, "SELECT constraint_name FROM " + constraints +
                                       " WHERE owner = ?1 "
                                       "AND table_name = ?2 AND constraint_type = 'C' AND "
                                       "search_condition = ?3");
        // The condition is matched as exact text, in the same form that is_not_null_check accepts.
        // The two must agree: a check written here with its column is left out of the constraint
        // list below, and a mismatch would print it twice or lose it.
        not_null.bind(1, owner).bind(2, name).bind(3,
                                                   quoted_ddl_name(cols.text(6)) + " IS NOT NULL");
        if (not_null.row()) {
            std::string constraint = not_null.text(0);
            // Names that begin with SYS_C count as generated and are left out, so SYS_C0012 gives
            // only NOT NULL ENABLE, while NN_ID gives CONSTRAINT "NN_ID" NOT NULL ENABLE.
            if (constraint.rfind("SYS_C", 0) != 0)
                item += " CONSTRAINT " + quoted_ddl_name(constraint);
            item += " NOT NULL ENABLE";
        }
        items.push_back(item);
    }
    // instr gives P 1, U 2, R 3 and C 4, so the primary key comes first, then unique keys, foreign
    // keys and checks, each group by name. This keeps the output the same from call to call.
    SqliteQuery cons(c.db, "SELECT constraint_name, constraint_type, search_condition, r_owner, "
                           "r_constraint_name, delete_rule FROM " +
                               constraints +
                               " WHERE owner = ?1 "
                               "AND table_name = ?2 AND constraint_type IN ('P', 'U', 'R', 'C') "
                               "ORDER BY instr('PURC', constraint_type), constraint_name");
    cons.bind(1, owner).bind(2, name);
    while (cons.row()) {
        std::string constraint = cons.text(0), type = cons.text(1);
        std::string item = " CONSTRAINT " + quoted_ddl_name(constraint) + " ";
        if (type == "C") {
            // Already written as NOT NULL beside its column.
            if (is_not_null_check(cons.text(2)))
                continue;
            item += "CHECK (" + cons.text(2) + ")";
        } else if (type == "R") {
            // A foreign key's row names only the key it refers to, by owner and constraint, so the
            // table for REFERENCES is looked up through that key.
            SqliteQuery target(c.db, "SELECT table_name FROM " + constraints +
                                         " WHERE owner = ?1 AND "
                                         "constraint_name = ?2");
            target.bind(1, cons.text(3)).bind(2, cons.text(4));
            std::string table = target.row() ? target.text(0) : std::string();
            item += "FOREIGN KEY (" + constraint_column_list(c, owner, constraint) +
                    ")\n\t  REFERENCES " + owned_ddl_name(cons.text(3), table) + " (" +
                    constraint_column_list(c, cons.text(3), cons.text(4)) + ")";
            // Any other delete rule, such as NO ACTION, is the default and has no clause to write.
            if (cons.text(5) == "CASCADE")
                item += " ON DELETE CASCADE";
            else if (cons.text(5) == "SET NULL")
                item += " ON DELETE SET NULL";
        } else {
            item += (type == "P" ? "PRIMARY KEY (" : "UNIQUE (") +
                    constraint_column_list(c, owner, constraint) + ")";
        }
        items.push_back(item + " ENABLE");
    }
    // The first item gets only a tab and each later one a comma, a new line and a tab, so no comma
    // is left before the closing bracket.
    std::string out = "\n  CREATE TABLE " + owned_ddl_name(owner, name) + " \n   (";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? ", \n\t" : "\t") + items[i];
    return out + "\n   ) ";
}

// The columns are listed by name before AS, so the view keeps its column names whatever the query
// itself calls its expressions.
std::string view_ddl(Conn& c, const std::string& owner, const std::string& name)
{
    std::string list =
        quoted_name_list(c,
                         "SELECT column_name FROM " + dictionary_rows(c, "DBA_TAB_COLUMNS") +
                             " WHERE owner = "
                             "?1 AND table_name = ?2 ORDER BY column_id",
                         owner, name);
    SqliteQuery text(c.db, "SELECT text FROM " + dictionary_rows(c, "DBA_VIEWS") +
                               " WHERE owner = ?1 AND view_name = ?2");
    text.bind(1, owner).bind(2, name);
    // Steps to the single row before its text is read below; fn_get_ddl has checked that the view
    // exists.
    text.row();
    return "\n  CREATE OR REPLACE FORCE VIEW " + owned_ddl_name(owner, name) + " (" + list +
           ") AS \n  " + text.text(0);
}

std::string index_ddl(Conn& c, const std::string& owner, const std::string& name)
{
    SqliteQuery index(c.db, "SELECT uniqueness, table_owner, table_name FROM " +
                                dictionary_rows(c, "DBA_INDEXES") +
                                " WHERE "
                                "owner = ?1 AND index_name = ?2");
    index.bind(1, owner).bind(2, name);
    index.row();
    SqliteQuery cols(c.db, "SELECT column_name, descend FROM " +
                               dictionary_rows(c, "DBA_IND_COLUMNS") +
                               " WHERE index_owner = "
                               "?1 AND index_name = ?2 ORDER BY column_position");
    cols.bind(1, owner).bind(2, name);
    std::string list;
    // Columns follow their position in the index, and only a descending one is marked: A ascending
    // and B descending give "A", "B" DESC.
    while (cols.row())
        list += (list.empty() ? "" : ", ") + quoted_ddl_name(cols.text(0)) +
                (cols.text(1) == "DESC" ? " DESC" : "");
    return "\n  CREATE " + std::string(index.text(0) == "UNIQUE" ? "UNIQUE " : "") + "INDEX " +
           owned_ddl_name(owner, name) + " ON " + owned_ddl_name(index.text(1), index.text(2)) +
           " (" + list + ") ";
}

// START WITH takes last_number, not the value the sequence was first created with, so a sequence
// made from this DDL carries on from where the dictionary says this one stands.
std::string sequence_ddl(Conn& c, const std::string& owner, const std::string& name)
{
    SqliteQuery q(c.db, "SELECT min_value, max_value, increment_by, last_number, cache_size, "
                        "cycle_flag, order_flag FROM " +
                            dictionary_rows(c, "DBA_SEQUENCES") +
                            " WHERE sequence_owner = ?1 AND sequence_name "
                            "= ?2");
    q.bind(1, owner).bind(2, name);
    q.row();
    long long cache = q.num(4);
    // The bounds are copied as text because the server's own limits, up to 28 nines, do not fit in
    // 64 bits. A cache of 20 gives CACHE 20, while 0 gives NOCACHE.
    return "\n   CREATE SEQUENCE  " + owned_ddl_name(owner, name) + "  MINVALUE " + q.text(0) +
           " MAXVALUE " + q.text(1) + " INCREMENT BY " + q.text(2) + " START WITH " + q.text(3) +
           (cache > 1 ? " CACHE " + std::to_string(cache) : std::string(" NOCACHE")) +
           (q.text(6) == "Y" ? " ORDER  " : " NOORDER  ") +
           (q.text(5) == "Y" ? "CYCLE" : "NOCYCLE");
}

std::string synonym_ddl(Conn& c, const std::string& owner, const std::string& name)
{
    SqliteQuery q(c.db, "SELECT table_owner, table_name FROM " +
                            dictionary_rows(c, "DBA_SYNONYMS") +
                            " WHERE owner = ?1 AND "
                            "synonym_name = ?2");
    q.bind(1, owner).bind(2, name);
    q.row();
    std::string target = owned_ddl_name(q.text(0), q.text(1));
    // A public synonym has no owner in its DDL: the word PUBLIC takes the place of the qualifier.
    if (owner == "PUBLIC")
        return "\n  CREATE OR REPLACE PUBLIC SYNONYM " + quoted_ddl_name(name) + " FOR " + target;
    return "\n  CREATE OR REPLACE SYNONYM " + owned_ddl_name(owner, name) + " FOR " + target;
}

// Stored code: its source with the name it was created under made owner-qualified.
std::string source_ddl(Conn& c, const std::string& owner, const std::string& name,
                       const std::string& type)
{
    SqliteQuery q(c.db, "SELECT text FROM " + dictionary_rows(c, "DBA_SOURCE") +
                            " WHERE owner = ?1 AND name = ?2 AND type = ?3 "
                            "ORDER BY line");
    // The type is the dictionary's own, PACKAGE BODY with a space, which keeps a package's two
    // sources apart although they share a name.
    q.bind(1, owner).bind(2, name).bind(3, type);
    std::string source;
    // Lines are joined with nothing between them, so the line ends are those the stored text
    // holds.
    while (q.row())
        source += q.text(0);
    // The source begins with its type's words, then the name as written.
    size_t at = 0, words = type == "PACKAGE BODY" ? 2 : 1;
    // Skips the type's words whatever their case or spacing. For "procedure Foo(x number) is" the
    // name then starts at 10 and ends at 13, and the rest is "(x number) is".
    for (size_t w = 0; w < words; ++w) {
        while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at])))
            ++at;
        while (at < source.size() && !std::isspace(static_cast<unsigned char>(source[at])))
            ++at;
    }
    while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at])))
        ++at;
    size_t end = at;
    // A quoted name may hold spaces or other characters the loop below would stop at, so it is
    // passed in one step up to its closing quote. The loop then takes what follows, such as the
    // second part of "HR"."P".
    if (end < source.size() && source[end] == '"')
        end = source.find('"', end + 1) + 1;
    while (end < source.size() &&
           (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_' ||
            source[end] == '$' || source[end] == '#' || source[end] == '.' || source[end] == '"'))
        ++end;
    while (!source.empty() && std::isspace(static_cast<unsigned char>(source.back())))
        source.pop_back();
    std::string rest = source.substr(end == std::string::npos ? source.size() : end);
    // Keeps the new name apart from what follows it directly, as in Foo(x number), which becomes
    // "HR"."FOO" (x number).
    if (!rest.empty() && !std::isspace(static_cast<unsigned char>(rest.front())))
        rest.insert(0, " ");
    return "\n  CREATE OR REPLACE EDITIONABLE " + type + " " + owned_ddl_name(owner, name) + rest;
}

// The builders read their row without testing for it, so this has to succeed before one of them is
// called.
bool metadata_object_exists(Conn& c, const std::string& owner, const std::string& name,
                            const std::string& type)
{
    // Public synonyms are looked up in the synonym view itself; everything else goes through
    // DBA_OBJECTS, by owner, name and type together.
    if (type == "SYNONYM" && owner == "PUBLIC") {
        SqliteQuery q(c.db, "SELECT 1 FROM " + dictionary_rows(c, "DBA_SYNONYMS") +
                                " WHERE owner = 'PUBLIC' AND synonym_name = ?1");
        q.bind(1, name);
        return q.row();
    }
    SqliteQuery q(c.db, "SELECT 1 FROM " + dictionary_rows(c, "DBA_OBJECTS") +
                            " WHERE owner = ?1 AND object_name = ?2 AND "
                            "object_type = ?3");
    q.bind(1, owner).bind(2, name).bind(3, type);
    return q.row();
}

// Settles whose object is meant, refuses unknown types, checks access and existence, and only then
// calls the builder for the type. Names and types are compared exactly as passed, so "table" in
// lower case is refused.
void fn_get_ddl(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Conn& c = conn_of(ctx);
    std::string type = metadata_arg_text(v[0]), name = metadata_arg_text(v[1]);
    // Inside stored code with definer's rights the definer counts as the caller, so the default
    // schema and the access test below follow the code's owner and not the session's schema.
    const std::string& running = c.definer.empty() ? c.schema : c.definer;
    std::string owner =
        argc > 2 && sqlite3_value_type(v[2]) != SQLITE_NULL ? metadata_arg_text(v[2]) : running;
    // PACKAGE_BODY is written with an underscore as an argument, but the dictionary has it with a
    // space; object_type holds the dictionary's form, and the error texts keep the caller's.
    static const char* const kTypes[] = {"TABLE",     "VIEW",        "INDEX",   "SEQUENCE",
                                         "PROCEDURE", "FUNCTION",    "PACKAGE", "TRIGGER",
                                         "SYNONYM",   "PACKAGE_BODY"};
    bool known = false;
    for (const char* t : kTypes)
        known = known || type == t;
    if (!known) {
        std::string text = "ORA-31600: invalid input value " + type +
                           " for parameter OBJECT_TYPE in function GET_DDL";
        return sqlite3_result_error(ctx, text.c_str(), -1);
    }
    std::string object_type = type == "PACKAGE_BODY" ? "PACKAGE BODY" : type;
    // As with the server's catalog role, which stored code (definer's rights) runs without.
    bool catalog_role = c.definer.empty() ? c.dba || c.dba_role : c.definer == "SYS";
    // Held until the function returns, so that it covers the existence test and every dictionary
    // query the builders make.
    InternalScope internal(c);
    // A schema the caller may not read and an object that does not exist give the same error, so
    // the answer does not tell which it was. Access is tested first, and a refused caller causes
    // no lookup.
    if ((owner != running && !catalog_role) ||
        !metadata_object_exists(c, owner, name, object_type)) {
        std::string text = "ORA-31603: object \"" + name + "\" of type " + type +
                           " not found in schema \"" + owner + "\"";
        return sqlite3_result_error(ctx, text.c_str(), -1);
    }
    std::string ddl;
    if (type == "TABLE")
        ddl = table_ddl(c, owner, name);
    else if (type == "VIEW")
        ddl = view_ddl(c, owner, name);
    else if (type == "INDEX")
        ddl = index_ddl(c, owner, name);
    else if (type == "SEQUENCE")
        ddl = sequence_ddl(c, owner, name);
    else if (type == "SYNONYM")
        ddl = synonym_ddl(c, owner, name);
    else
        ddl = source_ddl(c, owner, name, object_type);
    // A package comes with its body, as the server gives it.
    if (type == "PACKAGE" && metadata_object_exists(c, owner, name, "PACKAGE BODY"))
        ddl += "\n" + source_ddl(c, owner, name, "PACKAGE BODY");
    // ddl is destroyed on return, so SQLITE_TRANSIENT has SQLite take its own copy.
    sqlite3_result_text(ctx, ddl.c_str(), static_cast<int>(ddl.size()), SQLITE_TRANSIENT);
}

} // namespace

// SQLite tells functions apart by their number of arguments, so the optional schema needs two
// registrations of one function. The connection is passed as a bare pointer with no destructor, so
// it must outlive them. The function is not marked deterministic, since its result changes with
// the dictionary.
void register_metadata_functions(Conn& c)
{
    for (int argc : {2, 3})
        sqlite3_create_function_v2(c.db, "DBMS_METADATA_GET_DDL", argc, SQLITE_UTF8, &c,
                                   walled<fn_get_ddl>, nullptr, nullptr, nullptr);
}

} // namespace ocilite
