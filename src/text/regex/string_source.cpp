// The text source over one NUL-terminated string: always row 0, CR LF stepped as one
// character, a high surrogate and its low half as one character.
#include "text/regex/node.h"
#include "text/wstr.h"

namespace {

const WCHAR kEmpty[] = u"";

const rx_string_source* src(void* data)
{
    return static_cast<const rx_string_source*>(data);
}

const WCHAR* at(void* data, rx_pos pos)
{
    const rx_string_source* s = src(data);
    if (pos.row > 0)
        return kEmpty;
    int32_t col = pos.col < 0 ? 0 : pos.col > s->length ? s->length : pos.col;
    return s->text + col;
}

const WCHAR* line(void* data, int32_t row, int32_t* length)
{
    const rx_string_source* s = src(data);
    if (row > 0)
        return nullptr;
    *length = s->length;
    return s->text;
}

// CR LF is one character that starts at the CR.
const WCHAR* next(void* data, rx_pos* pos)
{
    const rx_string_source* s = src(data);
    int32_t col = pos->col;
    if (col < s->length)
        col += rx_units(s->text + col);
    pos->col = col;
    return s->text + col;
}

const WCHAR* prev(void* data, rx_pos* pos)
{
    const rx_string_source* s = src(data);
    const WCHAR* t = s->text;
    int32_t col = pos->col;
    if (col <= 0)
        return nullptr;
    if (col == 1)
        col = 0;
    else if ((IS_HIGH_SURROGATE(t[col - 2]) && IS_LOW_SURROGATE(t[col - 1])) ||
             (t[col - 2] == '\r' && t[col - 1] == '\n'))
        col -= 2;
    else
        col -= 1;
    pos->col = col;
    return t + col;
}

const WCHAR* next_line(void* data, rx_pos* pos)
{
    const rx_string_source* s = src(data);
    const WCHAR* t = s->text;
    for (int32_t col = pos->col < 0 ? 0 : pos->col; col < s->length; ++col) {
        if (t[col] == '\n') {
            pos->col = col + 1;
            return t + col + 1;
        }
    }
    return nullptr;
}

int distance(void*, rx_pos from, rx_pos to)
{
    return to.col - from.col;
}

int is_line_start(void* data, rx_pos pos)
{
    return pos.col <= 0 || src(data)->text[pos.col - 1] == '\n';
}

} // namespace

void rx_init_string_ops(rx_string_source* source, const WCHAR* text)
{
    size_t length = wstr_len(text);
    source->text = text;
    // Positions are 32-bit: a longer string is searched over its first 2^31 - 2 units.
    source->length = length > 0x7FFFFFFD ? 0x7FFFFFFD : static_cast<int32_t>(length);
    source->ops = {};
    source->ops.data = source;
    source->ops.at = at;
    source->ops.line = line;
    source->ops.next = next;
    source->ops.prev = prev;
    source->ops.next_line = next_line;
    source->ops.distance = distance;
    source->ops.is_line_start = is_line_start;
}
