// DDL that re-creates what it describes: every object of a schema is generated, the script runs
// through the statement loop into an empty schema of another account, and both schemas then read
// the same in the dictionary and generate the same text again.
#include "ddl_fixture.h"

#include "document/exec_fixture.h"
#include "document/object_source_generator.h"
#include "document/table_export.h"
#include "objects/ddl_batch.h"
#include "objects/ddl_generator.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/utf8.h"
#include "text/edit_data.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every kind of column, constraint and index the generator writes that the database can hold,
// with comments and grants.
const char kTableSchema[] =
    R"(create table region (
  region_id number(4) constraint region_pk primary key,
  name varchar2(40 char) not null constraint region_name_uk unique,
  created date default sysdate,
  name_key varchar2(40) generated always as (upper(name)) virtual)
/
create table customer (
  id number generated always as identity,
  region_id number(4) constraint customer_region_fk references region on delete cascade,
  code char(8) not null,
  name nvarchar2(60),
  initials nchar(3),
  rating number(3,1) default 2.5,
  credit number,
  ratio float(20),
  weight binary_float,
  mass binary_double,
  joined timestamp(3),
  seen timestamp with time zone,
  local_seen timestamp with local time zone,
  tenure interval year to month,
  wait interval day(3) to second(2),
  tag raw(16),
  note clob,
  note_n nclob,
  photo blob,
  scan bfile,
  home rowid,
  away urowid,
  constraint customer_pk primary key (id),
  constraint customer_code_ck check (code = upper(code)),
  constraint customer_code_uk unique (code, region_id) rely)
/
create table orders (
  order_id number(10) default 0 not null,
  customer_id number,
  parent_id number(10),
  status varchar2(10) default 'NEW' check (status in ('NEW', 'SENT')),
  body long,
  primary key (order_id),
  constraint orders_customer_fk foreign key (customer_id) references customer (id)
    on delete set null,
  constraint orders_parent_fk foreign key (parent_id) references orders
    deferrable initially deferred,
  constraint orders_positive_ck check (order_id > 0) disable,
  constraint orders_parent_ck check (parent_id <> order_id) enable novalidate)
/
create index orders_status_ix on orders (status, order_id desc)
/
create unique index customer_name_ux on customer (name)
/
create index customer_upper_ix on customer (upper(code))
/
create bitmap index orders_parent_bx on orders (parent_id)
/
create index region_name_rx on region (created) reverse
/
create bitmap index customer_lower_bx on customer (lower(name))
/
create index orders_cmp_ix on orders (customer_id, status) compress 1
/
comment on table customer is 'Customers of O''Brien & Co'
/
comment on column customer.code is 'Upper-case code'
/
grant select on customer to public
/
grant select, update on region to public
/
)";

// Tables of every other organisation: LONG RAW, partitioned and temporary.
const char kStorageSchema[] =
    R"(create table archive (raw_body long raw, kept date)
/
create table sales (id number, sold date) partition by range (sold)
  (partition sales_old values less than (date '2020-01-01'), partition sales_rest values less than (maxvalue))
/
create table buckets (id number) partition by hash (id) partitions 2
/
create global temporary table scratch (id number, txt varchar2(100)) on commit delete rows
/
create global temporary table session_scratch (id number) on commit preserve rows
/
)";

// Every other kind of object, around one table of their own.
const char kCodeSchema[] =
    R"(create table orders (order_id number(10) primary key, customer_id number, status varchar2(10))
/
create sequence order_seq start with 100 increment by 5 maxvalue 100000 cycle cache 10
/
create view new_orders_v (id, customer) as select o.order_id, o.customer_id from orders o where o.status = 'NEW'
/
comment on table new_orders_v is 'Orders not sent yet'
/
create synonym ord for orders
/
create function order_count return number is
  n number;
begin
  select count(*) into n from orders;
  return n;
end;
/
create procedure send_order(p_id in number) is
begin
  update orders set status = 'SENT' where order_id = p_id;
end;
/
create package order_api is
  procedure place(p_customer in number);
end order_api;
/
create package body order_api is
  procedure place(p_customer in number) is
  begin
    insert into orders (order_id, customer_id) values (order_seq.nextval, p_customer);
  end place;
end order_api;
/
create trigger orders_bi before insert on orders for each row
when (new.status is null)
begin
  :new.status := 'NEW';
