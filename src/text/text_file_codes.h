// What the text file's reader, writer and detector share about the kanji codes: the UTF-16
// forms and the byte-order marks. For the text_file*.cpp files only; stateless, any thread.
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
