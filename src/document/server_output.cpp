// DBMS_OUTPUT after a statement: the read loop, the growing buffer, and the output switched on
// again after the server discarded the package state.
#include "document/server_output.h"

#include "document/view_hints.h"
#include "oracle/dbms_output.h"
#include "oracle/oci_result.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "text/wstr.h"

#include <new>

namespace {

constexpr size_t kStartCapacityBytes = 0x8000;
constexpr size_t kShrinkCapacityBytes = 0x400000;
constexpr int kReadErrorUnits = 2048;

} // namespace

OutputTextBuffer::OutputTextBuffer() : m_capacityBytes(kStartCapacityBytes)
{
    m_text.reserve(kStartCapacityBytes / sizeof(WCHAR));
}

bool OutputTextBuffer::Append(const WCHAR* text, size_t length)
{
    const size_t needed = (m_text.size() + length) * sizeof(WCHAR) + sizeof(WCHAR);
    size_t capacity = m_capacityBytes;
    while (needed >= capacity)
        capacity *= 2;
    try {
        m_text.reserve(capacity / sizeof(WCHAR));
        m_text.append(text, length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_capacityBytes = capacity;
    return true;
}

void OutputTextBuffer::Release()
{
    m_text.clear();
    if (m_capacityBytes >= kShrinkCapacityBytes) {
        std::u16string().swap(m_text);
        m_text.reserve(kStartCapacityBytes / sizeof(WCHAR));
        m_capacityBytes = kStartCapacityBytes;
    }
}

int PrintServerOutput(ExecWorkerLink* link, OutputTextBuffer* buffer, bool mayQueue)
{
    auto show = [link, mayQueue](LPARAM hint, void* object) {
        if (mayQueue)
            link->QueueViews(hint, object);
        else
            link->UpdateViews(hint, object);
    };
    // Read after every statement of a script: only the terminator is set, not the whole buffer.
    WCHAR error[kReadErrorUnits];
    error[0] = 0;
    CString chunk;
    // The server says when its buffer is empty; a block ends early at its size limit.
    for (int done = 0; done == 0;) {
        const int rc = get_dbms_output(chunk, &done, error);
        if (rc != ORARC_OK) {
            CString reason;
            reason.Format(u"DBMS_OUTPUTの出力処理中にエラーが発生しました(%s)\n", error);
            ViewHint batch[] = {{HINT_OUTPUT_BEGIN, nullptr},
                                {HINT_OUTPUT_APPEND, g_msg_buf},
                                {HINT_OUTPUT_APPEND, HintText(reason)},
                                {HINT_OUTPUT_SEPARATOR, nullptr},
                                {HINT_BATCH_END, nullptr}};
            link->UpdateViews(HINT_BATCH, batch);
            buffer->Release();
            return rc;
        }
        buffer->Append(chunk.GetString(), static_cast<size_t>(chunk.GetLength()));
    }
    // Most statements write nothing: the views hear of output only when there is some.
    if (!buffer->Text().empty()) {
        ViewHint batch[] = {{HINT_OUTPUT_BEGIN, nullptr},
                            {HINT_OUTPUT_APPEND, HintText(buffer->Text().c_str())},
                            {HINT_BATCH_END, nullptr}};
        show(HINT_BATCH, batch);
    }
    buffer->Release();
    return ORARC_OK;
}

void RestoreServerOutputAfterDiscard(const WCHAR* message)
{
    if (g_option.DBMS_OUTPUT_ENABLE != 0 && wstr_str(message, u"ORA-04068") != nullptr)
        set_dbms_output(g_option.DBMS_OUTPUT_BUF_SIZE, g_option.DBMS_OUTPUT_UNLIMITED);
}
