// The INSERT export of the running program, logged in as it logs in (the session formats come
// from its options): every value of every type comes back byte for byte, whatever date,
// timestamp and numeric formats the session has when the export is written and when its
// statements run again in the editor.
#include "document/pevrane_doc.h"

#include "document/table_export.h"
#include "oracle/dictionary.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char16_t kExportedTable[] =
    u"create table xt (id number, d date, t0 timestamp(0), t9 timestamp(9), "
    u"tz timestamp(6) with time zone, lt timestamp with local time zone, "
    u"ym interval year(4) to month, ds interval day(5) to second(6), bf binary_float, "
    u"bd binary_double, n number, n2 number(12,4), fl float(10), c clob, b blob, r raw(20), "
    u"v varchar2(100), nv nvarchar2(20), ch char(5), "
    u"virt number generated always as (id * 2) virtual, "
    u"ident number generated always as identity)";

const char16_t* const kExportedRows[] = {
    u"insert into xt (id, d, t0, t9, tz, lt, ym, ds, bf, bd, n, n2, fl, c, b, r, v, nv, ch) "
    u"values (1, to_date('1981-11-17 09:30:15', 'YYYY-MM-DD HH24:MI:SS'), "
    u"to_timestamp('2001-02-03 04:05:06', 'YYYY-MM-DD HH24:MI:SS'), "
    u"to_timestamp('2020-01-02 03:04:05.123456789', 'YYYY-MM-DD HH24:MI:SS.FF9'), "
    u"to_timestamp_tz('2020-01-02 03:04:05.5 Europe/Paris', 'YYYY-MM-DD HH24:MI:SS.FF TZR'), "
    u"to_timestamp_tz('2021-06-01 12:00:00.25 +05:30', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'), "
    u"interval '1234-11' year(4) to month, interval '12345 01:02:03.123456' day(5) to "
    u"second(6), 3.40282347E+38f, 1.7976931348623157E+308d, 12345678901234567890.123456789, "
    u"12345678.1234, 0.5, to_clob(rpad('x''y', 4000, 'ab' || chr(10))) || rpad('z', 4000, '''c') || rpad(chr(13), 10, 'd') || rpad(chr(13) || chr(10), 990, 'e'), hextoraw('00FF10'), "
    u"hextoraw('0102'), 'it''s', '漢字', 'ab')",
    u"insert into xt (id, d, t9, bf, bd, n, n2, v) values (2, to_date('0044-03-15 10:20:30', "
    u"'SYYYY-MM-DD HH24:MI:SS'), to_timestamp('1999-12-31 23:59:59.000000001', "
    u"'YYYY-MM-DD HH24:MI:SS.FF9'), -1.17549435E-38f, 0.1d, -1E-130, -0.0001, '')",
    u"insert into xt (id) values (3)",
};

// Every value as exact text, read under one fixed setting so that both sides compare alike.
const char16_t kExportedValues[] =
    u"select id, to_char(d, 'SYYYY-MM-DD HH24:MI:SS'), to_char(t0, 'YYYY-MM-DD HH24:MI:SS.FF9'), "
    u"to_char(t9, 'YYYY-MM-DD HH24:MI:SS.FF9'), to_char(tz, 'YYYY-MM-DD HH24:MI:SS.FF9 TZR'), "
    u"to_char(sys_extract_utc(lt), 'YYYY-MM-DD HH24:MI:SS.FF9'), to_char(ym), to_char(ds), "
    u"to_char(bf, 'FM9.99999999EEEE'), to_char(bd, 'FM9.9999999999999999EEEE'), "
    u"case when bd = 1.7976931348623157E+308d then 'max' end, to_char(n), to_char(n2), "
    u"to_char(fl), dbms_lob.getlength(c), dbms_lob.substr(c, 4000, 1), "
    u"dbms_lob.substr(c, 4000, 4001), dbms_lob.substr(c, 4000, 8001), rawtohex(b), "
    u"rawtohex(r), v, nv, ch, virt from xt order by id";

struct SessionSetting {
    const char16_t* date;
    const char16_t* timestamp;
    const char16_t* zoned;
    const char16_t* numeric;
};
// The program's own defaults first, then formats that leave out the time, the fraction or the
// century, and a comma as the decimal character.
const SessionSetting kSessionSettings[] = {
    {nullptr, nullptr, nullptr, u".,"},
    {u"DD-MON-RR", u"DD-MON-RR HH.MI.SSXFF AM", u"DD-MON-RR HH.MI.SSXFF AM TZR", u",."},
    {u"MM/DD/YYYY HH24:MI", u"YYYY-MM-DD HH24:MI:SS.FF3", u"YYYY-MM-DD HH24:MI TZH:TZM", u".,"},
    {u"YYYY", u"HH24:MI", u"TZR", u", "},
};

