/*
 * Feeds each fuzzer input to fuzzLoad as a .bmp picture file.
 */
#include "fuzz_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzLoad(data, size, "bmp");
}
