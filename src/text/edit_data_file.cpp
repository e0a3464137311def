// Loading a file into the text model, inserting a file at the caret and saving the model,
// through the text-file reader and writer. The documents and the file grep use them.
// A load or save that fails says so: the text is never shown unmodified after a short read,
// nor marked saved before every byte went out.
#include "text/edit_data.h"

#include "text/chars.h"
#include "text/text_file.h"
#include "text/unit_search.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// Rows are gathered into blocks of about this many units before they go to the writer.
constexpr std::size_t kWriteBlockUnits = 32768;
// Bytes decoded at a time: fewer rows cut by a block end, and still at home in the cache.
constexpr std::size_t kLoadBlockBytes = 256 * 1024;
// Rows a load makes before it puts them into the row table at once.
constexpr int kAppendBatch = 512;

// Past the line break at p: a CR LF pair is one.
const WCHAR* SkipLineBreak(const WCHAR* p, const WCHAR* end)
{
    return p + ((p[0] == kCR && p + 1 < end && p[1] == kLF) ? 2 : 1);
}

bool ReadFailed(CTextFile& file, CArchive& ar)
{
    return file.GetError() != 0 || ar.GetError() != 0;
}

} // namespace

int CEditData::LoadBlocks(CArchive& ar, int* kanjiCode, int* lineEnd, bool insert, bool* lossy)
{
    if (*kanjiCode == KANJI_CODE_AUTO)
        *kanjiCode = DetectKanjiCode(ar);
    CTextFile file(ar, *kanjiCode, LINE_END_CRLF);
    *lineEnd = file.DetectLineEnd();
    file.SetReadBlockSize(kLoadBlockBytes);
    int result = 0;
    while (const WCHAR* block = file.Read()) {
        std::u16string_view text(block, file.GetReadLength());
        result = insert ? InsertText(text, 0) : AppendRows(text);
        if (result != 0)
            return result;
    }
    if (lossy != nullptr)
        *lossy = file.IsLossy() != FALSE;
    return ReadFailed(file, ar) ? 1 : 0;
}

int CEditData::AppendRows(std::u16string_view text)
{
    const WCHAR* p = text.data();
    const WCHAR* end = p + text.size();
    // The text's first row continues the last row (a block may end inside a row).
    const WCHAR* segmentEnd = FindLineBreak(p, end);
    NoteRowsChanged(GetLineCount() - 1);
    if (segmentEnd > p) {
        CEditLine* last = m_lines.Get(GetLineCount() - 1);
        long long units = segmentEnd - p;
        if (units > INT_MAX - m_charCount ||
            last->InsertChars(last->GetLength(), p, static_cast<int>(units)) != 0)
            return 1;
        m_charCount += units;
    }
    // Later rows are slices of the text blocks, their records made and put into the row table
    // in batches.
    CEditLine* batch[kAppendBatch];
    int batched = 0;
    int made = 0;
    long long batchedChars = 0;
    auto flush = [&] {
        bool ok = batched == 0 || m_lines.Reserve(batched) == 0;
        if (ok) {
            m_lines.InsertRows(GetLineCount(), batch, batched);
            m_charCount += batchedChars;
        }
        for (int i = ok ? batched : 0; i < made; ++i)
            CEditLine::Destroy(batch[i]);
        batched = made = 0;
        batchedChars = 0;
        return ok;
    };
    auto addRow = [&](WCHAR* text, long long units) {
        if (units > INT_MAX - m_charCount - batchedChars ||
            GetLineCount() > INT_MAX - kEditLineArraySlack - 2 * kAppendBatch)
            return false;
        if (batched == made) {
            const int more = CEditLine::CreateMany(batch + made, kAppendBatch - made);
            if (more == 0)
                return false;
            made += more;
        }
        if (units > 0)
            batch[batched]->SetBlockText(text, static_cast<int>(units));
        ++batched;
        batchedChars += units;
        return batched < kAppendBatch || flush();
    };
    // The rest goes into the text blocks in pieces as large as the newest block takes, each
    // copied at once; a row ends where a NUL is written over its line break, or after the
    // piece. A piece ends at a line break, never between the CR and LF of a pair.
    for (p = segmentEnd; p < end;) {
        const WCHAR* pieceEnd = end;
        const std::size_t room = m_textBlocks.Room();
        if (static_cast<std::size_t>(end - p) >= room) {
            pieceEnd = p;
            for (const WCHAR* q = room > 1 ? p + room - 1 : p; q > p; --q)
                if (*q == kCR || *q == kLF) {
                    pieceEnd = *q == kLF && q[-1] == kCR ? q - 1 : q;
                    break;
                }
            if (pieceEnd == p)
                pieceEnd = FindLineBreak(SkipLineBreak(p, end), end);
        }
        const auto units = static_cast<std::size_t>(pieceEnd - p);
        WCHAR* copy = m_textBlocks.Take(units + 1);
        if (copy == nullptr) {
            flush();
            return 1;
        }
        std::memcpy(copy, p, units * sizeof(WCHAR));
        for (const WCHAR* q = p; q < pieceEnd;) {
            q = SkipLineBreak(q, end);
            const WCHAR* rowEnd = FindLineBreak(q, pieceEnd);
            WCHAR* row = copy + (q - p);
            row[rowEnd - q] = 0;
            if (!addRow(row, rowEnd - q)) {
                flush();
                return 1;
            }
            q = rowEnd;
        }
        p = pieceEnd;
    }
    return flush() ? 0 : 1;
}

