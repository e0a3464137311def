// CTextFile: opening, closing, line-end detection and reading. Reading converts one block of
// the file at a time; bytes of a character cut by the block end, and a CR that ends a block,
// are carried to the next block so that neither a character nor a CR LF pair is ever split.
#include "text/text_file.h"

#include "text/chars.h"
#include "text/text_file_codes.h"

#include <bit>
#include <cstring>

CTextFile::CTextFile()
{
    Init();
}

// Works on an archive that the caller owns. m_own_file stays empty, so Close and Abort leave that
// archive alone.
CTextFile::CTextFile(CArchive& ar, int kanjiCode, int lineEnd) : m_ar(&ar), m_kanji_code(kanjiCode)
{
    Init();
    m_line_end = lineEnd;
}

// The result of Close is lost here; whoever needs to know that the last data was written must call
// Close first.
CTextFile::~CTextFile()
{
    Close();
}

// Resets what belongs to one pass over a stream. The archive, the character code and the line end
// are not touched, so the constructor and Open can set them independently.
void CTextFile::Init()
{
    m_carry_len = 0;
    m_pending_cr = false;
    m_jis = cp_state();
    m_started = false;
    m_eof = false;
    m_text.clear();
    m_line_pos = 0;
    m_lossy = false;
    m_lost = UnencodableChars();
    m_error = 0;
    m_written = 0;
}

const WCHAR* CTextFile::GetLineEndStr() const
{
    return line_end_chars(m_line_end);
}

// Only the first letter of mode counts, r or w. A reader shares the file with others, a writer
// replaces it and holds it exclusively.
BOOL CTextFile::Open(const WCHAR* path, const WCHAR* mode, int kanjiCode, int lineEnd)
{
    if (!path || !mode || (mode[0] != u'r' && mode[0] != u'w'))
        return FALSE;
    bool reading = mode[0] == u'r';
    auto file = std::make_unique<CFile>();
    UINT flags = reading ? (CFile::modeRead | CFile::shareDenyNone)
                         : (CFile::modeCreate | CFile::modeReplace | CFile::modeReadWrite |
                            CFile::shareExclusive);
    // The new file is opened before the old one is closed, so a failed Open leaves the current
    // file usable.
    if (!file->Open(path, flags))
        return FALSE;
    Close();
    m_own_file = std::move(file);
    m_own_ar = std::make_unique<CArchive>(
        m_own_file.get(), reading ? CArchive::load : CArchive::store, static_cast<int>(kBlockSize));
    m_ar = m_own_ar.get();
    m_mode = mode;
    m_path = path;
    // Has to follow Close, which may have left an error of the previous file in m_error.
    Init();
    // Only a reader can detect the code from the content; a writer keeps the code it was given.
    m_kanji_code = (reading && kanjiCode == KANJI_CODE_AUTO) ? DetectKanjiCode(*m_ar) : kanjiCode;
    m_line_end = lineEnd;
    return TRUE;
}

// Returns TRUE only if closing worked and no error had been recorded earlier. m_error outlives the
// closed archive, so GetError can still report the cause. Without a file of its own there is
// nothing to do and the answer is TRUE.
BOOL CTextFile::Close()
{
    if (!m_own_file)
        return TRUE;
    // The archive goes first, because closing it writes its buffered data to the file. If that
    // fails the file is aborted instead of closed normally, and the first error recorded is the
    // one that stays.
    BOOL ok = m_own_ar->Close();
    if (!ok && m_error == 0)
        m_error = m_own_ar->GetError();
    if (ok) {
        ok = m_own_file->Close();
    } else {
        m_own_file->Abort();
    }
    if (!ok && m_error == 0)
        m_error = m_own_file->GetError();
    // The archive holds a pointer to the file, so it is destroyed before the file is.
    m_own_ar.reset();
    m_own_file.reset();
    m_ar = nullptr;
    return ok && m_error == 0;
}

void CTextFile::Abort()
{
    if (!m_own_file)
        return;
    m_own_ar.reset();
    m_own_file->Abort();
    m_own_file.reset();
    m_ar = nullptr;
}

int CTextFile::GetError() const
{
    if (m_error)
        return m_error;
    return m_ar ? m_ar->GetError() : 0;
}

// Read refuses any code not listed here. KANJI_CODE_AUTO is not in the list, so it must have been
// resolved to a real code before reading.
bool CTextFile::IsConvertedCode() const
{
    switch (m_kanji_code) {
    case KANJI_CODE_SJIS:
    case KANJI_CODE_EUC:
    case KANJI_CODE_JIS:
    case KANJI_CODE_UNICODE:
    case KANJI_CODE_UTF8:
    case KANJI_CODE_UNICODE_NOBOM:
    case KANJI_CODE_UTF8N:
    case KANJI_CODE_UTF16BE:
    case KANJI_CODE_UTF16BE_NOBOM:
        return true;
    default:
        return false;
    }
}

