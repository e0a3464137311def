// The program's main session for the harnesses that read the dictionary: a database of their
// own (SCOTT with a table T, its key, a check and an index), reached through the client
// library as the program reaches it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harnesses.h"
#include "ocilite/api/admin_api.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"

namespace {

constexpr const char* kTables = "create table t (id number(6) primary key,\n"
                                " c varchar2(20) default 'x' check (c <> 'y'))\n"
                                "/\n"
                                "create index t_ix on t (c)\n";

} // namespace

const char* fuzz_main_session_tns()
{
    static const bool ready = [] {
        const std::string home = std::string(fuzz_scratch_folder()) + "/ocilite";
        setenv("OCILITE_HOME", home.c_str(), 1);
        char msg[512] = "";
        if (ocilite_admin_create_database("DICT", msg, sizeof msg) != 0 ||
            ocilite_admin_create_account("DICT", "SCOTT", "tiger", 0, msg, sizeof msg) != 0 ||
            ocilite_admin_run_script("DICT", "SCOTT", kTables, msg, sizeof msg) != 0) {
            std::fprintf(stderr, "the harnesses' database: %s\n", msg);
            std::abort();
        }
        g_sql_token.initSqlToken();
        if (oci_load_library() != ORARC_OK ||
            oci_login2(&g_session, u"SCOTT", u"tiger", u"DICT", nullptr, 1, g_msg_buf, nullptr) !=
                ORARC_OK) {
            std::fprintf(stderr, "the harnesses' login: %s\n", u16_to_utf8(g_msg_buf).c_str());
            std::abort();
        }
        g_connected = 1;
        return true;
    }();
    (void)ready;
    return "DICT";
}
