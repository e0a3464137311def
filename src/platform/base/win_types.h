// The Windows scalar types, handles and macros that the program's interfaces are written in.
// Text is UTF-16: WCHAR is char16_t, never wchar_t. Header-only; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Opaque handles: the window layer maps HWND to its own window objects.
struct HWND__;
using HWND = HWND__*;
using HANDLE = void*;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c)
{
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

constexpr WORD LOWORD(DWORD_PTR v)
{
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD_PTR v)
{
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi)
{
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}

// Surrogate halves: a pair counts as one character throughout the program.
constexpr bool IS_HIGH_SURROGATE(WCHAR c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IS_LOW_SURROGATE(WCHAR c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
// The code point of a high and a low half; the halves of a code point above U+FFFF.
constexpr unsigned utf16_pair_cp(WCHAR high, WCHAR low)
{
    return 0x10000 + ((static_cast<unsigned>(high) & 0x3FF) << 10) +
           (static_cast<unsigned>(low) & 0x3FF);
}
constexpr WCHAR utf16_high_half(unsigned cp)
{
    return static_cast<WCHAR>(0xD800 + ((cp - 0x10000) >> 10));
}
constexpr WCHAR utf16_low_half(unsigned cp)
{
    return static_cast<WCHAR>(0xDC00 + ((cp - 0x10000) & 0x3FF));
}
