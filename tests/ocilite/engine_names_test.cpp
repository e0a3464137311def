// Every name the engine knows, read from the engine under a session at run time (its functions,
// its extensions', ocilite's own, its table-valued and pragma tables, its keywords), is out of a
// second user's reach whatever the quoting and whether the SQL comes as a statement or through
// dynamic SQL; only Oracle's own functions answer under their names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "two_schema_fixture.h"

namespace {

using EngineNamesReach = TwoSchemaFixture;

// Oracle's SQL functions that ocilite or the engine answers under their own names.
const char kOracleFunctionNames[] =
    "ABS ACOS ADD_MONTHS ASCII ASCIISTR ASIN ATAN ATAN2 AVG BFILENAME BIN_TO_NUM BITAND CEIL CHR "
    "COALESCE CONCAT "
    "CORR COS COSH COUNT COVAR_POP COVAR_SAMP CUME_DIST DECODE DENSE_RANK DUMP EMPTY_BLOB "
    "EMPTY_CLOB EXP "
    "FIRST_VALUE FLOOR FROM_TZ GREATEST HEXTORAW INITCAP INSTR INSTRB LAG LAST_DAY LAST_VALUE LEAD "
    "LEAST LENGTH LENGTH2 LENGTH4 LENGTHB LENGTHC LN LNNVL LOG LOWER LPAD LTRIM MAX MEDIAN MIN MOD "
    "MONTHS_BETWEEN "
    "NEW_TIME NEXT_DAY NLS_INITCAP NLS_LOWER NLS_UPPER NTH_VALUE NTILE NULLIF NUMTODSINTERVAL "
    "NUMTOYMINTERVAL NVL NVL2 "
    "ORA_HASH PERCENT_RANK POWER RANK RAWTOHEX REGEXP_COUNT REGEXP_INSTR REGEXP_LIKE "
    "REGEXP_REPLACE REGEXP_SUBSTR REGR_AVGX REGR_AVGY REGR_COUNT REGR_INTERCEPT REGR_R2 "
    "REGR_SLOPE REGR_SXX REGR_SXY REGR_SYY REMAINDER REPLACE REVERSE ROUND ROW_NUMBER RPAD "
    "RTRIM SIGN SIN SINH SOUNDEX SQRT STDDEV STDDEV_POP STDDEV_SAMP SUBSTR SUBSTRB SUM SYS_CONTEXT "
    "SYS_EXTRACT_UTC SYS_GUID TAN TANH TO_CHAR TO_CLOB TO_DATE TO_DSINTERVAL TO_NCHAR "
    "TO_NCLOB TO_NUMBER TO_TIMESTAMP TO_TIMESTAMP_TZ TO_YMINTERVAL TO_BINARY_DOUBLE "
    "TO_BINARY_FLOAT TRANSLATE TRIM TRUNC "
    "TZ_OFFSET UNISTR UPPER USERENV VARIANCE VAR_POP VAR_SAMP VSIZE WIDTH_BUCKET";

std::set<std::string> oracle_functions()
{
    std::set<std::string> out;
    std::istringstream words(kOracleFunctionNames);
    for (std::string w; words >> w;)
        out.insert(w);
    return out;
}

std::string lower(std::string s)
{
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::map<std::string, std::vector<std::string>> engine_names(OciliteDb& db,
                                                             const std::string& schema)
{
    using Names = int (*)(const char*, const char*, void (*)(void*, const char*, const char*),
                          void*, char*, size_t);
    auto names = reinterpret_cast<Names>(db.symbol("ocilite_admin_engine_names"));
    std::map<std::string, std::vector<std::string>> out;
    char msg[256] = "";
    EXPECT_NE(names, nullptr);
    if (!names)
        return out;
    auto each = [](void* ctx, const char* kind, const char* name) {
        (*static_cast<std::map<std::string, std::vector<std::string>>*>(ctx))[kind].push_back(name);
    };
    EXPECT_EQ(names(OciliteDb::tns(), schema.c_str(), each, &out, msg, sizeof msg), 0) << msg;
    return out;
}

TEST_F(EngineNamesReach, NoFunctionOrTableOfTheEngineAnswersUnderAnyQuoting)
{
    auto names = engine_names(db, owner_name);
    ASSERT_GT(names["builtin"].size(), 50u);
    ASSERT_GT(names["module"].size(), 20u);
    const std::set<std::string> oracle = oracle_functions();
    size_t tried = 0;
    for (const char* kind : {"builtin", "registered", "module"})
        for (const std::string& name : names[kind]) {
            // Oracle's own, ocilite's under Oracle's names, and the sleep tests hold statements
            // with; ocilite's other names (its package members under one name among them) are
            // no more reachable than the engine's.
            if (oracle.count(name) || name == "OCILITE_SLEEP")
                continue;
            ++tried;
            const std::string quoted[] = {"select \"" + name + "\"() from dual",
                                          "select \"" + lower(name) + "\"(1, 'a') from dual",
                                          "select * from \"" + lower(name) + "\"('x')"};
            for (const std::string& sql : quoted) {
                scott->exec(sql);
                EXPECT_EQ(scott->error_code(), 904) << sql << "\n" << scott->error_text();
            }
            const std::string refused[] = {"select " + lower(name) + "(1) from dual",
                                           "select count(*) from " + lower(name) + "('x')",
                                           "begin execute immediate 'select \"" + lower(name) +
                                               "\"(1) from dual'; end;",
                                           "declare c sys_refcursor; begin open c for 'select " +
                                               lower(name) + "(2) from dual'; end;"};
            for (const std::string& sql : refused)
                EXPECT_NE(scott->exec(sql), OCI_SUCCESS) << sql;
        }
    EXPECT_GT(tried, 100u);
}

TEST_F(EngineNamesReach, NoKeywordOfTheEngineMakesAnOperator)
{
    auto names = engine_names(db, owner_name);
    ASSERT_GT(names["keyword"].size(), 100u);
    for (const std::string& word : names["keyword"]) {
        std::vector<std::string> statements = {"select 1 from dual where 1 " + word,
                                               "select 1 from dual where 1 " + word + " 2"};
        // Oracle's own LIKE compares a number as text.
        if (word == "LIKE")
            statements.pop_back();
        for (const std::string& sql : statements)
            EXPECT_NE(scott->exec(sql), OCI_SUCCESS) << sql;
    }
}

} // namespace
