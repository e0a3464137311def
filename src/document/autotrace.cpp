// The autotrace plan and statistics of one statement, printed to the result text.
#include "document/autotrace.h"

#include "document/explain_plan_text.h"
#include "document/view_hints.h"
#include "oracle/explain_plan.h"
#include "oracle/oci_message.h"
#include "oracle/temp_dataset.h"
#include "platform/base/cstring.h"

namespace {

constexpr int kPlanErrorUnits = 2048;

} // namespace

void PrintAutotracePlan(ExecWorkerLink* link, const WCHAR* p)
{
    link->UpdateViews(HINT_OUTPUT_APPEND, HintText(kPlanHeader));
    WCHAR error[kPlanErrorUnits] = {};
    TempDataset plan = make_temp_dataset();
    // Starting from the failure code sends a dataset that could not be allocated into the error
    // branch below, with the reason oci_put_no_memory wrote.
    int rc = ORARC_NO_MEMORY;
    if (plan)
        rc = explain_plan(plan.get(), p, error);
    else
        oci_put_no_memory(error);
    if (rc != ORARC_OK) {
        // The batch points at the error buffer on this stack frame, so the link has to be finished
        // with both when it returns. CCancelDlg::UpdateViews does that with SendMessage.
        // HINT_BATCH_END marks the end, as no count is passed.
        ViewHint batch[] = {{HINT_OUTPUT_APPEND, HintText(u"Error\n")},
                            {HINT_OUTPUT_APPEND, error},
                            {HINT_BATCH_END, nullptr}};
        link->UpdateViews(HINT_BATCH, batch);
        return;
    }
    CString lines = PlanLines(plan.get());
    lines += u"\n";
    link->UpdateViews(HINT_OUTPUT_APPEND, HintText(lines));
}

void PrintStatistics(ExecWorkerLink* link, const SessionStats* before, const SessionStats* after,
                     long long rows)
{
    // Holds the whole formatted report. The batch below refers to it by pointer, so it must stay
    // in scope until UpdateViews returns.
    WCHAR report[SESSION_STATS_REPORT_UNITS];
    PrintSessionStatsDelta(before, after, rows, report);
    ViewHint batch[] = {{HINT_OUTPUT_APPEND, HintText(kStatisticsHeader)},
                        {HINT_OUTPUT_APPEND, report},
                        {HINT_OUTPUT_APPEND, HintText(u"\n")},
                        {HINT_BATCH_END, nullptr}};
    link->UpdateViews(HINT_BATCH, batch);
}
