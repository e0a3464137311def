// Each fuzz harness over its checked-in corpus: the inputs that found faults before (and a few
// seeds) must all run to their end without a finding. A large corpus runs as a few shards, each a
// test of its own, so that no one test grows with the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harnesses.h"

namespace {

struct Harness {
    const char* name;
    int (*entry)(const uint8_t*, size_t);
    int shards;
};

const Harness kHarnesses[] = {
    {"text_decoder", fuzz_text_decoder, 1},
    {"regex", fuzz_regex, 1},
    {"sql_splitter", fuzz_sql_splitter, 1},
    {"ocilite", fuzz_ocilite, 3},
    {"scheme", fuzz_scheme, 4},
    {"tool_command", fuzz_tool_command, 1},
    {"table_ref_scan", fuzz_table_ref_scan, 1},
    {"ddl_dictionary", fuzz_ddl_dictionary, 1},
};

// One shard of a harness's corpus: the inputs whose place in name order, modulo the harness's
// shards, is index.
struct Shard {
    const Harness* harness;
    int index;
};

std::vector<Shard> all_shards()
{
    std::vector<Shard> shards;
    for (const Harness& h : kHarnesses)
        for (int i = 0; i < h.shards; ++i)
            shards.push_back({&h, i});
    return shards;
}

class FuzzCorpus : public testing::TestWithParam<Shard> {};

TEST_P(FuzzCorpus, EveryInputRunsToItsEnd)
{
    const Harness& harness = *GetParam().harness;
    const std::filesystem::path folder = std::filesystem::path(TARNWICK_FUZZ_CORPUS) / harness.name;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_GT(inputs.size(), static_cast<size_t>(GetParam().index)) << folder;
    for (size_t i = GetParam().index; i < inputs.size(); i += harness.shards) {
        std::ifstream in(inputs[i], std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(harness.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << inputs[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzCorpus, testing::ValuesIn(all_shards()),
                         [](const testing::TestParamInfo<Shard>& info) {
                             const Harness& h = *info.param.harness;
                             if (h.shards == 1)
                                 return std::string(h.name);
                             return std::string(h.name) + "_" + std::to_string(info.param.index);
                         });

} // namespace
