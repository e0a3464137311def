// Session statistics for autotrace: the SID of the main session, a snapshot of ten v$sesstat
// counters read on the secondary session, and the report of two snapshots' differences.
#include "oracle/session_stats.h"

#include "oracle/main_session.h"
#include "oracle/oci_select.h"
#include "oracle/oci_sub_session.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"

#include <climits>
#include <string>

// ReadSessionStats stores the value of name i in values[i], and PrintSessionStatsDelta labels line
// i by the same index. The names are also written out in the query's in-list, so a name changed in
// only one of the two places would read as 0.
const WCHAR* const kSessionStatNames[SESSION_STAT_COUNT] = {
    u"recursive calls",
    u"db block gets",
    u"consistent gets",
    u"physical reads",
    u"redo size",
    u"bytes sent via SQL*Net to client",
    u"bytes received via SQL*Net from client",
    u"SQL*Net roundtrips to/from client",
    u"sorts (memory)",
    u"sorts (disk)",
};

int g_session_sid = -1;

namespace {

constexpr int kStatsFetchRows = 20;

// Reads an optional sign and the digits after it, and stops at the first other character: "-12.5"
// gives -12, and text without leading digits gives 0.
long long leading_number(const WCHAR* text)
{
    const WCHAR* p = text;
    bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+')
        ++p;
    long long v = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        // Tested before the multiplication, so v * 10 plus a digit of at most 9 cannot overflow;
        // the digits after this point are dropped.
        if (v > (LLONG_MAX - 9) / 10)
            break;
        v = v * 10 + (*p - u'0');
    }
    return negative ? -v : v;
}

} // namespace

int GetSessionSid()
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return -1;
    // userenv('sessionid') describes the session that runs the query, so this must go through
    // g_session and not the secondary session.
    int rc = oci_select(g_session, ds.get(),
                        u"select sid from v$session \nwhere audsid = (select userenv('sessionid') "
                        u"from dual) \n",
                        1, g_msg_buf, u"");
    if (rc != ORARC_OK || ds->row_cnt != 1)
        return -1;
    return static_cast<int>(leading_number(oci_get_data_by_name(ds.get(), 0, u"SID")));
}

// The name must match exactly, case included. The column check comes first because the loop reads
// column 1.
long long lookup_stat_value(const oci_dataset* ds, const WCHAR* name)
{
    if (ds->col_cnt < 2)
        return 0;
    for (int r = 0; r < ds->row_cnt; ++r)
        if (std::u16string_view(oci_get_data(ds, r, 0)) == name)
            return leading_number(oci_get_data(ds, r, 1));
    return 0;
}

// After any failure the counters stay 0, since they are filled only once the query has succeeded.
int ReadSessionStats(SessionStats* stats)
{
    *stats = SessionStats{};
    oci_sub_session* sub = g_sub_session;
    if (!sub)
        return ORARC_NOT_LOADED;
    int rc = oci_sub_session_login(sub);
    if (rc != ORARC_OK)
        return rc;
    TempDataset ds = make_temp_dataset();
    int sid = g_session_sid;
    rc = ds ? oci_select(sub->session, ds.get(),
                         u"select n.name, ses.value \nfrom v$sesstat ses,v$statname n  \nwhere sid "
                         u"= :X0 \nand ses.statistic# = n.statistic#  \nand n.name in ('recursive "
                         u"calls', 'db block gets',  \n\t'consistent gets', 'physical reads', "
                         u"'redo size', \n\t'bytes sent via SQL*Net to client', \n\t'bytes "
                         u"received via SQL*Net from client', \n\t'SQL*Net roundtrips to/from "
                         u"client', \n\t'sorts (memory)', 'sorts (disk)') \n",
                         kStatsFetchRows, nullptr, u"I", &sid)
            : ORARC_NO_MEMORY;
    // Released before rc is tested, so a failed query or a failed dataset allocation also gives
    // the secondary session back after its login.
    oci_sub_session_release(sub);
    if (rc != ORARC_OK)
        return rc;
    for (int i = 0; i < SESSION_STAT_COUNT; ++i)
        stats->values[i] = lookup_stat_value(ds.get(), kSessionStatNames[i]);
    return ORARC_OK;
}

// A line takes 40 + 1 + 10 + 1 = 52 units, or 62 when the figure needs 20 characters, which is the
// width the header's buffer size allows for.
void PrintSessionStatsDelta(const SessionStats* before, const SessionStats* after, long long rows,
                            WCHAR* out)
{
    std::u16string report;
    for (int i = 0; i < SESSION_STAT_COUNT; ++i)
        report += wfmt_format(u"%-40s %10lld\n", kSessionStatNames[i],
                              after->values[i] - before->values[i]);
    report += wfmt_format(u"%-40s %10lld\n", u"rows processed", rows);
    // copy writes no terminator, so the next line adds it.
    report.copy(out, report.size());
    out[report.size()] = 0;
}
