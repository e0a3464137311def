// The bench query's result in a document, reached as the program reaches it.
#include "bench_result.h"

#include "bench_db.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "oracle/dictionary.h"
#include "oracle/exec_runner.h"
#include "oracle/main_session.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"

#include <cstdio>

void ProgramLogin()
{
    g_session = BenchLogin();
    if (set_nls_session_param(g_session, u"NLS_DATE_FORMAT", u"YYYY-MM-DD", g_msg_buf) != ORARC_OK)
        std::fprintf(stderr, "date model not set: %s\n", u16_to_utf8(g_msg_buf).c_str());
}

long long ShowBenchResult(CPevraneDoc& doc)
{
    // The program always runs a query with the cancel dialog's flag.
    const oci_cancel_flag flag{CANCEL_FLAG_RUN};
    long long rows = 0;
    if (exec_query_to_dataset(doc.m_dataset, kBenchQuery, nullptr, nullptr, &flag, &rows) !=
        ORARC_OK)
        std::fprintf(stderr, "query failed: %s\n", u16_to_utf8(g_msg_buf).c_str());
    doc.OnResultDatasetFilled();
    DispatchViewHint(&doc, HINT_GRID_RESULT, const_cast<char16_t*>(kBenchQuery));
    return rows;
}
