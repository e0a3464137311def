// What the text file's reader, writer and detector share: the UTF-16 forms and byte-order
// marks of the kanji codes, and going back to the start of a file after a look ahead. For the
// text_file*.cpp files only; nothing here keeps state.
#pragma once

#include "text/text_file.h"

#include <string_view>

inline bool is_utf16_code(int code)
{
    return code == KANJI_CODE_UNICODE || code == KANJI_CODE_UNICODE_NOBOM ||
           code == KANJI_CODE_UTF16BE || code == KANJI_CODE_UTF16BE_NOBOM;
}

inline bool is_big_endian_code(int code)
{
    return code == KANJI_CODE_UTF16BE || code == KANJI_CODE_UTF16BE_NOBOM;
}

// Puts the archive's file back at its start, for the reading that follows a look ahead.
inline void rewind_archive(CArchive& ar)
{
    ar.Flush();
    if (CFile* f = ar.GetFile())
        f->SeekToBegin();
}

// The byte-order mark of the code's encoding, whether or not the code writes one; empty for
// the legacy codes.
inline std::string_view byte_order_mark(int code)
{
    switch (code) {
    case KANJI_CODE_UNICODE:
    case KANJI_CODE_UNICODE_NOBOM:
        return "\xFF\xFE";
    case KANJI_CODE_UTF16BE:
    case KANJI_CODE_UTF16BE_NOBOM:
        return "\xFE\xFF";
    case KANJI_CODE_UTF8:
    case KANJI_CODE_UTF8N:
        return "\xEF\xBB\xBF";
    default:
        return {};
    }
}

// The codes whose files start with their mark. Under the others (UTF-8N, UTF-16 without mark) a
// leading U+FEFF is a character of the text, written and read as such.
inline bool writes_byte_order_mark(int code)
{
    return code == KANJI_CODE_UNICODE || code == KANJI_CODE_UTF16BE || code == KANJI_CODE_UTF8;
}
