// Dispatch of a view hint, or of a worker's hint batch pair by pair, to a document's views.
#include "document/view_hints.h"

#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "platform/ui/document.h"

void DispatchViewHint(CDocument* doc, LPARAM hint, void* object)
{
    if (doc == nullptr)
        return;
    if (hint == HINT_SHOW_ERROR_POS && object != nullptr) {
        // The position is read from g_msg_buf, which is per thread: a worker's message comes
        // along as the pointer.
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", static_cast<const WCHAR*>(object));
        object = nullptr;
    }
    if (hint != HINT_BATCH) {
        doc->UpdateAllViews(nullptr, hint, object);
        return;
    }
    for (const auto* pair = static_cast<const ViewHint*>(object);
         pair != nullptr && pair->hint != HINT_BATCH_END; ++pair)
        DispatchViewHint(doc, pair->hint, pair->object);
}