// The first CR or LF in the stream decides for the whole file, and the result is stored in
// m_line_end. The archive is rewound but the carry state of Read is not, so call this before the
// first Read.
int CTextFile::DetectLineEnd()
{
    int found = 0;
    if (m_ar) {
        bool utf16 = is_utf16_code(m_kanji_code);
        bool big = is_big_endian_code(m_kanji_code);
        char buf[kBlockSize];
        bool held_cr = false;
        int odd = -1; // a byte of a 16-bit unit cut by the block end
        while (found == 0) {
            UINT n = m_ar->Read(buf, sizeof buf);
            if (n == 0)
                break;
            for (UINT i = 0; i < n && found == 0; ++i) {
                unsigned unit = static_cast<unsigned char>(buf[i]);
                // UTF-16 must be compared as whole units. In little-endian order CR LF is the
                // bytes 0D 00 0A 00; taken singly, the 00 after 0D would make it look like a lone
                // CR.
                if (utf16) {
                    if (odd < 0) {
                        odd = static_cast<int>(unit);
                        continue;
                    }
                    unit = big ? (static_cast<unsigned>(odd) << 8) | unit
                               : (unit << 8) | static_cast<unsigned>(odd);
                    odd = -1;
                }
                // A CR is judged by the unit after it, which may come with the next block; held_cr
                // therefore lives outside the read loop.
                if (held_cr)
                    found = unit == kLF ? LINE_END_CRLF : LINE_END_CR;
                else if (unit == kCR)
                    held_cr = true;
                else if (unit == kLF)
                    found = LINE_END_LF;
            }
        }
        // The file ended right after a CR, so no following unit could decide it.
        if (found == 0 && held_cr)
            found = LINE_END_CR;
        rewind_archive(*m_ar);
    }
    // With no line end at all, EUC and JIS files get LF and the others CRLF.
    if (found == 0)
        found = (m_kanji_code == KANJI_CODE_EUC || m_kanji_code == KANJI_CODE_JIS) ? LINE_END_LF
                                                                                   : LINE_END_CRLF;
    m_line_end = found;
    return found;
}

// Returns the number of bytes to skip. Read calls it for the first block only, since the same
// bytes later in the file are text.
size_t CTextFile::SkipByteOrderMark(const char* block, size_t n)
{
    if (!writes_byte_order_mark(m_kanji_code))
        return 0;
    std::string_view mark = byte_order_mark(m_kanji_code);
    return std::string_view(block, n).starts_with(mark) ? mark.size() : 0;
}

// Appends the decoded units to m_text and returns how many bytes were used; Read carries the rest
// over. A block of 7 bytes that is not final gives 3 units and returns 6, or 2 units and 4 if the
// third is a high surrogate.
size_t CTextFile::DecodeUtf16(const char* block, size_t n, bool final, bool big_endian)
{
    const auto* b = reinterpret_cast<const unsigned char*>(block);
    const size_t before = m_text.size();
    size_t units = n / 2;
    m_text.resize(before + units);
    WCHAR* out = m_text.data() + before;
    if (big_endian == (std::endian::native == std::endian::big)) {
        // Units in this machine's own order: a plain copy, many at a time.
        std::memcpy(out, b, units * sizeof(WCHAR));
    } else {
        for (size_t k = 0; k < units; ++k)
            out[k] = big_endian ? static_cast<WCHAR>((b[2 * k] << 8) | b[2 * k + 1])
                                : static_cast<WCHAR>(b[2 * k] | (b[2 * k + 1] << 8));
    }
    if (!final && units > 0 && IS_HIGH_SURROGATE(out[units - 1]))
        --units; // its low half is in the next block
    m_text.resize(before + units);
    size_t i = units * 2;
    if (final && i < n) {
        m_text.push_back(0xFFFD); // an odd byte at the end of the file
        m_lossy = true;
        i = n;
    }
    return i;
}

size_t CTextFile::DecodeBlock(const char* block, size_t n, bool final)
{
    if (is_utf16_code(m_kanji_code))
        return DecodeUtf16(block, n, final, is_big_endian_code(m_kanji_code));
    UINT cp = CP_SHIFT_JIS;
    if (m_kanji_code == KANJI_CODE_EUC)
        cp = CP_EUC_JP;
    else if (m_kanji_code == KANJI_CODE_JIS)
        cp = CP_ISO_2022_JP;
    else if (m_kanji_code == KANJI_CODE_UTF8 || m_kanji_code == KANJI_CODE_UTF8N)
        cp = CP_UTF8;
    // m_jis keeps the decoder's state between calls, because the character set chosen by an
    // ISO-2022-JP escape sequence stays in force across a block end.
    cp_result r = cp_decode(cp, block, n, final, m_text, &m_jis);
    if (r.invalid > 0)
        m_lossy = true;
    return r.consumed;
}

