// libFuzzer entry for the image kit's WBMP reader (probe and decoder).
#include "tests/fuzz/kit_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return qm::fuzz::fuzzKitFormat(data, size, qm::kImageFormatWbmp);
}
