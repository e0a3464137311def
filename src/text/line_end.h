// The line-end modes shared by the text model and the text files.
#pragma once

inline constexpr int LINE_END_CRLF = 1;
inline constexpr int LINE_END_LF = 2;
inline constexpr int LINE_END_CR = 3;

// The characters a mode writes; anything but LF and CR means CR LF.
inline constexpr const char16_t* line_end_chars(int mode)
{
    return mode == LINE_END_LF ? u"\n" : mode == LINE_END_CR ? u"\r" : u"\r\n";
}
