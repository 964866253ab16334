// The point controls' mappings and hit order, and the histogram's bins and
// columns, without a display.
#include "ui/controls/point_ctrl_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 204 x 164 client: the area runs from (2, 2) to (202, 162).
const qm::Rect kArea = qm::PointCtrlArea(204, 164);

} // namespace

TEST(PointCtrlMath, MappingsPlaceAndReadBackTheCornersAndTheCentre)
{
    EXPECT_EQ(kArea, (qm::Rect{2, 2, 202, 162}));
    struct Case
    {
        bool light;
        float x, y;
        qm::Point pixel;
    };
    const Case cases[] = {
        {false, 0.0f, 4.5f, {102, 82}},  // the shadow's centre
        {false, -4.0f, 0.5f, {2, 2}},    // top left
        {false, 4.0f, 8.5f, {202, 162}}, // bottom right
        {true, 0.0f, 0.0f, {102, 82}},
        {true, -10.0f, -10.0f, {2, 2}},
        {true, 10.0f, 10.0f, {202, 162}},
        {true, 10.0f, -10.0f, {202, 2}},
        {true, -10.0f, 10.0f, {2, 162}},
    };
    for (const Case& c : cases) {
        const qm::Point p = c.light ? qm::LightValueToPixel(kArea, c.x, c.y) : qm::ShadowValueToPixel(kArea, c.x, c.y);
        EXPECT_EQ(p, c.pixel) << c.x << "," << c.y;
        float x = 0, y = 0;
        if (c.light)
            qm::LightPixelToValue(kArea, p, x, y);
        else
            qm::ShadowPixelToValue(kArea, p, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
    // Pixels truncate toward zero: (0.3 + 4) / 8 * 200 + 2 = 109.5 -> 109.
    EXPECT_EQ(qm::ShadowValueToPixel(kArea, 0.3f, 4.5f).x, 109);
}

TEST(PointCtrlMath, TheFirstHandleHitWinsAndTheBoxIsHalfOpen)
{
    const qm::Point handles[4] = {{50, 50}, {50, 50}, {100, 100}, {20, 20}};
    struct Case
    {
        qm::Point press;
        int hit;
    };
    const Case cases[] = {
        {{50, 50}, 0},   // eye and light 1 together: the eye
        {{46, 46}, 0},   // the box's left and top edges count
        {{54, 50}, -1},  // its right edge does not
        {{100, 103}, 2}, // a light
        {{70, 70}, -1},  // beside every handle
        {{17, 23}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::HitHandleIndex(handles, 4, c.press), c.hit) << c.press.x << "," << c.press.y;
}

TEST(PointCtrlMath, DragsStayInsideTheArea)
{
    EXPECT_EQ(qm::ClampToArea(kArea, {-40, 500}), (qm::Point{2, 162}));
    EXPECT_EQ(qm::ClampToArea(kArea, {300, -1}), (qm::Point{202, 2}));
    EXPECT_EQ(qm::ClampToArea(kArea, {90, 90}), (qm::Point{90, 90}));
}

TEST(HistogramMath, GreyLevelsAreCountedOnceAndDrawnAsColumns)
{
    // A grey 128 picture: one full-height column at 128.
    std::vector<uint32_t> grey(6 * 4, 0xFF808080u);
    qm::GreyBins bins = qm::CountGreyLevels(grey.data(), 6, 4, 6);
    EXPECT_EQ(bins[128], 24u);
    std::vector<uint32_t> columns;
    const uint32_t face = 0xFFD4D0C8u;
    qm::DrawHistogramColumns(bins, 10, face, columns);
    ASSERT_EQ(columns.size(), 2560u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(columns[static_cast<size_t>(y * 256 + x)], x == 128 ? 0xFF000000u : face) << x << "," << y;

    // The weights and the integer division: pure red 255 is level 76, pure
    // green 150, blue 28; a stride wider than the row skips its tail.
    const uint32_t mixed[] = {0xFFFF0000u, 0xFF00FF00u, 0x00DEAD00u, 0xFF0000FFu, 0xFF00FF00u, 0x12345678u};
    bins = qm::CountGreyLevels(mixed, 2, 2, 3);
    EXPECT_EQ(bins[168] + bins[79], 0u);
    EXPECT_EQ(bins[76], 1u);
    EXPECT_EQ(bins[150], 2u);
    EXPECT_EQ(bins[28], 1u);
    // Half the largest count reaches half way up: row 10 - 10 * 1 / 2 = 5.
    qm::DrawHistogramColumns(bins, 10, face, columns);
    EXPECT_EQ(columns[4 * 256 + 76], face);
    EXPECT_EQ(columns[5 * 256 + 76], 0xFF000000u);
    EXPECT_EQ(columns[0 * 256 + 150], 0xFF000000u);

    // Nothing counted: a plain face.
    qm::DrawHistogramColumns(qm::GreyBins{}, 3, face, columns);
    EXPECT_EQ(columns, std::vector<uint32_t>(768, face));
}
