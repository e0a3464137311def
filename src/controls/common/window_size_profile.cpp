// StoredAtLeast, RestoreWindowSize and SaveWindowSize: the size a resizable dialog reads back
// and writes on close.
#include "controls/common/window_size_profile.h"

#include "platform/base/profile_store.h"
#include "platform/ui/geometry.h"
#include "platform/ui/wnd.h"

// Keeps a dialog's size as two integers in its profile section, and lifts a stored size at or
// below a minimum to that minimum.
int StoredAtLeast(int stored, int minimum)
{
    return static_cast<unsigned>(stored) <= static_cast<unsigned>(minimum) ? minimum : stored;
}

void RestoreWindowSize(CWnd* window, LPCWSTR section, int smallest)
{
    // The default 0 makes a missing entry fail the test below, for any smallest of 0 or more.
    const int width = GetProfileInt(section, u"WIDTH", 0);
    const int height = GetProfileInt(section, u"HEIGHT", 0);
    if (width > smallest && height > smallest)
        window->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void SaveWindowSize(const CWnd* window, LPCWSTR section)
{
    CRect rect;
    // The outer size, which is also what SetWindowPos takes, so the size survives the round trip.
    window->GetWindowRect(&rect);
    WriteProfileInt(section, u"WIDTH", rect.Width());
    WriteProfileInt(section, u"HEIGHT", rect.Height());
}
