#include "geometry/raster/mask_buffer.h"

#include "platform/archive.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

CMaskBuffer makeMask(int w, int h, std::initializer_list<uint8_t> bytes)
{
    CMaskBuffer m(w, h);
    std::copy(bytes.begin(), bytes.end(), m.Data());
    return m;
}

std::vector<uint8_t> bytesOf(const CMaskBuffer& m)
{
    return std::vector<uint8_t>(m.Data(), m.Data() + m.ByteCount());
}

// Mostly zeros with runs of random bytes here and there, as a decoration's
// masks are: runs of every length from one byte to a few blocks, starting
// anywhere, the last one reaching the very end.
CMaskBuffer sparseMask(int w, int h, std::mt19937& rng)
{
    CMaskBuffer m(w, h);
    const size_t n = m.ByteCount();
    std::uniform_int_distribution<size_t> at(0, n - 1);
    std::uniform_int_distribution<size_t> length(1, 200);
    std::uniform_int_distribution<int> value(0, 255);
    for (size_t runs = n / 300 + 2; runs > 0; --runs) {
        const size_t begin = runs == 1 ? n - std::min<size_t>(n, 5) : at(rng);
        for (size_t i = begin, end = std::min(n, begin + length(rng)); i < end; ++i)
            m.Data()[i] = static_cast<uint8_t>(value(rng));
    }
    return m;
}

} // namespace

TEST(MaskBuffer, ConstructorsPlaceAndZeroFill)
{
    CMaskBuffer empty;
    EXPECT_EQ(empty.Data(), nullptr);

    CMaskBuffer rect(10, 20, 14, 23);
    EXPECT_EQ(rect.m_x, 10);
    EXPECT_EQ(rect.m_y, 20);
    EXPECT_EQ(rect.m_width, 4);
    EXPECT_EQ(rect.m_height, 3);
    EXPECT_EQ(bytesOf(rect), std::vector<uint8_t>(12, 0));

    CMaskBuffer filled;
    filled.Allocate(3, 2, 7);
    EXPECT_EQ(bytesOf(filled), std::vector<uint8_t>(6, 7));
    filled.Fill(9);
    EXPECT_EQ(bytesOf(filled), std::vector<uint8_t>(6, 9));
    filled.Free();
    EXPECT_EQ(filled.Data(), nullptr);
    filled.Fill(1); // no data: nothing to do
}

TEST(MaskBuffer, ByteOperationsFollowTheirRules)
{
    enum class Op
    {
        AddScaled,
        Invert,
        Subtract,
        Intersect
    };
    struct Case
    {
        const char* what;
        Op op;
        uint8_t a;
        uint8_t b;
        float f;
        uint8_t expected;
    };
    const Case cases[] = {
        {"subtract larger leaves the byte", Op::Subtract, 100, 255, 0, 100},
        {"subtract smaller", Op::Subtract, 255, 100, 0, 155},
        {"subtract equal", Op::Subtract, 77, 77, 0, 0},
        {"add scaled wraps in 8 bits", Op::AddScaled, 200, 120, 0.5f, 4},
        {"add scaled truncates", Op::AddScaled, 10, 3, 1.0f / 3.0f, 11},
        {"add scaled of one third of 255", Op::AddScaled, 0, 255, 1.0f / 3.0f, 85},
        {"invert", Op::Invert, 10, 0, 0, 245},
        {"intersect is bitwise and", Op::Intersect, 0xF0, 0x3C, 0, 0x30},
    };
    // A row long enough for the vectorised body and a scalar tail, and a mask
    // large enough to be split over the row workers, ending inside a piece:
    // a piece missed or done twice leaves bytes that differ.
    const struct
    {
        int width;
        int height;
    } sizes[] = {{37, 1}, {4099, 2300}};
    for (const auto& size : sizes)
        for (const Case& c : cases) {
            const size_t n = static_cast<size_t>(size.width) * size.height;
            CMaskBuffer a(size.width, size.height);
            CMaskBuffer b(size.width, size.height);
            a.Fill(c.a);
            b.Fill(c.b);
            switch (c.op) {
            case Op::AddScaled:
                a.AddScaled(b, c.f);
                break;
            case Op::Invert:
                a.Invert();
                break;
            case Op::Subtract:
                a.Subtract(b);
                break;
            case Op::Intersect:
                a.Intersect(b);
                break;
            }
            EXPECT_EQ(bytesOf(a), std::vector<uint8_t>(n, c.expected)) << c.what << ", " << n << " bytes";
        }
}

