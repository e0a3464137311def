// The statements of a text as the statement index finds them, in order: about four bytes each.
// A statement is kept as the blank rows before it and its own rows, two 16-bit counts, in blocks
// that know where they start and end; the rare statement whose counts do not fit is kept whole
// beside them. Blocks are never moved, so growing never copies what is known.
// One thread (the index's) at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CSqlStatementList {
public:
    // The rows of one statement: from `first` up to (not including) `next`.
    struct Statement {
        int first;
        int next;
    };

    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    Statement Get(int i) const;
    // The last statement; the list must not be empty.
    Statement Back() const { return m_last; }
    // Statements come in order: s.first is not before the last statement's next.
    void Append(Statement s);
    // Forgets every statement that ends after `row`.
    void DropEndingAfter(int row);
    void Clear();
    // The first statement that ends after `row` (its next is greater), or GetCount().
    int FindEndingAfter(int row) const;

private:
    static constexpr int kBlockStatements = 256;
    static constexpr uint16_t kWide = 0xFFFF; // both counts: the statement is in m_wide
    struct Counts {
        uint16_t skipped;
        uint16_t rows;
    };
    struct Block {
        int start; // the next of the statement before the block, 0 for the first
        int end;   // the next of its last statement
        Counts counts[kBlockStatements];
    };
    struct WideStatement {
        int index;
        Statement statement;
    };

    // The statement at index k of the block, given the one before it.
    Statement Next(int block, int k, Statement before) const;
    // Decodes the block's statements up to and including `last` (an index within it).
    Statement Decode(int block, int last) const;
    Statement WideAt(int index) const;

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::vector<WideStatement> m_wide;
    int m_count = 0;
    Statement m_last = {0, 0};
};
