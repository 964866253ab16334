/*
 * Checks 32-bit pixel arithmetic, and the canvas-placed buffer that works with such pixels,
 * against values worked out by hand. The blending result recurs: 0x80FFFFFF over opaque black
 * gives 0xFF7F7F7F for single pixels, for compositing and for stretching over a colour. Each
 * buffer carries a rectangle with exclusive right and bottom edges, so an operation on two buffers
 * acts where their rectangles overlap. Masking is tested by literal values and then by comparing
 * two routes to the same pixels. Malformed records have to be refused with the target left as it
 * was.
 */
#include "geometry/raster/pixel_buffer.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "platform/archive.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives every pixel the same value, so a pixel that differs afterwards was changed by the
// operation under test.
CPixelBuffer makeBuffer(qm::Rect r, uint32_t fill)
{
    CPixelBuffer b(r);
    b.Fill(fill);
    return b;
}

// Subtracts the buffer's corner from canvas coordinates to index the row-major data: with the
// rectangle {10, 10, 14, 13}, the point (11, 11) reads index 1 * 4 + 1 = 5. There is no range
// check, so the point has to lie inside m_rect.
uint32_t at(const CPixelBuffer& b, int canvasX, int canvasY)
{
    return b.Data()[(canvasY - b.m_rect.top) * b.Width() + (canvasX - b.m_rect.left)];
}

} // namespace

TEST(PixelOps, BlendPixelOverFollowsTheFixedPointRules)
{
    struct Case
    {
        const char* what;
        uint32_t dst, src, expected;
    };
    // Alpha is the top byte. For half white over opaque black, A = 255 - (127 * 0 >> 8) = 255, w =
    // 128 * 256 / 255 = 128, and each channel becomes 255 * 128 >> 8 = 127. In the darker case
    // blue moves by -255 * 128 >> 8 = -128 and ends at 127; rounding toward zero would give 128.
    const Case cases[] = {
        {"transparent source keeps dst", 0xFF102030, 0x00FFFFFF, 0xFF102030},
        {"opaque source replaces", 0x80102030, 0xFFA0B0C0, 0xFFA0B0C0},
        {"transparent dst takes src", 0x00102030, 0x40A0B0C0, 0x40A0B0C0},
        {"half white over opaque black", 0xFF000000, 0x80FFFFFF, 0xFF7F7F7F},
        // A = 255 - (127*127 >> 8) = 192, w = 128*256/192 = 170.
        {"half over half", 0x80000000, 0x80FFFFFF, 0xC0A9A9A9},
        // Channel going down: arithmetic shift rounds toward minus infinity.
        {"darker source", 0xFF0000FF, 0x80000000, 0xFF00007F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendPixelOver(c.dst, c.src), c.expected)
            << c.what << std::hex << " got " << BlendPixelOver(c.dst, c.src);
}

TEST(PixelOps, LerpColorOnlyInsideTheUnitRange)
{
    const uint32_t a = 0x10FF0080, b = 0x9000FF00;
    struct Case
    {
        float t;
        uint32_t expected;
    };
    // At 0.5 alpha goes halfway from 0x10 to 0x90, which is 0x50. A change of 127.5 loses its
    // fraction in both directions: one channel rises from 0 to 0x7F, another falls from 0xFF by
    // 127 to 0x80. Both ends of the range count as inside.
    const Case cases[] = {{0.0f, a}, {1.0f, b}, {0.5f, 0x50807F40}, {1.5f, 0xDEADBEEF}, {-0.1f, 0xDEADBEEF}};
    for (const Case& c : cases) {
        // The marker value shows whether out was written at all: for t = 1.5 and t = -0.1 it has
        // to survive.
        uint32_t out = 0xDEADBEEF;
        LerpColor(a, b, out, c.t);
        EXPECT_EQ(out, c.expected) << c.t;
    }
}

TEST(PixelOps, RowCopiesPickTheRectangle)
{
    // 4 x 3 source, pixel value = 10 * row + column.
    std::vector<uint32_t> src(12);
    for (int i = 0; i < 12; ++i)
        src[i] = 10 * (i / 4) + i % 4;
    // Columns 1 and 2 of rows 0 and 1. The target is packed to the rectangle's width of 2, while
    // the source advances by its own row length of 4.
    const qm::Rect rect{1, 0, 3, 2};
    std::vector<uint32_t> dst(4);
    CopyRectRows(dst.data(), rect, src.data(), 4, 3);
    EXPECT_EQ(dst, (std::vector<uint32_t>{1, 2, 11, 12}));
    // Only the order of the rows is reversed; pixels within a row keep theirs.
    CopyRectRowsFlipped(dst.data(), rect, src.data(), 4, 3);
    EXPECT_EQ(dst, (std::vector<uint32_t>{11, 12, 1, 2}));

    const uint32_t px[] = {0xFF112233, 0x80445566, 0x00778899, 0x12345678};
    std::vector<uint8_t> rgb(6);
    // Starting at px + 1 with a row length of 2, the one-pixel-wide rectangle reads px[1] and
    // px[3] and skips px[2]. Alpha is dropped, and the two 3-byte rows follow each other without
    // padding.
    PixelsTo24Bit(rgb.data(), qm::Rect{0, 0, 1, 2}, px + 1, 2);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0x66, 0x55, 0x44, 0x78, 0x56, 0x34}));
}

