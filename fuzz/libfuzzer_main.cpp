// libFuzzer's entry for one harness, chosen when the fuzz target is built
// (TARNWICK_FUZZ_ENTRY names the harness function).
#include "harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return TARNWICK_FUZZ_ENTRY(data, size);
}
