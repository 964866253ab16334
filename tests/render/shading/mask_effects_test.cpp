#include "render/shading/mask_effects.h"

#include "geometry/raster/blur.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/parallel_rows.h"
#include "render/shading/effect_params.h"

#include "tests/support/thread_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const float kW2 = 41.0f * std::sqrt(2.0f);
const float kW3 = 41.0f * std::sqrt(5.0f);

CMaskBuffer discMask(int size, float radius)
{
    CMaskBuffer m(size, size);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            m.Data()[y * size + x] = std::hypot(x - c, y - c) <= radius ? 255 : 0;
    return m;
}

CPixelBuffer pixelsOf(int w, int h, uint32_t fill)
{
    CPixelBuffer p(qm::Rect{0, 0, w, h});
    p.Fill(fill);
    return p;
}

uint32_t at(const CPixelBuffer& p, int x, int y)
{
    return p.Data()[y * p.Width() + x];
}

int red(uint32_t c)
{
    return (c >> 16) & 0xFF;
}

// The sweeps as described: every cell above 0 becomes the minimum of its
// neighbours plus the step weights, in place, cell by cell.
float referenceChamfer(std::vector<float>& m, int w, int h, int order)
{
    float largest = 0;
    auto get = [&](int x, int y) { return m[y * w + x]; };
    auto visit = [&](int x, int y) {
        float& c = m[y * w + x];
        if (!(c > 0))
            return;
        float v;
        if (y == 0 || y == h - 1 || x == 0 || x == w - 1)
            v = 41.0f;
        else {
            v = 1e30f;
            const int o[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            const int d[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
            for (auto& s : o)
                v = std::min(v, get(x + s[0], y + s[1]) + 41.0f);
            for (auto& s : d)
                v = std::min(v, get(x + s[0], y + s[1]) + kW2);
            if (!(y == 1 || y == h - 2 || x == 1 || x == w - 2)) {
                const int k[8][2] = {{1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}};
                for (auto& s : k)
                    v = std::min(v, get(x + s[0], y + s[1]) + kW3);
            }
        }
        c = v;
        largest = std::max(largest, v);
    };
    if (order == 1) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                visit(x, y);
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x)
                visit(x, y);
    } else {
        for (int x = w - 1; x >= 0; --x)
            for (int y = 0; y < h; ++y)
                visit(x, y);
        for (int x = 0; x < w; ++x)
            for (int y = h - 1; y >= 0; --y)
                visit(x, y);
    }
    return largest;
}

CEffectParams5 blackToWhite(int profile)
{
    CEffectParams5 p;
    p.m_profile = profile;
    p.m_gradient.m_count = 2;
    p.m_gradient.m_colors[0] = 0xff000000;
    p.m_gradient.m_colors[1] = 0xffffffff;
    p.m_gradient.m_positions[1] = 1.0f;
    p.m_gradient.m_type = kGradientCircle; // the effect draws it as a line anyway
    p.m_gradient.m_angle = 70.0f;
    return p;
}

// One light far to the left, low over the surface.
CLightSetup leftLight(int kind)
{
    CLightSetup s(kind);
    s.m_lights[0].m_vector = CVector3(-20.0f, 0.5f, 10.0f);
    s.m_lights[0].m_enabled = 1;
    s.m_lights[1].m_enabled = 0;
    s.m_lights[2].m_enabled = 0;
    return s;
}

} // namespace

