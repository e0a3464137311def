// Binding the document's variables and reading them back.
#include "oracle/exec_bind.h"

#include "oracle/oci_env.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Read-back cuts the name it looks up to one byte less than this, 99, before comparing it with the
// cursor's bind records.
constexpr size_t kBindNameBytes = 100;
constexpr int kReadBackUnits = 32768;

// The document keeps names without the colon, callers of the runners may keep it.
std::u16string placeholder_of(const std::u16string& name)
{
    return !name.empty() && name[0] == u':' ? name : u":" + name;
}

} // namespace

int do_bind(oci_session* session, oci_cursor* cursor, const exec_bind_map* binds,
            exec_bind_value*** values, int* count)
{
    *values = nullptr;
    *count = 0;
    if (!binds || binds->empty())
        return 0;
    // The trailing parentheses zero the slots. The array is handed to the caller before the loop
    // starts, so what was allocated up to a failure can still be freed.
    auto** slots = new (std::nothrow) exec_bind_value*[binds->size()]();
    if (!slots) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"error in do_bind(): memory allocate error");
        return 1;
    }
    *values = slots;
    for (const auto& [name, value] : *binds) {
        auto* v = new (std::nothrow) exec_bind_value;
        if (!v) {
            wfmt_snprintf(g_msg_buf, kMsgBufSize, u"error in do_bind(): memory allocate error");
            return 1;
        }
        // Counted as soon as it is stored, so that free_bind_values also releases it when a later
        // allocation fails.
        slots[(*count)++] = v;
        std::string text = oci_wide_to_mb(value.c_str());
        // Strictly less, because the copy below takes one byte more than the size for the closing
        // zero.
        bool fits = text.size() < sizeof v->buf;
        // An empty text is bound as NULL through the indicator -1, since Oracle does not tell an
        // empty string from NULL.
        if (fits) {
            std::memcpy(v->buf, text.c_str(), text.size() + 1);
            v->ind = text.empty() ? -1 : 0;
        }
        // A text too long for the buffer is not bound at all and ends in the same warning as a
        // refused bind; its slot stays counted and the result is still 0.
        if (!fits || oci_bind_str_out(session, cursor, placeholder_of(name).c_str(), v->buf,
                                      &v->ind, g_msg_buf) != 0)
            wfmt_snprintf(g_msg_buf, kMsgBufSize, u"warning %sのバインドに失敗しました\n",
                          name.c_str());
    }
    return 0;
}

void read_back_binds(const oci_cursor* cursor, exec_bind_map* binds, exec_bind_value* const* values,
                     int count)
{
    if (!binds)
        return;
    std::unique_ptr<WCHAR[]> text;
    for (auto& [name, value] : *binds) {
        std::string mb = oci_wide_to_mb(placeholder_of(name).c_str());
        if (mb.size() >= kBindNameBytes)
            mb.resize(kBindNameBytes - 1);
        const oci_bind_rec* rec = cursor->binds;
        // An entry that was not bound has no record here, so its map value stays as it was.
        while (rec && !(rec->value && mb == rec->name))
            rec = rec->next;
        if (!rec)
            continue;
        exec_bind_value* bound = nullptr;
        // The slot is found by the address of its buffer, not by position, which ties the record
        // to the memory that the statement wrote into.
        for (int i = 0; i < count && !bound; ++i)
            if (values[i] && values[i]->buf == rec->value)
                bound = values[i];
        if (!bound)
            continue;
        std::u16string fresh;
        // A NULL result skips the conversion and leaves fresh empty, so the map gets an empty
        // text.
        if (bound->ind != -1) {
            // Allocated at the first value that is not NULL and reused for the rest; without
            // memory the remaining entries keep their old text.
            if (!text)
                text.reset(new (std::nothrow) WCHAR[kReadBackUnits]);
            if (!text)
                return;
            // Ends the text inside the buffer even if the statement filled it to the last byte.
            bound->buf[sizeof bound->buf - 1] = 0;
            if (g_oci_to_wide(bound->buf, text.get(), kReadBackUnits) > 0)
                fresh = text.get();
        }
        if (fresh != value)
            value = fresh;
    }
}

void free_bind_values(exec_bind_value** values, int count)
{
    if (!values)
        return;
    for (int i = 0; i < count; ++i)
        delete values[i];
    delete[] values;
}
