// Which characters of a text a kanji code cannot hold, so that a save can say so before it
// writes "?" in their place. The document's save and the writers of result rows ask it;
// stateless, any thread.
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <vector>

class CEditData;

struct UnencodableChars {
    std::vector<char32_t> chars; // distinct, in order of first appearance, at most the limit
    long long count = 0;         // every occurrence
    int firstRow = -1;           // 0-based row of the first one, -1 when there is none
};

// UTF-16 codes hold everything; UTF-8 codes everything but lone surrogate halves; the legacy
// codes what their code page maps (JIS: without the CP932 extension rows).
UnencodableChars FindUnencodableChars(const CEditData& text, int kanjiCode, size_t limit = 10);
// Adds what the code cannot hold of units[0..n), a part of the given row, to found.
void AddUnencodableChars(UnencodableChars& found, const WCHAR* units, size_t n, int row,
                         int kanjiCode, size_t limit = 10);

// The characters as "「x」(U+XXXX)" separated by blanks, for a message.
std::u16string DescribeUnencodableChars(const UnencodableChars& found);
