// CTextFile writing: conversion in chunks, byte-order marks, and the JIS writer, which returns
// to the roman set at the end of every text it is given so that a file never ends shifted.
#include "text/text_file.h"

#include "text/text_file_codes.h"

#include "platform/base/utf8.h"
#include "text/wstr.h"

namespace {

// Counted in UTF-16 units, not bytes; it bounds how much converted text is held at once.
constexpr size_t kChunkUnits = 8192;
constexpr char kSO = 0x0E, kSI = 0x0F;
constexpr int kSetRoman = 1, kSetKanji = 2;
const char kToRoman[] = "\x1B(J";
const char kToKanji[] = "\x1B$B";

} // namespace

// Empty input succeeds without touching the archive. Only the first error code is kept, and
// m_written grows only after a successful write.
int CTextFile::WriteBytes(const std::string& bytes)
{
    if (bytes.empty())
        return 0;
    if (!m_ar->Write(bytes.data(), static_cast<UINT>(bytes.size()))) {
        if (m_error == 0)
            m_error = m_ar->GetError();
        return -1;
    }
    m_written += bytes.size();
    return 0;
}

// SI alone is enough when shifted out, because SjisToJis returns to roman before it sends SO. In
// the roman set already, nothing is emitted, so calling this again is harmless.
void CTextFile::JisToRoman(std::string& out)
{
    if (m_jis.shift_out) {
        out.push_back(kSI);
        m_jis.shift_out = 0;
    } else if (m_jis.jis_set == kSetKanji) {
        out.append(kToRoman);
    }
    m_jis.jis_set = kSetRoman;
}

// Shift_JIS bytes to JIS, keeping the designated set and the shift-out flag across calls.
bool CTextFile::SjisToJis(const std::string& sjis, std::string& out)
{
    bool whole = true;
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    size_t n = sjis.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned b = s[i];
        // Half-width katakana go out as seven-bit codes between SO and SI: 0xB1 becomes 0x31. A
        // run of them shares one SO.
        if (b >= 0xA0 && b <= 0xDF) {
            if (!m_jis.shift_out) {
                JisToRoman(out);
                out.push_back(kSO);
                m_jis.shift_out = 1;
            }
            out.push_back(static_cast<char>(b - 0x80));
            continue;
        }
        if (b >= 0x80 && i + 1 < n) {
            char jis[2];
            // The trail byte is consumed even when the conversion fails, so the whole pair becomes
            // a single "?". From the roman set, 82 A0 goes out as ESC $ B 24 22, and a kanji after
            // it needs no second escape.
            if (cp_sjis_to_jis(b, s[++i], jis)) {
                if (m_jis.shift_out)
                    JisToRoman(out);
                if (m_jis.jis_set != kSetKanji) {
                    out.append(kToKanji);
                    m_jis.jis_set = kSetKanji;
                }
                out.append(jis, 2);
                continue;
            }
            // Extension rows of CP932 have no JIS code.
            b = '?';
            whole = false;
        }
        JisToRoman(out);
        out.push_back(static_cast<char>(b));
    }
    return whole;
}

int CTextFile::Write(const WCHAR* text)
{
    return Write(text, text ? wstr_len(text) : 0);
}

int CTextFile::Write(const WCHAR* text, size_t n)
{
    if (!IsConvertedCode())
        return m_kanji_code;
    if (!m_ar || !m_ar->IsStoring() || !text)
        return -1;
    // The first call writes the mark even when n is 0, so writing an empty text still gives a file
    // with its mark. The flag is set before the write, so a failed mark is not tried again.
    if (!m_started) {
        m_started = true;
        m_out.clear();
        if (writes_byte_order_mark(m_kanji_code))
            m_out = byte_order_mark(m_kanji_code);
        if (WriteBytes(m_out) != 0)
            return -1;
    }
    for (size_t pos = 0; pos < n;) {
        size_t len = std::min(kChunkUnits, n - pos);
        // A surrogate pair must not be split between two conversions, as each half alone would be
        // unencodable. If the 8192nd unit is a high surrogate, the chunk takes 8193.
        if (pos + len < n && IS_HIGH_SURROGATE(text[pos + len - 1]))
            ++len;
        const WCHAR* chunk = text + pos;
        m_out.clear();
        size_t invalid = 0;
        switch (m_kanji_code) {
        case KANJI_CODE_UNICODE:
        case KANJI_CODE_UNICODE_NOBOM:
        case KANJI_CODE_UTF16BE:
        case KANJI_CODE_UTF16BE_NOBOM: {
            // Units are copied without a check, so invalid stays 0 and an unpaired surrogate is
            // written as it is. U+3042 becomes 42 30, or 30 42 in big endian.
            bool big = is_big_endian_code(m_kanji_code);
            for (size_t i = 0; i < len; ++i) {
                char lo = static_cast<char>(chunk[i] & 0xFF), hi = static_cast<char>(chunk[i] >> 8);
                m_out.push_back(big ? hi : lo);
                m_out.push_back(big ? lo : hi);
            }
            break;
        }
        case KANJI_CODE_UTF8:
        case KANJI_CODE_UTF8N:
            invalid = utf8_encode(chunk, len, true, m_out).invalid;
            break;
        case KANJI_CODE_EUC:
            invalid = cp_encode(CP_EUC_JP, chunk, len, true, m_out).invalid;
            break;
        case KANJI_CODE_SJIS:
            invalid = cp_encode(CP_SHIFT_JIS, chunk, len, true, m_out).invalid;
            break;
        default: // KANJI_CODE_JIS
            m_sjis.clear();
            invalid = cp_encode(CP_SHIFT_JIS, chunk, len, true, m_sjis).invalid;
            // SjisToJis reports only whether something was lost, so a chunk adds at most one here;
            // below, only zero or nonzero matters.
            if (!SjisToJis(m_sjis, m_out))
                ++invalid;
            break;
        }
        if (invalid > 0) {
            m_lossy = true;
            AddUnencodableChars(m_lost, chunk, len, -1, m_kanji_code);
        }
        if (WriteBytes(m_out) != 0)
            return -1;
        pos += len;
    }
    if (m_kanji_code == KANJI_CODE_JIS) {
        m_out.clear();
        JisToRoman(m_out);
        if (WriteBytes(m_out) != 0)
            return -1;
    }
    return 0;
}

// With quote set, a"b is written as "a""b" and null as an empty pair of quotes. Without it, null
// goes to Write and gives -1. The first nonzero result ends the field and is returned.
int CTextFile::WriteField(const WCHAR* text, int quote)
{
    if (!quote)
        return Write(text);
    m_field.clear();
    for (const WCHAR* p = text ? text : u""; *p; ++p) {
        m_field.push_back(*p);
        if (*p == u'"')
            m_field.push_back(u'"');
    }
    int r = Write(u"\"");
    if (r == 0)
        r = Write(m_field.c_str());
    if (r == 0)
        r = Write(u"\"");
    return r;
}
