// The paint object's pixel routines: rectangle differences, clearing and
// composing under masks, the affine resampler, and the pixel captures that
// undo records are made of.
#include "scene/objects/painter_pixels.h"

#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using qm::Rect;

// The generator is seeded from the argument, so the same rectangle and seed give the same block in
// each run. Alpha is random too.
CPixelBuffer noise(const Rect& r, uint32_t seed)
{
    CPixelBuffer b(r);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < b.PixelCount(); ++i)
        b.Data()[i] = rng();
    return b;
}

std::vector<uint32_t> pixelsOf(const CPixelBuffer& b)
{
    return std::vector<uint32_t>(b.Data(), b.Data() + b.PixelCount());
}

CPainterObject painterOf(CPixelBuffer pixels)
{
    CPainterObject p;
    p.CreateFromPixels(std::move(pixels));
    return p;
}

} // namespace

// Rectangles are half-open and the parts are compared by index, so their order is checked as well.
// Cutting {3, 3, 6, 6} out of the square gives the band above (area 30), the pieces left (9) and
// right (12) of the hole and the band below (40): 91, which is 100 less the hole's 9.
TEST(SubtractRectParts, Table)
{
    const Rect r{0, 0, 10, 10};
    struct Case
    {
        Rect other;
        std::vector<Rect> parts;
    };
    const Case cases[] = {
        {{-5, -5, 20, 20}, {}},                                                       // covered
        {{20, 20, 30, 30}, {{0, 0, 10, 10}}},                                         // apart
        {{-2, -2, 10, 4}, {{0, 4, 10, 10}}},                                          // left-top, full width
        {{-2, -2, 4, 10}, {{4, 0, 10, 10}}},                                          // left-top, full height
        {{-2, -2, 4, 6}, {{4, 0, 10, 6}, {0, 6, 10, 10}}},                            // left-top corner
        {{6, -2, 12, 10}, {{0, 0, 6, 10}}},                                           // right-top, full height
        {{6, -2, 12, 4}, {{0, 0, 6, 4}, {0, 4, 10, 10}}},                             // right-top corner
        {{-2, 7, 10, 12}, {{0, 0, 10, 7}}},                                           // left-bottom, full width
        {{-2, 7, 4, 12}, {{0, 0, 10, 7}, {4, 7, 10, 10}}},                            // left-bottom corner
        {{6, 7, 12, 12}, {{0, 0, 10, 7}, {0, 7, 6, 10}}},                             // right-bottom corner
        {{3, 3, 6, 6}, {{0, 0, 10, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}}}, // inside
    };
    for (const Case& c : cases) {
        Rect out[4];
        const int n = SubtractRectParts(r, c.other, out);
        // Must stop the test on a mismatch: the loop below indexes c.parts up to n, and a larger n
        // would read past its end.
        ASSERT_EQ(n, static_cast<int>(c.parts.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(out[i], c.parts[static_cast<size_t>(i)]) << i;
    }
}

TEST(SubtractRectParts, PartsCoverExactlyTheDifference)
{
    std::mt19937 rng(7);
    // The range reaches 4 past the square on both sides, so the draws can cover it, miss it, cross
    // its edges or fall inside.
    std::uniform_int_distribution<int> d(-4, 14);
    for (int k = 0; k < 2000; ++k) {
        const Rect r{0, 0, 10, 10};
        int a = d(rng), b = d(rng), c = d(rng), e = d(rng);
        // Sorting each pair keeps left <= right and top <= bottom. Two equal draws give a
        // rectangle without area, which must take nothing away.
        const Rect o{std::min(a, b), std::min(c, e), std::max(a, b), std::max(c, e)};
        Rect out[4];
        const int n = SubtractRectParts(r, o, out);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                int hits = 0;
                for (int i = 0; i < n; ++i)
                    hits += x >= out[i].left && x < out[i].right && y >= out[i].top && y < out[i].bottom;
                const bool inOther = !o.isEmpty() && x >= o.left && x < o.right && y >= o.top && y < o.bottom;
                ASSERT_EQ(hits, inOther ? 0 : 1) << x << "," << y;
            }
    }
}

// The alpha left is ((255 - mask) x alpha) >> 8: mask 128 on alpha 255 gives 32385 >> 8 = 126. The
// two ends do not follow it. Mask 0 would turn alpha 255 into 254, yet the pixel must stay as it
// is, and mask 255 must clear the colour as well as the alpha.
TEST(PainterPixels, ClearPixelsUnderMaskTable)
{
    struct Case
    {
        uint32_t pixel;
        uint8_t mask;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xFF112233u, 255, 0x00000000u}, // fully selected: all four channels 0
        {0xFF112233u, 0, 0xFF112233u},   // not selected
        {0xFF112233u, 128, (static_cast<uint32_t>((127 * 255) >> 8) << 24) | 0x112233u}, // half: colour kept
        {0x80445566u, 1, (static_cast<uint32_t>((254 * 128) >> 8) << 24) | 0x445566u},
    };
    for (const Case& c : cases) {
        CPixelBuffer px(Rect{5, 5, 6, 6});
        px.Data()[0] = c.pixel;
        CMaskBuffer mask(5, 5, 6, 6);
        mask.Data()[0] = c.mask;
        ClearPixelsUnderMask(px, mask);
        EXPECT_EQ(px.Data()[0], c.expected) << int(c.mask);
    }
}