TEST(MaskBuffer, CopyRectToClipsToTheSourceAndPasteToPlaces)
{
    CMaskBuffer src = makeMask(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    CMaskBuffer dst(3, 3);
    dst.Fill(99);
    src.CopyRectTo(2, 1, dst); // 2 columns and 2 rows are left in the source
    EXPECT_EQ(bytesOf(dst), (std::vector<uint8_t>{7, 8, 99, 11, 12, 99, 99, 99, 99}));

    CMaskBuffer big(5, 4);
    CMaskBuffer small = makeMask(2, 2, {1, 2, 3, 4});
    small.PasteTo(3, 1, big);
    std::vector<uint8_t> expected(20, 0);
    expected[1 * 5 + 3] = 1;
    expected[1 * 5 + 4] = 2;
    expected[2 * 5 + 3] = 3;
    expected[2 * 5 + 4] = 4;
    EXPECT_EQ(bytesOf(big), expected);
    // A placement partly outside writes only inside.
    small.PasteTo(4, 3, big);
    EXPECT_EQ(big.Data()[19], 1);

    CMaskBuffer copy(2, 2);
    small.CopyDataTo(copy);
    EXPECT_EQ(bytesOf(copy), bytesOf(small));
    CMaskBuffer other(2, 2);
    other.CopyDataFrom(small);
    EXPECT_EQ(bytesOf(other), bytesOf(small));
}

TEST(MaskBytes, ShiftMovesAndKeepsUncoveredBytes)
{
    const std::vector<uint8_t> src{1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case
    {
        int dx, dy;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {1, 0, {0, 1, 2, 0, 4, 5, 0, 7, 8}}, {-1, 1, {0, 0, 0, 2, 3, 0, 5, 6, 0}}, {0, -2, {7, 8, 9, 0, 0, 0, 0, 0, 0}},
        {3, 0, std::vector<uint8_t>(9, 0)}, // shifted by the whole width: nothing copied
        {0, 4, std::vector<uint8_t>(9, 0)}, // beyond the height: returns at once
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dst(9, 0);
        ShiftMaskBytes(dst.data(), src.data(), 3, 3, c.dx, c.dy);
        EXPECT_EQ(dst, c.expected) << c.dx << "," << c.dy;
    }
}

// The box of the bytes above 0, found 32 and 8 bytes at a time across
// zeros, large blocks in bands of rows on the row workers: bytes at every
// offset of a word, in rows of a stride wider than the block, and in bands
// that find nothing beside bands that do.
TEST(MaskBytes, CoverageBoxHoldsEveryByteAboveZero)
{
    struct Case
    {
        int w, h;
        std::vector<qm::Point> covered;
        qm::Rect box;
    };
    const Case cases[] = {
        {20, 5, {}, qm::Rect{}},
        {20, 5, {{0, 0}}, {0, 0, 1, 1}},
        {20, 5, {{19, 4}}, {19, 4, 20, 5}},
        {37, 9, {{9, 2}, {30, 2}, {17, 6}}, {9, 2, 31, 7}},
        {3, 2, {{1, 1}}, {1, 1, 2, 2}},
        {64, 3, {{8, 1}, {55, 1}}, {8, 1, 56, 2}},
        {100, 3, {{33, 1}, {66, 1}}, {33, 1, 67, 2}},
        {700, 400, {}, qm::Rect{}},
        {700, 400, {{350, 200}}, {350, 200, 351, 201}},
        {700, 400, {{699, 0}, {0, 399}}, {0, 0, 700, 400}},
        {700, 400, {{3, 150}, {600, 260}}, {3, 150, 601, 261}},
    };
    for (const Case& c : cases) {
        const size_t stride = static_cast<size_t>(c.w) + 11;
        std::vector<uint8_t> bytes(stride * c.h, 0);
        // Bytes in the stride's spare columns are not the block's.
        for (int y = 0; y < c.h; ++y)
            bytes[y * stride + c.w + 3] = 9;
        for (const qm::Point& p : c.covered)
            bytes[p.y * stride + p.x] = 1;
        EXPECT_EQ(qm::coverageBox(bytes.data(), c.w, c.h, stride), c.box) << c.w << "x" << c.h;
    }
}

TEST(MaskBytes, PasteClippedClearsThenCopiesTheOverlap)
{
    const std::vector<uint8_t> src{1, 2, 3, 4};
    struct Case
    {
        int dx, dy;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 0, 0, 1, 2, 0, 3, 4}},          {-1, -1, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, 0, {0, 0, 1, 0, 0, 3, 0, 0, 0}},          {5, 0, std::vector<uint8_t>(9, 0)}, // completely outside: cleared
        {-2000000000, 0, std::vector<uint8_t>(9, 0)}, // far outside must not wrap around
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dst(9, 77);
        PasteMaskClipped(dst.data(), 3, 3, src.data(), 2, 2, c.dx, c.dy);
        EXPECT_EQ(dst, c.expected) << c.dx << "," << c.dy;
    }
    // Same size and no offset: a plain copy.
    std::vector<uint8_t> same(4, 0);
    PasteMaskClipped(same.data(), 2, 2, src.data(), 2, 2, 0, 0);
    EXPECT_EQ(same, src);
}

