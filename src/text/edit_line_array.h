// The rows of a text model: a gap array of row-record pointers, so that typing and line breaks
// at one place cost constant time apart from moving the gap. Embedded in CEditData; the array
// owns its pointer table, the text model owns the records. One thread at a time.
#pragma once

#include "text/edit_line.h"

class CEditLineArray {
public:
    CEditLineArray() = default;
    ~CEditLineArray();
    CEditLineArray(const CEditLineArray&) = delete;
    CEditLineArray& operator=(const CEditLineArray&) = delete;

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    CEditLine* Get(int i) const
    {
        return m_items[i < m_gapStart ? i : i + (m_gapEnd - m_gapStart)];
    }
    void Set(int i, CEditLine* line)
    {
        m_items[i < m_gapStart ? i : i + (m_gapEnd - m_gapStart)] = line;
    }

    // Grows by the growth rule until count + extra + 5 is below the capacity: 0, or 1 when out of
    // memory (nothing changed).
    int Reserve(int extra);
    // Resizes the table to n entries (0: the initial capacity); the gap moves to the end first.
    int Resize(int n);
    // Inserts n records before row `at`; Reserve(n) must have succeeded.
    void InsertRows(int at, CEditLine* const* rows, int n);
    // Takes n rows from row `at` out of the table (the caller destroys the records).
    void RemoveRows(int at, int n);
    void MoveGap(int at);
    // Destroys every record and frees the table.
    void FreeAll();

private:
    static int NextCapacity(int capacity);

    CEditLine** m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    int m_gapStart = 0;
    int m_gapEnd = 0;
};

inline constexpr int kEditLineArrayInitial = 10;
inline constexpr int kEditLineArrayStep = 0x100000;
// Room kept free beyond the rows, so a line break never has to grow the table.
inline constexpr int kEditLineArraySlack = 5;
