// Writes a Photoshop brush file (".ABR") for demos and fuzz seeds:
//   qm_make_abr <out.abr> [--version 1|2|6] [--sub 1|2] [--count n]
//               [--size pixels] [--raw] [--damage first|third]
// Version 6 sub-version 2 by default, 12 round tips of 64 pixels, run-length
// coded; --damage breaks the tip rectangle of the first or third record.
#include "tests/support/abr_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <string>

namespace {

// A soft round tip with a little grain, so a brush made of it shows.
std::vector<uint8_t> roundTip(int side, int seed)
{
    std::vector<uint8_t> out(static_cast<size_t>(side) * side);
    const float r = side * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            const float v = d >= 1.0f ? 0.0f : (1.0f - d * d) * 255.0f;
            const int grain = ((x * 7 + y * 13 + seed * 31) % 5) * 6;
            out[static_cast<size_t>(y) * side + x] = static_cast<uint8_t>(std::max(0.0f, v - grain));
        }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.abr [--version 1|2|6] [--sub 1|2] [--count n] [--size px] [--raw] "
                             "[--damage first|third]\n",
                     argv[0]);
        return 2;
    }
    int version = 6, sub = 2, count = 12, size = 64;
    bool raw = false;
    std::string damage;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--version")
            version = std::atoi(next().c_str());
        else if (a == "--sub")
            sub = std::atoi(next().c_str());
        else if (a == "--count")
            count = std::atoi(next().c_str());
        else if (a == "--size")
            size = std::atoi(next().c_str());
        else if (a == "--raw")
            raw = true;
        else if (a == "--damage")
            damage = next();
    }
    std::vector<qm::test::AbrTipSpec> specs;
    for (int n = 0; n < count; ++n) {
        const int side = std::max(4, size - (n % 4) * size / 8);
        specs.push_back({.width = side,
                         .height = side,
                         .runLength = !raw,
                         .seed = static_cast<uint8_t>(n + 1),
                         .pixels = roundTip(side, n)});
    }
    qm::test::AbrFile file =
        version == 6 ? qm::test::makeAbrV6(sub, specs) : qm::test::makeAbrV12(version, specs);
    if (!damage.empty() && !file.records.empty()) {
        const size_t record = damage == "third" && file.records.size() > 2 ? 2 : 0;
        qm::test::AbrWriter d;
        d.bytes = std::move(file.bytes);
        d.setBe32(file.records[record].rectangle + 8, -7); // bottom above the top
        file.bytes = std::move(d.bytes);
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    std::printf("%s: version %d, %d tips, %zu bytes\n", argv[1], version, count, file.bytes.size());
    return 0;
}