int CEditData::LoadFromArchive(CArchive& ar, int* kanjiCode, int* lineEnd, bool* lossy)
{
    m_disp.ResetSelection();
    if (ClearText() != 0)
        return 1;
    ResetUndo();
    int result = LoadBlocks(ar, kanjiCode, lineEnd, false, lossy);
    if (result != 0) {
        // Half a file must not pass for the file.
        ClearText();
        ResetUndo();
        return result;
    }
    m_textBlocks.ReleaseSpare();
    // Nothing was recorded since the reset above and every new row is unchanged: a second
    // reset would only walk every row again.
    m_caret = {0, 0};
    m_colMemory = -1;
    return 0;
}

int CEditData::InsertFromArchive(CArchive& ar, int* kanjiCode, int* lineEnd)
{
    POINT before = m_caret;
    CUndoGroupGuard group(m_undo.get(), 0);
    if (group.GetResult() != 0)
        return 1;
    int result = LoadBlocks(ar, kanjiCode, lineEnd, true, nullptr);
    NormalizePos(&before);
    m_caret = before;
    if (RecordCaretUndo() != 0 && result == 0)
        result = 1;
    EndUndoRecording();
    m_colMemory = -1;
    return result;
}

int CEditData::WriteRows(CTextFile& file)
{
    std::u16string block;
    const WCHAR* lineEnd = file.GetLineEndStr();
    int last = GetLineCount() - 1;
    for (int r = 0; r <= last; ++r) {
        const WCHAR* text = GetLineText(r);
        int len = GetLineLength(r);
        block.append(text, static_cast<size_t>(len));
        if (r < last)
            block += lineEnd;
        if (block.size() >= kWriteBlockUnits || r == last) {
            if (file.Write(block.data(), block.size()) != 0)
                return 1;
            block.clear();
        }
    }
    return 0;
}

int CEditData::WriteToArchive(CArchive& ar, int kanjiCode, int lineEnd)
{
    CTextFile file(ar, kanjiCode, lineEnd);
    return WriteRows(file) != 0 || !ar.Flush() ? 1 : 0;
}

int CEditData::SaveToArchive(CArchive& ar, int kanjiCode, int lineEnd)
{
    if (WriteToArchive(ar, kanjiCode, lineEnd) != 0)
        return 1;
    SetUnmodified();
    return 0;
}

int CEditData::SaveToFile(const WCHAR* path, int kanjiCode, int lineEnd)
{
    // Written beside the file, which is replaced only once every byte went out; any failure
    // leaves the old file as it was.
    CFile out;
    if (!out.Open(path, CFile::modeCreate | CFile::modeReplace | CFile::modeReadWrite |
                            CFile::shareExclusive))
        return 1;
    bool ok;
    {
        CArchive ar(&out, CArchive::store);
        CTextFile file(ar, kanjiCode, lineEnd);
        ok = WriteRows(file) == 0 && ar.Close();
    }
    if (!ok) {
        out.Abort();
        return 1;
    }
    if (!out.Close())
        return 1;
    SetUnmodified();
    return 0;
}
