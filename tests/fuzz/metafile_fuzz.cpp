// libFuzzer entry for the image kit's WMF and EMF reader (libwmf, libemf2svg, librsvg) (probe and decoder).
#include "tests/fuzz/kit_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return qm::fuzz::fuzzKitFormat(data, size, qm::kImageFormatWmf);
}