end;
/
grant execute on order_api to public
/
)";

// Every kind that needs more than one table's DDL, in the owner-qualified form the program writes
// by default: a foreign-key cycle, named NOT NULL, a disabled trigger and constraint, INTEGER,
// an identity ON NULL, reserved-word names, partitions, a snapshot with query rewrite, a
// supertype and subtype (listed before it), and BLOB and CLOB values longer than a literal.
// Left out because the stand-in database cannot hold them yet: COMPRESS and a LOCAL bitmap index
// of the partitioned table (it takes neither, nor a bitmap index on an owner-qualified table).
const char kScriptSchema[] =
    R"(create type z_shape_t as object (name varchar2(20)) not final
/
create type a_circle_t under z_shape_t (radius number)
/
create table a_emp (
  empno number(6) constraint a_emp_pk primary key,
  ename varchar2(20) constraint a_emp_ename_nn not null,
  deptno number(2),
  qty integer,
  serial number generated by default on null as identity,
  "NULL" varchar2(5),
  constraint a_emp_qty_ck check (qty >= 0) disable)
/
create table z_dept (
  deptno number(2) constraint z_dept_pk primary key,
  dname varchar2(20) constraint z_dept_dname_nn not null,
  mgr number(6) constraint z_dept_mgr_fk references a_emp)
/
alter table a_emp add constraint a_emp_dept_fk foreign key (deptno) references z_dept
/
create trigger a_emp_bi before insert on a_emp for each row
begin
  :new.ename := upper(:new.ename);
end;
/
alter trigger a_emp_bi disable
/
create view emp_v (empno, "NULL") as select empno, "NULL" from a_emp
/
create table sales (id number, sold date, region varchar2(2))
  partition by range (sold)
  (partition sales_old values less than (date '2020-01-01'),
   partition sales_rest values less than (maxvalue))
/
create snapshot emp_snap build immediate refresh force on demand enable query rewrite
  as select empno, ename from a_emp
/
create table docs (id number constraint docs_pk primary key, body blob, note clob)
/
insert into z_dept (deptno, dname) values (10, 'SALES')
/
insert into a_emp (empno, ename, deptno, qty, serial, "NULL") values (1, 'ann', 10, 3, 7, 'x')
/
declare
  b blob;
  c clob;
begin
  dbms_lob.createtemporary(b, true);
  dbms_lob.createtemporary(c, true);
  for i in 0 .. 18 loop
    dbms_lob.append(b, hextoraw('00FF7F80' || lpad(to_char(i), 500, '0A')));
    dbms_lob.append(c, rpad('line ' || i || ' O''Brien', 300, '.') || chr(10));
  end loop;
  insert into docs values (1, b, c);
end;
/
insert into docs values (2, hextoraw('0102'), 'short')
/
)";

// The tables whose rows are carried across, parents first.
const char16_t* const kDataTables[] = {u"Z_DEPT", u"A_EMP", u"SALES", u"DOCS"};

// What the copy of a schema made by another account must read like, view by view: every row of
// the owner's objects, with the values the database makes itself written alike.
const char16_t* const kOwnerViews[] = {
    u"ALL_TABLES",        u"ALL_TAB_COLUMNS",   u"ALL_CONSTRAINTS",   u"ALL_CONS_COLUMNS",
    u"ALL_INDEXES",       u"ALL_IND_COLUMNS",   u"ALL_SOURCE",        u"ALL_TRIGGERS",
    u"ALL_TAB_IDENTITY_COLS", u"ALL_PART_TABLES", u"ALL_TAB_PARTITIONS", u"ALL_MVIEWS",
    u"ALL_VIEWS",         u"ALL_TYPES"};

// Values the database makes: times and lengths that count the owner's name.
const std::set<std::string> kMadeOwnerColumns = {"LAST_CHANGE", "DEFAULT_LENGTH",
                                                 "LAST_REFRESH_DATE"};

