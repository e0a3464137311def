// The SQL functions that give offset RANGE frames keys SQLite can measure (range_frames.cpp).
#pragma once

namespace ocilite {

struct Conn;

// OCILITE_RANGE_KEY and OCILITE_RANGE_MONTH_KEY: the key of an offset RANGE frame.
void register_range_frame_functions(Conn& c);

} // namespace ocilite