class DataExportSettingsTest : public RunningAppTest,
                               public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_defaults[0] = g_option.NLS_DATE_FORMAT;
        m_defaults[1] = g_option.NLS_TIMESTAMP_FORMAT;
        m_defaults[2] = g_option.NLS_TIMESTAMP_TZ_FORMAT;
        Exec(kExportedTable);
        for (const char16_t* row : kExportedRows)
            Exec(row);
        Exec(u"commit");
    }
    void Exec(const char16_t* sql)
    {
        ASSERT_EQ(oci_exec_sql(g_session, sql, g_msg_buf), 0) << to_utf8(sql) << "\n"
                                                               << to_utf8(g_msg_buf);
    }
    // The setting as the program makes it: its options, then the login's NLS step.
    void Apply(const SessionSetting& setting)
    {
        g_option.NLS_DATE_FORMAT = setting.date ? setting.date : m_defaults[0].GetString();
        g_option.NLS_TIMESTAMP_FORMAT =
            setting.timestamp ? setting.timestamp : m_defaults[1].GetString();
        g_option.NLS_TIMESTAMP_TZ_FORMAT = setting.zoned ? setting.zoned : m_defaults[2].GetString();
        ApplySessionNlsSettings();
        ASSERT_EQ(set_nls_session_param(g_session, u"NLS_NUMERIC_CHARACTERS", setting.numeric,
                                        g_msg_buf),
                  0)
            << to_utf8(g_msg_buf);
    }
    std::string Fingerprint()
    {
        Apply(kSessionSettings[0]);
        TempDataset ds = make_temp_dataset();
        EXPECT_EQ(oci_select(g_session, ds.get(), kExportedValues, 10, g_msg_buf, u""), 0)
            << to_utf8(g_msg_buf);
        std::string rows;
        for (int r = 0; r < ds->row_cnt; ++r) {
            for (int c = 0; c < ds->col_cnt; ++c) {
                // Line ends spelled out, so that a report shows which one changed.
                for (const char ch : to_utf8(oci_get_data(ds.get(), r, c)))
                    rows += ch == '\r' ? std::string("\\r") : ch == '\n' ? "\\n" : std::string(1, ch);
                rows += "|";
            }
            rows += "\n";
        }
        return rows;
    }

    CString m_defaults[3];
};

// Written under one setting, run again under the next.
TEST_P(DataExportSettingsTest, EveryTypeComesBackWrittenAndRunUnderOtherSettings)
{
    const std::string before = Fingerprint();
    ASSERT_NE(before.find("1981-11-17 09:30:15"), std::string::npos) << before;
    ASSERT_NE(before.find("|2020-01-02 03:04:05.123456789|"), std::string::npos) << before;
    ASSERT_NE(before.find("|max|"), std::string::npos) << before;
    const size_t written = GetParam();
    Apply(kSessionSettings[written]);
    CEditData out;
    long long rows = 0;
    ASSERT_EQ(export_table_insert(g_session, g_user, u"XT", u"", 0, &out, g_msg_buf, nullptr,
                                  nullptr, 0, &rows),
              0)
        << to_utf8(g_msg_buf);
    EXPECT_EQ(rows, 3);
    const std::u16string script = out.GetAllText().GetString();
    // The server computes these two and refuses a value for them.
    EXPECT_EQ(script.find(u"VIRT"), std::u16string::npos);
    EXPECT_EQ(script.find(u"IDENT"), std::u16string::npos);

    Exec(u"delete from xt");
    Apply(kSessionSettings[(written + 1) % std::size(kSessionSettings)]);
    ModalRecorder quiet(IDOK);
    RunInEditor(script + u"commit;\n");
    const std::string result = to_utf8(ActiveDoc()->m_resultText.GetAllText().GetString());
    EXPECT_EQ(result.find("ORA-"), std::string::npos) << result.substr(0, 3000);
    EXPECT_EQ(Fingerprint(), before) << to_utf8(script.substr(0, 3000));
}

INSTANTIATE_TEST_SUITE_P(Settings, DataExportSettingsTest,
                         ::testing::Range(size_t{0}, std::size(kSessionSettings)));

} // namespace