// Returns the next converted block, valid until the next call, or null at the end. The text may be
// empty without being the end, for example when the block held only a CR that is now pending, so
// callers must test the pointer and not the length.
const WCHAR* CTextFile::Read()
{
    if (!m_ar || !m_ar->IsLoading() || !IsConvertedCode())
        return nullptr;
    m_block.resize(m_readSize);
    // Bytes left over from the last block go in front of the new ones, so a UTF-8 character cut
    // after two of its three bytes is decoded whole.
    std::memcpy(m_block.data(), m_carry, m_carry_len);
    size_t have = m_carry_len;
    m_carry_len = 0;
    if (!m_eof) {
        UINT want = static_cast<UINT>(m_readSize - have);
        UINT got = m_ar->Read(m_block.data() + have, want);
        // Fewer bytes than asked for means the end of the file or a failure; the archive's error
        // is kept so that GetError can tell them apart.
        if (got < want) {
            m_eof = true;
            if (m_error == 0)
                m_error = m_ar->GetError();
        }
        have += got;
    }
    m_text.clear();
    m_line_pos = 0;
    // A held CR still has to be delivered when no bytes are left, otherwise a file ending in CR
    // could lose its last line end.
    if (have == 0 && !m_pending_cr)
        return nullptr;
    if (m_pending_cr) {
        m_text.push_back(kCR);
        m_pending_cr = false;
    }
    size_t start = 0;
    if (!m_started) {
        start = SkipByteOrderMark(m_block.data(), have);
        m_started = true;
    }
    size_t used = start + DecodeBlock(m_block.data() + start, have - start, m_eof);
    m_carry_len = have - used;
    std::memcpy(m_carry, m_block.data() + used, m_carry_len);
    // The CR is held back until the next block shows whether an LF follows. At the end of the file
    // nothing can follow, so it stays in the text.
    if (!m_eof && !m_text.empty() && m_text.back() == kCR) {
        m_text.pop_back();
        m_pending_cr = true;
    }
    return m_text.c_str();
}

// Moves the next line's units (or, bounded, as many as fit) from the blocks to line or buf.
bool CTextFile::NextLineUnits(std::u16string* line, WCHAR* buf, int size)
{
    size_t copied = 0;
    // One unit of buf is kept for the terminator. A std::u16string has no limit, so the tests
    // against room never stop it.
    size_t room = line ? SIZE_MAX : static_cast<size_t>(size - 1);
    auto put = [&](WCHAR c) {
        if (line)
            line->push_back(c);
        else
            buf[copied] = c;
        ++copied;
    };
    bool any = false;
    while (copied < room) {
        // Read may return an empty block, so the loop comes back and checks the position again
        // instead of using a unit at once.
        if (m_line_pos >= m_text.size()) {
            if (!Read())
                break;
            continue;
        }
        any = true;
        WCHAR c = m_text[m_line_pos];
        if (c == kCR && m_line_pos + 1 < m_text.size() && m_text[m_line_pos + 1] == kLF) {
            // With size 6 there is room for 5 units: "abcd" is returned alone and the next call
            // gives CR LF. The test copied > 0 lets a buffer with room for a single unit still
            // move forward, taking CR now and LF next time.
            if (copied + 2 > room && copied > 0)
                break; // keep the pair together for the next call
            put(kCR);
            if (copied < room) {
                put(kLF);
                m_line_pos += 2;
            } else {
                ++m_line_pos;
            }
            break;
        }
        if (IS_HIGH_SURROGATE(c) && m_line_pos + 1 < m_text.size() && copied + 2 > room &&
            copied > 0)
            break; // never split a pair
        put(c);
        ++m_line_pos;
        if (c == kCR || c == kLF)
            break;
    }
    if (!line)
        buf[copied] = 0;
    // True as soon as a unit was seen, so a blank line, which still delivers its line end, is not
    // mistaken for the end of the file.
    return any;
}

// The line end stays in buf, and a line longer than size - 1 units arrives in several calls. A
// size below 2 cannot hold a unit and its terminator, so it returns 0 just as the end of the file
// does.
int CTextFile::ReadLine(WCHAR* buf, int size)
{
    if (!buf || size < 2) {
        if (buf && size == 1)
            buf[0] = 0;
        return 0;
    }
    return NextLineUnits(nullptr, buf, size) ? 1 : 0;
}

// Reads a line of any length, line end included. At the end of the file line is left empty and the
// result is 0.
int CTextFile::ReadLine(std::u16string& line)
{
    line.clear();
    return NextLineUnits(&line, nullptr, 0) ? 1 : 0;
}
