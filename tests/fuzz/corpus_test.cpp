// Each fuzz harness over its checked-in corpus: the inputs that found faults before (and a few
// seeds) must all run to their end without a finding.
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
};

const Harness kHarnesses[] = {
    {"text_decoder", fuzz_text_decoder},
    {"regex", fuzz_regex},
    {"sql_splitter", fuzz_sql_splitter},
    {"ocilite", fuzz_ocilite},
    {"scheme", fuzz_scheme},
    {"tool_command", fuzz_tool_command},
    {"table_ref_scan", fuzz_table_ref_scan},
    {"ddl_dictionary", fuzz_ddl_dictionary},
};

class FuzzCorpus : public testing::TestWithParam<Harness> {};

TEST_P(FuzzCorpus, EveryInputRunsToItsEnd)
{
    const std::filesystem::path folder =
        std::filesystem::path(TARNWICK_FUZZ_CORPUS) / GetParam().name;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << folder;
    for (const auto& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << input;
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzCorpus, testing::ValuesIn(kHarnesses),
                         [](const testing::TestParamInfo<Harness>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
