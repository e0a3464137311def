// The compact statement list against a plain vector of the same statements: long runs across
// blocks, counts too wide for the compact form, and drops inside and across blocks.
#include "oracle/sql_statement_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using ListStatement = CSqlStatementList::Statement;

void ExpectSameStatements(const CSqlStatementList& list, const std::vector<ListStatement>& plain)
{
    ASSERT_EQ(list.GetCount(), static_cast<int>(plain.size()));
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(list.Get(static_cast<int>(i)).first, plain[i].first) << i;
        ASSERT_EQ(list.Get(static_cast<int>(i)).next, plain[i].next) << i;
    }
    if (!plain.empty()) {
        EXPECT_EQ(list.Back().next, plain.back().next);
    }
}

int PlainEndingAfter(const std::vector<ListStatement>& plain, int row)
{
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i].next > row)
            return static_cast<int>(i);
    return static_cast<int>(plain.size());
}

} // namespace

TEST(SqlStatementList, AgreesWithAPlainListThroughAppendsAndDrops)
{
    std::mt19937 rng(39);
    // Mostly short statements, now and then blank runs or statements too long for 16 bits.
    auto count = [&rng] {
        const int kind = std::uniform_int_distribution<int>(0, 40)(rng);
        return kind == 0 ? 70000 + static_cast<int>(rng() % 1000) : kind % 4;
    };
    CSqlStatementList list;
    std::vector<ListStatement> plain;
    int row = 0;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 700; ++i) {
            const int first = row + count();
            const ListStatement s = {first, first + 1 + count()};
            list.Append(s);
            plain.push_back(s);
            row = s.next;
        }
        ExpectSameStatements(list, plain);
        for (int probe = 0; probe < 50; ++probe) {
            const int r = static_cast<int>(rng() % (row + 2));
            ASSERT_EQ(list.FindEndingAfter(r), PlainEndingAfter(plain, r)) << r;
        }
        // An edit at a random row, then at a block's edge, drops the statements ending after it.
        for (int at : {static_cast<int>(rng() % (row + 1)), plain[256].next - 1}) {
            if (at >= row)
                continue;
            list.DropEndingAfter(at);
            plain.resize(PlainEndingAfter(plain, at));
            ExpectSameStatements(list, plain);
        }
        row = plain.empty() ? 0 : plain.back().next;
    }
    list.DropEndingAfter(0);
    EXPECT_TRUE(list.IsEmpty());
    list.Append({3, 5});
    EXPECT_EQ(list.Get(0).first, 3);
}
