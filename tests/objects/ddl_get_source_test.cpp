// The get_source command of an SQL script with the generator the program installs: one object,
// and every object of a type of an owner, in the result text.
#include "document/exec_fixture.h"
#include "document/object_source_generator.h"
#include "objects/ddl_generator.h"

#include "ddl_options.h"

namespace {

class GetSourceTest : public ExecuteSqlTest {
protected:
    void SetUp() override
    {
        ExecuteSqlTest::SetUp();
        SetObjectSourceGenerator(create_object_source);
    }
    void TearDown() override
    {
        SetObjectSourceGenerator(nullptr);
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
              "create_sequence_source failed----\n");
}

} // namespace