// In the row with Da = 255 the low byte becomes 0 + 255 x 254 / 256 = 253 (0xFD) and the second
// byte 255 - 253 = 2; rounding the negative step down instead would give 1. In the last row the
// low byte is 100 + 16900 / 256 = 166, under alpha 192 (0xC0).
TEST(PainterPixels, ComposeFloatingPixelTable)
{
    struct Case
    {
        uint32_t f, d;
        int m;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xFF0000FFu, 0xFF00FF00u, 0, 0xFF00FF00u}, // g = 0 keeps D
        {0x400000FFu, 0x00123456u, 8, 0x400000FFu}, // transparent D: F unchanged, whatever the mask
        {0x400000FFu, 0x00123456u, 255, 0x400000FFu},
        {0xFF0000FFu, 0x00000000u, 255, 0xFF0000FFu},
        // Da = 255: g = 254, c = D + (F - D) x 254 / 256 (truncated toward zero when negative)
        {0xFF0000FFu, 0xFF00FF00u, 255, 0xFF0002FDu},
        // half-transparent D: A = 255 - (255 - 128)(255 - 127)/256 = 192, w = 127 x 256 / 192 = 169
        {0xFF000000u | 200u, 0x80000000u | 100u, 128, 0xC0000000u | (100 + (100 * 169) / 256)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::composeFloatingPixel(c.f, c.d, c.m), c.expected) << std::hex << c.f << " " << c.d;
}

TEST(PainterPixels, ResampleIsExactAtIdentityAndWholeShifts)
{
    // The block starts at negative coordinates, so pixel position and buffer index differ, and a
    // resampler that mixed them up would fail even at identity.
    const CPixelBuffer src = noise(Rect{-3, -2, 9, 7}, 3);
    CMatrix3 m;
    CPixelBuffer same(src.m_rect);
    qm::ResampleAffine(src, m, same);
    EXPECT_EQ(pixelsOf(same), pixelsOf(src));

    m.SetTranslation(CPointF(4.0f, -1.0f));
    CPixelBuffer moved(qm::offsetRect(src.m_rect, 4, -1));
    qm::ResampleAffine(src, m, moved);
    EXPECT_EQ(pixelsOf(moved), pixelsOf(src));

    // Half a turn about the block's centre twice is the identity again.
    CMatrix3 turn, back;
    // The square runs from -4 to 4 on both axes, centred on the origin, so a turn by 90 degrees
    // maps it onto itself and no pixel is lost off the edge before the turn by -90 brings it back.
    turn.SetRotation(90.0f);
    CPixelBuffer square = noise(Rect{-4, -4, 4, 4}, 5);
    for (size_t i = 0; i < square.PixelCount(); ++i)
        square.Data()[i] |= 0xFF000000u;
    CPixelBuffer once(Rect{-4, -4, 4, 4});
    qm::ResampleAffine(square, turn, once);
    CPixelBuffer twice(Rect{-4, -4, 4, 4});
    back.SetRotation(-90.0f);
    qm::ResampleAffine(once, back, twice);
    EXPECT_EQ(pixelsOf(twice), pixelsOf(square));
}

