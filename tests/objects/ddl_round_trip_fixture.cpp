// The round trip of a schema: generate, run into an empty schema, carry the rows, compare.
#include "ddl_round_trip_fixture.h"

#include "app/pevrane_app.h"
#include "document/exec_fixture.h"
#include "document/object_source_generator.h"
#include "document/ora_grid_data.h"
#include "document/table_export.h"
#include "objects/ddl_batch.h"
#include "objects/ddl_generator.h"
#include "oracle/exec_runner.h"
#include "oracle/oci_env.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/utf8.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>

namespace {

// What the copy of a schema must read like, view by view with the column naming the owner:
// every row of the owner's objects, with the values the database makes itself written alike.
const struct {
    const char16_t* view;
    const char16_t* ownerColumn;
} kOwnerViews[] = {
    {u"ALL_TABLES", u"OWNER"},
    {u"ALL_TAB_COLUMNS", u"OWNER"},
    {u"ALL_TAB_COLS", u"OWNER"},
    {u"ALL_TAB_COMMENTS", u"OWNER"},
    {u"ALL_COL_COMMENTS", u"OWNER"},
    {u"ALL_CONSTRAINTS", u"OWNER"},
    {u"ALL_CONS_COLUMNS", u"OWNER"},
    {u"ALL_INDEXES", u"OWNER"},
    {u"ALL_IND_COLUMNS", u"INDEX_OWNER"},
    {u"ALL_IND_EXPRESSIONS", u"INDEX_OWNER"},
    {u"ALL_SOURCE", u"OWNER"},
    {u"ALL_TRIGGERS", u"OWNER"},
    {u"ALL_SYNONYMS", u"OWNER"},
    {u"ALL_PART_TABLES", u"OWNER"},
    {u"ALL_PART_KEY_COLUMNS", u"OWNER"},
    {u"ALL_PART_INDEXES", u"OWNER"},
    {u"ALL_TAB_PARTITIONS", u"TABLE_OWNER"},
    {u"ALL_IND_PARTITIONS", u"INDEX_OWNER"},
    {u"ALL_MVIEWS", u"OWNER"},
    {u"ALL_MVIEW_COMMENTS", u"OWNER"},
    {u"ALL_VIEWS", u"OWNER"},
    {u"ALL_TYPES", u"OWNER"},
    {u"ALL_NESTED_TABLES", u"OWNER"},
    {u"ALL_OBJECT_TABLES", u"OWNER"},
};

// The identity columns with their sequences' high-water marks, in place of ALL_TAB_IDENTITY_COLS:
// a BY DEFAULT column's copy starts where the source's sequence stood (its rows keep their
// values), so the copy's sequence stands there too, whatever the declared start; an ALWAYS
// column's copy numbers its rows again from the declared start, as the source did.
const char16_t kIdentityColumns[] =
    u"select i.owner, i.table_name, i.column_name, i.generation_type, i.sequence_name, \n"
    u"\tcase i.generation_type when 'ALWAYS' then i.identity_options \n"
    u"\telse regexp_replace(i.identity_options, 'START WITH: -?[0-9]+', \n"
    u"\t'START WITH: LAST_NUMBER') \n"
    u"\tend identity_options, s.last_number \n"
    u"from all_tab_identity_cols i, all_sequences s \n"
    u"where s.sequence_owner = i.owner and s.sequence_name = i.sequence_name \n"
    u"and i.owner = ";

// Values the database makes: times and lengths that count the owner's name.
const std::set<std::string> kMadeOwnerColumns = {"LAST_CHANGE", "DEFAULT_LENGTH",
                                                 "LAST_REFRESH_DATE"};

// The dictionary as the copy must read it too.
const char16_t* const kDictionaryViews[] = {
    u"USER_TABLES",         u"USER_TAB_COLUMNS",     u"USER_CONSTRAINTS",
    u"USER_CONS_COLUMNS",   u"USER_INDEXES",         u"USER_IND_COLUMNS",
    u"USER_SOURCE",         u"USER_SEQUENCES",       u"USER_SYNONYMS",
    u"USER_TRIGGERS",       u"USER_TAB_COMMENTS",    u"USER_COL_COMMENTS",
    u"USER_TAB_PRIVS_MADE", u"USER_IND_EXPRESSIONS", u"USER_TAB_IDENTITY_COLS",
    u"USER_TAB_COLS",       u"USER_PART_TABLES",     u"USER_PART_KEY_COLUMNS",
    u"USER_TAB_PARTITIONS"};

// Columns whose values the database makes: a time, and a length that counts the owner's name.
const std::set<std::string> kMadeColumns = {"LAST_CHANGE", "DEFAULT_LENGTH"};

// The account flag that logs in by external credentials.
constexpr unsigned kExternalAccount = 0x01;
const char kCopyTns[] = "COPYDB";
const char kGridTns[] = "GRIDDB";
// Formats that show every field and digit a value holds: the rows of both sides are read by them.
const char16_t kWholeFormats[] =
    u"alter session set nls_date_format = 'SYYYY-MM-DD HH24:MI:SS';\n"
    u"alter session set nls_timestamp_format = 'SYYYY-MM-DD HH24:MI:SS.FF9';\n"
    u"alter session set nls_timestamp_tz_format = 'SYYYY-MM-DD HH24:MI:SS.FF9 TZR';\n";
const char kSourceOwner[] = "SCOTT";
// The other account is named unlike the source's, in length too.
const char kOtherOwner[] = "COPYIST";

// Objects in the order a script can create them; indexes and LOBs come with their tables.
const char16_t* const kGeneratedTypes[] = {u"SEQUENCE",     u"TABLE",     u"VIEW",
                                           u"FUNCTION",     u"PROCEDURE", u"PACKAGE",
                                           u"PACKAGE BODY", u"TRIGGER",   u"SYNONYM"};

// The same through get_source, each kind before the kinds that may need it.
const char16_t kGetSourceLines[] = u"!get_source SCOTT SEQUENCE all\n"
                                   u"!get_source SCOTT TYPE all\n"
                                   u"!get_source SCOTT TABLE all\n"
                                   u"!get_source SCOTT VIEW all\n"
                                   u"!get_source SCOTT FUNCTION all\n"
                                   u"!get_source SCOTT SNAPSHOT all\n"
                                   u"!get_source SCOTT TRIGGER all\n"
                                   u"!get_source SCOTT SYNONYM all\n";

// A LOB is read in pieces of this many characters or bytes, as many as the longest needs.
constexpr int kLobPiece = 2000;
constexpr int kLobPieces = 8;

// The lines of one text that the other lacks, each marked with where they are.
std::string LinesOnlyIn(const std::string& text, const std::string& other, const char* where)
{
    std::multiset<std::string> others;
    std::istringstream otherLines(other);
    for (std::string line; std::getline(otherLines, line);)
        others.insert(line);
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (auto at = others.find(line); at != others.end())
            others.erase(at);
        else
            out += std::string("only in ") + where + ": " + line + "\n";
    }
    return out;
}

