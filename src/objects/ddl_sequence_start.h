// Where a generated sequence, or the sequence of a BY DEFAULT identity column, starts: at the
// high-water mark of the one it copies, so that the copy hands out none of the values the
// source had handed out (and its rows, carried across, hold). Used by the sequence and table
// writers; pure, any thread.
#pragma once

#include <string>
#include <string_view>

// The START WITH of a copy of a sequence at last (LAST_NUMBER), kept inside [min, max] as
// CREATE takes no other: past its bound a cycling sequence goes round again, a spent one stays
// at the bound. The values are the dictionary's whole numbers, of any length.
std::u16string ddl_sequence_start(std::u16string_view last, std::u16string_view increment,
                                  std::u16string_view min, std::u16string_view max, bool cycle);