// Random overlapping stamps recorded as a stroke: the before-capture's
// pieces give back every byte from before, the after-capture's every byte
// after.
TEST(PixelCapture, RandomStampsUndoAndRedoRestoreEveryByte)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        CPainterObject painter = painterOf(noise(Rect{0, 0, 64, 48}, static_cast<uint32_t>(round)));
        const std::vector<uint32_t> original = pixelsOf(painter.GetPixels());
        // Replace mode keeps one rectangle's pixels as they are at each
        // record, so it undoes an operation that records once (its own test).
        const int replace = 0;
        auto after = std::make_unique<qm::PixelCapture>(&painter, 0, replace, 0);
        // The second argument tells the two apart: 1 holds the pixels from before the operation, 0
        // those after it.
        auto before = std::make_unique<qm::PixelCapture>(&painter, 1, replace, 0);
        Rect all;
        std::uniform_int_distribution<int> pos(-10, 70), size(1, 20);
        for (int s = 0; s < 30; ++s) {
            const int x = pos(rng), y = pos(rng);
            const Rect stamp{x, y, x + size(rng), y + size(rng)};
            all = qm::unionRect(all, stamp);
            const Rect rec = stamp;
            // The before-capture has to record ahead of the painting and the after-capture once it
            // is done; the other way round each would hold the wrong pixels.
            before->RecordRect(rec);
            // The loop writes by raw index with a row length of 64, so the stamp is clipped first.
            // The captures get the unclipped rectangle and must do their own clipping.
            const Rect c = qm::intersectRect(stamp, Rect{0, 0, 64, 48});
            for (int yy = c.top; yy < c.bottom; ++yy)
                for (int xx = c.left; xx < c.right; ++xx)
                    painter.GetPixels().Data()[yy * 64 + xx] = rng();
            after->RecordRect(rec);
        }
        after->Complete();
        const std::vector<uint32_t> painted = pixelsOf(painter.GetPixels());
        // Stamps overlap, so a later record can see pixels that an earlier stamp already painted;
        // the restore must still end with the oldest ones. Redo is the reverse case, where the
        // newest must win.
        before->RestorePixels();
        ASSERT_EQ(pixelsOf(painter.GetPixels()), original) << round;
        after->RestorePixels();
        ASSERT_EQ(pixelsOf(painter.GetPixels()), painted) << round;
        // Only the stamped area is held.
        EXPECT_LE(before->PieceBytes(), 4u * 64 * 48 * 2);
    }
}

TEST(PixelCapture, KeepFirstHoldsThePixelsBeforeTheFirstPreview)
{
    CPainterObject painter = painterOf(noise(Rect{0, 0, 16, 16}, 9));
    const std::vector<uint32_t> original = pixelsOf(painter.GetPixels());
    // Nothing here calls RecordRect: both captures are filled through PutSelectedPixels. Replace
    // mode (third argument) and keep-first (fourth) are both on.
    qm::PixelCapture after(&painter, 0, 1, 1);
    qm::PixelCapture before(&painter, 1, 1, 1);
    EXPECT_EQ(painter.GetBeforeCapture(), &before);
    for (uint32_t preview = 1; preview <= 3; ++preview) {
        // Each preview first undoes the last one, as PutSelectedPixels does.
        CPixelBuffer filtered(painter.GetPixels().m_rect);
        filtered.Fill(0xFF000000u | preview);
        painter.PutSelectedPixels(filtered);
        EXPECT_EQ(painter.GetPixels().Data()[0], 0xFF000000u | preview);
    }
    ASSERT_EQ(before.GetPieces().size(), 1u);
    // Cancel: the pixels before the first preview come back.
    before.RestorePixels();
    EXPECT_EQ(pixelsOf(painter.GetPixels()), original);
}

TEST(PixelCapture, EdgeCases)
{
    CPainterObject painter = painterOf(noise(Rect{0, 0, 8, 8}, 2));
    qm::PixelCapture replace(&painter, 1, 1, 0);
    replace.RecordRect(Rect{2, 2, 4, 4});
    EXPECT_EQ(replace.GetPieces().size(), 1u);
    replace.RecordRect(Rect{20, 20, 30, 30}); // empty after clipping: the snapshot goes, nothing is saved
    EXPECT_TRUE(replace.GetPieces().empty());
    qm::PixelCapture clipped(&painter, 0, 1, 0);
    clipped.RecordRect(Rect{-5, 6, 3, 12});
    ASSERT_EQ(clipped.GetPieces().size(), 1u);
    // On the 8 x 8 block left -5 becomes 0 and bottom 12 becomes 8; right 3 and top 6 lie inside
    // and stay.
    EXPECT_EQ(clipped.GetPieces()[0]->m_rect, (Rect{0, 6, 3, 8}));
    qm::PixelCapture none(&painter, 0, 0, 0);
    EXPECT_EQ(none.RestorePixels(), Rect{});
}

TEST(PixelCapture, ForgetsItsPainterWhenThePainterGoes)
{
    auto painter = std::make_unique<CPainterObject>(painterOf(noise(Rect{0, 0, 8, 8}, 2)));
    qm::PixelCapture capture(painter.get(), 1, 0, 0);
    painter.reset();
    EXPECT_EQ(capture.GetPainter(), nullptr);
    // A record after the painter's death has to do nothing; the capture only refers to the painter
    // and does not keep it alive.
    capture.RecordRect(Rect{0, 0, 4, 4});
    EXPECT_TRUE(capture.GetPieces().empty());
}
