// A small in-memory grid model for tests: cells by (row, column), with NULL cells, per-column
// cell types and a count of the row swaps the sort asked for.
#pragma once

#include "controls/grid/grid_data.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TestGridModel : public CGridData {
public:
    using Cell = std::optional<std::u16string>;
    std::vector<std::vector<Cell>> rows;
    std::vector<std::u16string> names;
    std::vector<int> types; // per column; text when missing
    std::vector<int> scales;
    int swaps = 0;

    TestGridModel(std::vector<std::u16string> colNames, std::vector<std::vector<Cell>> cells)
        : rows(std::move(cells)), names(std::move(colNames))
    {
        InitColWidths();
    }

    int GetColCount() override { return static_cast<int>(names.size()); }
    int GetRowCount() override { return static_cast<int>(rows.size()); }
    const WCHAR* GetCellText(int row, int col) override
    {
        const Cell& c = rows[row][col];
        return c ? c->c_str() : u"";
    }
    BOOL IsCellNull(int row, int col) override { return !rows[row][col].has_value(); }
    const WCHAR* GetColName(int col) override { return names[col].c_str(); }
    int GetCellType(int, int col) override
    {
        return col < static_cast<int>(types.size()) ? types[col] : GRID_CELL_TEXT;
    }
    int GetColScale(int col) override
    {
        return col < static_cast<int>(scales.size()) ? scales[col] : GRID_SCALE_NONE;
    }
    void SwapRows(int a, int b) override
    {
        std::swap(rows[a], rows[b]);
        ++swaps;
    }

    // Column col of every row, NULL as "(null)".
    std::vector<std::u16string> Column(int col) const
    {
        std::vector<std::u16string> out;
        for (const auto& r : rows)
            out.push_back(r[col] ? *r[col] : u"(null)");
        return out;
    }
};
