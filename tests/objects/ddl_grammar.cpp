// The round-trip test's grammar: each dimension of the CREATE statements (column types with their
// precision and scale, default forms, constraint kinds by state, identity options, storage,
// index kinds, views, sequences, types, triggers, synonyms, snapshots, names) crossed into one
// object per clause, with rows whose values reach the edges of their types.
#include "ddl_grammar.h"

#include <algorithm>
#include <cctype>
#include <string>

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace grammar_clauses {

using Objects = std::vector<GrammarObject>;

// An identifier made of a clause's words: letters and digits kept, a minus sign as M.
std::string NameOf(const std::string& prefix, const std::string& words)
{
    // The prefix is copied as it stands and only the words are upper-cased, so callers pass
    // prefixes already in capitals such as C_ or K_. The result then equals the form in which the
    // server stores an unquoted name, and the same string serves in the SQL text and in an
    // object's list of tables.
    std::string name = prefix;
    // A run of other characters becomes one underscore: varchar2(20 byte) with prefix C_ gives
    // C_VARCHAR2_20_BYTE. The minus sign keeps a letter because number(10,2) and number(10,-2)
    // would otherwise share one name; they become C_NUMBER_10_2 and C_NUMBER_10_M2.
    for (const char c : words) {
        // The cast to unsigned char is needed because isalnum and toupper are undefined for
        // negative values, which bytes of UTF-8 text have where char is signed.
        if (std::isalnum(static_cast<unsigned char>(c)) != 0)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (c == '-')
            name += 'M';
        else if (name.back() != '_')
            name += '_';
    }
    // A closing bracket or an empty option leaves an underscore at the end, which is dropped: "pk
    // " with prefix K_ ends as K_PK. Reading back() needs a name that is not empty, so with an
    // empty prefix the words must start with a letter, a digit or a minus sign.
    while (name.back() == '_')
        name.pop_back();
    return name;
}

// One row for a table of the two columns ID and V. The value is SQL text put into the statement
// unchanged, so string values must bring their own quotes, with inner quotes doubled, and
// expressions or constructors work as well as literals.
std::string Insert(const std::string& table, int id, const std::string& value)
{
    return "insert into " + table + " values (" + std::to_string(id) + ", " + value + ")";
}

// A LOB value longer than any literal: built piece by piece in a block.
std::string LongLob(const std::string& table, int id, bool binary)
{
    // An NCLOB column is filled from a CLOB variable too, and the server converts the text on
    // insert; only BLOB needs another variable type, because its pieces are RAW.
    const std::string type = binary ? "blob" : "clob";
    // The loop counter is part of each piece, so a lost or swapped piece changes the value. In the
    // binary form, 8 hex digits plus 600 padded ones make 304 bytes, and the padding keeps the
    // digit count even and purely hexadecimal. The text form mixes a quote, multi-byte characters
    // and a line feed.
    const std::string piece = binary
                                  ? "hextoraw('00FF7F80' || lpad(to_char(i), 600, '0A'))"
                                  : "rpad('line ' || i || ' O''Brien 日本語', 300, '.') || chr(10)";
    // The LOB has to be created before the first append, since a freshly declared variable holds
    // no locator. The loop runs from 0 to 30, so 31 pieces are joined: 31 times 304 is 9424 bytes
    // in the binary case, well past the 4000 bytes of an ordinary SQL literal. The whole block is
    // a single statement to the caller.
    return "declare\n  v " + type + ";\nbegin\n  dbms_lob.createtemporary(v, true);\n" +
           "  for i in 0 .. 30 loop\n    dbms_lob.append(v, " + piece + ");\n  end loop;\n" +
           "  insert into " + table + " values (" + std::to_string(id) + ", v);\nend;";
}

// The two flags have initialisers so that most entries of the table can leave them out and give
// just a type and its values.
struct ColumnCase {
    // Used verbatim as the column's declared type, as the object's title and, through NameOf, as
    // the source of the table name, so two cases must differ in more than punctuation.
    const char* type;
    // SQL expressions, one row each, inserted in this order.
    std::vector<const char*> values;
    // Adds one more row after the listed values, made by LongLob.
    bool longLob = false;
    // Read only when longLob is set; it selects BLOB over CLOB for the variable and its pieces.
    bool binaryLob = false;
};

// Each type at its precisions, scales and length semantics, with values at its edges.
const std::vector<ColumnCase>& ColumnCases()
{
    // Built once, at the first call, and handed out by reference. Several values do not fit their
    // type exactly, so the stored value is the rounded one: 12.5 in number(5) becomes 13, -0.005
    // in number(10,2) becomes -0.01, and in number(10,-2) 123456789 becomes 123456800 and -50
    // becomes -100. In number(3,5) the largest magnitude is 0.00999. The nine Japanese characters
    // in varchar2(10 char) take 27 bytes in UTF-8, so they fit only because the length counts
    // characters.
    static const std::vector<ColumnCase> cases = {
        {"number", {"0", "-1.5", "12345678901234567890.123456789", "1e125", "-1e-130", "null"}},
        {"number(5)", {"99999", "-99999", "12.5"}},
        {"number(10,2)", {"12345678.91", "-0.005", "0.01"}},
        {"number(10,-2)", {"123456789", "-50", "149"}},
        {"number(3,5)", {"0.00123", "-0.00999"}},
        {"number(38)", {"99999999999999999999999999999999999999"}},
        {"number(*,2)", {"1234.567"}},
        {"float", {"1.5", "-3.25e-100"}},
        {"float(20)", {"123456.789"}},
        {"float(126)", {"0.1"}},
        {"integer", {"42", "-7", "2147483648"}},
        {"decimal(8,3)", {"12345.678"}},
        {"varchar2(20 byte)",
         {"'O''Brien'", "'日本語'", "'a' || chr(9) || 'b' || chr(10)", "null"}},
        {"varchar2(10 char)", {"'日本語テキストです'", "' lead'"}},
        {"varchar2(4000)", {"rpad('x', 4000, 'yz')"}},
        {"char", {"'a'", "null"}},
        {"char(5)", {"'ab'", "'abcde'"}},
        {"char(3 char)", {"'日本'"}},
        {"nchar(4)", {"'日本'", "'abcd'"}},
        {"nvarchar2(30)", {"'検索結果表を保存'", "'x'"}},
        {"date",
         {"to_date('1981-11-17 09:30:15', 'YYYY-MM-DD HH24:MI:SS')",
          "to_date('9999-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS')",
          "to_date('0001-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS')", "null"}},
        {"timestamp", {"timestamp '2020-02-29 23:59:59.999999'"}},
        {"timestamp(0)", {"timestamp '2020-01-01 12:00:01'"}},
        {"timestamp(3)", {"timestamp '2020-01-01 12:00:01.123'"}},
        {"timestamp(9)",
         {"timestamp '2021-01-02 03:04:05.123456789'",
          "timestamp '2021-01-02 03:04:05.000000001'"}},
        {"timestamp with time zone",
         {"timestamp '2020-01-02 03:04:05.123456 +09:00'",
          "timestamp '1999-12-31 23:59:59 -05:30'",
          "timestamp '2021-07-01 23:59:59.999999 America/New_York'"}},
        {"timestamp(0) with time zone", {"timestamp '2020-01-02 03:04:05 -12:00'"}},
        {"timestamp(9) with time zone",
         {"timestamp '2020-01-02 03:04:05.123456789 +09:00'",
          "timestamp '2020-12-31 23:59:59.999999999 +14:00'",
          "timestamp '2021-01-01 00:00:00.000000001 -12:00'",
          "timestamp '2024-07-01 12:00:00.000000001 Europe/Paris'"}},
        {"timestamp with local time zone", {"timestamp '2020-01-02 03:04:05.5 +02:00'"}},
        {"timestamp(3) with local time zone", {"timestamp '2020-01-02 03:04:05.123 -12:00'"}},
        {"timestamp(9) with local time zone",
         {"timestamp '2020-01-02 03:04:05.123456789 +14:00'",
          "timestamp '9999-12-30 23:59:59.999999999 +00:00'"}},
        {"interval year to month",
         {"interval '3-2' year to month", "interval '-1-11' year to month"}},
        {"interval year(4) to month", {"interval '1234-5' year(4) to month"}},
        {"interval year(9) to month",
         {"interval '999999999-11' year(9) to month", "interval '-999999999-11' year(9) to month"}},
        {"interval day to second", {"interval '4 05:06:07.123456' day to second"}},
        {"interval day(5) to second(0)", {"interval '12345 01:02:03' day(5) to second(0)"}},
        {"interval day to second(9)",
         {"interval '1 00:00:00.123456789' day to second(9)",
          "interval '-99 23:59:59.999999999' day to second(9)"}},
        {"interval day(9) to second(9)",
         {"interval '999999999 23:59:59.999999999' day(9) to second(9)",
          "interval '-999999999 23:59:59.999999999' day(9) to second(9)"}},
        {"raw(16)", {"hextoraw('00FF7F80')", "null"}},
        {"raw(2000)", {"hextoraw(rpad('AB', 4000, 'CD'))"}},
        {"long", {"'long text ' || rpad('y', 3000, 'z')"}},
        {"long raw", {"hextoraw('DEADBEEF00')"}},
        {"clob", {"'short'", "null"}, true, false},
        {"nclob", {"'日本語'"}, true, false},
        {"blob", {"hextoraw('0102')", "empty_blob()"}, true, true},
        {"binary_float", {"3.4028235e38f", "-1.17549435e-38f", "1.4e-45f", "0.1f"}},
        {"binary_double", {"1.7976931348623157e308d", "4.9e-324d", "-0.1d"}},
        {"rowid", {"'AAAAB0AABAAAAOhAAA'", "null"}},
        {"urowid", {"'AAAAB0AABAAAAOhAAB'"}},
        {"bfile", {"null"}},
    };
    return cases;
}

// One table per case and nothing shared between them, so any object of this part can be created
// alone.
Objects ColumnTypes()
{
    Objects out;
    for (const ColumnCase& c : ColumnCases()) {
        const std::string table = NameOf("C_", c.type);
        // The third member lists the table by its stored name, without quotes. NameOf gives
        // capitals, which is what the server makes of the unquoted name in the statement.
        GrammarObject object{
            c.type, {"create table " + table + " (id number, v " + c.type + ")"}, {table}};
        // Ids start at 1 and follow the order of the values, so a differing row can be traced back
        // to its entry in the list.
        int id = 0;
        for (const char* value : c.values)
            object.statements.push_back(Insert(table, ++id, value));
        // The long value takes the next free id: the CLOB table gets 'short' as row 1, null as row
        // 2 and the long text as row 3.
        if (c.longLob)
            object.statements.push_back(LongLob(table, ++id, c.binaryLob));
        out.push_back(object);
    }
    return out;
}

// Each form is the type and default of column V, crossed with the two ways a row can lack a value
// for it.
Objects Defaults()
{
    // Constants, expressions, functions evaluated at insert time and sequence draws are all here,
    // the last both with and without "on null". The parenthesised sum checks that the expression
    // keeps its grouping: it yields 9, where 1 + 2 * 3 would yield 7.
    static const char* const kForms[] = {
        "number default 7",
        "varchar2(20) default 'O''Brien'",
        "date default date '2000-01-01'",
        "date default sysdate",
        "timestamp(6) default systimestamp",
        "varchar2(30) default user",
        "number default (1 + 2) * 3",
        "varchar2(20) default on null 'none'",
        "number default dflt_seq.nextval",
        "number default on null dflt_seq.nextval",
    };
    // The sequence has to exist before the tables whose defaults draw from it, so it comes first.
    // The closing true marks an entry that later ones of the same part depend on; the other parts
    // use it in the same way.
    Objects out{{"sequence for defaults", {"create sequence dflt_seq"}, {}, true}};
    for (const char* form : kForms) {
        // Literals go into the name as well: the date form gives D_DATE_DEFAULT_DATE_2000M01M01,
        // its minus signs turned into M.
        const std::string table = NameOf("D_", form);
        // Row 1 leaves V out, so the default applies. Row 2 gives an explicit null, which a plain
        // default leaves null but "default on null" replaces, for example with 'none'. Together
        // the two rows tell the two kinds of default apart by their data.
        out.push_back({form,
                       {"create table " + table + " (id number, v " + form + ")",
                        "insert into " + table + " (id) values (1)",
                        "insert into " + table + " (id, v) values (2, null)"},
                       {table}});
    }
    return out;
}

// Eight kinds times ten states give 80 tables, between the shared parent table and one table whose
// constraint has no name.
Objects Constraints()
{
    // One kind of constraint on V, written so that any of the states can be appended to it.
    struct Kind {
        // Short form of the kind, used for the object's title and for the names of the table and
        // the constraint.
        const char* name;
        const char* column; // the constraint on column v, %s its name
        // False only for "not null", which the server accepts solely as part of a column's own
        // definition.
        bool table;         // written after the columns
    };
    // A reference without a column list means the parent's primary key, while "fk set null" names
    // the column, so both spellings occur. "check (v is not null)" and "not null" are kept as
    // separate kinds because the server records both as check constraints with nearly the same
    // condition, though they are written differently.
    static const Kind kKinds[] = {
        {"pk", "primary key (v)", true},
        {"uk", "unique (v)", true},
        {"fk", "foreign key (v) references con_parent", true},
        {"fk cascade", "foreign key (v) references con_parent on delete cascade", true},
        {"fk set null", "foreign key (v) references con_parent (id) on delete set null", true},
        {"check", "check (v > 0)", true},
        {"check not null", "check (v is not null)", true},
        {"not null", "not null", false},
    };
    // Appended after the constraint. The empty state leaves everything to the server's defaults,
    // which "enable validate" and "not deferrable" then spell out.
    static const char* const kStates[] = {
        "",
        "disable",
        "enable novalidate",
        "disable novalidate",
        "enable validate",
        "deferrable",
        "deferrable initially immediate",
        "deferrable initially deferred",
        "not deferrable",
        "rely",
    };
    // The parent holds the keys 1 and 2 because each child table inserts exactly those values, and
    // enabled foreign keys would refuse them otherwise.
    Objects out{{"parent of foreign keys",
                 {"create table con_parent (id number primary key)",
                  "insert into con_parent values (1)", "insert into con_parent values (2)"},
                 {"CON_PARENT"},
                 true}};
    for (const Kind& kind : kKinds)
        for (const char* state : kStates) {
            // With the empty state this ends in a blank, which NameOf removes from the names built
            // of it.
            const std::string clause = std::string(kind.name) + " " + state;
            const std::string table = NameOf("K_", clause);
            // Constraint names are unique within a schema, so the state goes into the name along
            // with the kind: "fk cascade" with "disable" gives FK_CASCADE_DISABLE_C. The test on
            // the state avoids a blank at the end of the clause.
            const std::string constraint = "constraint " + NameOf("", clause) + "_C " +
                                           kind.column + (*state ? " " : "") + state;
            // The comma makes the difference: after it the constraint stands by itself in the
            // table, without it the constraint belongs to column V, as in "v number constraint
            // NOT_NULL_C not null".
            const std::string columns = kind.table ? "id number, v number, " + constraint
                                                   : "id number, v number " + constraint;
            // The values 1 and 2 are distinct, positive, not null and present in the parent, so
            // they satisfy every kind and the inserts work in whatever state the constraint is.
            out.push_back({clause,
                           {"create table " + table + " (" + columns + ")",
                            "insert into " + table + " values (1, 1)",
                            "insert into " + table + " values (2, 2)"},
                           {table}});
        }
    // Without a name the server makes one up, which will differ between two databases. The grid
    // above names all its constraints, so this case needs a table of its own.
    out.push_back({"unnamed not null",
                   {"create table k_unnamed_nn (id number, v number not null)",
                    "insert into k_unnamed_nn values (1, 1)"},
                   {"K_UNNAMED_NN"}});
    return out;
}

// Three kinds of generation crossed with eleven option lists, 33 tables in all, each independent
// of the others.
Objects Identity()
{
    static const char* const kKinds[] = {"always", "by default", "by default on null"};
    // The empty entry stands for no option list at all. Options are in parentheses here, as the
    // identity clause requires, unlike those of a plain sequence.
    static const char* const kOptions[] = {
        "",
        "(start with 10)",
        "(start with 10 increment by 5)",
        "(increment by -1)",
        "(minvalue 5 maxvalue 1000)",
        "(start with 2 maxvalue 3 cycle nocache)",
        "(nocycle)",
        "(cache 5)",
        "(nocache)",
        "(order)",
        "(noorder)",
    };
    Objects out;
    for (const char* kind : kKinds)
        for (const char* options : kOptions) {
            // With no options the clause ends in a blank, which is harmless in the statement
            // because a comma follows.
            const std::string clause = std::string("generated ") + kind + " as identity " + options;
            // Only the kind and its options go into the name; the words common to all clauses
            // would lengthen it without telling tables apart.
            const std::string table = NameOf("I_", std::string(kind) + " " + options);
            GrammarObject object{
                clause,
                {"create table " + table + " (id number " + clause + ", v varchar2(5))"},
                {table}};
            // Three draws are enough to show the options at work. With "start with 2 maxvalue 3
            // cycle" the ids are 2, 3 and then 1, as cycling goes back to the minimum, which is 1
            // by default. With "start with 10 increment by 5" they are 10, 15 and 20.
            for (int row = 1; row <= 3; ++row)
                object.statements.push_back("insert into " + table + " (v) values ('r" +
                                            std::to_string(row) + "')");
            // "Always" refuses a supplied id, so it gets no fourth row. "By default" stores the
            // given 500 and leaves its sequence alone, while "by default on null" answers the null
            // by drawing another number. The kinds are compared as std::string because comparing
            // the bare pointers would not compare the text.
            if (std::string(kind) != "always")
                object.statements.push_back("insert into " + table + " (id, v) values (" +
                                            (std::string(kind) == "by default" ? "500" : "null") +
                                            ", 'x')");
            out.push_back(object);
        }
    return out;
}

// Partitioned tables crossed into one object each: every partitioning kind, its partitions
// named or left to the server's names, with one local index of each kind (plain, unique on the
// key, bitmap) and rows in every partition; then local indexes naming their own partitions.
Objects PartitionGrid()
{
    // One way to partition by ID, together with the rows that go into it.
    static const struct {
        // Goes into the table's name; its first letter also selects the partitioning kind further
        // down, so a new entry has to start with r, l or h accordingly.
        const char* name;
        const char* clause; // after the key
        // Separated by single blanks. The ids are chosen by the bounds: 1 falls below 10 and 20
        // goes to maxvalue, while in the lists 1 is named and 2 falls to the default. Hash
        // partitions get more ids, since the server decides where each goes.
        const char* rows;   // values of ID, one row each
    } kPartitionings[] = {
        {"rn",
         "(partition p_low values less than (10), partition p_high values less than "
         "(maxvalue))",
         "1 20"},
        {"ru", "(partition values less than (10), partition values less than (maxvalue))", "1 20"},
        {"ln", "(partition p_odd values (1, 3), partition p_rest values (default))", "1 2"},
        {"lu", "(partition values (1, 3), partition values (default))", "1 2"},
        {"hn", "(partition p_a, partition p_b tablespace tools)", "1 2 3 4"},
        {"hc", "partitions 4 store in (users, tools)", "1 2 3 4 5 6 7 8"},
    };
    // The unique index is on ID because a local unique index must contain the partitioning key.
    // The two others take V, which is not part of the key.
    static const struct {
        const char* name;
        const char* head;
        const char* columns;
    } kLocalIndexes[] = {
        {"ix", "create index", "(v)"},
        {"ux", "create unique index", "(id)"},
        {"bx", "create bitmap index", "(v)"},
    };
    // Six partitionings times three indexes make 18 objects, each with its own table, followed by
    // the three with named index partitions.
    Objects out;
    for (const auto& parts : kPartitionings) {
        // Anything that starts with neither r nor l counts as hash.
        const std::string kind = parts.name[0] == 'r'   ? "range"
                                 : parts.name[0] == 'l' ? "list"
                                                        : "hash";
        for (const auto& index : kLocalIndexes) {
            // Lower case here, as unquoted text in the statements; NameOf with an empty prefix
            // later turns it into the stored name, pg_rn_ix into PG_RN_IX. The index takes the
            // same name with _l added.
            const std::string table = std::string("pg_") + parts.name + "_" + index.name;
            GrammarObject object{
                kind + " partitions " + parts.clause + ", " + index.head + " local",
                {"create table " + table + " (id number, v varchar2(5)) partition by " + kind +
                     " (id) " + parts.clause,
                 std::string(index.head) + " " + table + "_l on " + table + " " + index.columns +
                     " local"},
                {NameOf("", table)}};
            std::string rows = parts.rows;
            // Splits the ids at the blanks. For "1 20" the first turn finds the blank at 1 and
            // takes "1". The second starts at 2, finds none, and takes "20".
            for (size_t at = 0; at < rows.size();) {
                // When no blank is left, find returns npos, which min cuts down to the length of
                // the string, so the last id ends there.
                const size_t end = std::min(rows.find(' ', at), rows.size());
                const std::string id = rows.substr(at, end - at);
                object.statements.push_back("insert into " + table + " values (" + id + ", 'v" +
                                            id + "')");
                // Steps over the blank; after the last id this is one past the length, which ends
                // the loop.
                at = end + 1;
            }
            out.push_back(std::move(object));
        }
    }
    // Local index partitions of their own names, one with its own tablespace.
    static const struct {
        // The stored name in capitals, which also serves unquoted in the two inserts below.
        const char* table;
        const char* create;
        const char* index;
    } kOwnNames[] = {
        {"PG_OWN_R",
         "create table pg_own_r (id number, v varchar2(5)) partition by range (id) (partition "
         "p_low values less than (10), partition p_high values less than (maxvalue))",
         "create index pg_own_r_l on pg_own_r (v) local (partition i_low tablespace tools, "
         "partition i_high)"},
        {"PG_OWN_L",
         "create table pg_own_l (id number, v varchar2(5)) partition by list (v) (partition "
         "p_ab values ('a', 'b'), partition p_rest values (default))",
         "create bitmap index pg_own_l_l on pg_own_l (v) local (partition i_ab, partition "
         "i_rest)"},
        {"PG_OWN_H",
         "create table pg_own_h (id number, v varchar2(5)) partition by hash (id) partitions 2",
         "create unique index pg_own_h_l on pg_own_h (id) local (partition i_one, partition "
         "i_two tablespace tools)"},
    };
    // The two rows suit each of the three tables: 1 and 20 lie on both sides of the range bound
    // 10, 'a' is in the named list and 'z' falls to the default, and the ids are distinct as the
    // unique index demands. The index is created while the table is still empty.
    for (const auto& own : kOwnNames) {
        const std::string table = own.table;
        out.push_back({std::string("local index of its own partition names: ") + own.index,
                       {own.create, own.index, "insert into " + table + " values (1, 'a')",
                        "insert into " + table + " values (20, 'z')"},
                       {table}});
    }
    return out;
}

// Partitioned, index-organised, temporary and computed forms of a table, each entry creating its
// own table and any index on it. The server must have the tablespaces USERS and TOOLS, or the
// entries that name them cannot be created.
Objects Storage()
{
    // Many rows sit on a partition's bound. The bound itself is excluded, so id 10 goes to p2, not
    // to the partition of values less than 10, and 2019-12-31 23:59:59 is the last second that
    // still falls in s_old. Bounds of two columns compare left to right: (2020, 5) is below (2021,
    // 1) by its year alone. Temporary tables list no table to compare, as their rows are private
    // to a session. Inserts into s_virtual leave out the computed columns, which the server
    // refuses to have set.
    Objects out = {
        {"range partitions on a number",
         {"create table s_range_num (id number, v varchar2(5)) partition by range (id) "
          "(partition p1 values less than (10), partition p2 values less than (100))",
          "insert into s_range_num values (1, 'a')", "insert into s_range_num values (50, 'b')"},
         {"S_RANGE_NUM"}},
        {"range partitions on a date with maxvalue",
         {"create table s_range_date (id number, sold date) partition by range (sold) "
          "(partition s_old values less than (date '2020-01-01'), "
          "partition s_rest values less than (maxvalue))",
          "insert into s_range_date values (1, to_date('2019-12-31 23:59:59', "
          "'YYYY-MM-DD HH24:MI:SS'))",
          "insert into s_range_date values (2, date '2020-01-01')"},
         {"S_RANGE_DATE"}},
        {"range partitions on two columns",
         {"create table s_range_two (y number, m number) partition by range (y, m) "
          "(partition p2020 values less than (2021, 1), partition pmax values less than "
          "(maxvalue, maxvalue))",
          "insert into s_range_two values (2020, 5)"},
         {"S_RANGE_TWO"}},
        {"list partitions with default",
         {"create table s_list (id number, region varchar2(2)) partition by list (region) "
          "(partition l_east values ('E', 'NE'), partition l_rest values (default))",
          "insert into s_list values (1, 'E')", "insert into s_list values (2, 'W')"},
         {"S_LIST"}},
        {"list partitions without default",
         {"create table s_list_nd (id number, code number) partition by list (code) "
          "(partition l_one values (1), partition l_two values (2, 3))",
          "insert into s_list_nd values (1, 3)"},
         {"S_LIST_ND"}},
        {"hash partitions by count",
         {"create table s_hash (id number) partition by hash (id) partitions 4",
          "insert into s_hash values (1)", "insert into s_hash values (2)"},
         {"S_HASH"}},
        {"hash partitions by count in tablespaces unevenly",
         {"create table s_hash_uneven (id number) partition by hash (id) partitions 3 store in "
          "(tools, tools, users)",
          "insert into s_hash_uneven values (1)", "insert into s_hash_uneven values (2)"},
         {"S_HASH_UNEVEN"}},
        {"hash partitions by name",
         {"create table s_hash_named (id number) partition by hash (id) "
          "(partition h_a, partition h_b)",
          "insert into s_hash_named values (7)"},
         {"S_HASH_NAMED"}},
        {"local index of range partitions",
         {"create table s_range_ix (id number, v varchar2(5)) partition by range (id) "
          "(partition p1 values less than (10), partition p2 values less than (maxvalue))",
          "create index s_range_ix_local on s_range_ix (v) local",
          "insert into s_range_ix values (3, 'a')"},
         {"S_RANGE_IX"}},
        {"local index of hash partitions",
         {"create table s_hash_ix (id number, v varchar2(5)) partition by hash (id) partitions 2",
          "create unique index s_hash_ix_local on s_hash_ix (id) local"},
         {"S_HASH_IX"}},
        {"local bitmap index of list partitions",
         {"create table s_list_bx (id number, region varchar2(2)) partition by list (region) "
          "(partition b_e values ('E'), partition b_w values ('W'))",
          "create bitmap index s_list_bx_local on s_list_bx (region) local"},
         {"S_LIST_BX"}},
        {"partitioned table's own defaults",
         {"create table s_part_defaults (id number, v varchar2(5)) tablespace tools partition by "
          "range (id) (partition p1 values less than (10) tablespace users, partition p2 values "
          "less than (maxvalue))",
          "insert into s_part_defaults values (1, 'a')",
          "insert into s_part_defaults values (10, 'b')"},
         {"S_PART_DEFAULTS"}},
        {"partitions of their own attributes",
         {"create table s_part_attrs (id number) partition by range (id) (partition p1 values "
          "less than (10) pctfree 5 nologging, partition p2 values less than (maxvalue) "
          "compress)",
          "insert into s_part_attrs values (1)", "insert into s_part_attrs values (10)"},
         {"S_PART_ATTRS"}},
        {"hash partitions compressed and not logged by their table",
         {"create table s_hash_defaults (id number) compress nologging partition by hash (id) "
          "partitions 2",
          "insert into s_hash_defaults values (1)", "insert into s_hash_defaults values (2)"},
         {"S_HASH_DEFAULTS"}},
        {"list partitions compressed by their table but one",
         {"create table s_list_comp (id number) compress partition by list (id) (partition p1 "
          "values (1) nocompress, partition p2 values (default))",
          "insert into s_list_comp values (1)", "insert into s_list_comp values (2)"},
         {"S_LIST_COMP"}},
        {"local index of its own defaults",
         {"create table s_ix_defaults (id number, v varchar2(5)) partition by range (id) "
          "(partition p1 values less than (10), partition p2 values less than (maxvalue))",
          "create index s_ix_defaults_l on s_ix_defaults (v) local (partition i1 tablespace "
          "users, partition i2) tablespace tools nologging pctfree 5",
          "insert into s_ix_defaults values (1, 'a')",
          "insert into s_ix_defaults values (10, 'b')"},
         {"S_IX_DEFAULTS"}},
        {"hash-partitioned index-organised table",
         {"create table s_iot_hash (k number primary key, v varchar2(5)) organization index "
          "partition by hash (k) partitions 2",
          "insert into s_iot_hash values (1, 'a')", "insert into s_iot_hash values (2, 'b')"},
         {"S_IOT_HASH"}},
        {"range-partitioned index-organised table",
         {"create table s_iot_range (k number, v varchar2(5), constraint s_iot_range_pk primary "
          "key (k)) organization index partition by range (k) (partition p1 values less than "
          "(10), partition p2 values less than (maxvalue))",
          "insert into s_iot_range values (1, 'a')", "insert into s_iot_range values (10, 'b')"},
         {"S_IOT_RANGE"}},
        {"index-organised table",
         {"create table s_iot (k number primary key, v varchar2(10)) organization index",
          "insert into s_iot values (1, 'one')", "insert into s_iot values (2, '二')"},
         {"S_IOT"}},
        {"index-organised table of a composite key",
         {"create table s_iot_two (a number, b varchar2(5), v date, constraint s_iot_two_pk "
          "primary key (a, b)) organization index",
          "insert into s_iot_two values (1, 'x', date '2001-02-03')"},
         {"S_IOT_TWO"}},
        {"index-organised table with overflow",
         {"create table s_iot_over (k number primary key, v varchar2(100)) organization index "
          "including k overflow"},
         {"S_IOT_OVER"}},
        {"index-organised table with a bare overflow",
         {"create table s_iot_bare (k number primary key, v varchar2(10)) organization index "
          "overflow",
          "insert into s_iot_bare values (1, 'one')"},
         {"S_IOT_BARE"}},
        {"index-organised table with an overflow of its own attributes",
         {"create table s_iot_own (k number primary key, v varchar2(10)) organization index "
          "pctthreshold 30 overflow tablespace tools pctfree 5 nologging",
          "insert into s_iot_own values (1, 'one')"},
         {"S_IOT_OWN"}},
        {"index-organised table with a compressed key, a threshold and an included column",
         {"create table s_iot_opts (k number, j number, v varchar2(10), w varchar2(10), "
          "constraint s_iot_opts_pk primary key (k, j)) organization index compress 1 "
          "pctthreshold 20 including v overflow",
          "insert into s_iot_opts values (1, 2, 'v', 'w')"},
         {"S_IOT_OPTS"}},
        {"temporary table deleting rows",
         {"create global temporary table s_tmp_del (id number, v varchar2(10)) "
          "on commit delete rows"},
         {}},
        {"temporary table preserving rows",
         {"create global temporary table s_tmp_keep (id number) on commit preserve rows"},
         {}},
        {"virtual column",
         {"create table s_virtual (a number, b number, total number generated always as "
          "(a * b) virtual, name varchar2(10), up varchar2(10) as (upper(name)))",
          "insert into s_virtual (a, b, name) values (3, 4, 'abc')",
          "insert into s_virtual (a, b, name) values (null, 2, null)"},
         {"S_VIRTUAL"}},
        {"table comments",
         {"create table s_commented (id number, v varchar2(5))",
          "comment on table s_commented is 'Kept by O''Brien, 日本語'",
          "comment on column s_commented.v is 'value'"},
         {}},
    };
    // The returned vector lives until the loop ends, and the reference is not const, so its
    // objects can be moved out instead of copied.
    for (GrammarObject& object : PartitionGrid())
        out.push_back(std::move(object));
    return out;
}

// The indexes share one table, and their entries list no tables because they add no rows.
Objects Indexes()
{
    // No two of these have the same column list, since the server refuses a second index on a list
    // already indexed; this lets them all stand on ix_base together. The order of the columns
    // counts, as does "desc". Expressions are included because the server keeps them as hidden
    // columns, and the unique one holds as the rows give (1, 'Alp') and (2, 'bet').
    static const char* const kIndexes[] = {
        "create index ix_plain on ix_base (a)",
        "create unique index ix_unique on ix_base (b)",
        "create index ix_two on ix_base (a, c)",
        "create index ix_desc on ix_base (c desc, a)",
        "create bitmap index ix_bitmap on ix_base (d)",
        "create index ix_reverse on ix_base (a, d) reverse",
        "create index ix_compress on ix_base (b, a) compress 1",
        "create index ix_upper on ix_base (upper(b))",
        "create index ix_product on ix_base (a * d)",
        "create bitmap index ix_lower_bx on ix_base (lower(b))",
        "create unique index ix_expr_ux on ix_base (a + 0, substr(b, 1, 3))",
    };
    // The second row has nulls in C and D, so the descending, bitmap and product indexes meet a
    // missing value. The values of B differ, as ix_unique needs.
    Objects out{{"indexed table",
                 {"create table ix_base (a number, b varchar2(20), c date, d number)",
                  "insert into ix_base values (1, 'Alpha', date '2001-01-01', 3)",
                  "insert into ix_base values (2, 'beta', null, null)"},
                 {"IX_BASE"},
                 true}};
    // The statement is also the object's title, so a failure shows the whole index definition.
    for (const char* index : kIndexes)
        out.push_back({index, {index}, {}});
    return out;
}

// The views stand on v_base, directly or through another view, so that table comes first and is
// marked as needed by the rest.
Objects Views()
{
    // Some names are chosen to sort against their dependencies: a_upper_v reads z_lower_v, so
    // creating views in alphabetical order would fail. Dependencies between kinds run both ways as
    // well: v_calls needs the function v_twice, while the function v_total needs the view
    // v_counted, so neither "functions first" nor "views first" is a sufficient order. Quoted
    // column names hold a blank, a dot and a letter outside ASCII.
    return {
        {"viewed table",
         {"create table v_base (a number, b varchar2(20))", "insert into v_base values (1, 'x')"},
         {"V_BASE"},
         true},
        {"plain view", {"create view v_plain as select a, b from v_base"}, {}},
        {"view with a column list",
         {"create view v_cols (num, text) as select a, b from v_base"},
         {}},
        {"view with read only",
         {"create view v_read_only as select a from v_base with read only"},
         {}},
        {"view with check option",
         {"create view v_checked as select a, b from v_base where a > 0 with check option"},
         {}},
        {"view with a named check option",
         {"create view v_checked_named as select a from v_base where a < 100 "
          "with check option constraint v_checked_named_ck"},
         {}},
        {"view over a later view",
         {"create view z_lower_v as select a, b from v_base",
          "create view a_upper_v as select a from z_lower_v"},
         {}},
        {"view of quoted column names",
         {"create view v_quoted (\"a b\", \"Ä.x\") as select a, b from v_base"},
         {}},
        {"view of a join",
         {"create view v_join as select x.a, y.b from v_base x, v_base y where x.a = y.a"},
         {}},
        {"view calling a function of its schema",
         {"create function v_twice(n number) return number is begin return n * 2; end;",
          "create view v_calls as select a, v_twice(a) twice, b from v_base",
          "create view v_over_calls as select twice from v_calls"},
         {}},
        {"function over a view",
         {"create view v_counted as select a from v_base",
          "create function v_total return number is t number; begin select count(*) into t "
          "from v_counted; return t; end;"},
         {}},
    };
}

// Each sequence is created with one set of options and then used, so its position is tested along
// with its definition.
Objects Sequences()
{
    // These follow the sequence's name without parentheses. The empty entry takes all the
    // defaults; "nomaxvalue nominvalue", "nocycle" and "noorder" state some of them in words.
    static const char* const kOptions[] = {
        "",
        "start with 100",
        "increment by -1",
        "start with 5 increment by 5 minvalue 5 maxvalue 500",
        "nomaxvalue nominvalue",
        "maxvalue 10 cycle nocache",
        "cache 5",
        "nocache",
        "order",
        "noorder",
        "nocycle",
    };
    // All sequences write their numbers into this one table, and its column S tells which sequence
    // a number came from.
    Objects out{{"table of drawn numbers",
                 {"create table sq_drawn (s varchar2(100), n number)"},
                 {"SQ_DRAWN"},
                 true}};
    for (const char* options : kOptions) {
        // The added word "seq" gives the entry without options a proper name, SQ_SEQ; from the
        // bare prefix NameOf would leave only SQ.
        const std::string sequence = NameOf("SQ_", std::string("seq ") + options);
        // No table is listed here although rows are added, because they land in SQ_DRAWN, which
        // the first entry lists.
        GrammarObject object{std::string("sequence ") + options,
                             {"create sequence " + sequence + " " + options},
                             {}};
        // Numbers drawn move the sequence on, and the copy must go on from there.
        for (int draw = 0; draw < 2; ++draw)
            object.statements.push_back("insert into sq_drawn values ('" + sequence + "', " +
                                        sequence + ".nextval)");
        out.push_back(object);
    }
    return out;
}

// The types every table of the part needs, made in each of its tests; then one table per form
// of value: attribute types crossed with NULL attributes, NULL objects, empty and nested
// collections, dates with times, Japanese text and quotes.
Objects Types()
{
    // Order matters: ty_point and ty_words come before ty_person, which holds both, and ty_words
    // before the varray made of it. The names starting with z_ are needed by those starting with
    // a_, so sorting the types by name would put a subtype before its supertype and a collection
    // before its element. z_shape_t must be "not final" or nothing could be created under it.
    Objects out{
        {"object type",
         {"create type ty_point as object (x number, y number, label varchar2(20))"},
         {},
         true},
        {"supertype and subtype",
         {"create type z_shape_t as object (name varchar2(20)) not final",
          "create type a_circle_t under z_shape_t (radius number)"},
         {},
         true},
        {"varray of numbers", {"create type ty_nums as varray(5) of number"}, {}, true},
        {"varray of text", {"create type ty_words as varray(10) of varchar2(10)"}, {}, true},
        {"collections before their element type",
         {"create type z_elem_t as object (a number, b varchar2(10))",
          "create type a_elems_t as table of z_elem_t",
          "create type a_elem_arr as varray(3) of z_elem_t"},
         {},
         true},
        {"nested table of numbers", {"create type ty_num_tab as table of number"}, {}, true},
        {"object of every scalar attribute type",
         {"create type ty_scalars as object (n number(12,3), i integer, f float, "
          "s varchar2(30), c char(4), nc nvarchar2(10), d date, ts timestamp(9), r raw(16))"},
         {},
         true},
        {"object with an object and a collection inside",
         {"create type ty_person as object (name varchar2(30), born date, home ty_point, "
          "words ty_words)"},
         {},
         true},
        {"varray of varrays", {"create type ty_word_lists as varray(3) of ty_words"}, {}, true},
    };
    // Twenty-nine significant digits, more than a double can hold, so the value changes if it
    // passes through one on the way.
    const std::string exact = "12345678901234567890.123456789";
    // A date with a time of day, which is lost if only the day is carried over.
    const std::string born = "to_date('1981-11-17 09:30:15', 'YYYY-MM-DD HH24:MI:SS')";
    // A table with an ID and one column V of a user-defined type.
    struct Table {
        const char* clause;
        const char* name;
        const char* column;
        // Strings rather than literals, because some values are put together with the exact number
        // or the date above.
        std::vector<std::string> values;
        // Appended straight after the closing bracket of the columns, hence the leading blank in
        // its values. A nested table column needs it, as its rows are kept in a separate table
        // that has to be named; a varray leaves it empty.
        const char* storage = "";
    };
    // Each type meets several kinds of absence that must stay distinct: a null object is not an
    // object whose attributes are all null, and a null collection is not an empty one. The text
    // 'a,b)' holds the very characters that separate and close a constructor's arguments, so it
    // checks that quoting is respected. The supertype column also takes an a_circle_t, whose
    // radius 2.5 exists only in the subtype.
    const Table tables[] = {
        {"table of an object column",
         "ty_points",
         "ty_point",
         {"ty_point(1, 2, 'a')", "ty_point(-1.5, " + exact + ", 'O''Brien 日本語')",
          "ty_point(null, 0.001, null)", "ty_point(null, null, null)", "null",
          "ty_point(1e125, -1e-130, 'a,b)')"}},
        {"table of a varray column",
         "ty_arrays",
         "ty_nums",
         {"ty_nums(1, 2, 3)", "ty_nums()", "null", "ty_nums(null, -0.5, null)",
          "ty_nums(" + exact + ")"}},
        {"table of a varray of text",
         "ty_texts",
         "ty_words",
         {"ty_words('it''s', '日本語', null, ' x ')", "ty_words()", "null"}},
        {"table of a nested table column",
         "ty_nested",
         "a_elems_t",
         {"a_elems_t(z_elem_t(1, 'a'), z_elem_t(null, 'b''c'), null)", "a_elems_t()", "null",
          "a_elems_t(z_elem_t(null, null))"},
         " nested table v store as ty_nested_v"},
        {"table of a varray of objects",
         "ty_elem_arrays",
         "a_elem_arr",
         {"a_elem_arr(z_elem_t(2, '表'), null)", "a_elem_arr()"}},
        {"table of a nested table of numbers",
         "ty_num_tabs",
         "ty_num_tab",
         {"ty_num_tab(3, 1, 2)", "ty_num_tab()"},
         " nested table v store as ty_num_tabs_v"},
        {"table of a nested table returned as a locator",
         "ty_located",
         "ty_num_tab",
         {"ty_num_tab(5, null, 4)"},
         " nested table v store as ty_located_v return as locator"},
        {"table of every scalar attribute type",
         "ty_scalar_rows",
         "ty_scalars",
         {"ty_scalars(123456789.125, -42, 0.1, 'O''Brien', 'ab', '日本語', " + born +
              ", timestamp '2021-01-02 03:04:05.123456789', hextoraw('00FF7F80'))",
          "ty_scalars(null, null, null, null, null, null, null, null, null)",
          "ty_scalars(-0.001, 0, 1e-100, '改行' || chr(10) || 'あり', 'abcd', 'x', "
          "to_date('9999-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS'), "
          "timestamp '2000-02-29 00:00:00.000000001', hextoraw('01'))"}},
        {"table of an object holding an object and a collection",
         "ty_people",
         "ty_person",
         {"ty_person('山田', " + born + ", ty_point(1, 2, 'home'), ty_words('a', 'b'))",
          "ty_person('x', null, null, null)", "ty_person(null, null, ty_point(null, null, null), "
                                              "ty_words())"}},
        {"table of a varray of varrays",
         "ty_lists",
         "ty_word_lists",
         {"ty_word_lists(ty_words('a'), ty_words(), null)", "ty_word_lists()"}},
        {"table of a supertype column",
         "ty_shapes",
         "z_shape_t",
         {"z_shape_t('plain')", "a_circle_t('circle', 2.5)", "null"}},
    };
    // An object table has the attributes as its columns and no ID, so its inserts are written out
    // instead of going through Insert. One row passes a constructor and the other gives the
    // attributes one by one; the server accepts both.
    out.push_back({"object table",
                   {"create table ty_point_rows of ty_point",
                    "insert into ty_point_rows values (ty_point(1, 2, 'O''Brien 日本語'))",
                    "insert into ty_point_rows values (null, -1e-130, null)"},
                   {"TY_POINT_ROWS"}});
    // Constraints and storage options on an object table, in both places a constraint can stand:
    // beside an attribute and by itself. The rows keep to them: X is 1 and 2, Y is 2 and 0.5, both
    // above 0, and LABEL is filled.
    out.push_back({"object table of constrained attributes",
                   {"create table ty_point_keys of ty_point (x primary key, label constraint "
                    "ty_point_keys_nn not null, constraint ty_point_keys_ck check (y > 0)) "
                    "pctfree 5",
                    "insert into ty_point_keys values (ty_point(1, 2, 'a'))",
                    "insert into ty_point_keys values (2, 0.5, 'b')"},
                   {"TY_POINT_KEYS"}});
    // These tables come last, after the types their columns are declared with.
    for (const Table& t : tables) {
        GrammarObject object{t.clause,
                             {std::string("create table ") + t.name + " (id number, v " +
                              t.column + ")" + t.storage},
                             {NameOf("", t.name)}};
        // As with the column types, the ids count the values from 1 in the order listed.
        int id = 0;
        for (const std::string& value : t.values)
            object.statements.push_back(Insert(t.name, ++id, value));
        out.push_back(object);
    }
    return out;
}

// Two timings, five events and two levels give 20 triggers, followed by four for clauses the grid
// does not reach.
Objects Triggers()
{
    static const char* const kTimings[] = {"before", "after"};
    // "update of v" is the event limited to a column. The combined event checks that all three
    // parts are kept.
    static const char* const kEvents[] = {"insert", "update", "delete",
                                          "insert or update or delete", "update of v"};
    // The row goes in before any trigger exists, so none of them fires for it. The view is there
    // for the "instead of" trigger, which can only be created on a view.
    Objects out{{"table with triggers",
                 {"create table tg_base (id number, v varchar2(20))",
                  "insert into tg_base values (1, 'ONE')",
                  "create view tg_view as select id, v from tg_base"},
                 {"TG_BASE"},
                 true}};
    for (const char* timing : kTimings)
        for (const char* event : kEvents)
            for (const bool row : {false, true}) {
                // Without the suffix the trigger fires once per statement, the default that has no
                // words of its own.
                const std::string clause =
                    std::string(timing) + " " + event + (row ? " for each row" : "");
                // The full clause is in the name, so the statement and row triggers of one event
                // differ: TG_BEFORE_INSERT and TG_BEFORE_INSERT_FOR_EACH_ROW.
                const std::string trigger = NameOf("TG_", clause);
                // The body does nothing, so the triggers may all be active on tg_base at once
                // without changing its rows. Its semicolons and line breaks belong to the one
                // statement and must not be taken as its end.
                out.push_back(
                    {clause,
                     {"create trigger " + trigger + " " + timing + " " + event + " on tg_base" +
                      (row ? " for each row" : "") + "\nbegin\n  null;\nend;"},
                     {}});
            }
    // The condition names the row as new without a colon, while the body writes :new; the two
    // spellings are not interchangeable.
    out.push_back({"row trigger with when",
                   {"create trigger tg_when before insert on tg_base for each row\n"
                    "when (new.v is not null)\nbegin\n  :new.v := upper(:new.v);\nend;"},
                   {}});
    // The new row is renamed to n, so the body has to say :n; copying the body without the
    // referencing clause would leave a trigger that does not compile.
    out.push_back({"row trigger with referencing",
                   {"create trigger tg_referencing before update on tg_base "
                    "referencing new as n old as o for each row\nbegin\n  :n.v := upper(:n.v);\n"
                    "end;"},
                   {}});
    // The state is set by a second statement after creation, so the copy needs both the trigger
    // and its disabled state.
    out.push_back({"disabled trigger",
                   {"create trigger tg_disabled after delete on tg_base\nbegin\n  null;\nend;",
                    "alter trigger tg_disabled disable"},
                   {}});
    // An insert into the view is carried out on the base table by the body, using the values given
    // for the view's row.
    out.push_back({"instead of trigger",
                   {"create trigger tg_instead instead of insert on tg_view for each row\n"
                    "begin\n  insert into tg_base values (:new.id, :new.v);\nend;"},
                   {}});
    return out;
}

// Synonyms for a table, a view and a sequence, for another synonym and for nothing at all.
Objects Synonyms()
{
    // The order matters for sy_of_synonym, whose target is made a few entries earlier and leads on
    // to sy_table. The dangling one can be created because the server does not check a synonym's
    // target until it is used.
    return {
        {"named objects",
         {"create table sy_table (id number)", "create view sy_view as select id from sy_table",
          "create sequence sy_seq", "insert into sy_table values (1)"},
         {"SY_TABLE"},
         true},
        {"synonym of a table", {"create synonym sy_of_table for sy_table"}, {}},
        {"synonym of a view", {"create synonym sy_of_view for sy_view"}, {}},
        {"synonym of a sequence", {"create synonym sy_of_seq for sy_seq"}, {}},
        {"synonym of a synonym", {"create synonym sy_of_synonym for sy_of_table"}, {}},
        {"synonym of a missing object", {"create synonym sy_dangling for sy_nothing"}, {}},
    };
}

// All of these read mv_base, which has a primary key because a materialized view is tied to its
// base rows by that key unless told otherwise.
Objects Snapshots()
{
    // "Build deferred" creates the view without filling it, so mv_deferred stays empty until its
    // first refresh, unlike those built at once. "Snapshot" is the older word for the same kind of
    // object, and the column list there renames ID and V to K and TEXT.
    return {
        {"snapshot table",
         {"create table mv_base (id number primary key, v varchar2(10))",
          "insert into mv_base values (1, 'a')", "insert into mv_base values (2, 'b')"},
         {"MV_BASE"},
         true},
        {"materialized view refreshed on demand",
         {"create materialized view mv_demand build immediate refresh complete on demand as "
          "select id, v from mv_base"},
         {}},
        {"materialized view with query rewrite",
         {"create materialized view mv_rewrite build immediate refresh force on demand "
          "enable query rewrite as select id from mv_base"},
         {}},
        {"materialized view built later",
         {"create materialized view mv_deferred build deferred refresh complete as "
          "select v from mv_base"},
         {}},
        {"snapshot with a column list",
         {"create snapshot mv_cols (k, text) as select id, v from mv_base"},
         {}},
    };
}

// Identifiers that break when they are quoted, split or folded wrongly; the entries listing a
// table give its name exactly as stored, without the surrounding quotes.
Objects Names()
{
    // Two characters of prefix and 28 more make 30, the limit of older servers.
    const std::string name30 = "N_" + std::string(28, 'X');
    // Two and 126 make 128, the longest name the server takes. The limit counts bytes, so the name
    // uses plain ASCII letters, one byte each.
    const std::string name128 = "N_" + std::string(126, 'L');
    // The names with a dot must not be read as schema and object, and "lower" must not be folded
    // to capitals. In n$tab# the trigger exists before the inserts, so the row that gives only c#2
    // is stored with c$1 as 0 instead of null. The last entry builds on n_keys from the entry
    // before it, so these two have to stay in this order.
    return {
        {"names with a dot",
         {"create table \"T.DOT\" (\"A.B\" number, v varchar2(5))",
          "insert into \"T.DOT\" values (1, 'x')"},
         {"T.DOT"}},
        {"names with a quote",
         {"create table \"q'uote\" (\"it's\" number)", "insert into \"q'uote\" values (1)"},
         {"q'uote"}},
        {"names with a blank",
         {"create table \"a b\" (\"c d\" number, \" lead\" date)",
          "insert into \"a b\" values (2, date '2002-02-02')"},
         {"a b"}},
        {"Japanese names",
         {"create table 社員表 (番号 number, 名前 nvarchar2(10))",
          "insert into 社員表 values (1, '山田')"},
         {"社員表"}},
        {"reserved words as names",
         {"create table \"SELECT\" (\"NUMBER\" number, \"DATE\" date, \"NULL\" varchar2(5))",
          "insert into \"SELECT\" values (1, date '2001-01-01', 'n')"},
         {"SELECT"}},
        {"lower-case names",
         {"create table \"lower\" (\"col\" number)", "insert into \"lower\" values (3)"},
         {"lower"}},
        {"names of dollar and hash",
         {"create table n$tab# (c$1 number, c#2 number constraint n$ck# check (c#2 > 0))",
          "create index n$ix# on n$tab# (c#2, c$1)",
          "create view n$v# (k#, v$) as select c#2, c$1 from n$tab#", "create sequence n$sq#",
          "create trigger n$tg# before insert on n$tab# for each row\nbegin\n"
          "  :new.c$1 := nvl(:new.c$1, 0);\nend;",
          "insert into n$tab# values (1, 2)", "insert into n$tab# (c#2) values (3)"},
         {"N$TAB#"}},
        {"a name of 30 characters",
         {"create table " + name30 + " (" + name30 + " number)",
          "insert into " + name30 + " values (30)"},
         {name30}},
        {"a name of 128 characters",
         {"create table " + name128 + " (" + name128 + " number)",
          "insert into " + name128 + " values (128)"},
         {name128}},
        {"quoted names of a constraint and an index",
         {"create table n_keys (id number constraint \"PK.N KEYS\" primary key, v varchar2(5))",
          "create index \"IX a.b\" on n_keys (v)"},
         {}},
        {"quoted names of a view, a sequence and a trigger",
         {"create view \"V.日本\" as select id from n_keys", "create sequence \"S.Q\"",
          "create trigger \"TG a.b\" before insert on n_keys for each row\nbegin\n  null;\nend;"},
         {}},
    };
}

} // namespace grammar_clauses