TEST(PixelBuffer, WholeBufferOperations)
{
    CPixelBuffer b = makeBuffer({0, 0, 3, 2}, 0x80112233);
    b.SwapRedBlue();
    EXPECT_EQ(b.Data()[5], 0x80332211u);

    CPixelBuffer copy;
    copy = b;
    EXPECT_TRUE(copy.IsSamePixels(b));
    EXPECT_EQ(copy.m_rect, b.m_rect);
    // The copy needs pixels of its own: if it shared storage with b, this write would change both
    // and they would still compare equal.
    copy.Data()[4] = 0;
    EXPECT_FALSE(copy.IsSamePixels(b));

    CPixelBuffer pixels = makeBuffer({0, 0, 3, 1}, 0);
    pixels.Data()[1] = 0xFF010203;
    pixels.Data()[2] = 0x80FFFFFF;
    pixels.CompositeOverColor(0xFF000000);
    EXPECT_EQ(pixels.Data()[0], 0xFF000000u); // transparent takes the colour
    EXPECT_EQ(pixels.Data()[1], 0xFF010203u); // opaque stays
    EXPECT_EQ(pixels.Data()[2], 0xFF7F7F7Fu); // blended over it
    // A transparent colour leaves partly transparent pixels alone.
    CPixelBuffer half = makeBuffer({0, 0, 1, 1}, 0x80FFFFFF);
    half.CompositeOverColor(0x00000000);
    EXPECT_EQ(half.Data()[0], 0x80FFFFFFu);
}

TEST(PixelBuffer, ComposeAndCopyWorkOnTheIntersection)
{
    CPixelBuffer dst = makeBuffer({10, 10, 14, 13}, 0xFF000000);
    const CPixelBuffer far = makeBuffer({20, 20, 22, 22}, 0xFFFFFFFF);
    CPixelBuffer untouched = dst;
    dst.CompositeFrom(far);
    EXPECT_TRUE(dst.IsSamePixels(untouched));

    // Columns 12 and 13 of rows 10 and 11 lie in both rectangles. Of the points read below, (11,
    // 11) is just left of that overlap and (13, 12) just under it.
    const CPixelBuffer src = makeBuffer({12, 8, 20, 12}, 0x80FFFFFF);
    dst.CompositeFrom(src);
    EXPECT_EQ(at(dst, 11, 11), 0xFF000000u);
    EXPECT_EQ(at(dst, 12, 10), 0xFF7F7F7Fu);
    EXPECT_EQ(at(dst, 13, 11), 0xFF7F7F7Fu);
    EXPECT_EQ(at(dst, 13, 12), 0xFF000000u);

    // Copying replaces instead of blending, so the overlap takes the half-transparent source value
    // itself.
    dst.CopyFrom(src);
    EXPECT_EQ(at(dst, 13, 11), 0x80FFFFFFu);
    EXPECT_EQ(at(dst, 10, 11), 0xFF000000u);

    CPixelBuffer region;
    // The request is clipped to the source, its right edge going from 30 to 20, and the result
    // keeps its canvas position instead of moving to the origin.
    region.CopyRegion(src, qm::Rect{15, 9, 30, 10});
    EXPECT_EQ(region.m_rect, (qm::Rect{15, 9, 20, 10}));
    EXPECT_EQ(at(region, 19, 9), 0x80FFFFFFu);
    // With no overlap, the pixels and rectangle left from the previous call have to go as well.
    region.CopyRegion(src, qm::Rect{0, 0, 5, 5});
    EXPECT_EQ(region.m_rect, qm::Rect{});
    EXPECT_EQ(region.Data(), nullptr);
}