TEST(MaskEffects, ProfileCurves)
{
    struct Case
    {
        float value, expected;
    };
    const Case cases[] = {
        {SmoothStep(0, 1, 0.5f), 0.5f},
        {SmoothStep(0, 1, -1), 0},
        {SmoothStep(0, 1, 1), 1},
        {SmoothStep(2, 4, 3.5f), 0.84375f},
        {ProfileCircleUp(0), 0},
        {ProfileCircleUp(1), 1},
        {ProfileCircleDown(0), 0},
        {ProfileCircleDown(1), 1},
        {ProfileCircleUp(0.5f), std::sqrt(0.75f)},
        {qm::applyProfile(0, 0.3f), 0.3f},
        {qm::applyProfile(9, 0.3f), 0.3f},
        {qm::applyProfile(2, 0.5f), 1 - std::sqrt(0.75f)},
        {qm::applyProfile(3, 0.25f), SmoothStep(0, 1, 0.25f)},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(cases[i].value, cases[i].expected) << i;
}

TEST(MaskEffects, ChamferStepsCountFortyOnePerPixel)
{
    for (int order : {0, 1}) {
        // A hole at (3, 4) inside a field of large seeds.
        const int w = 9, h = 9;
        std::vector<float> m(w * h, 1000.0f);
        m[4 * w + 3] = 0.0f;
        const float largest = ChamferDistance(m.data(), w, h, order);
        EXPECT_FLOAT_EQ(m[4 * w + 3], 0.0f);  // outside stays
        EXPECT_FLOAT_EQ(m[4 * w + 4], 41.0f); // left neighbour outside
        EXPECT_FLOAT_EQ(m[5 * w + 4], kW2);   // only a diagonal neighbour outside
        EXPECT_FLOAT_EQ(m[6 * w + 4], kW3);   // a knight's move away
        EXPECT_FLOAT_EQ(m[0], 41.0f);         // the outer ring
        EXPECT_FLOAT_EQ(m[8 * w + 5], 41.0f);
        EXPECT_GE(largest, *std::max_element(m.begin(), m.end())); // the largest value of either pass
    }
}

TEST(MaskEffects, ChamferMatchesTheCellByCellSweepsAloneAndInPairs)
{
    std::mt19937 rng(7);
    struct Case
    {
        int w, h;
    };
    // Seeds scattered everywhere, or only inside an ellipse (rows with empty
    // ends and empty rows, as masks have) that differs between the two maps
    // of a pair; the 60 x 40 one's second map is empty; the last is large
    // enough for its transposes to be split over the row workers.
    struct Shape
    {
        float cx, cy, rx, ry;
    };
    auto inside = [](const Shape& e, int x, int y) {
        const float dx = (static_cast<float>(x) - e.cx) / e.rx;
        const float dy = (static_cast<float>(y) - e.cy) / e.ry;
        return e.rx > 0.0f && dx * dx + dy * dy <= 1.0f;
    };
    const Shape everywhere{0.0f, 0.0f, 1e9f, 1e9f};
    for (const Case c : {Case{1, 1}, Case{2, 7}, Case{5, 5}, Case{6, 4}, Case{23, 17}, Case{40, 3}, Case{64, 33},
                         Case{70, 50}, Case{71, 45}, Case{60, 40}, Case{330, 261}}) {
        const bool ellipses = c.w >= 60;
        const Shape first = ellipses ? Shape{c.w * 0.4f, c.h * 0.5f, c.w * 0.3f, c.h * 0.35f} : everywhere;
        const Shape second = !ellipses   ? everywhere
                             : c.w == 60 ? Shape{0.0f, 0.0f, 0.0f, 0.0f}
                                         : Shape{c.w * 0.6f, c.h * 0.45f, c.w * 0.25f, c.h * 0.4f};
        std::vector<float> m(c.w * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                m[y * c.w + x] = rng() % 4 == 0 || !inside(first, x, y) ? 0.0f : static_cast<float>(rng() % 500);
        for (int order : {0, 1}) {
            auto ours = m;
            auto ref = m;
            const float a = ChamferDistance(ours.data(), c.w, c.h, order);
            const float b = referenceChamfer(ref, c.w, c.h, order);
            EXPECT_EQ(a, b) << c.w << "x" << c.h << " order " << order;
            EXPECT_EQ(ours, ref) << c.w << "x" << c.h << " order " << order;

            // Two maps side by side, the second with seeds that round.
            std::vector<float> other(m.size());
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    other[y * c.w + x] =
                        rng() % 3 == 0 || !inside(second, x, y) ? 0.0f : static_cast<float>(rng() % 9000) / 7.0f;
            auto secondRef = other;
            const float d = referenceChamfer(secondRef, c.w, c.h, order);
            float largest[2] = {-1.0f, -1.0f};
            auto pairFirst = m;
            qm::chamferDistancePair(pairFirst.data(), other.data(), c.w, c.h, order, largest);
            EXPECT_EQ(largest[0], b) << c.w << "x" << c.h << " order " << order;
            EXPECT_EQ(largest[1], d) << c.w << "x" << c.h << " order " << order;
            EXPECT_EQ(pairFirst, ref) << c.w << "x" << c.h << " order " << order;
            EXPECT_EQ(other, secondRef) << c.w << "x" << c.h << " order " << order;
        }
    }
}

namespace {

// The height field by distance as the effects describe it, over the whole
// padded mask: four accumulating blurs, each pass's seeds through the
// chamfer run, the maps summed in pass order, the box blur, then each cell
// normalised, inverted and shaped.
bool plainDistanceHeights(const CMaskBuffer& mask, float depth, bool invert, int profile, qm::HeightField& f)
{
    f.pad = kLightPad;
    f.width = mask.m_width + 2 * kLightPad;
    f.height = mask.m_height + 2 * kLightPad;
    const size_t n = f.cells();
    std::vector<uint8_t> bytes(n);
    PadMask(mask.Data(), bytes.data(), kLightPad, kLightPad, mask.m_width, mask.m_height, f.width, f.height);
    const int divisor = std::max(1, 100 - static_cast<int>(depth));
    f.h.assign(n, 0.0f);
    std::vector<float> pass(n);
    float total = 0.0f;
    for (int j = 0; j < 4; ++j) {
        GaussianBlurMask(bytes.data(), f.width, f.height, 2);
        float* seeds = j == 0 ? f.h.data() : pass.data();
        MaskToDistanceSeeds(bytes.data(), seeds, f.width, f.height, divisor);
        total += ChamferDistance(seeds, f.width, f.height, j & 1);
        if (j > 0)
            for (size_t i = 0; i < n; ++i)
                f.h[i] += pass[i];
    }
    if (!(total > 0.0f))
        return false;
    BoxBlurFloat3x3(f.h.data(), f.width, f.height);
    for (float& v : f.h) {
        float x = std::clamp(v / total, 0.0f, 1.0f);
        if (invert)
            x = 1.0f - x;
        v = qm::applyProfile(profile, x);
    }
    return true;
}

} // namespace

// The effects run the distance only round the mask's coverage (where the
// blurs reach, with a margin) and give every other cell the height of a
// cell left at 0: the field must be the whole run's, bit for bit, whether
// the coverage lies in the middle, at the mask's edges, fills it or is a
// single byte.
TEST(MaskEffects, HeightsRunRoundTheCoverageAreTheWholeFieldsBits)
{
    std::mt19937 rng(11);
    struct Case
    {
        const char* name;
        int w, h;
        std::function<uint8_t(int, int)> at;
    };
    const Case cases[] = {
        {"disc in the middle", 120, 90, [](int x, int y) { return std::hypot(x - 60, y - 45) < 14 ? 255 : 0; }},
        {"soft disc at the top-left", 90, 70,
         [](int x, int y) { return static_cast<uint8_t>(std::clamp(255.0 - 9.0 * std::hypot(x, y - 5), 0.0, 255.0)); }},
        {"band on the right and bottom", 80, 60, [](int x, int y) { return x > 70 || y > 52 ? 200 : 0; }},
        {"full", 25, 18, [](int, int) { return 255; }},
        {"one byte", 1, 1, [](int, int) { return 255; }},
        {"one faint byte far in", 100, 100, [](int x, int y) { return x == 57 && y == 31 ? 3 : 0; }},
        {"noise", 40, 31, [&](int, int) { return static_cast<uint8_t>(rng() % 3 ? rng() % 256 : 0); }},
        // Large enough for the two sweeps to run on two threads.
        {"large disc", 330, 300, [](int x, int y) { return std::hypot(x - 160, y - 150) < 120 ? 255 : 0; }},
        {"empty", 30, 20, [](int, int) { return 0; }},
    };
    struct Settings
    {
        float depth;
        bool invert;
        int profile;
    };
    for (const Case& c : cases) {
        CMaskBuffer mask(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                mask.Data()[static_cast<size_t>(y) * c.w + x] = c.at(x, y);
        for (const Settings s : {Settings{50.0f, false, 0}, Settings{0.0f, true, 1}, Settings{99.0f, false, 2},
                                 Settings{140.0f, true, 3}}) {
            SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(s.depth));
            qm::HeightField plain;
            qm::HeightField ours;
            const bool measured = plainDistanceHeights(mask, s.depth, s.invert, s.profile, plain);
            EXPECT_EQ(qm::distanceHeightField(mask, s.depth, s.invert, s.profile, ours), measured);
            ASSERT_EQ(ours.width, plain.width);
            ASSERT_EQ(ours.height, plain.height);
            ASSERT_EQ(ours.pad, kLightPad);
            ASSERT_EQ(ours.h.size(), plain.h.size());
            if (measured) {
                ASSERT_EQ(0, std::memcmp(ours.h.data(), plain.h.data(), plain.h.size() * sizeof(float)));
            } else {
                EXPECT_TRUE(std::all_of(ours.h.begin(), ours.h.end(), [](float v) { return v == 0.0f; }));
            }
        }
    }
}

// A lit face's heights take the process's row workers, never a thread of
// their own: where no new thread can be made they still come out, the
// same bits as the plain run.
TEST(MaskEffects, HeightsNeedNoThreadOfTheirOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qm::test::LargeThreadStacks stacks;
    EXPECT_EXIT(
        {
            qm::runOnRowWorkers(2, [](int) {});
            if (!qm::test::RefuseNewThreads())
                std::_Exit(2);
            CMaskBuffer mask(330, 300);
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 330; ++x)
                    mask.Data()[static_cast<size_t>(y) * 330 + x] = std::hypot(x - 160, y - 150) < 120 ? 255 : 0;
            qm::HeightField plain;
            qm::HeightField ours;
            const bool measured = plainDistanceHeights(mask, 50.0f, false, 0, plain);
            const bool same = qm::distanceHeightField(mask, 50.0f, false, 0, ours) == measured &&
                              ours.h.size() == plain.h.size() &&
                              std::memcmp(ours.h.data(), plain.h.data(), plain.h.size() * sizeof(float)) == 0;
            std::_Exit(measured && same ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MaskEffects, SeedsBlurAndPadding)
{
    const uint8_t bytes[] = {0, 255, 10, 20};
    float seeds[4];
    MaskToDistanceSeeds(bytes, seeds, 2, 2, 5);
    EXPECT_FLOAT_EQ(seeds[1], 41.0f * 255 / 5);
    EXPECT_FLOAT_EQ(seeds[2], 41.0f * 10 / 5);

    std::vector<float> map(16);
    for (int i = 0; i < 16; ++i)
        map[i] = static_cast<float>(i * i);
    auto blurred = map;
    BoxBlurFloat3x3(blurred.data(), 4, 4);
    for (int i : {0, 1, 2, 3, 4, 7, 8, 11, 12, 13, 14, 15})
        EXPECT_EQ(blurred[i], map[i]) << i; // the border stays
    float sum = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            sum += map[y * 4 + x];
    EXPECT_FLOAT_EQ(blurred[5], sum / 9);

    const uint8_t src[] = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> dst(5 * 4, 99);
    PadMask(src, dst.data(), 1, 2, 3, 2, 5, 4);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0};
    EXPECT_EQ(dst, expected);
}

// The seeds and the box blur of a field large enough to be split over the
// row workers give the values of one plain pass over it.
TEST(MaskEffects, FieldPassesSplitOverTheRowWorkersGiveThePlainValues)
{
    const int w = 517;
    const int h = 301;
    const size_t n = static_cast<size_t>(w) * h;
    std::mt19937 rng(5);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(rng());
    std::vector<float> seeds(n);
    MaskToDistanceSeeds(bytes.data(), seeds.data(), w, h, 7);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(seeds[i], 41.0f * static_cast<float>(bytes[i]) / 7.0f) << i;

    std::vector<float> expected = seeds;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const auto at = [&](int dx, int dy) { return seeds[static_cast<size_t>(y + dy) * w + x + dx]; };
            expected[static_cast<size_t>(y) * w + x] = (at(-1, -1) + at(0, -1) + at(1, -1) + at(-1, 0) + at(0, 0) +
                                                        at(1, 0) + at(-1, 1) + at(0, 1) + at(1, 1)) /
                                                       9.0f;
        }
    BoxBlurFloat3x3(seeds.data(), w, h);
    EXPECT_EQ(seeds, expected);
}

TEST(MaskEffects, ShadePixelSumsLightsAndHighlights)
{
    const CVector3 p(0, 0, 0);
    const CVector3 n(0, 0, 1);
    const CVector3 eye(0, 0, 100);
    EXPECT_EQ(ShadePixel(0xff808080, 0xffffffff, 30, p, n, nullptr, 0, eye), 0u);
    ShadeLight above;
    above.position = CVector3(0, 0, 1000);
    // Straight above, eye straight above: full diffuse 0.5 and a full
    // highlight of 255 * 0.5.
    const uint32_t c = ShadePixel(0xff402010, 0xff000000, 30, p, n, &above, 1, eye);
    EXPECT_EQ(c >> 24, 0u);
    EXPECT_EQ(c & 0xFFFFFF, 0x201008u);
    const uint32_t lit = ShadePixel(0xff402010, 0xffff0000, 30, p, n, &above, 1, eye);
    EXPECT_EQ(red(lit), 159); // 255 * 0.5 + 0x40 * 0.5, truncated
}

TEST(MaskEffects, RowShadingGivesThePerPixelBits)
{
    // Random heights and normals (some cells cancelling to a zero normal,
    // some nearly zero), random lights and colours: every row shaded at once
    // must give exactly what ShadePixel gives pixel by pixel.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const int pad = 2;
    const int w = 37; // odd: the vector loops end with a partial block
    const int pw = w + 2 * pad;
    for (int lightCount = 0; lightCount <= 3; ++lightCount) {
        SCOPED_TRACE(lightCount);
        std::vector<float> heights(static_cast<size_t>(pw) * 2);
        for (float& v : heights)
            v = 0.5f + 0.5f * unit(rng);
        qm::NormalRow rows[2];
        for (qm::NormalRow& r : rows) {
            for (std::vector<float>* c : {&r.x, &r.y, &r.z}) {
                c->resize(static_cast<size_t>(pw));
                for (float& v : *c)
                    v = 0.05f * unit(rng);
            }
        }
        // Cell 5 cancels exactly, cell 9 is tiny.
        for (qm::NormalRow& r : rows)
            for (std::vector<float>* c : {&r.x, &r.y, &r.z}) {
                (*c)[pad + 5] = (*c)[pad + 6] = 0.0f;
                (*c)[pad + 9] = (*c)[pad + 10] = 1e-12f;
            }
        ShadeLight lights[3];
        for (ShadeLight& l : lights) {
            l.position = CVector3(60.0f * unit(rng), 60.0f * unit(rng), 20.0f + 10.0f * unit(rng));
            l.red = 0.6f + 0.4f * unit(rng);
            l.green = 0.6f + 0.4f * unit(rng);
            l.blue = 0.6f + 0.4f * unit(rng);
        }
        std::vector<uint32_t> source(static_cast<size_t>(w));
        for (uint32_t& c : source)
            c = static_cast<uint32_t>(rng());
        const float scale = 0.07f;
        const int y = 3;
        const CVector3 eye(20.0f, 30.0f, 40.0f);
        const uint32_t specular = 0xff80c0ff;
        const float exponent = 12.5f;
        const qm::ShadeRowInput in{heights.data() + pad,
                                   heights.data() + pw + pad,
                                   rows[0],
                                   rows[1],
                                   pad,
                                   static_cast<float>(y) * scale,
                                   scale,
                                   eye,
                                   lights,
                                   lightCount,
                                   specular,
                                   exponent};
        std::vector<uint32_t> out(static_cast<size_t>(w), 0x12345678u);
        qm::ShadeScratch scratch;
        qm::shadeRow(in, 1, w - 1, source.data(), out.data(), scratch);
        EXPECT_EQ(out[0], 0x12345678u);
        EXPECT_EQ(out[w - 1], 0x12345678u);
        for (int x = 1; x < w - 1; ++x) {
            const int px = x + pad;
            const float z = (heights[px] + heights[px + 1] + heights[pw + px + 1] + heights[pw + px]) * 0.25f;
            CVector3 n(rows[0].x[px], rows[0].y[px], rows[0].z[px]);
            n += CVector3(rows[0].x[px + 1], rows[0].y[px + 1], rows[0].z[px + 1]);
            n += CVector3(rows[1].x[px + 1], rows[1].y[px + 1], rows[1].z[px + 1]);
            n += CVector3(rows[1].x[px], rows[1].y[px], rows[1].z[px]);
            uint32_t expected = source[x] & 0xFF000000u;
            if (DotProduct3(n, n) != 0.0f) {
                n.Normalize();
                const CVector3 p(static_cast<float>(x) * scale, static_cast<float>(y) * scale, z);
                expected |= ShadePixel(source[x], specular, exponent, p, n, lights, lightCount, eye);
            }
            ASSERT_EQ(out[x], expected) << "x " << x;
        }
    }
}

TEST(MaskEffects, LitDiscIsBrighterOnTheLitSide)
{
    const int size = 64;
    const CMaskBuffer mask = discMask(size, 24);
    for (int kind : {2, 4}) {
        CPixelBuffer pixels = pixelsOf(size, size, 0xff808080);
        CPixelBuffer acc = pixelsOf(size, size, 0);
        ApplyLightEffect(leftLight(kind), pixels, mask, acc);
        // Mean red over the left and the right rim of the disc.
        long left = 0, right = 0;
        int count = 0;
        for (int y = 24; y < 40; ++y)
            for (int x = 0; x < 16; ++x) {
                if (!mask.Data()[y * size + x + 12] || !mask.Data()[y * size + size - 13 - x])
                    continue;
                left += red(at(acc, x + 12, y));
                right += red(at(acc, size - 13 - x, y));
                ++count;
            }
        ASSERT_GT(count, 50);
        EXPECT_GT(left, right + 20L * count) << kind;
        EXPECT_EQ(at(acc, 32, 32) >> 24, 0xffu);
    }
}

TEST(MaskEffects, MaskGatesOnlyTheThreeDStyle)
{
    const int size = 40;
    CMaskBuffer mask = discMask(size, 14);
    const int x = 5, y = 20; // interior of the buffer, outside the disc
    ASSERT_EQ(mask.Data()[y * size + x], 0);
    struct Case
    {
        int kind;
        bool touched;
    };
    for (const Case c : {Case{2, false}, Case{4, true}, Case{3, true}}) {
        CPixelBuffer pixels = pixelsOf(size, size, 0xc0808080);
        CPixelBuffer acc = pixelsOf(size, size, 0);
        ApplyLightEffect(leftLight(c.kind), pixels, mask, acc);
        if (c.touched)
            EXPECT_EQ(at(acc, x, y) >> 24, 0xc0u) << c.kind; // shaded with its own alpha
        else
            EXPECT_EQ(at(acc, x, y), 0u) << c.kind;
    }
}

TEST(MaskEffects, FramePixelsAreNeverShaded)
{
    const int w = 20, h = 16;
    CMaskBuffer mask(w, h);
    mask.Fill(255);
    mask.Data()[0] = 128;
    CPixelBuffer pixels = pixelsOf(w, h, 0xff406080);
    CPixelBuffer acc = pixelsOf(w, h, 0);
    ApplyLightEffect(leftLight(4), pixels, mask, acc);
    EXPECT_EQ(at(pixels, 0, 0), 0x80406080u); // alpha cut by the mask in the source itself
    EXPECT_EQ(at(acc, 0, 0), 0x80406080u);
    bool anyShaded = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool frame = x < 2 || x == w - 1 || y < 2 || y == h - 1;
            if (frame && (x || y)) {
                ASSERT_EQ(at(acc, x, y), 0xff406080u) << x << "," << y;
            }
            if (!frame)
                anyShaded |= at(acc, x, y) != 0xff406080u;
        }
    EXPECT_TRUE(anyShaded);

    // The emboss filter copies the frame and shades the rest.
    CPixelBuffer out = pixelsOf(w, h, 0);
    const CPixelBuffer source = pixelsOf(w, h, 0x7f406080);
    ApplyColorEmboss(leftLight(4), source, mask, out);
    EXPECT_EQ(at(out, 1, 5), 0x7f406080u);
    EXPECT_EQ(at(out, w - 1, 5), 0x7f406080u);
    EXPECT_EQ(at(out, 5, 5) >> 24, 0x7fu);
}

TEST(MaskEffects, ProfileReplacesWhereTheLightGoesUnder)
{
    const int size = 30;
    const CMaskBuffer mask = discMask(size, 12);
    CPixelBuffer pixels = pixelsOf(size, size, 0xff000000);
    CPixelBuffer acc = pixelsOf(size, size, 0xff00ff00);
    ApplyProfileEffect(blackToWhite(0), pixels, mask, acc);
    EXPECT_EQ(at(acc, 0, 0), 0xff00ff00u); // outside the mask
    EXPECT_EQ(at(acc, 15, 15), at(pixels, 15, 15));
    const uint32_t c = at(acc, 15, 15);
    EXPECT_TRUE(red(c) == red(c << 8) && red(c) == red(c << 16)) << std::hex << c; // grey, not the green below

    CPixelBuffer lit = pixelsOf(size, size, 0xff808080);
    CPixelBuffer opaque = pixelsOf(size, size, 0xff00ff00);
    ApplyLightEffect(leftLight(2), lit, mask, opaque);
    EXPECT_EQ(at(opaque, 15, 15), 0xff00ff00u);
}

TEST(MaskEffects, ProfileGradientRunsFromEdgeToCentre)
{
    const int size = 41;
    const CMaskBuffer mask = discMask(size, 18);
    for (int profile : {0, 1, 2, 3}) {
        CPixelBuffer pixels = pixelsOf(size, size, 0x12345678);
        ProfileGradientFill(blackToWhite(profile), pixels, mask);
        EXPECT_EQ(at(pixels, 0, 0), 0x12345678u); // untouched outside
        const int centre = red(at(pixels, 20, 20));
        const int rim = red(at(pixels, 20, 3));
        EXPECT_GT(centre, profile == 2 ? 120 : 200) << profile;
        EXPECT_LT(rim, centre) << profile;
        EXPECT_EQ(at(pixels, 20, 20) >> 24, 0xffu);
    }
    // The deepest cells of a filled square reach the height 1: the table's
    // last entry, read without running past it.
    CMaskBuffer square(30, 30);
    square.Fill(255);
    CPixelBuffer px = pixelsOf(30, 30, 0);
    ProfileGradientFill(blackToWhite(0), px, square);
    EXPECT_GT(red(at(px, 15, 15)), 200);
    EXPECT_LT(red(at(px, 0, 15)), 40);

    // From a stroke: coverage sets the height.
    CMaskBuffer full(size, size);
    full.Fill(255);
    CMaskBuffer stroke(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            stroke.Data()[y * size + x] = static_cast<uint8_t>(x * 6);
    CPixelBuffer fromStroke = pixelsOf(size, size, 0);
    ProfileGradientFillFromStroke(blackToWhite(0), fromStroke, full, stroke);
    EXPECT_LT(red(at(fromStroke, 5, 20)), red(at(fromStroke, 20, 20)));
    EXPECT_LT(red(at(fromStroke, 20, 20)), red(at(fromStroke, 35, 20)));
}

TEST(MaskEffects, EmptySourcesAndMismatchedSizesChangeNothing)
{
    const int size = 24;
    CMaskBuffer empty(size, size);
    CMaskBuffer full(size, size);
    full.Fill(255);
    const CMaskBuffer small(size - 1, size);
    const CEffectParams5 profile = blackToWhite(1);
    struct Case
    {
        const char* name;
        std::function<void(CPixelBuffer&, CPixelBuffer&)> run;
    };
    const Case cases[] = {
        {"light, empty mask", [&](CPixelBuffer& p, CPixelBuffer& a) { ApplyLightEffect(leftLight(4), p, empty, a); }},
        {"pipe, empty stroke",
         [&](CPixelBuffer& p, CPixelBuffer& a) { ApplyPipeLightEffect(leftLight(4), p, full, empty, a); }},
        {"pipe, stroke size",
         [&](CPixelBuffer& p, CPixelBuffer& a) { ApplyPipeLightEffect(leftLight(4), p, full, small, a); }},
        {"profile, empty mask", [&](CPixelBuffer& p, CPixelBuffer& a) { ApplyProfileEffect(profile, p, empty, a); }},
        {"fill, empty mask", [&](CPixelBuffer& p, CPixelBuffer&) { ProfileGradientFill(profile, p, empty); }},
        {"fill, empty stroke",
         [&](CPixelBuffer& p, CPixelBuffer&) { ProfileGradientFillFromStroke(profile, p, full, empty); }},
        {"light, mask size", [&](CPixelBuffer& p, CPixelBuffer& a) { ApplyLightEffect(leftLight(4), p, small, a); }},
    };
    for (const auto& c : cases) {
        CPixelBuffer pixels = pixelsOf(size, size, 0xff808080);
        CPixelBuffer acc = pixelsOf(size, size, 0x11223344);
        c.run(pixels, acc);
        EXPECT_TRUE(pixels.IsSamePixels(pixelsOf(size, size, 0xff808080))) << c.name;
        EXPECT_TRUE(acc.IsSamePixels(pixelsOf(size, size, 0x11223344))) << c.name;
    }
    // Color Emboss is the exception: a mask without height is a flat relief,
    // so the output is the source lit as a plane, every pixel written.
    CPixelBuffer source = pixelsOf(size, size, 0xff808080);
    CPixelBuffer out = pixelsOf(size, size, 0x11223344);
    ApplyColorEmboss(leftLight(4), source, empty, out);
    for (size_t i = 0; i < out.PixelCount(); ++i)
        ASSERT_EQ(out.Data()[i] >> 24, 0xffu) << i;
}

TEST(MaskEffects, PipeAndDeepBevelsStayDefined)
{
    const int size = 32;
    const CMaskBuffer mask = discMask(size, 12);
    for (float depth : {0.0f, 98.0f, 99.0f, 150.0f}) {
        CLightSetup s = leftLight(3);
        s.m_depth = depth;
        CPixelBuffer pixels = pixelsOf(size, size, 0xff808080);
        CPixelBuffer acc = pixelsOf(size, size, 0);
        ApplyLightEffect(s, pixels, mask, acc);
        EXPECT_EQ(at(acc, 16, 16) >> 24, 0xffu) << depth;
        EXPECT_EQ(at(acc, 0, 0), 0u) << depth; // frame pixel with mask 0
    }
    CPixelBuffer pixels = pixelsOf(size, size, 0xff808080);
    CPixelBuffer acc = pixelsOf(size, size, 0);
    ApplyPipeLightEffect(leftLight(2), pixels, mask, mask, acc);
    EXPECT_EQ(at(acc, 16, 16) >> 24, 0xffu);
    EXPECT_EQ(at(acc, 3, 3), 0u);
}

// A mask is held as its covered part: two large masks that cover little
// fit where one whole copy would not, and a lookup still answers only for
// the very bytes (the same part at another place, a byte outside it, or a
// byte changed inside it finds nothing).
TEST(MaskMemo, HoldsACoveredPartAndFindsOnlyTheSameBytes)
{
    constexpr int kSide = 100;
    const auto square = [](int left, int top) {
        std::vector<uint8_t> m(kSide * kSide, 0);
        for (int y = top; y < top + 10; ++y)
            for (int x = left; x < left + 10; ++x)
                m[y * kSide + x] = static_cast<uint8_t>(100 + x + y);
        return m;
    };
    const std::vector<uint8_t> a = square(10, 10), b = square(60, 55), empty(kSide * kSide, 0);
    qm::MaskMemo<int> memo(3, 3 * (100 + 50));
    memo.keep(a.data(), kSide, kSide, {1}, std::make_shared<const int>(1), 50);
    memo.keep(b.data(), kSide, kSide, {1}, std::make_shared<const int>(2), 50);
    memo.keep(empty.data(), kSide, kSide, {1}, std::make_shared<const int>(3), 50);
    EXPECT_EQ(memo.size(), 3u);
    EXPECT_EQ(memo.bytes(), 100u + 50u + 100u + 50u + 50u);

    std::vector<uint8_t> outside = a, inside = a;
    outside[kSide * kSide - 1] = 1;
    inside[15 * kSide + 15] ^= 1;
    const struct
    {
        const char* lookup;
        std::vector<uint8_t> mask;
        int found; // 0: none
    } cases[] = {
        {"the first", a, 1},
        {"the second", b, 2},
        {"the empty one", empty, 3},
        {"the first a pixel to the right", square(11, 10), 0},
        {"the first with a byte outside its part", outside, 0},
        {"the first with a byte changed inside", inside, 0},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<const int> found = memo.find(c.mask.data(), kSide, kSide, {1});
        EXPECT_EQ(found ? *found : 0, c.found) << c.lookup;
    }
}

// The memo answers only for the very bytes, size and settings it kept, and
// lets the oldest entries go by count and by bytes.
TEST(MaskMemo, FindsOnlyWhatItKeptAndForgetsTheOldest)
{
    qm::MaskMemo<int> memo(2, 100);
    const std::vector<uint8_t> a(16, 7), b(16, 9);
    std::vector<uint8_t> aChanged = a;
    aChanged[15] = 8;
    memo.keep(a.data(), 4, 4, {1, 2}, std::make_shared<const int>(1), 4);
    const struct
    {
        const char* lookup;
        const uint8_t* mask;
        int width, height;
        qm::MaskMemo<int>::Settings settings;
        bool found;
    } cases[] = {
        {"the same", a.data(), 4, 4, {1, 2}, true},
        {"the last byte changed", aChanged.data(), 4, 4, {1, 2}, false},
        {"other bytes", b.data(), 4, 4, {1, 2}, false},
        {"another shape of the same count", a.data(), 2, 8, {1, 2}, false},
        {"a setting changed", a.data(), 4, 4, {1, 3}, false},
        {"a setting more", a.data(), 4, 4, {1, 2, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memo.find(c.mask, c.width, c.height, c.settings) != nullptr, c.found) << c.lookup;

    // Count: a third entry pushes out the least recently used one.
    memo.keep(b.data(), 4, 4, {1, 2}, std::make_shared<const int>(2), 4);
    EXPECT_NE(memo.find(a.data(), 4, 4, {1, 2}), nullptr); // a used last
    memo.keep(aChanged.data(), 4, 4, {1, 2}, std::make_shared<const int>(3), 4);
    EXPECT_EQ(memo.size(), 2u);
    EXPECT_EQ(memo.find(b.data(), 4, 4, {1, 2}), nullptr);
    ASSERT_NE(memo.find(aChanged.data(), 4, 4, {1, 2}), nullptr);
    EXPECT_EQ(*memo.find(aChanged.data(), 4, 4, {1, 2}), 3);

    // Bytes: 16 + 70 fits beside nothing else; 16 + 90 is never kept.
    memo.keep(b.data(), 4, 4, {5}, std::make_shared<const int>(4), 70);
    EXPECT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo.bytes(), 86u);
    memo.keep(a.data(), 4, 4, {6}, std::make_shared<const int>(5), 90);
    EXPECT_EQ(memo.find(a.data(), 4, 4, {6}), nullptr);
    EXPECT_NE(memo.find(b.data(), 4, 4, {5}), nullptr);
    memo.clear();
    EXPECT_EQ(memo.bytes(), 0u);
    EXPECT_EQ(memo.find(b.data(), 4, 4, {5}), nullptr);
}

// Entries made in a memo of their own (on another thread) join a memo as
// the most recently used, within its count and bytes, and leave the other
// empty.
TEST(MaskMemo, TakesTheEntriesOfAnotherAsItsNewest)
{
    const std::vector<uint8_t> a(16, 7), b(16, 9), c(16, 11);
    qm::MaskMemo<int> memo(2, 100);
    memo.keep(a.data(), 4, 4, {1}, std::make_shared<const int>(1), 4);
    memo.keep(b.data(), 4, 4, {1}, std::make_shared<const int>(2), 4);
    qm::MaskMemo<int> made(2, 1000);
    made.keep(c.data(), 4, 4, {1}, std::make_shared<const int>(3), 4);
    memo.takeFrom(made);
    EXPECT_EQ(made.size(), 0u);
    EXPECT_EQ(made.bytes(), 0u);
    EXPECT_EQ(memo.size(), 2u);
    EXPECT_EQ(memo.bytes(), 2u * (16u + 4u));
    EXPECT_EQ(memo.find(a.data(), 4, 4, {1}), nullptr); // the oldest went
    ASSERT_NE(memo.find(c.data(), 4, 4, {1}), nullptr);
    EXPECT_EQ(*memo.find(c.data(), 4, 4, {1}), 3);

    // One larger than the memo's bytes is not taken: it stays where it was
    // made, beside one that is taken.
    made.keep(a.data(), 4, 4, {2}, std::make_shared<const int>(4), 500);
    made.keep(b.data(), 4, 4, {2}, std::make_shared<const int>(5), 4);
    memo.takeFrom(made);
    EXPECT_EQ(memo.find(a.data(), 4, 4, {2}), nullptr);
    ASSERT_NE(memo.find(b.data(), 4, 4, {2}), nullptr);
    EXPECT_EQ(memo.size(), 2u);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.bytes(), 16u + 500u);
    ASSERT_NE(made.find(a.data(), 4, 4, {2}), nullptr);
    EXPECT_EQ(*made.find(a.data(), 4, 4, {2}), 4);
}

// Heights made ahead for a mask are the ones the light effect then finds:
// the lit pixels equal those of a light that makes its own, and a memo
// that holds them for another mask or depth is not used.
TEST(MaskEffects, HeightsMadeAheadLightAsHeightsMadeOnTheSpot)
{
    const int size = 48;
    const CMaskBuffer mask = discMask(size, 18);
    const CMaskBuffer other = discMask(size, 15);
    const auto lit = [&](const CLightSetup& setup, qm::HeightFieldMemo* memo) {
        CPixelBuffer pixels = pixelsOf(size, size, 0xff808080);
        CPixelBuffer acc = pixelsOf(size, size, 0);
        ApplyLightEffect(setup, pixels, mask, acc, memo);
        return acc;
    };
    CLightSetup deep = leftLight(2);
    deep.m_depth = 60.0f;
    for (const CLightSetup& setup : {leftLight(2), deep}) {
        const CPixelBuffer onTheSpot = lit(setup, nullptr);
        qm::HeightFieldMemo ahead(2, size_t(1) << 20);
        EXPECT_FALSE(LightHeightsKept(setup, mask, ahead));
        MakeLightHeights(setup, mask, ahead);
        ASSERT_EQ(ahead.size(), 1u);
        EXPECT_TRUE(LightHeightsKept(setup, mask, ahead));
        EXPECT_FALSE(LightHeightsKept(setup, other, ahead));
        EXPECT_TRUE(lit(setup, &ahead).IsSamePixels(onTheSpot));
        EXPECT_EQ(ahead.hits(), 2u);
        EXPECT_EQ(ahead.size(), 1u);
    }
    // Made for another mask, or for another depth: made again, the same.
    qm::HeightFieldMemo ahead(4, size_t(1) << 20);
    MakeLightHeights(leftLight(2), other, ahead);
    MakeLightHeights(deep, mask, ahead);
    EXPECT_TRUE(lit(leftLight(2), &ahead).IsSamePixels(lit(leftLight(2), nullptr)));
    EXPECT_EQ(ahead.hits(), 0u);
}