// The dictionary as the copy must read it too.
const char16_t* const kDictionaryViews[] = {
    u"USER_TABLES",         u"USER_TAB_COLUMNS",     u"USER_CONSTRAINTS",      u"USER_CONS_COLUMNS",
    u"USER_INDEXES",        u"USER_IND_COLUMNS",     u"USER_SOURCE",           u"USER_SEQUENCES",
    u"USER_SYNONYMS",       u"USER_TRIGGERS",        u"USER_TAB_COMMENTS",     u"USER_COL_COMMENTS",
    u"USER_TAB_PRIVS_MADE", u"USER_IND_EXPRESSIONS", u"USER_TAB_IDENTITY_COLS", u"USER_TAB_COLS",
    u"USER_PART_TABLES",    u"USER_PART_KEY_COLUMNS", u"USER_TAB_PARTITIONS"};

// Columns whose values the database makes: a time, and a length that counts the owner's name.
const std::set<std::string> kMadeColumns = {"LAST_CHANGE", "DEFAULT_LENGTH"};

// The account flag that logs in by external credentials.
constexpr unsigned kExternalAccount = 0x01;
const char kCopyTns[] = "COPYDB";

// Objects in the order a script can create them; indexes and LOBs come with their tables.
const char16_t* const kGeneratedTypes[] = {u"SEQUENCE",     u"TABLE",     u"VIEW",
                                           u"FUNCTION",     u"PROCEDURE", u"PACKAGE",
                                           u"PACKAGE BODY", u"TRIGGER",   u"SYNONYM"};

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

// As Comparable, and a unit's first line reads the same whether its name was written with the
// owner before it and a type's with its OID clause: the default options write both, and the
// database keeps the text as written (the identifiers themselves are compared in ALL_TYPES).
std::string OwnerComparable(const std::string& column, const WCHAR* value)
{
    if (column != "TEXT")
        return Comparable(column, value);
    std::string text =
        std::regex_replace(to_utf8(value), std::regex("^([A-Za-z ]+ )SCOTT\\."), "$1");
    text = std::regex_replace(text, std::regex(" OID '[0-9A-F]{32}'"), "");
    return Comparable(column, utf8_to_u16(text).c_str());
}

class DdlRoundTripTest : public DdlTest {
protected:
    // Qt's start, once per process, is paid here rather than by whichever test runs first.
    static void SetUpTestSuite() { EnsureTestApplication(); }
    void SetUp() override {}
    void TearDown() override
    {
        g_option.IGNORE_SQL_ERROR = m_ignoreErrors;
        g_connected = 0;
        DdlTest::TearDown();
    }

    // demo: the source is the demo schema and the copy goes to SCOTT; otherwise the source is
    // SCOTT and the copy goes to the operating-system user's external account (no password to
    // hash, which keeps the test quick).
    void StartDatabase(bool demo)
    {
        EnsureTestApplication();
        ASSERT_NO_FATAL_FAILURE(Start(demo));
        ASSERT_EQ(SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")), 0)
            << to_utf8(g_msg_buf);
        if (!demo) {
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
                account(OciliteDb::tns(), user.c_str(), nullptr, kExternalAccount, msg, sizeof msg),
                0)
                << msg;
        }
        g_connected = 1;
        g_option.OBJECT_NAME_FORMAT = 0;
        g_option.GET_BODY_SQL = 0;
        m_ignoreErrors = g_option.IGNORE_SQL_ERROR;
        g_option.IGNORE_SQL_ERROR = 1;
    }

    // Empty user and password: the external account.
    void LogIn(const char16_t* user, const char16_t* password)
    {
        oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        ASSERT_EQ(oci_login2(&g_session, user, password, u"TESTDB", nullptr, 1, g_msg_buf, nullptr),
                  ORARC_OK)
            << to_utf8(g_msg_buf);
    }

    std::u16string User()
    {
        WCHAR user[200] = {};
        EXPECT_EQ(
            oci_select_str(g_session, u"select user from dual", user, sizeof user, g_msg_buf, u""),
            ORARC_OK);
        g_user = user;
        return user;
    }

    // The script of every object of the session's schema, object by object.
    std::u16string SchemaScript()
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

    // What the result pane of a document shows after text ran through its statement loop.
    static std::string RunInDocument(const std::u16string& text)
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

    // Runs a script through the statement loop of a document; the error blocks it showed, each
    // with the text before it.
    std::string RunScript(const std::u16string& script)
    {
        const std::string output = RunInDocument(script);
        std::string errors;
        constexpr size_t kContext = 300;
        for (size_t at = output.find("\nError\n"); at != std::string::npos;
             at = output.find("\nError\n", at + 1)) {
            const size_t from = at > kContext ? at - kContext : 0;
            errors += output.substr(from, at - from + kContext) + "\n";
        }
        return errors;
    }