TEST(PixelBuffer, ApplyMaskMultipliesAlphaAndClearsTheFrame)
{
    CPixelBuffer b = makeBuffer({0, 0, 5, 4}, 0xFF102030);
    // The mask will cover columns 1 to 3 of rows 1 and 2. This half-transparent pixel meets m[2] =
    // 128, and the clear one on the next line meets m[4] = 200.
    b.Data()[1 * 5 + 3] = 0x80102030;
    b.Data()[2 * 5 + 2] = 0x00102030;
    CMaskBuffer mask(3, 2);
    const uint8_t m[] = {0, 255, 128, 100, 200, 128};
    std::copy(m, m + 6, mask.Data());
    b.ApplyMask(mask, 1, 1);
    const uint32_t rgb = 0x102030;
    // Only alpha changes: pixels in the frame end at alpha 0 but keep their colour bits, hence the
    // bare rgb entries.
    const std::vector<uint32_t> expected{
        rgb,
        rgb,
        rgb,
        rgb,
        rgb, // row 0: frame
        rgb,
        rgb,
        0xFF000000 | rgb,
        (64u << 24) | rgb,
        rgb, // 0; 255 keeps; 128*128>>8
        rgb,
        (100u << 24) | rgb,
        rgb,
        (128u << 24) | rgb,
        rgb, // 255 takes m; a = 0 stays
        rgb,
        rgb,
        rgb,
        rgb,
        rgb, // row 3: frame
    };
    EXPECT_EQ(std::vector<uint32_t>(b.Data(), b.Data() + 20), expected);

    // A mask that does not fit, or sits at a negative offset, changes nothing.
    struct Case
    {
        int mw, mh, x, y;
    };
    // The first mask is one pixel too wide for the 5 x 4 buffer and the second one too tall; the
    // other two are small enough but start left of it or above it.
    for (const Case c : {Case{6, 4, 0, 0}, Case{5, 5, 0, 0}, Case{2, 2, -1, 0}, Case{2, 2, 0, -3}}) {
        CPixelBuffer p = makeBuffer({0, 0, 5, 4}, 0xFF102030);
        const CPixelBuffer before = p;
        CMaskBuffer small(c.mw, c.mh);
        p.ApplyMask(small, c.x, c.y);
        EXPECT_TRUE(p.IsSamePixels(before)) << c.mw << "x" << c.mh << " at " << c.x << "," << c.y;
    }
}

// Any part of a buffer read through a mask is the same part of the whole
// buffer with the mask applied: centred masks, masks off centre (rows and
// columns neither masked nor framed), masks that do not fit, and parts that
// cross the frame, lie in it, cover all or reach past the buffer.
TEST(PixelBuffer, MaskedPartIsThatPartOfTheWholeMasked)
{
    const qm::Rect whole{-7, -5, 10, 8}; // 17 x 13, off the origin
    CPixelBuffer pixels(whole);
    // Neighbouring pixels get different values, so a part read from the wrong place shows up.
    // Every third pixel is made opaque, so full alpha meets many different mask values.
    for (size_t i = 0; i < pixels.PixelCount(); ++i)
        pixels.Data()[i] = static_cast<uint32_t>(i * 2654435761u) | (i % 3 == 0 ? 0xFF000000u : 0u);
    struct Placement
    {
        int mw, mh, x, y;
    };
    const Placement placements[] = {
        {13, 9, 2, 2},                 // centred, a frame of 2
        {9, 4, 1, 3},                  // off centre: rows and columns left as they are
        {17, 13, 0, 0}, {18, 4, 0, 0}, // does not fit: nothing changes
        {3, 3, -1, 2},
    };
    const qm::Rect parts[] = {
        whole,
        {-7, -5, -6, -4},  // a corner of the frame
        {-3, -2, 4, 6},    // inside the mask
        {-6, -5, 9, -3},   // across the top frame
        {8, -5, 10, 8},    // the right-hand columns
        {5, 3, 30, 30},    // reaching past the buffer
        {-20, -20, -8, 0}, // missing it
    };
    for (const Placement& m : placements) {
        CMaskBuffer mask(m.mw, m.mh);
        // As 37 is odd, the byte values repeat only after 256 entries; the 117 bytes of the 13 x 9
        // mask all differ.
        for (int i = 0; i < m.mw * m.mh; ++i)
            mask.Data()[i] = static_cast<uint8_t>(i * 37);
        CPixelBuffer masked = pixels;
        masked.ApplyMask(mask, m.x, m.y);
        for (const qm::Rect& part : parts) {
            // The reference masks a whole copy and crops it afterwards, while this call starts
            // from the unmasked pixels. It therefore has to place mask and frame relative to the
            // whole buffer, not to the part.
            const CPixelBuffer got = pixels.MaskedPart(mask, m.x, m.y, part);
            CPixelBuffer expected;
            expected.CopyRegion(masked, part);
            EXPECT_EQ(got.m_rect, expected.m_rect);
            EXPECT_EQ(got.Data() == nullptr, expected.Data() == nullptr);
            EXPECT_TRUE(got.IsSamePixels(expected))
                << "mask " << m.mw << "x" << m.mh << " at " << m.x << "," << m.y << ", part " << part.left << ","
                << part.top << "-" << part.right << "," << part.bottom;
        }
    }
}

