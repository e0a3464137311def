// The get_source command of an SQL script with the generator the program installs: one object,
// and every object of a type of an owner, in the result text.
#include "document/exec_fixture.h"
#include "document/object_source_generator.h"
#include "objects/ddl_batch.h"
#include "objects/ddl_generator.h"

#include "ddl_options.h"

#include <sstream>
#include <string>

namespace {

class GetSourceTest : public ExecuteSqlTest {
protected:
    void SetUp() override
    {
        ExecuteSqlTest::SetUp();
        SetObjectSourceGenerator(create_object_source);
        SetObjectSourceBatchMaker(make_ddl_batch);
    }
    void TearDown() override
    {
        SetObjectSourceGenerator(nullptr);
        SetObjectSourceBatchMaker(nullptr);
        ExecuteSqlTest::TearDown();
    }
    std::string RunOutput(const char16_t* text)
    {
        m_link.m_output.clear();
        Run(text);
        return std::regex_replace(m_link.Output(), std::regex("\r\n"), "\n");
    }

    DdlOptions m_options;
};

TEST_F(GetSourceTest, WritesOneObjectOrEveryObjectOfAType)
{
    Exec(u"create sequence s1 nocache");
    Exec(u"create sequence s2 start with 7 cache 5");
    EXPECT_EQ(RunOutput(u"!get_source scott sequence s1\n"
                        u"!get_source scott sequence all\n"
                        u"!get_source scott sequence nothing\n"),
              "!get_source scott sequence s1\n"
              "CREATE SEQUENCE SCOTT.S1 \n\tINCREMENT BY 1 \n\tSTART WITH 1 \n"
              "\tMAXVALUE 9999999999999999999999999999 \n\tNOMINVALUE \n\tNOCYCLE \n\tNOORDER \n"
              "\tNOCACHE \n"
              "/\n\n"
              "!get_source scott sequence all\n\n"
              "CREATE SEQUENCE SCOTT.S1 \n\tINCREMENT BY 1 \n\tSTART WITH 1 \n"
              "\tMAXVALUE 9999999999999999999999999999 \n\tNOMINVALUE \n\tNOCYCLE \n\tNOORDER \n"
              "\tNOCACHE \n"
              "/\n\n"
              "CREATE SEQUENCE SCOTT.S2 \n\tINCREMENT BY 1 \n\tSTART WITH 7 \n"
              "\tMAXVALUE 9999999999999999999999999999 \n\tNOMINVALUE \n\tNOCYCLE \n\tNOORDER \n"
              "\tCACHE 5\n"
              "/\n\n"
              "!get_source scott sequence nothing\n\n-- Error\n"
              "-- create_sequence_source failed\n----\n");
}

// Written together, tables come after the tables they name, and the foreign key of a cycle
// waits for an ALTER TABLE after both; written alone, a table keeps all of its keys.
TEST_F(GetSourceTest, TablesOfAllComeInTheOrderTheirKeysNeed)
{
    Exec(u"create table z_parent (id number primary key, first_child number)");
    Exec(u"create table a_child (id number primary key, parent_id number "
         u"constraint child_parent_fk references z_parent)");
    Exec(u"alter table z_parent add constraint parent_first_fk foreign key (first_child) "
         u"references a_child");
    Exec(u"create table m_self (id number primary key, up number constraint self_fk "
         u"references m_self)");
    const std::string all = RunOutput(u"!get_source scott table all\n");
    const size_t parent = all.find("CREATE TABLE SCOTT.Z_PARENT");
    const size_t child = all.find("CREATE TABLE SCOTT.A_CHILD");
    const size_t alter =
        all.find("\nALTER TABLE SCOTT.Z_PARENT ADD CONSTRAINT PARENT_FIRST_FK FOREIGN "
                 "KEY(FIRST_CHILD) REFERENCES SCOTT.A_CHILD (ID) \n/\n");
    ASSERT_NE(alter, std::string::npos) << all;
    EXPECT_LT(parent, child) << all;
    EXPECT_LT(child, alter) << all;
    EXPECT_EQ(all.find("PARENT_FIRST_FK"), alter + std::string("\nALTER TABLE SCOTT.Z_PARENT ADD "
                                                                  "CONSTRAINT ").size())
        << all;
    // A key to the table itself needs no other table.
    EXPECT_NE(all.find("CONSTRAINT SELF_FK FOREIGN KEY(UP) REFERENCES SCOTT.M_SELF (ID)"),
              std::string::npos)
        << all;

    const std::string one = RunOutput(u"!get_source scott table z_parent\n");
    EXPECT_NE(one.find("CONSTRAINT PARENT_FIRST_FK FOREIGN KEY(FIRST_CHILD) REFERENCES "
                       "SCOTT.A_CHILD (ID)"),
              std::string::npos)
        << one;
    EXPECT_EQ(one.find("ALTER TABLE"), std::string::npos) << one;
}

// A foreign key to a table that could not be written would fail where the script runs: it is
// left as a comment at the end saying why, whether its table came before it or after (a cycle),
// and the table that has it is still written.
TEST_F(GetSourceTest, KeysToATableThatWasNotWrittenStayAsComments)
{
    Exec(u"create table p (id number primary key, b_id number)");
    Exec(u"create table b (id number primary key, p_id number constraint b_p_fk references p)");
    Exec(u"alter table p add constraint p_b_fk foreign key (b_id) references b");
    Exec(u"create table a_kid (id number, p_id number constraint a_kid_p_fk references p)");
    // A key whose referenced key has gone: P cannot be written.
    using SeedFn = int (*)(const char*, const char*, char*, size_t);
    auto seed = reinterpret_cast<SeedFn>(m_db->symbol("ocilite_admin_seed_dictionary"));
    ASSERT_NE(seed, nullptr);
    char msg[512] = "";
    ASSERT_EQ(seed(OciliteDb::tns(),
                   "INSERT INTO dict_constraints(owner, constraint_name, constraint_type, "
                   "table_name, r_owner, r_constraint_name, delete_rule, generated) VALUES "
                   "('SCOTT', 'LOST_FK', 'R', 'P', 'SCOTT', 'GONE', 'NO ACTION', 'USER NAME')",
                   msg, sizeof msg),
              0)
        << msg;
    const std::string all = RunOutput(u"!get_source scott table all\n");
    EXPECT_NE(all.find("-- not generated: TABLE SCOTT.P: "), std::string::npos) << all;
    for (const char* table : {"CREATE TABLE SCOTT.A_KID", "CREATE TABLE SCOTT.B"})
        EXPECT_NE(all.find(table), std::string::npos) << table << "\n" << all;
    for (const char* key : {"-- not generated, as table SCOTT.P was not:\n-- ALTER TABLE SCOTT.B "
                            "ADD CONSTRAINT B_P_FK FOREIGN KEY(P_ID) REFERENCES SCOTT.P (ID) \n",
                            "-- not generated, as table SCOTT.P was not:\n-- ALTER TABLE "
                            "SCOTT.A_KID ADD CONSTRAINT A_KID_P_FK FOREIGN KEY(P_ID) REFERENCES "
                            "SCOTT.P (ID) \n"})
        EXPECT_NE(all.find(key), std::string::npos) << key << "\n" << all;
    // Nothing outside a comment names P's keys.
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("--", 0) != 0) {
            EXPECT_EQ(line.find("REFERENCES SCOTT.P "), std::string::npos) << line;
        }
    }
}

