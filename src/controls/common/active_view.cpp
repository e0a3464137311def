// The active view of the main multi-document frame.
#include "controls/common/active_view.h"

#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/win_app.h"

CView* GetActiveView()
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (main == nullptr)
        return nullptr;
    CMDIChildWnd* child = main->MDIGetActive();
    return child != nullptr ? child->GetActiveView() : nullptr;
}