    // Each dictionary view's rows, sorted, with the schema's own name and the names the
    // database makes written alike.
    std::map<std::u16string, std::string> Dictionary()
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
                        line +=
                            name + "=" + Comparable(name, oci_get_data(rows.get(), row, col)) + " ";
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

    // The schema of the session generated, run into the copy's empty schema, compared there and
    // generated again.
    void RoundTrip(const char16_t* copyUser, const char16_t* copyPassword)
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
    std::u16string GetSourceOutput(const std::u16string& lines)
    {
        std::string script;
        std::istringstream output(RunInDocument(lines));
        for (std::string line; std::getline(output, line);)
            if (line.rfind("!get_source", 0) != 0)
                script += line + "\n";
        EXPECT_EQ(script.find("\n-- Error"), std::string::npos) << script;
        return utf8_to_u16(script);
    }

    // A fresh database whose SCOTT owns nothing yet, logged in to as that SCOTT. (The script
    // names every object with its owner, but view texts and trigger bodies name tables as their
    // owner wrote them, so another account runs it only after ALTER SESSION SET CURRENT_SCHEMA,
    // which the stand-in database does not have.)
    void CopyDatabase()
    {
        using Create = int (*)(const char*, char*, size_t);
        using Account = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
        auto create = reinterpret_cast<Create>(m_db->symbol("ocilite_admin_create_database"));
        auto account = reinterpret_cast<Account>(m_db->symbol("ocilite_admin_create_account"));
        ASSERT_NE(create, nullptr);
        ASSERT_NE(account, nullptr);
        char msg[512] = "";
        ASSERT_EQ(create(kCopyTns, msg, sizeof msg), 0) << msg;
        ASSERT_EQ(account(kCopyTns, "SCOTT", "tiger", 0, msg, sizeof msg), 0) << msg;
        oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        ASSERT_EQ(oci_login2(&g_session, u"SCOTT", u"tiger", u"COPYDB", nullptr, 1, g_msg_buf,
                             nullptr),
                  ORARC_OK)
            << to_utf8(g_msg_buf);
        User();
    }

    // SCOTT's rows of each view, sorted, the values the database makes left out.
    std::map<std::u16string, std::string> OwnerDictionary()
    {
        std::map<std::u16string, std::string> views;
        for (const char16_t* view : kOwnerViews) {
            const std::u16string name = view;
            const std::u16string ownerColumn = name == u"ALL_TAB_PARTITIONS" ? u"table_owner"
                                               : name == u"ALL_IND_COLUMNS"  ? u"index_owner"
                                                                             : u"owner";
            views[view] = SortedRows(u"select * from " + std::u16string(view) + u" where " +
                                         ownerColumn + u" = 'SCOTT'",
                                     kMadeOwnerColumns);
        }
        return views;
    }

    // Every row of the carried tables, LOBs as their bytes in hexadecimal.
    std::string OwnerRows()
    {
        std::string rows;
        for (const char16_t* table : kDataTables)
            if (std::u16string(table) != u"DOCS")
                rows += SortedRows(u"select * from SCOTT." + std::u16string(table), {});
        std::u16string pieces;
        for (int at = 1; at < 10000; at += 2000) {
            const std::u16string from = utf8_to_u16(std::to_string(at));
            pieces += u", rawtohex(dbms_lob.substr(body, 2000, " + from +
                      u")), dbms_lob.substr(note, 2000, " + from + u")";
        }
        return rows + SortedRows(u"select id, dbms_lob.getlength(body), dbms_lob.getlength(note)" +
                                     pieces + u" from SCOTT.DOCS",
                                 {});
    }

