// Index kinds the engine's index has no use for, described as the server describes them:
// bitmap, reverse-key and compressed indexes.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

using IndexKinds = OciliteDialect;

TEST_F(IndexKinds, BitmapReverseAndCompressedIndexesAreDescribedAsCreated)
{
    run({
        {"create table ik_t (a number, b varchar2(10), c number)", {}},
        {"create bitmap index ik_bitmap on ik_t (b)", {}},
        {"create bitmap index ik_bitmap_fn on ik_t (upper(b))", {}},
        {"create index ik_reverse on ik_t (a) reverse", {}},
        {"create index ik_compress on ik_t (b, c) compress 1", {}},
        {"create unique index ik_unique_all on ik_t (a, b, c) compress", {}},
        {"create index ik_plain on ik_t (c) nocompress", {}},
        {"select index_name, index_type, uniqueness, compression, prefix_length from "
         "user_indexes where table_name = 'IK_T' order by 1",
         {{"IK_BITMAP", "BITMAP", "NONUNIQUE", "DISABLED", "NULL"},
          {"IK_BITMAP_FN", "FUNCTION-BASED BITMAP", "NONUNIQUE", "DISABLED", "NULL"},
          {"IK_COMPRESS", "NORMAL", "NONUNIQUE", "ENABLED", "1"},
          {"IK_PLAIN", "NORMAL", "NONUNIQUE", "DISABLED", "NULL"},
          {"IK_REVERSE", "NORMAL/REV", "NONUNIQUE", "DISABLED", "NULL"},
          {"IK_UNIQUE_ALL", "NORMAL", "UNIQUE", "ENABLED", "2"}}},
        // A renamed table keeps its indexes' kinds.
        {"rename ik_t to ik_u", {}},
        {"select index_type from user_indexes where index_name = 'IK_REVERSE'", {{"NORMAL/REV"}}},
    });
}

} // namespace
