// CFrameWnd and CMDIFrameWnd: the frame windows. Windows inside a frame ask for them by type
// (a scrolling control inside an MDI frame keeps its bars while the frame is being shrunk);
// the frame members come with the frame windows. UI thread only.
#pragma once

#include "platform/ui/wnd.h"

class CFrameWnd : public CWnd {};
class CMDIFrameWnd : public CFrameWnd {};
