// VARIANCE, STDDEV and their _POP / _SAMP forms over BINARY_DOUBLE or BINARY_FLOAT values work in
// double arithmetic and describe as BINARY_DOUBLE: the translation calls them by this prefix
// and the aggregate's own name.
#pragma once

namespace ocilite {

inline constexpr const char* kBinarySpreadPrefix = "OCILITE_BINARY_";
// The aggregates' own names, in the order ordered_aggregates.cpp's Spread follows.
inline constexpr const char* kSpreadNames[] = {"VARIANCE",    "STDDEV",  "VAR_SAMP",
                                               "STDDEV_SAMP", "VAR_POP", "STDDEV_POP"};

} // namespace ocilite
