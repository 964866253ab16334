#include "filters/quantize/median_cut.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using qm::RgbQuad;

namespace {

uint32_t rgb(int r, int g, int b)
{
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

std::unique_ptr<CColorBox> boxOf(const std::vector<uint32_t>& pixels, std::vector<int>& indices)
{
    indices.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        indices[i] = static_cast<int>(i);
    auto box = std::make_unique<CColorBox>();
    box->m_indices = indices.data();
    box->m_count = static_cast<int>(indices.size());
    box->FitToPixels(pixels.data());
    return box;
}

} // namespace

TEST(MedianCut, BoxBoundsAxisAndVolume)
{
    const std::vector<uint32_t> pixels = {rgb(10, 50, 7), rgb(30, 40, 7), rgb(20, 60, 9)};
    std::vector<int> indices;
    auto box = boxOf(pixels, indices);
    EXPECT_EQ(box->m_redMin, 10);
    EXPECT_EQ(box->m_redMax, 30);
    EXPECT_EQ(box->m_greenMin, 40);
    EXPECT_EQ(box->m_greenMax, 60);
    EXPECT_EQ(box->m_blueMin, 7);
    EXPECT_EQ(box->m_blueMax, 9);
    EXPECT_EQ(box->ComputeVolume(), 21 * 21 * 3);
    int split = 0;
    EXPECT_EQ(box->LongestAxis(split), 0); // red and green tie at 20: red
    EXPECT_EQ(split, 20);
    box->m_redMax = 29;
    EXPECT_EQ(box->LongestAxis(split), 1);
    EXPECT_EQ(split, 50);
    const RgbQuad mean = box->AverageColour(pixels.data());
    EXPECT_EQ(mean.rgbRed, 20);
    EXPECT_EQ(mean.rgbGreen, 50);
    EXPECT_EQ(mean.rgbBlue, 7); // 23 / 3, rounded down
    // A box without pixels averages to black instead of dividing by zero.
    CColorBox empty;
    EXPECT_EQ(empty.AverageColour(pixels.data()).rgbRed, 0);
}

TEST(MedianCut, DistinctColoursInOrderOfFirstAppearance)
{
    const std::vector<uint32_t> pixels = {rgb(5, 5, 5), rgb(1, 2, 3), rgb(5, 5, 5), rgb(9, 2, 3), rgb(1, 2, 3)};
    std::vector<int> indices;
    auto box = boxOf(pixels, indices);
    RgbQuad palette[4] = {};
    palette[1].rgbReserved = 77;
    EXPECT_EQ(box->CountDistinctColours(pixels.data(), palette, 4), 3);
    EXPECT_EQ(palette[0].rgbRed, 5);
    EXPECT_EQ(palette[1].rgbBlue, 3);
    EXPECT_EQ(palette[1].rgbReserved, 77); // the fourth byte is not written
    EXPECT_EQ(palette[2].rgbRed, 9);
    // Counting goes on past the room in the palette; a large box counts too.
    RgbQuad one[1];
    EXPECT_EQ(box->CountDistinctColours(pixels.data(), one, 1), 3);
    const std::vector<uint32_t> wide = {rgb(0, 0, 0), rgb(255, 255, 255), rgb(0, 0, 0), rgb(255, 0, 255)};
    auto wideBox = boxOf(wide, indices);
    EXPECT_EQ(wideBox->CountDistinctColours(wide.data(), palette, 4), 3);
}

TEST(MedianCut, BoxesStayInVolumeOrderAndSplitsShareOneBlock)
{
    CMedianCut cut(8);
    auto make = [](int redMax) {
        auto b = std::make_unique<CColorBox>();
        b->m_redMin = 0;
        b->m_redMax = static_cast<uint8_t>(redMax);
        b->m_greenMin = b->m_greenMax = b->m_blueMin = b->m_blueMax = 0;
        return b;
    };
    auto a = make(4), b = make(1), c = make(4);
    CColorBox* third = c.get();
    cut.InsertByVolume(std::move(a));
    cut.InsertByVolume(std::move(b));
    cut.InsertByVolume(std::move(c));
    ASSERT_EQ(cut.GetBoxCount(), 3);
    EXPECT_EQ(cut.GetBox(0).m_volume, 2);
    EXPECT_EQ(&cut.GetBox(2), third); // equal volumes keep their insertion order

    // Splitting: pixels at or below the middle to the front in order, the
    // others to the back from the end.
    const std::vector<uint32_t> pixels = {rgb(0, 0, 0), rgb(200, 0, 0), rgb(50, 0, 0), rgb(255, 0, 0)};
    CMedianCut split(4);
    ASSERT_EQ(split.BuildBoxes(pixels.data(), 4, 1), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(split.GetBox(i).m_count, 1);
    EXPECT_EQ(split.GetBox(0).m_block, split.GetBox(1).m_block); // one block per split
}

TEST(MedianCut, FewColoursGiveThemselvesAndManyGiveAverages)
{
    // Six colours within a box of volume 8 <= 8: no split, the colours as
    // they first appear.
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 60; ++i)
        pixels.push_back(rgb(100 + (i % 2), 50 + (i / 2 % 2), 10 + (i % 3 == 0)));
    CMedianCut few(8);
    const int distinct = few.BuildBoxes(pixels.data(), 20, 3);
    EXPECT_LE(distinct, 8);
    EXPECT_EQ(few.GetBoxCount(), 1);
    RgbQuad palette[256] = {};
    EXPECT_EQ(few.BuildPalette(palette), distinct);
    EXPECT_EQ(palette[0].rgbRed, 100);
    EXPECT_EQ(palette[0].rgbBlue, 11);

    // Ten colours far apart with room for 256: the boxes end at single
    // colours, so the averages are the colours themselves.
    std::vector<uint32_t> spread;
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 5; ++k)
            spread.push_back(rgb(i * 25, 255 - i * 20, (i * 77) % 256));
    CMedianCut room(256);
    EXPECT_EQ(room.BuildBoxes(spread.data(), 10, 5), 10);
    EXPECT_EQ(room.BuildPalette(palette), 10);

    // A noisy picture fills every box it may.
    std::mt19937 rng(2);
    std::vector<uint32_t> noise(100 * 80);
    for (auto& p : noise)
        p = rng();
    CMedianCut many(16);
    EXPECT_EQ(many.BuildBoxes(noise.data(), 100, 80), 16);
    EXPECT_EQ(many.BuildPalette(palette), 16);
    for (int i = 1; i < 16; ++i)
        EXPECT_LE(many.GetBox(i - 1).m_volume, many.GetBox(i).m_volume);
}

TEST(MedianCut, EmptyPicturesAndColourCountsOutsideTheRange)
{
    CMedianCut cut(16);
    const uint32_t one = rgb(1, 2, 3);
    EXPECT_EQ(cut.BuildBoxes(nullptr, 4, 4), 0);
    EXPECT_EQ(cut.BuildBoxes(&one, 0, 1), 0);
    RgbQuad palette[256];
    EXPECT_EQ(cut.BuildPalette(palette), 0);
    EXPECT_EQ(cut.BuildBoxes(&one, 1, 1), 1);
    EXPECT_EQ(cut.BuildPalette(palette), 1);
    EXPECT_EQ(CMedianCut(1000).GetMaxColors(), 256);
    EXPECT_EQ(CMedianCut(0).GetMaxColors(), 2);
}