TEST(MaskBuffer, RecordRoundTripKeepsPlacementAndBytes)
{
    CMaskBuffer m = makeMask(3, 2, {0, 1, 127, 128, 254, 255});
    m.m_x = -5;
    m.m_y = 70000;
    CMaskBuffer loaded = makeMask(1, 1, {9});
    EXPECT_EQ(qm::test::roundTrip(m, loaded).size(), 16u + 6u);
    EXPECT_EQ(loaded.m_x, -5);
    EXPECT_EQ(loaded.m_y, 70000);
    EXPECT_EQ(loaded.m_width, 3);
    EXPECT_EQ(loaded.m_height, 2);
    EXPECT_EQ(bytesOf(loaded), bytesOf(m));
}

TEST(MaskBuffer, RecordRefusesImpossibleSizes)
{
    struct Case
    {
        const char* what;
        int32_t width, height;
        size_t dataBytes;
    };
    const Case cases[] = {
        {"negative width", -1, 4, 0},
        {"negative height", 4, -2, 64},
        {"two negatives", -4, -4, 64},
        {"short data", 4, 4, 15},
        {"product wraps in 32 bits", 65536, 65536, 8},
    };
    for (const Case& c : cases) {
        qm::MemoryStream stream;
        {
            qm::Archive ar(stream, qm::Archive::Mode::Store);
            ar.writeInt32(1);
            ar.writeInt32(2);
            ar.writeInt32(c.width);
            ar.writeInt32(c.height);
            for (size_t i = 0; i < c.dataBytes; ++i)
                ar.writeByte(5);
        }
        CMaskBuffer m = makeMask(1, 1, {9});
        qm::Archive ar(stream, qm::Archive::Mode::Load);
        EXPECT_THROW(m.Serialize(ar), qm::ArchiveError) << c.what;
        EXPECT_EQ(m.m_width, 1) << c.what;
        EXPECT_EQ(m.Data()[0], 9) << c.what;
    }
}

// The two-mask passes leave out the blocks they would not change: on sparse
// masks, in either role and with one mask wholly empty, they give what the
// plain byte rules give.
TEST(MaskBuffer, TwoMaskPassesOnSparseMasksFollowTheirRules)
{
    std::mt19937 rng(5);
    for (const auto& [w, h] : {std::pair{37, 1}, std::pair{333, 7}, std::pair{4099, 2300}}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", round " << round);
            const CMaskBuffer a = sparseMask(w, h, rng);
            const CMaskBuffer b = round == 2 ? CMaskBuffer(w, h) : sparseMask(w, h, rng);
            std::vector<uint8_t> subtracted = bytesOf(a);
            std::vector<uint8_t> anded = bytesOf(a);
            for (size_t i = 0; i < subtracted.size(); ++i) {
                const uint8_t o = b.Data()[i];
                subtracted[i] = subtracted[i] >= o ? static_cast<uint8_t>(subtracted[i] - o) : subtracted[i];
                anded[i] &= o;
            }
            CMaskBuffer difference = a;
            difference.Subtract(b);
            EXPECT_EQ(bytesOf(difference), subtracted);
            CMaskBuffer intersection = a;
            intersection.Intersect(b);
            EXPECT_EQ(bytesOf(intersection), anded);
            CMaskBuffer other = b;
            other.Intersect(a);
            EXPECT_EQ(bytesOf(other), anded);
        }
    }
}
