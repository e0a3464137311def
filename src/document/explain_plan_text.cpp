// The plan rows as the lines of the result text.
#include "document/explain_plan_text.h"

CString PlanLines(const oci_dataset* plan)
{
    CString lines;
    for (int row = 0; row < plan->row_cnt; ++row) {
        lines += oci_get_data(plan, row, 0);
        lines += u"\n";
    }
    return lines;
}
