// Input-method contexts: the handle of a context is the handle of its window.
#include "platform/ui/ime.h"

#include "platform/ui/wnd_impl.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <cstring>

namespace {

// ImmGetContext hands out the window handle itself as the context, so casting it back is all the
// lookup needs. The result is null when no window is found for the handle, and each caller tests
// for that before touching the state.
WndImpl* ImplOfContext(HIMC context)
{
    CWnd* wnd = CWnd::FromHandle(reinterpret_cast<HWND>(context));
    return wnd ? ImplOf(wnd) : nullptr;
}

// The size is in bytes and no terminator is added: a text of three UTF-16 units gives 6. A null or
// too small buffer is left untouched and the full size still comes back, so a caller can ask for
// the size first and fetch the text with a second call.
LONG CopyString(const std::u16string& text, LPVOID buffer, DWORD bufferBytes)
{
    auto bytes = static_cast<LONG>(text.size() * sizeof(char16_t));
    if (buffer != nullptr && bufferBytes >= static_cast<DWORD>(bytes))
        std::memcpy(buffer, text.data(), static_cast<size_t>(bytes));
    return bytes;
}

// Qt reads the cursor rectangle and the font again only when told that they changed. The input
// method belongs to the application object, hence the test.
void UpdateInputMethod(Qt::InputMethodQueries queries)
{
    if (QGuiApplication::instance() != nullptr)
        QGuiApplication::inputMethod()->update(queries);
}

} // namespace

HIMC ImmGetContext(HWND hwnd)
{
    return IsWindow(hwnd) ? reinterpret_cast<HIMC>(hwnd) : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context)
{
    return context != nullptr;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD bufferBytes)
{
    WndImpl* impl = ImplOfContext(context);
    // -1 keeps a missing window apart from an empty string, whose size is 0.
    if (impl == nullptr)
        return -1;
    switch (index) {
    case GCS_COMPSTR:
        return CopyString(impl->composition, buffer, bufferBytes);
    case GCS_RESULTSTR:
        return CopyString(impl->compositionResult, buffer, bufferBytes);
    case GCS_CURSORPOS:
        // This is a position, not a size; buffer is not written.
        return impl->compositionCursor;
    default:
        return -1;
    }
}

BOOL ImmGetOpenStatus(HIMC context)
{
    WndImpl* impl = ImplOfContext(context);
    // A running composition counts as open even when imeOpen is false.
    return impl != nullptr && (impl->imeOpen || impl->composing);
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open)
{
    WndImpl* impl = ImplOfContext(context);
    if (impl == nullptr)
        return FALSE;
    // The reset drops the text being composed. It is skipped when nothing is composed, and imeOpen
    // is stored either way.
    if (!open && impl->composing && QGuiApplication::instance() != nullptr)
        QGuiApplication::inputMethod()->reset();
    impl->imeOpen = open != FALSE;
    return TRUE;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD)
{
    if (ImplOfContext(context) == nullptr || action != NI_COMPOSITIONSTR ||
        QGuiApplication::instance() == nullptr)
        return FALSE;
    if (index == CPS_COMPLETE)
        QGuiApplication::inputMethod()->commit();
    else if (index == CPS_CANCEL)
        QGuiApplication::inputMethod()->reset();
    else
        return FALSE;
    return TRUE;
}

BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form)
{
    WndImpl* impl = ImplOfContext(context);
    if (impl == nullptr || form == nullptr)
        return FALSE;
    // CFS_DEFAULT is 0, so it can only be found by comparison; a bit test would never match it.
    if (form->dwStyle == CFS_DEFAULT)
        impl->compositionPos = CPoint(-1, -1);
    else if (form->dwStyle & CFS_POINT)
        impl->compositionPos = form->ptCurrentPos;
    // Tested apart from the position: a style of CFS_POINT | CFS_RECT, 3, stores both. With
    // CFS_DEFAULT the area keeps its earlier value.
    if (form->dwStyle & CFS_RECT)
        impl->compositionArea = form->rcArea;
    UpdateInputMethod(Qt::ImCursorRectangle);
    return TRUE;
}

BOOL ImmSetCompositionFontW(HIMC context, const LOGFONT* font)
{
    WndImpl* impl = ImplOfContext(context);
    if (impl == nullptr || font == nullptr)
        return FALSE;
    // The structure is copied, so the caller's font need not outlive the call.
    impl->compositionFont = *font;
    impl->hasCompositionFont = true;
    UpdateInputMethod(Qt::ImFont);
    return TRUE;
}
