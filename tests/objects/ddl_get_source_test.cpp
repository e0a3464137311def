// The get_source command of an SQL script with the generator the program installs: one object,
// and every object of a type of an owner, in the result text.
#include "document/exec_fixture.h"
#include "document/object_source_generator.h"
#include "objects/ddl_batch.h"
#include "objects/ddl_generator.h"

#include "ddl_options.h"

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
              "\tMAXVALUE 999999999999999999 \n\tNOMINVALUE \n\tNOCYCLE \n\tNOORDER \n\tNOCACHE \n"
              "/\n\n"
              "!get_source scott sequence all\n\n"
              "CREATE SEQUENCE SCOTT.S1 \n\tINCREMENT BY 1 \n\tSTART WITH 1 \n"
              "\tMAXVALUE 999999999999999999 \n\tNOMINVALUE \n\tNOCYCLE \n\tNOORDER \n\tNOCACHE \n"
              "/\n\n"
              "CREATE SEQUENCE SCOTT.S2 \n\tINCREMENT BY 1 \n\tSTART WITH 7 \n"
              "\tMAXVALUE 999999999999999999 \n\tNOMINVALUE \n\tNOCYCLE \n\tNOORDER \n\tCACHE 5\n"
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

} // namespace
