// The texts of the plan and statistics listings that the explain-plan commands and autotrace
// print to the result text. Any thread.
#pragma once

#include "oracle/oci_dataset.h"
#include "platform/base/cstring.h"

inline constexpr const WCHAR* kPlanHeader =
    u"------------------------ 実行計画 --------------------------\n";
inline constexpr const WCHAR* kStatisticsHeader =
    u"------------------------ 統計情報 --------------------------\n";

// The first column of every row of plan, each followed by a line feed.
CString PlanLines(const oci_dataset* plan);
