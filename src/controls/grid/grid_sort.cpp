// Sorting a grid's rows on keys read once: a grid of a million rows answers its cells through
// a dataset, and comparing by reading both cells each time made a sort take minutes.
#include "controls/grid/grid_sort.h"

#include "controls/grid/grid_data.h"
#include "platform/base/key_state.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>

namespace {

// Rows read, or comparisons made, between two looks at Esc.
constexpr unsigned kEscapeCheckInterval = 1u << 16;


// One key column's cells. A column whose rows are all of one type keeps only what that type
// compares by; a column of mixed types keeps both, as the comparison of a text row with a
// numeric row reads the other row's text or value.
struct KeyColumn {
    int order = 1;
    bool mixed = false;
    std::vector<bool> textRows;
    std::vector<bool> nulls;
    std::vector<double> values;
    std::u16string pool;
    std::vector<size_t> starts; // rows + 1 entries into pool

    std::u16string_view Text(int row) const
    {
        return std::u16string_view(pool).substr(starts[row], starts[row + 1] - starts[row]);
    }
};

class EscapeWatch {
public:
    bool Tick()
    {
        if (m_stopped)
            return true;
        if (++m_count % kEscapeCheckInterval == 0) {
            key_state_pump();
            m_stopped = (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
        }
        return m_stopped;
    }
    bool Stopped() const { return m_stopped; }

private:
    unsigned m_count = 0;
    bool m_stopped = false;
};

double KeyValue(const WCHAR* text)
{
    const double v = GridTextToDouble(text);
    // "nan" would compare equal to every value and leave no consistent order.
    return v != v ? 0.0 : v;
}

bool ReadKeyColumn(CGridData& data, int col, int rowCount, KeyColumn& key, EscapeWatch& escape)
{
    key.textRows.resize(static_cast<size_t>(rowCount));
    bool anyText = false;
    bool anyNumber = false;
    for (int row = 0; row < rowCount; ++row) {
        const bool text = data.GetCellType(row, col) != GRID_CELL_NUMBER;
        key.textRows[row] = text;
        (text ? anyText : anyNumber) = true;
    }
    key.mixed = anyText && anyNumber;
    const bool keepText = anyText;
    const bool keepValue = anyNumber;
    if (keepText)
        key.starts.reserve(static_cast<size_t>(rowCount) + 1);
    if (keepValue) {
        key.nulls.resize(static_cast<size_t>(rowCount));
        key.values.resize(static_cast<size_t>(rowCount));
    }
    for (int row = 0; row < rowCount; ++row) {
        if (escape.Tick())
            return false;
        if (keepValue) {
            key.nulls[row] = data.IsCellNull(row, col) != 0;
            if (!key.nulls[row])
                key.values[row] = KeyValue(data.GetCellText(row, col));
        }
        if (keepText) {
            key.starts.push_back(key.pool.size());
            if (const WCHAR* text = data.GetCellText(row, col))
                key.pool += text;
        }
    }
    if (keepText)
        key.starts.push_back(key.pool.size());
    return true;
}

int Sign(int c)
{
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// The comparison of the comb sort: by the first row's type, text by code units, numbers with
// NULL after every value.
int Compare(const KeyColumn& key, int a, int b)
{
    if (key.textRows[a])
        return Sign(key.Text(a).compare(key.Text(b)));
    const bool nullA = key.nulls[a];
    const bool nullB = key.nulls[b];
    if (nullA)
        return nullB ? 0 : 1;
    if (nullB)
        return -1;
    const double va = key.values[a];
    const double vb = key.values[b];
    return va > vb ? 1 : (va < vb ? -1 : 0);
}

} // namespace

bool grid_sorted_row_order(CGridData& data, const int* keyCols, const int* orders, int keyCount,
                           std::vector<int>& order)
{
    const int rowCount = data.GetRowCount();
    order.resize(static_cast<size_t>(std::max(rowCount, 0)));
    std::iota(order.begin(), order.end(), 0);
    EscapeWatch escape;
    std::vector<KeyColumn> keys(static_cast<size_t>(std::max(keyCount, 0)));
    for (int k = 0; k < keyCount; ++k) {
        keys[k].order = orders[k];
        if (!ReadKeyColumn(data, keyCols[k], rowCount, keys[k], escape))
            return false;
    }
    auto signedCompare = [&](int a, int b) {
        for (int k = 0; k < keyCount; ++k) {
            const int e = Compare(keys[k], a, b);
            if (e != 0)
                return keys[k].order * e;
        }
        return 0;
    };
    const bool mixed = std::any_of(keys.begin(), keys.end(), [](const KeyColumn& k) {
        return k.mixed;
    });
    if (!mixed) {
        // Once Esc is seen every pair reads as equal, which ends the sort quickly and safely.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return !escape.Tick() && signedCompare(a, b) < 0;
        });
        return !escape.Stopped();
    }
    // Mixed types compare by the first row's type, which is no consistent order: only the comb
    // sort, which tolerates that, gives the answer the grid always gave.
    int gap = rowCount;
    bool sorted = false;
    while (gap > 1 || !sorted) {
        gap = static_cast<int>(static_cast<int64_t>(gap) * 10 / 13);
        if (gap == 0)
            gap = 1;
        else if (gap == 9 || gap == 10)
            gap = 11;
        sorted = true;
        for (int j = 0; j < rowCount - gap; ++j) {
            if (escape.Tick())
                return false;
            if (signedCompare(order[j], order[j + gap]) > 0) {
                std::swap(order[j], order[j + gap]);
                sorted = false;
            }
        }
    }
    return true;
}

void grid_apply_row_order(CGridData& data, const std::vector<int>& order)
{
    const size_t count = order.size();
    // rowAt[place] is the original row now at that place; placeOf is its inverse.
    std::vector<int> rowAt(count);
    std::vector<int> placeOf(count);
    std::iota(rowAt.begin(), rowAt.end(), 0);
    std::iota(placeOf.begin(), placeOf.end(), 0);
    for (size_t place = 0; place < count; ++place) {
        const int wanted = order[place];
        const int from = placeOf[wanted];
        if (from == static_cast<int>(place))
            continue;
        data.SwapRows(static_cast<int>(place), from);
        const int displaced = rowAt[place];
        rowAt[from] = displaced;
        placeOf[displaced] = from;
        rowAt[place] = wanted;
        placeOf[wanted] = static_cast<int>(place);
    }
}
