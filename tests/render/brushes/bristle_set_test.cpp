/*
 * Checks how a set of paint bristles is spawned, aged, dropped and drawn into a dab. Spawning and
 * drawing take numbers from the shared process generator, so the tests seed it and replay the same
 * draws on a private generator with the same seed. The expected values hold only while both sides
 * draw in the same order and equally often, so a draw added to or moved in the code under test
 * shifts all that follow it.
 */
#include "render/brushes/bristle_set.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/classic_rand.h"
#include "render/brushes/paint_brush.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kSeed = 777;

CBristle bristle(float x, float y, float life, int size = 0, uint8_t colour = 1)
{
    CBristle b;
    b.x = x;
    b.y = y;
    b.life = life;
    b.size = size;
    b.colorIndex = colour;
    return b;
}

// The set keeps its count beside the list, so both must grow together when bristles are put in by
// hand.
void give(CBristleSet& set, std::initializer_list<CBristle> bristles)
{
    for (const CBristle& b : bristles) {
        set.m_bristles.push_back(b);
        ++set.m_count;
    }
}

// The eight disc patterns as the dab draws them, worked out here.
std::vector<std::vector<int>> patternsFrom(qm::ClassicRand& r)
{
    // Pattern i is a disc i cells across. For i = 3 the centre is 1 and a corner's squared
    // distance 2 is within 2.26, so all nine cells are filled; for i = 4 the corners, at 4.5
    // against 4.01, stay empty. Only filled cells take a draw, and their intensity runs from 196
    // to 255.
    std::vector<std::vector<int>> out;
    for (int i = 1; i <= 8; ++i) {
        std::vector<int> cells(i * i, 0);
        const float centre = i * 0.5f - 0.5f;
        for (int row = 0; row < i; ++row)
            for (int q = 0; q < i; ++q)
                if ((q - centre) * (q - centre) + (row - centre) * (row - centre) <= i * i * 0.25f + 0.01f)
                    cells[row * i + q] = 255 - r.next() % 60;
        out.push_back(cells);
    }
    return out;
}

} // namespace

TEST(BristleSet, SpawnTopsUpToTheDensity)
{
    CBristleSet set;
    EXPECT_FLOAT_EQ(set.m_density, 0.5f);
    EXPECT_FLOAT_EQ(set.m_life, 50.1f);
    set.Resize(16, 16);
    EXPECT_EQ(set.m_coverage.size(), 16u * 16u * 2u);

    qm::processRand().seed(kSeed);
    set.Spawn();
    // trunc(16 x 16 x 0.5 / 32 + 1) = 5, newest first.
    ASSERT_EQ(set.m_count, 5);
    ASSERT_EQ(set.m_bristles.size(), 5u);
    qm::ClassicRand r(kSeed);
    std::vector<CBristle> expected;
    for (int i = 0; i < 5; ++i) {
        CBristle b;
        // The draws come in the order life, x, y, colour, size. Life lies between one and two
        // times the set's base life of 50.1.
        b.life = r.next() / 32767.0f * 50.1f + 50.1f;
        b.x = r.next() / 32767.0f * 16.0f;
        b.y = r.next() / 32767.0f * 16.0f;
        b.colorIndex = static_cast<uint8_t>(r.next() % 256);
        b.size = r.next() % 8;
        expected.insert(expected.begin(), b);
    }
    auto it = set.m_bristles.begin();
    for (const CBristle& e : expected) {
        EXPECT_FLOAT_EQ(it->life, e.life);
        EXPECT_FLOAT_EQ(it->x, e.x);
        EXPECT_FLOAT_EQ(it->y, e.y);
        EXPECT_EQ(it->colorIndex, e.colorIndex);
        EXPECT_EQ(it->size, e.size);
        ++it;
    }

    // Enough already: nothing is drawn.
    set.Spawn();
    EXPECT_EQ(set.m_count, 5);
    // Equal generator states show that the second call took no draw at all, not merely that the
    // count stayed.
    EXPECT_EQ(qm::processRand().state(), r.state());
    // A denser brush asks for trunc(256 / 32 + 1) = 9.
    set.m_density = 1.0f;
    set.Spawn();
    EXPECT_EQ(set.m_count, 9);
    // Resizing frees them all.
    set.Resize(4, 3);
    EXPECT_EQ(set.m_count, 0);
    EXPECT_TRUE(set.m_bristles.empty());
    EXPECT_EQ(set.m_coverage.size(), 24u);
}