// All of an owner's tables read the dictionary once for the batch: each table still gets exactly
// the text it gets when the tables are written one by one, whatever its columns, checks, keys,
// indexes, LOBs and comments, and a table with none of them gets none of another's.
TEST_F(GetSourceTest, TablesOfAllAreWrittenAsEachAlone)
{
    const char16_t* const tables[] = {
        u"create table b_plain (n number)",
        u"create table c_checks (id number(6) constraint c_pk primary key, name varchar2(20) "
        u"constraint c_name_nn not null, code char(3) not null, amount number(8,2) default 0 "
        u"check (amount >= 0), note varchar2(10) constraint c_note_nn check (note is not null) "
        u"disable, kind number(*,0), later number constraint c_later_nn not null deferrable, "
        u"constraint c_uk unique (name, code))",
        u"create table d_generated (id number generated always as identity, name varchar2(40), "
        u"name_key varchar2(40) generated always as (upper(name)) virtual)",
        u"create table d_serials (serial number generated by default on null as identity, n number)",
        u"create table e_child (id number primary key, c_id number constraint e_c_fk references "
        u"c_checks on delete cascade, born date)",
        u"create index e_child_born on e_child (born, id)",
        u"create unique index e_child_c on e_child (c_id)",
        u"comment on table c_checks is 'it''s checked'",
        u"comment on column c_checks.name is 'the name'",
        u"comment on column e_child.born is 'born'",
        u"create table f_lobs (id number, doc clob, pic blob, note varchar2(10))",
        u"create index f_lobs_id on f_lobs (id desc, upper(note))",
    };
    for (const char16_t* text : tables)
        Exec(text);
    const std::string together = RunOutput(u"!get_source scott table all\n");
    SetObjectSourceBatchMaker(nullptr);
    const std::string alone = RunOutput(u"!get_source scott table all\n");
    EXPECT_EQ(together, alone);
    for (const char* part : {"CONSTRAINT C_NAME_NN NOT NULL", "GENERATED ALWAYS AS IDENTITY",
                             "CREATE INDEX SCOTT.E_CHILD_BORN", "COMMENT ON COLUMN SCOTT.E_CHILD.BORN",
                             "CONSTRAINT C_UK UNIQUE", "LOB (PIC)",
                             "(ID DESC, UPPER(\"NOTE\"))"})
        EXPECT_NE(together.find(part), std::string::npos) << part << "\n" << together;
}

} // namespace