    std::string SortedRows(const std::u16string& sql, const std::set<std::string>& left)
    {
        TempDataset ds = make_temp_dataset();
        EXPECT_EQ(oci_select(g_session, ds.get(), sql.c_str(), 100, g_msg_buf, u""), ORARC_OK)
            << to_utf8(sql) << ": " << to_utf8(g_msg_buf);
        std::vector<std::string> lines;
        for (int row = 0; row < ds->row_cnt; ++row) {
            std::string line;
            for (int col = 0; col < ds->col_cnt; ++col) {
                const std::string name = to_utf8(ds->cols[col].wname);
                if (left.count(name) == 0)
                    line += name + "=" + OwnerComparable(name, oci_get_data(ds.get(), row, col)) +
                            " ";
            }
            line = std::regex_replace(line, std::regex("SYS_C\\d+"), "SYS_C#");
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    int m_ignoreErrors = g_option.IGNORE_SQL_ERROR;
};

// The schema generated through get_source with the default options, run by another account into
// a fresh database, its rows carried by the INSERT export; the dictionaries and every byte of
// the rows then read the same.
TEST_F(DdlRoundTripTest, ScriptOfEveryObjectMakesTheSchemaAgainWithTheDefaultOptions)
{
    ASSERT_NO_FATAL_FAILURE(StartDatabase(false));
    g_option.OBJECT_NAME_FORMAT = 1;
    ASSERT_TRUE(m_db->run_script("SCOTT", kScriptSchema)) << m_db->error();
    ASSERT_NO_FATAL_FAILURE(LogIn(u"SCOTT", u"tiger"));
    SetObjectSourceGenerator(create_object_source);
    SetObjectSourceBatchMaker(make_ddl_batch);
    std::u16string script = GetSourceOutput(u"!get_source SCOTT TYPE all\n"
                                            u"!get_source SCOTT TABLE all\n"
                                            u"!get_source SCOTT VIEW all\n"
                                            u"!get_source SCOTT SNAPSHOT all\n"
                                            u"!get_source SCOTT TRIGGER all\n");
    SetObjectSourceGenerator(nullptr);
    SetObjectSourceBatchMaker(nullptr);
    CEditData rows;
    for (const char16_t* table : kDataTables) {
        long long count = 0;
        ASSERT_EQ(export_table_insert(g_session, u"SCOTT", table, u"", 1, &rows, g_msg_buf, nullptr,
                                      nullptr, 0, &count),
                  ORARC_OK)
            << to_utf8(table) << ": " << to_utf8(g_msg_buf);
    }
    const std::u16string data = rows.GetAllText().str();
    const auto source = OwnerDictionary();
    const auto sourceRows = OwnerRows();
    // The long values are longer than one literal.
    ASSERT_NE(sourceRows.find("=4826 DBMS_LOB.GETLENGTH(NOTE)=5719 "), std::string::npos)
        << sourceRows;

    ASSERT_NO_FATAL_FAILURE(CopyDatabase());
    const std::string errors = RunScript(script);
    EXPECT_EQ(errors, "") << to_utf8(script);
    EXPECT_EQ(RunScript(data), "");
    const auto copy = OwnerDictionary();
    for (const char16_t* view : kOwnerViews)
        EXPECT_EQ(copy.at(view), source.at(view))
            << to_utf8(view) << "\n"
            << LinesOnlyIn(source.at(view), copy.at(view), "source")
            << LinesOnlyIn(copy.at(view), source.at(view), "copy");
    EXPECT_EQ(OwnerRows(), sourceRows);
}

TEST_F(DdlRoundTripTest, EveryKindOfTableComesBackTheSame)
{
    ASSERT_NO_FATAL_FAILURE(StartDatabase(false));
    ASSERT_TRUE(m_db->run_script("SCOTT", kTableSchema)) << m_db->error();
    RoundTrip(u"", u"");
}

TEST_F(DdlRoundTripTest, EveryKindOfTableStorageComesBackTheSame)
{
    ASSERT_NO_FATAL_FAILURE(StartDatabase(false));
    ASSERT_TRUE(m_db->run_script("SCOTT", kStorageSchema)) << m_db->error();
    RoundTrip(u"", u"");
}

TEST_F(DdlRoundTripTest, EveryOtherKindOfObjectComesBackTheSame)
{
    ASSERT_NO_FATAL_FAILURE(StartDatabase(false));
    ASSERT_TRUE(m_db->run_script("SCOTT", kCodeSchema)) << m_db->error();
    RoundTrip(u"", u"");
}

TEST_F(DdlRoundTripTest, TheDemoSchemaComesBackTheSame)
{
    ASSERT_NO_FATAL_FAILURE(StartDatabase(true));
    RoundTrip(u"SCOTT", u"tiger");
}

} // namespace