TEST(PixelBuffer, StretchAndInflate)
{
    CPixelBuffer src({0, 0, 2, 2});
    const uint32_t px[] = {0xFF000001, 0x00000002, 0x80FFFFFF, 0xFF000004};
    std::copy(px, px + 4, src.Data());
    CPixelBuffer dst({0, 0, 4, 3});
    // The expected pixels follow from indices rounded down: target rows 0, 1 and 2 read source
    // rows 0, 1 * 2 / 3 = 0 and 2 * 2 / 3 = 1, and the four columns read 0, 0, 1, 1.
    src.StretchTo(dst);
    EXPECT_EQ(
        std::vector<uint32_t>(dst.Data(), dst.Data() + 12),
        (std::vector<uint32_t>{px[0], px[0], px[1], px[1], px[0], px[0], px[1], px[1], px[2], px[2], px[3], px[3]}));
    src.StretchTo(dst, 0xFF000000u);
    EXPECT_EQ(dst.Data()[2], 0xFF000000u);
    EXPECT_EQ(dst.Data()[8], 0xFF7F7F7Fu);

    // Adds 1 column on the left and right and 2 rows above and below, so 2 x 2 becomes 4 x 6. Old
    // pixels keep their canvas position, (0, 0) now being at index 2 * 4 + 1 = 9, and the new ones
    // are zero.
    src.Inflate(1, 2);
    EXPECT_EQ(src.m_rect, (qm::Rect{-1, -2, 3, 4}));
    EXPECT_EQ(at(src, 0, 0), px[0]);
    EXPECT_EQ(at(src, 1, 1), px[3]);
    EXPECT_EQ(at(src, -1, -2), 0u);
    EXPECT_EQ(at(src, 2, 3), 0u);
}

TEST(PixelBuffer, RecordRoundTripAndRefusals)
{
    CPixelBuffer b({-3, 5, 0, 7});
    for (int i = 0; i < 6; ++i)
        b.Data()[i] = 0x01020304u * (i + 1);
    CPixelBuffer loaded;
    const std::vector<uint8_t> bytes = qm::test::roundTrip(b, loaded);
    // Four 32-bit edges, then 3 * 2 pixels of 4 bytes.
    EXPECT_EQ(bytes.size(), 16u + 24u);
    EXPECT_EQ(bytes[16], 0x04); // memory order: blue first
    EXPECT_EQ(loaded.m_rect, b.m_rect);
    EXPECT_TRUE(loaded.IsSamePixels(b));

    struct Case
    {
        const char* what;
        qm::Rect rect;
        size_t dataBytes;
    };
    // The negative sizes come with 64 bytes, so a lack of data is not what gets them refused. 2 x
    // 2 pixels need 16 bytes and get 15. 32768 * 32768 * 4 is 2^32, which becomes 0 in 32 bits and
    // would slip past a size check done at that width. INT32_MAX - INT32_MIN is 2^32 - 1, too
    // large for an int32.
    const Case cases[] = {
        {"negative width", {5, 0, 4, 2}, 64},
        {"negative height", {0, 5, 2, 4}, 64},
        {"short data", {0, 0, 2, 2}, 15},
        {"width*height*4 wraps in 32 bits", {0, 0, 32768, 32768}, 16},
        {"width overflows int32", {INT32_MIN, 0, INT32_MAX, 1}, 16},
    };
    for (const Case& c : cases) {
        qm::MemoryStream bad;
        {
            // The inner scope ends this archive before another one opens the same stream for
            // loading.
            qm::Archive ar(bad, qm::Archive::Mode::Store);
            ar.writeInt32(c.rect.left);
            ar.writeInt32(c.rect.top);
            ar.writeInt32(c.rect.right);
            ar.writeInt32(c.rect.bottom);
            for (size_t i = 0; i < c.dataBytes; ++i)
                ar.writeByte(1);
        }
        // The target starts with real content, so a load that altered the rectangle or pixels
        // before throwing would be noticed.
        CPixelBuffer target = b;
        qm::Archive ar(bad, qm::Archive::Mode::Load);
        EXPECT_THROW(target.Serialize(ar), qm::ArchiveError) << c.what;
        EXPECT_EQ(target.m_rect, b.m_rect) << c.what;
        EXPECT_TRUE(target.IsSamePixels(b)) << c.what;
    }
}
