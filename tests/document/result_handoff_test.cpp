// The handoff of query results between the worker and the UI thread: each result is taken in
// turn, results overtaken before the UI reached them are never shown, what the UI showed goes
// back to be refilled empty, and what is held counts for the worker's memory check.
#include "document/result_handoff.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_dataset_ops.h"

#include <gtest/gtest.h>

namespace {

// A filled dataset of rows one-column rows from the handoff's own supply.
oci_dataset* FilledFromHandoff(ResultHandoff& handoff, int rows)
{
    oci_dataset* ds = handoff.TakeForFill();
    const WCHAR* names[] = {u"N"};
    oci_dataset_builder* builder = nullptr;
    WCHAR msg[256] = {};
    EXPECT_EQ(oci_create_dataset(ds, names, 10, 1, &builder, msg), ORARC_OK);
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(oci_add_row(ds, builder, msg), ORARC_OK);
        EXPECT_EQ(oci_set_data(ds, builder, 0, u"7", msg), ORARC_OK);
    }
    EXPECT_EQ(oci_complete_dataset(ds, &builder, msg), ORARC_OK);
    return ds;
}

TEST(ResultHandoffTest, TheUiTakesResultsInTurnAndWhatItShowedComesBackEmpty)
{
    ResultHandoff handoff;
    oci_dataset* shown = nullptr;
    oci_init_dataset(&shown);
    EXPECT_EQ(handoff.Published(), 0u);

    oci_dataset* first = FilledFromHandoff(handoff, 2);
    const unsigned one = handoff.Publish(first);
    oci_dataset* second = FilledFromHandoff(handoff, 3);
    const unsigned two = handoff.Publish(second);
    EXPECT_EQ(handoff.Published(), two);
    EXPECT_EQ(handoff.Waiting(), 2u);
    const size_t held = handoff.HeldBytes();
    EXPECT_GT(held, 0u);

    // The UI reaches the second result first: the first was overtaken and is never shown.
    EXPECT_EQ(handoff.Take(two, shown), second);
    EXPECT_EQ(handoff.Waiting(), 0u);
    EXPECT_EQ(handoff.Take(one, second), nullptr);
    EXPECT_EQ(handoff.Take(two, second), nullptr);
    EXPECT_EQ(handoff.HeldBytes() * 5, held * 3) << "the shown result's three rows of five";

    // What went back is refilled empty; the rest of it is freed.
    oci_dataset* refill = handoff.TakeForFill();
    ASSERT_NE(refill, nullptr);
    EXPECT_TRUE(refill == first || refill == shown);
    EXPECT_EQ(refill->row_cnt, 0);
    EXPECT_EQ(refill->blocks, nullptr);
    const unsigned three = handoff.Publish(refill);
    EXPECT_EQ(three, two + 1);

    // The shown result given back holds nothing more; Clear frees what waits.
    handoff.GiveBack(second);
    EXPECT_EQ(handoff.HeldBytes(), 0u);
    handoff.Clear();
    EXPECT_EQ(handoff.Waiting(), 0u);
    EXPECT_EQ(handoff.Take(three, nullptr), nullptr);
}

} // namespace