// A value as the comparison reads it: the generator writes the leading words of a unit's first
// line (its kind) and of a trigger's WHEN in capitals, so source lines compare by those in
// capitals.
std::string Comparable(const std::string& column, const WCHAR* value)
{
    std::string text = to_utf8(value);
    if (column == "TEXT") {
        const auto end = std::find_if(text.begin(), text.end(), [](char c) {
            return !std::isalpha(static_cast<unsigned char>(c)) && c != ' ';
        });
        std::transform(text.begin(), end, text.begin(),
                       [](char c) { return static_cast<char>(std::toupper(c)); });
    }
    return text;
}

// As Comparable, and a unit's first line and a trigger's description read the same whether its
// names were written with their owner before them and a type's with its OID clause: the default
// options write both, and the database keeps the text as written (the identifiers themselves
// are compared in ALL_TYPES and ALL_TRIGGERS).
std::string OwnerComparable(const std::string& column, const WCHAR* value, const std::string& owner)
{
    if (column != "TEXT" && column != "DESCRIPTION")
        return Comparable(column, value);
    std::string text = std::regex_replace(to_utf8(value), std::regex("\\b" + owner + "\\."), "");
    text = std::regex_replace(text, std::regex(" OID '[0-9A-F]{32}'"), "");
    return Comparable(column, utf8_to_u16(text).c_str());
}

// Where a column's value is read by its bytes too: the types DUMP shows whole.
bool Dumped(const std::string& type)
{
    static const char* const kTypes[] = {"NUMBER",        "FLOAT", "BINARY_FLOAT",
                                         "BINARY_DOUBLE", "DATE",  "RAW"};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes) ||
           (type.starts_with("TIMESTAMP(") && type.find(" WITH ") == std::string::npos);
}