// The single way in from outside: each call builds the objects of one part afresh, so the caller
// owns the result and may change it.
std::vector<GrammarObject> ddl_grammar(GrammarPart part)
{
    using namespace grammar_clauses;
    // There is no default branch, so a compiler that checks switches over enumerations can warn
    // when a new part is not handled here.
    switch (part) {
    case GrammarPart::ColumnTypes:
        return ColumnTypes();
    case GrammarPart::Defaults:
        return Defaults();
    case GrammarPart::Constraints:
        return Constraints();
    case GrammarPart::Identity:
        return Identity();
    case GrammarPart::Storage:
        return Storage();
    case GrammarPart::Indexes:
        return Indexes();
    case GrammarPart::Views:
        return Views();
    case GrammarPart::Sequences:
        return Sequences();
    case GrammarPart::Types:
        return Types();
    case GrammarPart::Triggers:
        return Triggers();
    case GrammarPart::Synonyms:
        return Synonyms();
    case GrammarPart::Snapshots:
        return Snapshots();
    case GrammarPart::Names:
        return Names();
    }
    // Reached only for a value that is none of the enumerators; the caller then gets an empty
    // list.
    return {};
}

// Gives a part's name as text, with the same spelling as its enumerator.
const char* ddl_grammar_part_name(GrammarPart part)
{
    // The enumerator's value is the index, so the order here must follow the declaration of
    // GrammarPart, and a new part needs its name at the same position. The strings are literals,
    // so the returned pointer stays valid for the whole run.
    static const char* const kNames[] = {
        "ColumnTypes", "Defaults", "Constraints", "Identity", "Storage",   "Indexes", "Views",
        "Sequences",   "Types",    "Triggers",    "Synonyms", "Snapshots", "Names"};
    return kNames[static_cast<int>(part)];
}
