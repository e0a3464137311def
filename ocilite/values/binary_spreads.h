// VARIANCE, STDDEV and their _POP / _SAMP forms over BINARY_DOUBLE or BINARY_FLOAT values work in
// double arithmetic and describe as BINARY_DOUBLE: the translation calls them by this prefix
// and the aggregate's own name. So do CORR, COVAR_ and the REGR_ aggregates when either of their
// arguments is such a value.
#pragma once

namespace ocilite {

inline constexpr const char* kBinarySpreadPrefix = "OCILITE_BINARY_";
// The aggregates' own names, in the order ordered_aggregates.cpp's Spread follows.
inline constexpr const char* kSpreadNames[] = {"VARIANCE",    "STDDEV",  "VAR_SAMP",
                                               "STDDEV_SAMP", "VAR_POP", "STDDEV_POP"};
// The aggregates of pairs with such a variant (REGR_COUNT counts, whatever it counts).
inline constexpr const char* kPairedNames[] = {
    "CORR",      "COVAR_POP", "COVAR_SAMP", "REGR_SLOPE", "REGR_INTERCEPT", "REGR_R2",
    "REGR_AVGX", "REGR_AVGY", "REGR_SXX",   "REGR_SYY",   "REGR_SXY"};

} // namespace ocilite
