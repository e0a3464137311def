// Code pages: MultiByteToWideChar / WideCharToMultiByte and the block converters beneath them,
// used by the text files, the client layer and the formatter. The system code page (CP_ACP) is
// 932. Shift_JIS and EUC-JP use the Microsoft mappings of glibc iconv ("CP932", "EUC-JP-MS"),
// read once per process into immutable tables; ISO-2022-JP is our own stateful coder over the
// CP932 table. Never touches the process locale; every function is safe from any thread.
#pragma once

#include "platform/base/win_types.h"

#include <string>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_SHIFT_JIS = 932;
inline constexpr UINT CP_EUC_JP = 20932;
inline constexpr UINT CP_ISO_2022_JP = 50220;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// Windows semantics: srcLen -1 means NUL-terminated (the terminator is converted and counted);
// dstLen 0 asks for the size; the result is the number of units / bytes written, 0 on failure
// (unknown code page, bad arguments, destination too small, or invalid input under
// MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS). Invalid input otherwise becomes U+FFFD
// (decoding) or the default character "?" (encoding); *usedDefaultChar reports it, also for
// CP_UTF8 where a lone surrogate becomes U+FFFD.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

bool cp_is_supported(UINT codePage);

// The JIS X 0208 bytes of a Shift_JIS pair; false for the CP932 extension rows, which JIS has
// no code for. Shared by the ISO-2022-JP coder and the text file's JIS writer.
bool cp_sjis_to_jis(unsigned s1, unsigned s2, char jis[2]);

// Shift state of ISO-2022-JP, kept by the caller between blocks of one stream.
struct cp_state {
    int jis_set = 0;   // 0 or 1 roman, 2 kanji, 3 half-width katakana
    int shift_out = 0; // 1 after SO
};

struct cp_result {
    size_t consumed; // input used; short of the input only for an incomplete tail (not final)
    size_t invalid;  // sequences replaced by U+FFFD, or characters written as the default
};

// Appends the conversion of in[0..n) to out. Unless final, an incomplete character (or escape
// sequence) at the end is left unconsumed. Unknown code page: nothing consumed, invalid = n.
cp_result cp_decode(UINT codePage, const char* in, size_t n, bool final, std::u16string& out,
                    cp_state* state = nullptr);
// A surrogate pair that the code page cannot hold is one default character. With final, an
// ISO-2022-JP stream returns to the roman set at the end.
cp_result cp_encode(UINT codePage, const WCHAR* in, size_t n, bool final, std::string& out,
                    char defaultChar = '?', cp_state* state = nullptr);
