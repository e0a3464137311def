// The DDL generator's database fixture.
#include "ddl_fixture.h"

#include "objects/ddl_generator.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_select.h"
#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "support/scott_session.h"
#include "support/u16.h"
#include "text/edit_data.h"

void DdlTest::Start(bool demo)
{
    g_sql_token.initSqlToken();
    m_db = std::make_unique<OciliteDb>(demo);
    ASSERT_TRUE(m_db->ok()) << m_db->error();
    if (!demo) {
        ASSERT_TRUE(LoginScottAsMainSession());
    } else {
        ASSERT_EQ(oci_load_library(), ORARC_OK) << to_utf8(g_msg_buf);
        ASSERT_EQ(oci_login2(&g_session, u"", u"", u"TESTDB", nullptr, 1, g_msg_buf, nullptr),
                  ORARC_OK)
            << to_utf8(g_msg_buf);
    }
    // The name is asked from the server because the demo login gives none; sizeof passes the
    // buffer's size in bytes.
    WCHAR user[200] = {};
    ASSERT_EQ(
        oci_select_str(g_session, u"select user from dual", user, sizeof user, g_msg_buf, u""),
        ORARC_OK)
        << to_utf8(g_msg_buf);
    m_user = user;
    g_user = user;
}

void DdlTest::TearDown()
{
    g_user.Empty();
    // g_session is null when Start stopped early. The logout comes before the client library is
    // freed, and m_db lives on until the fixture itself is destroyed.
    if (g_session != nullptr)
        oci_ora_logout(g_session, nullptr);
    g_session = nullptr;
    oci_free_library();
}

void DdlTest::Exec(const std::u16string& sql)
{
    ASSERT_EQ(oci_exec_sql(g_session, sql.c_str(), g_msg_buf), ORARC_OK)
        << to_utf8(sql) << ": " << to_utf8(g_msg_buf);
}

void DdlTest::Seed(const char* sql)
{
    using SeedFn = int (*)(const char*, const char*, char*, size_t);
    // The function is looked up by name, so the compiler cannot check SeedFn against it; the type
    // must match its real signature.
    auto seed = reinterpret_cast<SeedFn>(m_db->symbol("ocilite_admin_seed_dictionary"));
    ASSERT_NE(seed, nullptr);
    char msg[512] = "";
    ASSERT_EQ(seed(OciliteDb::tns(), sql, msg, sizeof msg), 0) << msg << "\n" << sql;
}

DdlTest::Result DdlTest::Generate(const char16_t* type, const char16_t* name, const char16_t* owner)
{
    CEditData out;
    out.SetLineEnd(LINE_END_LF);
    // Cleared so that a failure without a message does not show an earlier one.
    g_msg_buf[0] = 0;
    Result result;
    result.code = create_object_source(g_session, owner, name, type, &out, 1);
    result.text = out.GetAllText().GetString();
    // Text written before a failure is kept in the result; the message is filled only on failure.
    if (result.code != 0)
        result.message = g_msg_buf;
    return result;
}

std::u16string DdlTest::Source(const char16_t* type, const char16_t* name, const char16_t* owner)
{
    const Result result = Generate(type, name, owner);
    // EXPECT lets the caller go on to compare the text even when the code is not 0.
    EXPECT_EQ(result.code, 0) << to_utf8(type) << " " << to_utf8(name) << ": "
                              << to_utf8(result.message);
    return result.text;
}
