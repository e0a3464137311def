// A text source over rows, with the contract the editor's text model follows: every row end
// but the last reads as LF, and a stream selection backs the range anchors.
#pragma once

#include "text/regex/regex.h"

#include <string>
#include <vector>

class RowsSource {
public:
    explicit RowsSource(std::vector<std::u16string> rows);
    // Marks a stream selection from start to end ({row, column}) for the range anchors.
    void select(rx_pos start, rx_pos end);
    const rx_text_ops* ops() const { return &ops_; }

private:
    std::vector<std::u16string> rows_;
    rx_text_ops ops_{};
    rx_pos start_{-1, -1};
    rx_pos end_{-1, -1};

    static RowsSource* self(void* data) { return static_cast<RowsSource*>(data); }
    int32_t len(int32_t row) const { return static_cast<int32_t>(rows_[row].size()); }
    int32_t last() const { return static_cast<int32_t>(rows_.size()) - 1; }
    const WCHAR* at(rx_pos pos) const;
};
