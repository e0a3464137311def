// The line-end modes shared by the text model and the text files.
#pragma once

inline constexpr int LINE_END_CRLF = 1;
inline constexpr int LINE_END_LF = 2;
inline constexpr int LINE_END_CR = 3;