// A value on one line: its line ends and tabs spelled out, so that a difference shows as one.
std::string Escaped(const std::string& value)
{
    std::string text;
    for (const char c : value)
        text += c == '\n'   ? std::string("\\n")
                : c == '\r' ? std::string("\\r")
                : c == '\t' ? std::string("\\t")
                            : std::string(1, c);
    return text;
}

std::u16string Quoted(const std::u16string& name)
{
    return u"\"" + name + u"\"";
}

} // namespace

void DdlRoundTripTest::SetUpTestSuite()
{
    EnsureTestApplication();
}

void DdlRoundTripTest::TearDown()
{
    g_option.IGNORE_SQL_ERROR = m_ignoreErrors;
    g_connected = 0;
    DdlTest::TearDown();
    if (m_sandbox) {
        std::snprintf(g_oci_date_format, sizeof g_oci_date_format, "%s", m_layerDateFormat.c_str());
        m_sandbox.reset();
    }
}

void DdlRoundTripTest::StartDatabase(bool demo)
{
    EnsureTestApplication();
    ASSERT_NO_FATAL_FAILURE(Start(demo));
    ASSERT_EQ(SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")), 0)
        << to_utf8(g_msg_buf);
    if (!demo) {
        // The external account needs no password to hash, which keeps the test quick.
        using Account = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
        auto account = reinterpret_cast<Account>(m_db->symbol("ocilite_admin_create_account"));
        ASSERT_NE(account, nullptr);
        const passwd* pw = getpwuid(geteuid());
        ASSERT_NE(pw, nullptr);
        std::string user = pw->pw_name;
        std::transform(user.begin(), user.end(), user.begin(),
                       [](char c) { return static_cast<char>(std::toupper(c)); });
        char msg[512] = "";
        ASSERT_EQ(
            account(OciliteDb::tns(), user.c_str(), nullptr, kExternalAccount, msg, sizeof msg), 0)
            << msg;
    }
    g_connected = 1;
    g_option.OBJECT_NAME_FORMAT = 0;
    g_option.GET_BODY_SQL = 0;
    m_ignoreErrors = g_option.IGNORE_SQL_ERROR;
    g_option.IGNORE_SQL_ERROR = 1;
}

void DdlRoundTripTest::LogIn(const char16_t* user, const char16_t* password)
{
    oci_ora_logout(g_session, nullptr);
    g_session = nullptr;
    ASSERT_EQ(oci_login2(&g_session, user, password, u"TESTDB", nullptr, 1, g_msg_buf, nullptr),
              ORARC_OK)
        << to_utf8(g_msg_buf);
}

std::u16string DdlRoundTripTest::User()
{
    WCHAR user[200] = {};
    EXPECT_EQ(
        oci_select_str(g_session, u"select user from dual", user, sizeof user, g_msg_buf, u""),
        ORARC_OK);
    g_user = user;
    return user;
}

std::u16string DdlRoundTripTest::SchemaScript()
{
    const std::u16string owner = User();
    std::u16string script;
    for (const char16_t* type : kGeneratedTypes) {
        TempDataset objects = make_temp_dataset();
        EXPECT_EQ(oci_select(g_session, objects.get(),
                             u"select object_name from user_objects where object_type = :X0 "
                             u"order by object_id",
                             100, g_msg_buf, u"S", type),
                  ORARC_OK)
            << to_utf8(g_msg_buf);
        for (int row = 0; row < objects->row_cnt; ++row) {
            const std::u16string name = oci_get_data(objects.get(), row, 0);
            script += Source(type, name.c_str(), owner.c_str()) + u"\n";
        }
    }
    return script;
}

std::string DdlRoundTripTest::RunInDocument(const std::u16string& text)
{
    CPevraneDoc doc;
    RecordingLink link;
    oci_cancel_flag flag{CANCEL_FLAG_RUN};
    int ddl = 0;
    link.m_flag = &flag;
    link.m_doc = &doc;
    doc.m_sqlText.SetText(text.c_str());
    SqlExecParam param;
    param.doc = &doc;
    param.link = &link;
    param.ddlFlag = &ddl;
    param.cancelFlag = &flag;
    ExecuteSqlThread(&param);
    return link.Output();
}

std::string DdlRoundTripTest::RunScript(const std::u16string& script)
{
    const std::string output = RunInDocument(script);
    std::string errors;
    constexpr size_t kContext = 300;
    // A view made before a function it calls is made with its compilation error, as the server
    // makes it; it must be valid once the script has run, which the dictionary's statuses show.
    const std::string madeWithErrors = "\nError\nORA-24344:";
    for (size_t at = output.find("\nError\n"); at != std::string::npos;
         at = output.find("\nError\n", at + 1)) {
        if (output.compare(at, madeWithErrors.size(), madeWithErrors) == 0)
            continue;
        const size_t from = at > kContext ? at - kContext : 0;
        errors += output.substr(from, at - from + kContext) + "\n";
    }
    return errors;
}

// Each dictionary view's rows, sorted, with the schema's own name and the names the database
// makes written alike.
std::map<std::u16string, std::string> DdlRoundTripTest::Dictionary()
{
    const std::string owner = to_utf8(User());
    std::map<std::u16string, std::string> views;
    for (const char16_t* view : kDictionaryViews) {
        TempDataset rows = make_temp_dataset();
        const std::u16string sql = u"select * from " + std::u16string(view);
        EXPECT_EQ(oci_select(g_session, rows.get(), sql.c_str(), 100, g_msg_buf, u""), ORARC_OK)
            << to_utf8(view) << ": " << to_utf8(g_msg_buf);
        std::vector<std::string> lines;
        for (int row = 0; row < rows->row_cnt; ++row) {
            std::string line;
            for (int col = 0; col < rows->col_cnt; ++col) {
                const std::string name = to_utf8(rows->cols[col].wname);
                if (kMadeColumns.count(name) == 0)
                    line += name + "=" + Comparable(name, oci_get_data(rows.get(), row, col)) + " ";
            }
            line = std::regex_replace(line, std::regex("\\b" + owner + "\\b"), "<OWNER>");
            line = std::regex_replace(line, std::regex("SYS_C\\d+"), "SYS_C#");
            lines.push_back(std::regex_replace(line, std::regex("SYS_P\\d+"), "SYS_P#"));
        }
        std::sort(lines.begin(), lines.end());
        views[view];
        for (const std::string& line : lines)
            views[view] += line + "\n";
    }
    return views;
}

void DdlRoundTripTest::RoundTrip(const char16_t* copyUser, const char16_t* copyPassword)
{
    const std::u16string script = SchemaScript();
    const auto source = Dictionary();
    ASSERT_NO_FATAL_FAILURE(LogIn(copyUser, copyPassword));
    const std::string errors = RunScript(script);
    EXPECT_EQ(errors, "") << to_utf8(script);
    const auto copy = Dictionary();
    for (const char16_t* view : kDictionaryViews)
        EXPECT_EQ(copy.at(view), source.at(view))
            << to_utf8(view) << "\n"
            << LinesOnlyIn(source.at(view), copy.at(view), "source")
            << LinesOnlyIn(copy.at(view), source.at(view), "copy");
    EXPECT_EQ(SchemaScript(), script);
}

// The result text of get_source lines run in a document, without the echo of the lines.
std::u16string DdlRoundTripTest::GetSourceOutput(const std::u16string& lines)
{
    std::string script;
    std::istringstream output(RunInDocument(lines));
    for (std::string line; std::getline(output, line);)
        if (line.rfind("!get_source", 0) != 0)
            script += line + "\n";
    EXPECT_EQ(script.find("\n-- Error"), std::string::npos) << script;
    EXPECT_EQ(script.find("-- not generated"), std::string::npos) << script;
    return utf8_to_u16(script);
}

// As the program logs in: its options as a new user has them, then the login's session step.
void DdlRoundTripTest::LogInAsProgram(const char16_t* user, const char16_t* password,
                                      const char16_t* tns)
{
    if (!m_sandbox) {
        m_layerDateFormat = g_oci_date_format;
        m_sandbox = std::make_unique<ProfileSandbox>();
        LoadOptionBlock();
    }
    g_option.IGNORE_SQL_ERROR = 1;
    oci_ora_logout(g_session, nullptr);
    g_session = nullptr;
    ASSERT_EQ(oci_login2(&g_session, user, password, tns, nullptr, 1, g_msg_buf, nullptr), ORARC_OK)
        << to_utf8(g_msg_buf);
    User();
    ApplySessionNlsSettings();
}

// An account of the name that owns nothing yet, in a fresh database or beside the source's, logged
// in to as it.
void DdlRoundTripTest::CopyDatabase(const char* user, const char* tns)
{
    using Create = int (*)(const char*, char*, size_t);
    using Account = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
    auto create = reinterpret_cast<Create>(m_db->symbol("ocilite_admin_create_database"));
    auto account = reinterpret_cast<Account>(m_db->symbol("ocilite_admin_create_account"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(account, nullptr);
    char msg[512] = "";
    if (std::string(tns) != OciliteDb::tns()) {
        ASSERT_EQ(create(tns, msg, sizeof msg), 0) << msg;
    }
    ASSERT_EQ(account(tns, user, "tiger", 0, msg, sizeof msg), 0) << msg;
    ASSERT_NO_FATAL_FAILURE(
        LogInAsProgram(utf8_to_u16(user).c_str(), u"tiger", utf8_to_u16(tns).c_str()));
}

std::map<std::u16string, std::string> DdlRoundTripTest::OwnerDictionary(const std::string& owner)
{
    std::map<std::u16string, std::string> views;
    for (const auto& view : kOwnerViews)
        views[view.view] = SortedRows(u"select * from " + std::u16string(view.view) + u" where " +
                                          view.ownerColumn + u" = '" + utf8_to_u16(owner) + u"'",
                                      owner);
    views[u"ALL_TAB_IDENTITY_COLS"] =
        SortedRows(kIdentityColumns + (u"'" + utf8_to_u16(owner) + u"'"), owner);
    // Whatever order the script made them in, each object ends as valid as the source's (the
    // identity columns' own sequences are compared with their columns).
    views[u"ALL_OBJECTS"] =
        SortedRows(u"select object_name, object_type, status from "
                   u"all_objects where owner = '" +
                       utf8_to_u16(owner) + u"' and object_name not like 'ISEQ$$%'",
                   owner);
    return views;
}

// Every row of the carried tables, each value as the session's whole formats read it, with its
// bytes where DUMP shows them and LOBs as their length and their bytes in pieces.
std::string DdlRoundTripTest::OwnerRows(const std::string& owner,
                                        const std::vector<std::u16string>& tables)
{
    std::string rows;
    for (const std::u16string& table : tables) {
        TempDataset columns = make_temp_dataset();
        EXPECT_EQ(oci_select(g_session, columns.get(),
                             u"select column_name, data_type from all_tab_columns where owner = "
                             u":X0 and table_name = :X1 order by column_id",
                             1000, g_msg_buf, u"SS", utf8_to_u16(owner).c_str(), table.c_str()),
                  ORARC_OK)
            << to_utf8(g_msg_buf);
        EXPECT_GT(columns->row_cnt, 0) << to_utf8(table);
        std::u16string items;
        for (int row = 0; row < columns->row_cnt; ++row) {
            const std::u16string column = Quoted(oci_get_data(columns.get(), row, 0));
            const std::string type = to_utf8(oci_get_data(columns.get(), row, 1));
            items += items.empty() ? u"" : u", ";
            if (type == "BLOB" || type == "CLOB" || type == "NCLOB") {
                items += u"dbms_lob.getlength(" + column + u")";
                const std::u16string hex = type == "BLOB" ? u"rawtohex(" : u"(";
                for (int at = 1; at < kLobPiece * kLobPieces; at += kLobPiece)
                    items += u", " + hex + u"dbms_lob.substr(" + column + u", " +
                             utf8_to_u16(std::to_string(kLobPiece)) + u", " +
                             utf8_to_u16(std::to_string(at)) + u"))";
                continue;
            }
            items += column;
            if (Dumped(type))
                items += u", dump(" + column + u")";
        }
        rows += to_utf8(table) + ":\n" +
                SortedRows(u"select " + items + u" from " + Quoted(utf8_to_u16(owner)) + u"." +
                               Quoted(table),
                           "");
    }
    return rows;
}

// The rows a query gives, sorted, without the values the database makes; with an owner, its name
// and the names the database makes (of constraints, of partitions) written alike.
std::string DdlRoundTripTest::SortedRows(const std::u16string& sql, const std::string& owner)
{
    TempDataset ds = make_temp_dataset();
    EXPECT_EQ(oci_select(g_session, ds.get(), sql.c_str(), 100, g_msg_buf, u""), ORARC_OK)
        << to_utf8(sql) << ": " << to_utf8(g_msg_buf);
    std::vector<std::string> lines;
    for (int row = 0; row < ds->row_cnt; ++row) {
        std::string line;
        for (int col = 0; col < ds->col_cnt; ++col) {
            const std::string name = to_utf8(ds->cols[col].wname);
            if (owner.empty())
                line += name + "=" + Escaped(to_utf8(oci_get_data(ds.get(), row, col))) + " ";
            else if (kMadeOwnerColumns.count(name) == 0 && !(m_newTypeOids && name == "TYPE_OID"))
                line += name + "=" +
                        OwnerComparable(name, oci_get_data(ds.get(), row, col), owner) + " ";
        }
        if (!owner.empty()) {
            line = std::regex_replace(line, std::regex("\\b" + owner + "\\b"), "<OWNER>");
            line = std::regex_replace(line, std::regex("SYS_C\\d+"), "SYS_C#");
            line = std::regex_replace(line, std::regex("SYS_P\\d+"), "SYS_P#");
            line = std::regex_replace(line, std::regex("SYS_IOT_OVER_\\d+"), "SYS_IOT_OVER_#");
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// As !data_export writes them: owner-qualified where the objects are, else by name alone.
std::u16string DdlRoundTripTest::ExportRows(const char* owner,
                                            const std::vector<std::u16string>& tables, bool bare)
{
    CEditData rows;
    for (const std::u16string& table : tables) {
        long long count = 0;
        EXPECT_EQ(export_table_insert(g_session, utf8_to_u16(owner).c_str(), table.c_str(), u"",
                                      bare ? 0 : 1, &rows, g_msg_buf, nullptr, nullptr, 0, &count),
                  ORARC_OK)
            << to_utf8(table) << ": " << to_utf8(g_msg_buf);
    }
    return rows.GetAllText().str();
}

std::u16string DdlRoundTripTest::GridStatements(const std::vector<std::u16string>& tables,
                                                GridStatementKind kind)
{
    std::u16string text;
    for (const std::u16string& table : tables) {
        const std::u16string sql = kind == GridStatementKind::Insert
                                       ? u"select rowid, t.* from " + Quoted(table) + u" t"
                                       : u"select * from " + Quoted(table);
        TempDataset rows = make_temp_dataset();
        long long count = 0;
        EXPECT_EQ(exec_query_to_dataset(rows.get(), sql.c_str(), nullptr, nullptr, nullptr, &count),
                  ORARC_OK)
            << to_utf8(sql) << ": " << to_utf8(g_msg_buf);
        if (rows->row_cnt == 0)
            continue;
        COraGridData grid;
        grid.SetDataset(rows.get());
        const GridStatementText made = MakeGridStatements(
            {kind, &grid, rows.get(), sql.c_str(), {0, rows->row_cnt - 1, 0, rows->col_cnt - 1},
             true});
        // A table without a key has no UPDATE; every other refusal is a fault.
        const bool keyless = made.message.find(u"Primary Key") != std::u16string::npos;
        EXPECT_TRUE(made.message.empty() || (kind == GridStatementKind::Update && keyless))
            << to_utf8(table) << ": " << to_utf8(made.message);
        text += made.text;
        grid.SetDataset(nullptr);
    }
    return text;
}

std::string DdlRoundTripTest::GetSourceRoundTrip(const char* schema,
                                                 const std::vector<std::u16string>& tables)
{
    EXPECT_NO_FATAL_FAILURE(StartDatabase(false));
    EXPECT_TRUE(m_db->run_script(kSourceOwner, schema)) << m_db->error();
    return CarrySchema(tables, CopyWay::SameUser);
}

std::string DdlRoundTripTest::CarrySchema(const std::vector<std::u16string>& tables, CopyWay way)
{
    EXPECT_NO_FATAL_FAILURE(LogInAsProgram(u"SCOTT", u"tiger", u"TESTDB"));
    const bool other = way == CopyWay::OtherUser;
    if (other)
        g_option.OBJECT_NAME_FORMAT = 0;
    // Names without owners make a script for another account, whose types get identifiers of
    // their own: the source's are taken where both live in one database.
    m_newTypeOids = other;
    SetObjectSourceGenerator(create_object_source);
    SetObjectSourceBatchMaker(make_ddl_batch);
    const std::u16string script = GetSourceOutput(kGetSourceLines);
    // Run as another account of the same database, a source's type identifier is refused.
    if (other) {
        EXPECT_EQ(script.find(u" OID '"), std::u16string::npos) << to_utf8(script);
        // Nor does it name the source's owner, whose objects are there beside the copy's.
        EXPECT_EQ(script.find(utf8_to_u16(kSourceOwner) + u"."), std::u16string::npos)
            << to_utf8(script);
    }
    SetObjectSourceGenerator(nullptr);
    SetObjectSourceBatchMaker(nullptr);
    const std::u16string data = ExportRows(kSourceOwner, tables, other);
    // The grid's statements under the program's own formats, which show no time of a date.
    const std::u16string gridInserts = GridStatements(tables, GridStatementKind::Insert);
    const std::u16string gridUpdates = GridStatements(tables, GridStatementKind::Update);
    RunInDocument(kWholeFormats);
    const auto source = OwnerDictionary(kSourceOwner);
    const std::string sourceRows = OwnerRows(kSourceOwner, tables);

    const char* copyOwner = other ? kOtherOwner : kSourceOwner;
    // Another account copies beside the source, where the source's type identifiers are taken.
    EXPECT_NO_FATAL_FAILURE(CopyDatabase(copyOwner, other ? OciliteDb::tns() : kCopyTns));
    // Formats that drop the time, the fractions and the zone a value read by them would carry.
    RunInDocument(u"alter session set nls_date_format = 'DD.MM.RR';\n"
                  u"alter session set nls_timestamp_format = 'DD-MON-RR HH12:MI';\n"
                  u"alter session set nls_timestamp_tz_format = 'DD-MON-RR HH12:MI TZH';\n");
    EXPECT_EQ(RunScript(script), "") << to_utf8(script);
    EXPECT_EQ(RunScript(data), "") << to_utf8(data);
    RunInDocument(kWholeFormats);
    const auto copy = OwnerDictionary(copyOwner);
    // The lines that differ, rather than the whole views, which may be long.
    for (const auto& [view, rows] : source)
        EXPECT_TRUE(copy.at(view) == rows) << to_utf8(view) << "\n"
                                           << LinesOnlyIn(rows, copy.at(view), "source")
                                           << LinesOnlyIn(copy.at(view), rows, "copy");
    const std::string copyRows = OwnerRows(copyOwner, tables);
    EXPECT_TRUE(copyRows == sourceRows)
        << LinesOnlyIn(sourceRows, copyRows, "source") << LinesOnlyIn(copyRows, sourceRows, "copy");
    // The export of the copy reads as the source's: every value, objects' too, came back whole
    // (the rows above compare objects only as the grid shows them).
    const std::string copyData = to_utf8(ExportRows(copyOwner, tables, other));
    const std::string sourceData = to_utf8(data);
    EXPECT_TRUE(copyData == sourceData) << LinesOnlyIn(sourceData, copyData, "source")
                                        << LinesOnlyIn(copyData, sourceData, "copy");

    // The same rows made from the grid's statements in a fresh database of their own, under
    // formats that drop the time, the fractions and the zone, then written over by its UPDATE
    // statements: every byte again.
    EXPECT_NO_FATAL_FAILURE(CopyDatabase(copyOwner, kGridTns));
    RunInDocument(u"alter session set nls_date_format = 'DD-MON-RR';\n"
                  u"alter session set nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3';\n"
                  u"alter session set nls_timestamp_tz_format = 'DD-MON-RR HH24:MI TZH';\n");
    EXPECT_EQ(RunScript(script), "") << to_utf8(script);
    EXPECT_EQ(RunScript(gridInserts + gridUpdates), "") << to_utf8(gridInserts + gridUpdates);
    RunInDocument(kWholeFormats);
    const std::string gridRows = OwnerRows(copyOwner, tables);
    EXPECT_TRUE(gridRows == sourceRows)
        << LinesOnlyIn(sourceRows, gridRows, "source") << LinesOnlyIn(gridRows, sourceRows, "copy");
    return sourceRows;
}
