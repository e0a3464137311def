// Row records: creation, the text-buffer primitives and their growth rules.
#include "text/edit_line.h"

#include "text/mpool.h"

#include <cstring>

// Creates row records and edits their text, which is in one of three states: the shared empty
// string, a slice of a load block, or a pool buffer. InsertChars grows the text through Reserve
// and GrowTo, which also turn the first two states into the third. DeleteChars shortens it in
// place and lets ShrinkIfSpare return spare memory.
constinit CFixedBlockPool g_EditLinePool(sizeof(CEditLine), kEditLinesPerChunk);
WCHAR g_emptyLineText[1] = {0};

namespace {

constexpr int kLineUnitBytes = static_cast<int>(sizeof(WCHAR));

} // namespace

CEditLine* CEditLine::Create()
{
    auto* line = static_cast<CEditLine*>(g_EditLinePool.Alloc());
    if (line == nullptr)
        return nullptr;
    *line = CEditLine{g_emptyLineText, 1, 0, 0, -1, nullptr};
    return line;
}

int CEditLine::CreateMany(CEditLine** rows, int n)
{
    const int made = g_EditLinePool.AllocMany(reinterpret_cast<void**>(rows), n);
    for (int i = 0; i < made; ++i)
        *rows[i] = CEditLine{g_emptyLineText, 1, 0, 0, -1, nullptr};
    return made;
}

// All flags are replaced and the previous text is not freed, so this is meant for a row that has
// no pool buffer.
void CEditLine::SetBlockText(WCHAR* units, int length)
{
    m_text = units;
    m_len1 = length + 1;
    m_flags = LINE_DIRTY | LINE_BLOCK_TEXT;
}

void CEditLine::Destroy(CEditLine* line)
{
    if (line == nullptr)
        return;
    if (line->OwnsBuffer() && !(line->m_flags & LINE_BLOCK_TEXT))
        mpool_free(line->m_text);
    mpool_free(line->m_wrapOffsets);
    g_EditLinePool.Free(line);
}

// Also true for a load block slice, so code that frees or reallocates must test LINE_BLOCK_TEXT as
// well.
bool CEditLine::OwnsBuffer() const
{
    return m_text != g_emptyLineText;
}

int CEditLine::GetCapacity() const
{
    // Reporting just the used bytes leaves nothing spare: ShrinkIfSpare never reallocates a slice,
    // and an insertion always moves it to the pool.
    if (m_flags & LINE_BLOCK_TEXT)
        return m_len1 * kLineUnitBytes;
    return OwnsBuffer() ? static_cast<int>(mpool_block_size(m_text)) : 0;
}

int CEditLine::GetWrapCapacity() const
{
    return m_wrapOffsets != nullptr
               ? static_cast<int>(mpool_block_size(m_wrapOffsets) / sizeof(int))
               : 0;
}

int CEditLine::GrowTo(long long bytes)
{
    if (bytes > INT32_MAX)
        return 1;
    if (m_flags & LINE_BLOCK_TEXT) {
        // The slice cannot grow where it is: the text moves into a buffer of its own.
        auto* own = static_cast<WCHAR*>(mpool_alloc(g_mem_pool, static_cast<size_t>(bytes)));
        if (own == nullptr)
            return 1;
        std::memcpy(own, m_text, static_cast<size_t>(m_len1) * kLineUnitBytes);
        m_text = own;
        m_flags &= ~LINE_BLOCK_TEXT;
        return 0;
    }
    WCHAR* old = OwnsBuffer() ? m_text : nullptr;
    auto* grown = static_cast<WCHAR*>(mpool_realloc(g_mem_pool, old, static_cast<size_t>(bytes)));
    if (grown == nullptr)
        return 1;
    if (old == nullptr)
        grown[0] = 0;
    m_text = grown;
    return 0;
}

int CEditLine::Reserve(long long units)
{
    // Inserting 3 units into an empty row needs 8 bytes; with a capacity of 0, 10 are requested,
    // one unit more than needed.
    if (GetCapacity() > (units + 1) * kLineUnitBytes)
        return 0;
    return GrowTo((units + 2) * kLineUnitBytes);
}

void CEditLine::ShrinkIfSpare()
{
    if (GetCapacity() - m_len1 * kLineUnitBytes > kLineSpareBytes) {
        void* shrunk =
            mpool_realloc(g_mem_pool, m_text, static_cast<size_t>((m_len1 + 1) * kLineUnitBytes));
        if (shrunk != nullptr)
            m_text = static_cast<WCHAR*>(shrunk);
    }
}

int CEditLine::InsertChars(int index, const WCHAR* units, int n)
{
    m_flags |= LINE_DIRTY;
    if (n <= 0)
        return 0;
    // This may move the buffer before units is read, so units must not point into this row's own
    // text.
    if (Reserve(static_cast<long long>(m_len1) - 1 + n) != 0)
        return 1;
    std::memmove(m_text + index + n, m_text + index, (m_len1 - 1 - index) * sizeof(WCHAR));
    std::memcpy(m_text + index, units, n * sizeof(WCHAR));
    m_len1 += n;
    m_text[m_len1 - 1] = 0;
    return 0;
}

void CEditLine::DeleteChars(int index, int n)
{
    m_flags |= LINE_DIRTY;
    if (n <= 0)
        return;
    // The count includes the terminator, so it moves down with the tail; index + n must not exceed
    // the length.
    std::memmove(m_text + index, m_text + index + n, (m_len1 - index - n) * sizeof(WCHAR));
    m_len1 -= n;
    ShrinkIfSpare();
}

BOOL CEditLine::IsLeadSurrogateAt(int index) const
{
    return index >= 0 && index < m_len1 && IS_HIGH_SURROGATE(m_text[index]) ? TRUE : FALSE;
}