TEST(BristleSet, UpdateAgesInsidersAndDropsTheRest)
{
    CBristleSet set;
    set.Resize(16, 16);
    set.m_density = 0.0f; // asks for one bristle: none is spawned while others live
    give(set, {
                  bristle(0.5f, 5.0f, 10.0f),   // left of column 1
                  bristle(13.9f, 13.9f, 10.0f), // just inside the far margin
                  bristle(14.0f, 5.0f, 10.0f),  // on the far margin
                  bristle(5.0f, 5.0f, 0.0f),    // no life left
                  bristle(5.0f, 1.0f, 2.5f),
              });
    set.Update();
    // The second and last bristles stay. The near margin is inclusive and the far one exclusive: a
    // coordinate of 1.0 lives on, while 14.0 in a width of 16 is dropped.
    ASSERT_EQ(set.m_count, 2);
    ASSERT_EQ(set.m_bristles.size(), 2u);
    EXPECT_FLOAT_EQ(set.m_bristles.front().life, 9.0f);
    EXPECT_FLOAT_EQ(set.m_bristles.back().life, 1.5f);
    // 1.5 -> 0.5 -> -0.5, then it goes.
    set.Update();
    set.Update();
    EXPECT_EQ(set.m_count, 2);
    // Life is tested before it is reduced, so the bristle at 0.5 survived one more update and only
    // goes now, at -0.5.
    set.Update();
    EXPECT_EQ(set.m_count, 1);
    // Four updates have taken 10 down to 6.
    EXPECT_FLOAT_EQ(set.m_bristles.front().life, 6.0f);

    // Once all are gone the density's one bristle is spawned and aged.
    set.m_bristles.front().life = 0.0f;
    set.Update();
    set.Update();
    EXPECT_EQ(set.m_count, static_cast<int>(set.m_bristles.size()));
    // The generator is not seeded here, so the new bristle may land in the margin and be dropped
    // again; zero and one are both right.
    EXPECT_LE(set.m_count, 1);
}

TEST(BristleSet, DiscsTakeThePickedUpColourWhereTheStampPaints)
{
    const int w = 12, h = 12;
    CPixelBuffer stamp(qm::Rect{0, 0, w, h});
    stamp.Fill(0xff000000);
    CPixelBuffer dab(stamp.m_rect);
    // White cells make the expected grey independent of which cell the bristle picks up.
    std::vector<qm::ScatterCell> cells(w * h);
    for (qm::ScatterCell& c : cells)
        c.color = 0xffffffff;

    for (bool withCells : {true, false}) {
        CBristleSet set;
        set.Resize(w, h);
        set.m_density = 0.0f;
        give(set, {bristle(5.5f, 6.2f, 10.0f, 2, 7)});
        // A hole in the stamp under the disc stays empty.
        qm::ClassicRand r(kSeed);
        const std::vector<std::vector<int>> patterns = patternsFrom(r);
        // The patterns are drawn before the jitter, so these two draws must follow patternsFrom.
        // Each gives an offset from -2 to 1.
        const int dx = r.next() % 4 - 2;
        const int dy = r.next() % 4 - 2;
        stamp.Fill(0xff000000);
        // This is row 1, column 2 of the 3 x 3 disc, whose corner is the bristle's truncated
        // position (5, 6) plus the jitter.
        stamp.Data()[(dy + 6 + 1) * w + dx + 5 + 2] = 0;

        // The leftover colour shows that pixels outside the disc are cleared, not just skipped.
        dab.Fill(0x12345678);
        qm::processRand().seed(kSeed);
        set.RenderBristles(stamp, dab, withCells ? cells.data() : nullptr, withCells ? cells.size() : 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int q = x - (dx + 5);
                const int row = y - (dy + 6);
                uint32_t expected = 0;
                if (q >= 0 && q < 3 && row >= 0 && row < 3 && stamp.Data()[y * w + x] != 0) {
                    const int intensity = patterns[2][row * 3 + q];
                    // White paint scaled by the intensity gives a grey close to that intensity;
                    // without cells the disc is opaque black.
                    const float t = withCells ? static_cast<float>(255 * intensity) / 65025.0f : 0.0f;
                    const uint32_t c = static_cast<uint32_t>(static_cast<int>(t * 255.0f));
                    expected = 0xff000000u | c << 16 | c << 8 | c;
                    // Coverage holds two values per pixel, the bristle's colour index and then the
                    // intensity.
                    EXPECT_EQ(set.m_coverage[2 * (y * w + x)], 7);
                    EXPECT_EQ(set.m_coverage[2 * (y * w + x) + 1], intensity);
                }
                EXPECT_EQ(dab.Data()[y * w + x], expected) << withCells << " " << x << "," << y;
            }
    }
}

TEST(BristleSet, MismatchedImagesAreLeftAlone)
{
    CBristleSet set;
    CPixelBuffer stamp(qm::Rect{0, 0, 4, 4});
    stamp.Fill(0xff000000);
    CPixelBuffer dab(qm::Rect{0, 0, 3, 4});
    dab.Fill(5);
    set.RenderBristles(stamp, dab, nullptr, 0);
    EXPECT_EQ(dab.Data()[0], 5u);
    // A width still at 0 shows that the call stopped before sizing the set for the stamp.
    EXPECT_EQ(set.m_width, 0);
}
