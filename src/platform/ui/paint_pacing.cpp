// Holding a window's paints to one per display frame while pacing, and its repaint at the
// frame's end.
#include "platform/ui/paint_pacing.h"

#include "platform/ui/wnd_impl.h"

#include <QTimer>

#include <chrono>

namespace {

constexpr auto kFrame = std::chrono::milliseconds(16);

int g_pacing = 0;

} // namespace

void BeginPaintPacing()
{
    ++g_pacing;
}

void EndPaintPacing()
{
    if (g_pacing > 0 && --g_pacing == 0)
        RepaintHeldWindows();
}

void PacePaints(CWnd* wnd)
{
    if (wnd != nullptr && wnd->m_hWnd != nullptr)
        ImplOf(wnd)->paced = true;
}

bool HoldPaintForFrame(WndImpl& impl)
{
    if (g_pacing == 0 || !impl.paced || impl.invalid.isEmpty())
        return false;
    const auto now = std::chrono::steady_clock::now();
    const auto next = impl.lastPaint + kFrame;
    if (now >= next) {
        impl.lastPaint = now;
        return false;
    }
    if (!impl.frameRepaintQueued) {
        impl.frameRepaintQueued = true;
        const HWND hwnd = impl.owner->m_hWnd;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
        // Looked up when the frame ends: the window may have gone meanwhile.
        QTimer::singleShot(wait, impl.client, [hwnd] {
            CWnd* wnd = CWnd::FromHandle(hwnd);
            if (wnd == nullptr)
                return;
            WndImpl* held = ImplOf(wnd);
            held->frameRepaintQueued = false;
            if (!held->invalid.isEmpty())
                held->client->update(held->invalid);
        });
    }
    return true;
}
