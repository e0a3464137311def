// The one search record of the program: the find, replace and filter dialogs fill it and send
// their owner view one of the WM_SEARCH_* messages, and the view reads everything it needs
// from it. It lives for the whole run; its texts and options carry over from one dialog to the
// next but are never saved. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/messages.h"

// Sent synchronously to the owner view with wParam 0 and lParam 0. WM_SEARCH_FIND answers 0
// when a match was selected, non-zero otherwise.
inline constexpr UINT WM_SEARCH_FIND = WM_APP + 9001;
inline constexpr UINT WM_SEARCH_REPLACE = WM_APP + 9002;
inline constexpr UINT WM_SEARCH_FILTER = WM_APP + 9003;

struct SearchParam {
    CString find_text;
    CString replace_text;
    // 1 next, -1 previous; for WM_SEARCH_FILTER 1 deletes the matching lines, 0 the others.
    int direction = 1;
    int match_case = 0;
    int match_width = 1;
    int use_regex = 0;
    int replace_all = 0;
    int in_selection = 0;
};

extern SearchParam g_search_param;
