/*
 * Checks the noise functions and the pixel generators built on them, from single values up to
 * whole images. Generators change a caller's pixel array in place, given its width, height, row
 * stride and a thread count, and those that need chance draw from a generator passed in. Many
 * expectations recompute the formula here and compare pixels exactly, so the order of float
 * operations and the rounding matter on both sides. Others fix the general rules: alpha stays,
 * threads do not change the result, and a change that is not finite leaves the pixel alone. Random
 * sources are compared by state as well, because the number of draws is part of the behaviour.
 */
#include "render/effects/texture_generators.h"

#include "platform/classic_rand.h"
#include "render/effects/effect_noise.h"
#include "render/effects/texture_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// One float step below the float nearest to pi. The marble test compares pixels computed with it,
// so replacing it with 3.1415927 would change the sines being compared.
constexpr float kPi = 3.1415925f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A buffer with a varied background so clamping and alpha show.
std::vector<uint32_t> swatch(int width, int height)
{
    // Alpha runs from 0x40 to 0xBF along the diagonals, red follows x, blue follows y and green is
    // 0x80 throughout. Blue is 0 in the first row, where a lowering change must clamp. The wood
    // check in the extreme-value test depends on the constant green.
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[static_cast<size_t>(y) * width + x] =
                (static_cast<uint32_t>(0x40 + (x + y) % 128) << 24) | static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
                static_cast<uint32_t>(0x80) << 8 | static_cast<uint32_t>((y * 5) & 0xFF);
    return px;
}

using Generator = std::function<void(uint32_t*, int, int, int, int)>;

// Every generator, its default parameters, with a fixed seed where it draws.
std::vector<std::pair<const char*, Generator>> generators()
{
    // Each entry takes pixels, width, height, stride and thread count. The effect is built inside
    // the call, so no state carries over between runs.
    return {
        {"Wood", [](uint32_t* p, int w, int h, int s, int t) { qm::ApplyWood(CWoodEffect(), p, w, h, s, t); }},
        {"Marble", [](uint32_t* p, int w, int h, int s, int t) { qm::ApplyMarble(CMarbleEffect(), p, w, h, s, t); }},
        {"Stone", [](uint32_t* p, int w, int h, int s, int t) { qm::ApplyStone(CStoneEffect(), p, w, h, s, t); }},
        {"Cellular",
         [](uint32_t* p, int w, int h, int s, int t) { qm::ApplyCellular(CCellularEffect(), p, w, h, s, t); }},
        {"CellularRandom",
         [](uint32_t* p, int w, int h, int s, int t) {
             CCellularEffect e;
             e.m_shape = qm::kCellShapeRandom;
             e.m_turbulence = 40.0f;
             qm::ApplyCellular(e, p, w, h, s, t);
         }},
        {"Metal",
         [](uint32_t* p, int w, int h, int s, int t) {
             // Seeding inside the lambda restarts the sequence on each call. A generator shared
             // between calls would give the second run other numbers, and the thread comparison
             // would fail.
             qm::ClassicRand rand(5);
             qm::ApplyMetal(CMetalEffect(), rand, p, w, h, s, t);
         }},
        {"Scaratch",
         [](uint32_t* p, int w, int h, int s, int t) {
             qm::ClassicRand rand(5);
             qm::ApplyScaratch(CScaratchEffect(), rand, p, w, h, s, t);
         }},
    };
}

} // namespace

TEST(EffectNoise, VanishesOnTheLatticeAndStaysBounded)
{
    // Whole coordinates must give exactly zero, also for negative ones and for values above 255.
    for (float x : {0.0f, 1.0f, -3.0f, 250.0f, 1000.0f})
        for (float y : {0.0f, 2.0f, -7.0f, 511.0f})
            EXPECT_EQ(Noise(x, y), 0.0f) << x << "," << y;
    float lo = 0.0f, hi = 0.0f;
    // The uneven steps walk x from -300 to about 392 and y from 11 to about 375, at changing
    // positions inside the lattice squares.
    for (int i = 0; i < 4000; ++i) {
        const float v = Noise(i * 0.173f - 300.0f, i * 0.091f + 11.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The first two checks rule out noise that is nearly flat; the next two hold it within about
    // 1.061, which is 1.5 times the root of one half, plus a little for rounding.
    EXPECT_LT(lo, -0.2f);
    EXPECT_GT(hi, 0.2f);
    EXPECT_LE(hi, 1.5f * std::sqrt(0.5f) + 1e-4f);
    EXPECT_GE(lo, -1.5f * std::sqrt(0.5f) - 1e-4f);
    // Far-off coordinates are whole numbers (lattice points); not-finite ones give NaN.
    EXPECT_EQ(Noise(3.0e9f, -5.0e12f), 0.0f);
    EXPECT_TRUE(std::isnan(Noise(kInf, 0.0f)));
    EXPECT_TRUE(std::isnan(Noise(0.0f, kNaN)));
}

TEST(EffectNoise, TurbulenceSumsOctavesUpToTheLimit)
{
    const float x = 3.37f, y = -1.21f;
    // The first octave has frequency 1, so a limit of 0.5 admits none. Comparisons with NaN are
    // false, which ends the sum before it starts.
    EXPECT_EQ(Turbulence(x, y, 0.5f), 0.0f);
    EXPECT_EQ(Turbulence(x, y, kNaN), 0.0f);
    // Octave frequencies double and weights halve: 1, 2 and 4 with weights 1, 1/2 and 1/4. A limit
    // of 4 still includes the octave at 4, and 7.9 does not yet reach the one at 8.
    const float three =
        std::fabs(Noise(x, y)) + std::fabs(Noise(2 * x, 2 * y)) / 2 + std::fabs(Noise(4 * x, 4 * y)) / 4;
    EXPECT_FLOAT_EQ(Turbulence(x, y, 4.0f), three);
    EXPECT_FLOAT_EQ(Turbulence(x, y, 7.9f), three);
    // An infinite limit ends where the octaves leave the float range; the
    // octaves past that point are far below its resolution.
    EXPECT_FLOAT_EQ(Turbulence(x, y, kInf), Turbulence(x, y, 1e30f));
    EXPECT_TRUE(std::isfinite(Turbulence(x, y, kInf)));
}

TEST(EffectNoise, BiasAndGainStayFiniteAtZeroParameters)
{
    struct Case
    {
        float x, param;
        float bias, gain;
    };
    // With a parameter of 0, Gain becomes a step: 0 below one half, 0.5 on it and 1 above. Bias
    // gives 0 for the inputs below 1 and 1 at 1 itself. The stone check further down builds on
    // both.
    const Case cases[] = {
        {0.25f, 0.5f, 0.25f, 0.25f},                            // 0.5 leaves both curves straight
        {0.75f, 0.5f, 0.75f, 0.75f}, {0.25f, 0.0f, 0.0f, 0.0f}, // the limits of zero parameters
        {0.75f, 0.0f, 0.0f, 1.0f},   {1.0f, 0.0f, 1.0f, 1.0f},
        {0.5f, 0.0f, 0.0f, 0.5f},    {0.0f, 1.0f, 0.0f, 0.0f}, // zero denominators
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Bias(c.x, c.param), c.bias) << c.x << " " << c.param;
        EXPECT_FLOAT_EQ(Gain(c.x, c.param), c.gain) << c.x << " " << c.param;
    }
}

TEST(TextureGenerators, AddToColourClampsAndKeepsAlpha)
{
    // The fraction is cut after the addition: 0x10 + 10.7 = 26.7 becomes 26, or 0x1A.
    EXPECT_EQ(qm::AddToColour(0x80102030u, 10.7f), 0x801A2A3Au);
    // Channels clamp one by one: 0xF0 + 20 stops at 0xFF, while 0x10 and 0x05 rise to 0x24 and
    // 0x19. With -20 the two small ones stop at 0.
    EXPECT_EQ(qm::AddToColour(0x80F01005u, 20.0f), 0x80FF2419u);
    EXPECT_EQ(qm::AddToColour(0x80F01005u, -20.0f), 0x80DC0000u);
    // A small negative amount still lowers each channel by one, because 16 - 0.9 = 15.1 is cut to
    // 15. Cutting the amount itself first would give no change.
    EXPECT_EQ(qm::AddToColour(0x80102030u, -0.9f), 0x80102030u - 0x00010101u);
    // An infinite or NaN amount leaves the whole colour as it was and does not clamp to white or
    // black.
    EXPECT_EQ(qm::AddToColour(0x12345678u, kInf), 0x12345678u);
    EXPECT_EQ(qm::AddToColour(0x12345678u, kNaN), 0x12345678u);
}

// The same parameters and seed give the same pixels on any thread count.
TEST(TextureGenerators, ThreadsGiveTheSameResult)
{
    // 131 rows cannot be shared evenly by five threads, so the bands differ in size.
    const int w = 173, h = 131;
    for (const auto& [name, run] : generators()) {
        SCOPED_TRACE(name);
        std::vector<uint32_t> one = swatch(w, h);
        std::vector<uint32_t> many = one;
        const std::vector<uint32_t> original = one;
        run(one.data(), w, h, w, 1);
        run(many.data(), w, h, w, 5);
        EXPECT_EQ(one, many);
        // Without this, a generator that did nothing would pass the comparison of the two runs.
        EXPECT_NE(one, original) << "the defaults change the pixels";
        for (size_t i = 0; i < one.size(); ++i)
            ASSERT_EQ(one[i] >> 24, original[i] >> 24) << "alpha stays";
    }
}

TEST(TextureGenerators, ZeroOrNonFiniteParametersChangeNothing)
{
    // The size is repeated as 37, 23, 37 in the lambdas below, so a change here has to be made
    // there too.
    const int w = 37, h = 23;
    const std::vector<uint32_t> original = swatch(w, h);
    struct Case
    {
        const char* what;
        std::function<void(uint32_t*)> run;
    };
    // Takes a setter and returns a function that builds a default effect, lets the setter alter it
    // and applies it. The setter is captured by value because the returned function is stored in
    // the table and outlives the setter passed in.
    auto wood = [](auto set) {
        return [=](uint32_t* p) {
            CWoodEffect e;
            set(e);
            qm::ApplyWood(e, p, 37, 23, 37, 1);
        };
    };
    auto marble = [](auto set) {
        return [=](uint32_t* p) {
            CMarbleEffect e;
            set(e);
            qm::ApplyMarble(e, p, 37, 23, 37, 1);
        };
    };
    auto stone = [](auto set) {
        return [=](uint32_t* p) {
            CStoneEffect e;
            set(e);
            qm::ApplyStone(e, p, 37, 23, 37, 1);
        };
    };
    auto cells = [](auto set) {
        return [=](uint32_t* p) {
            CCellularEffect e;
            set(e);
            qm::ApplyCellular(e, p, 37, 23, 37, 1);
        };
    };
    auto metal = [](auto set) {
        return [=](uint32_t* p) {
            CMetalEffect e;
            set(e);
            // The seed does not matter in these cases, since the expected outcome is no change for
            // any sequence.
            qm::ClassicRand rand;
            qm::ApplyMetal(e, rand, p, 37, 23, 37, 1);
        };
    };
    auto scratch = [](auto set) {
        return [=](uint32_t* p) {
            CScaratchEffect e;
            set(e);
            qm::ClassicRand rand;
            qm::ApplyScaratch(e, rand, p, 37, 23, 37, 1);
        };
    };
    // Each case breaks one parameter and leaves the rest at defaults that do change pixels. Metal
    // needs three zeros, because grain, shine and blur each alter this varied background by
    // themselves.
    const Case cases[] = {
        {"wood scale 0", wood([](CWoodEffect& e) { e.m_scale = 0; })},
        {"wood stretch 0", wood([](CWoodEffect& e) { e.m_stretch = 0; })},
        {"wood strength 0", wood([](CWoodEffect& e) { e.m_strength = 0; })},
        {"wood rings NaN", wood([](CWoodEffect& e) { e.m_rings = kNaN; })},
        {"marble scale 0", marble([](CMarbleEffect& e) { e.m_scale = 0; })},
        {"marble stretch 0", marble([](CMarbleEffect& e) { e.m_stretch = 0; })},
        {"marble turbulence inf", marble([](CMarbleEffect& e) { e.m_turbulence = kInf; })},
        {"stone scale 0", stone([](CStoneEffect& e) { e.m_scale = 0; })},
        {"stone stretch 0", stone([](CStoneEffect& e) { e.m_stretch = 0; })},
        {"stone amount 0", stone([](CStoneEffect& e) { e.m_amount = 0; })},
        {"cells scale 0", cells([](CCellularEffect& e) { e.m_scale = 0; })},
        {"cells stretch 0", cells([](CCellularEffect& e) { e.m_stretch = 0; })},
        {"cells strength 0", cells([](CCellularEffect& e) { e.m_strength = 0; })},
        {"cells turbulence 5", cells([](CCellularEffect& e) { e.m_turbulence = 5; })},
        {"metal amount, shine and radius 0",
         metal([](CMetalEffect& e) { e.m_amount = 0, e.m_shine = 0, e.m_radius = 0; })},
        {"scratch density 0", scratch([](CScaratchEffect& e) { e.m_density = 0; })},
        {"scratch strength 0", scratch([](CScaratchEffect& e) { e.m_strength = 0; })},
        {"scratch length 0", scratch([](CScaratchEffect& e) { e.m_length = 0; })},
        {"scratch density NaN", scratch([](CScaratchEffect& e) { e.m_density = kNaN; })},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so one failure cannot spill into the next.
        std::vector<uint32_t> px = original;
        c.run(px.data());
        EXPECT_EQ(px, original) << c.what;
    }
}

// Extreme values must neither trap nor overflow a conversion (the sanitizer
// build checks), and each generator degrades the way its arithmetic says:
// alpha is never touched, threads do not change the result, and what cannot
// be computed in floats adds nothing.
TEST(TextureGenerators, ExtremeParametersStaySound)
{
    const int w = 29, h = 17;
    const std::vector<uint32_t> source = swatch(w, h);
    // One generator over a copy of the swatch with the given thread count.
    auto run = [&](const std::function<void(uint32_t*, int)>& apply, int threads) {
        std::vector<uint32_t> px = source;
        apply(px.data(), threads);
        return px;
    };
    // Returns the single-thread pixels so that each caller can add its own checks. It counts alpha
    // changes and uses EXPECT because GoogleTest's ASSERT macros need a function returning void.
    auto keepsAlphaAndThreads = [&](const char* name,
                                    const std::function<void(uint32_t*, int)>& apply) -> std::vector<uint32_t> {
        const std::vector<uint32_t> one = run(apply, 1);
        EXPECT_EQ(run(apply, 3), one) << name;
        int alphaChanged = 0;
        for (size_t i = 0; i < one.size(); ++i)
            alphaChanged += (one[i] >> 24) != (source[i] >> 24) ? 1 : 0;
        EXPECT_EQ(alphaChanged, 0) << name;
        return one;
    };

    // A vanishing scale flattens the wood to one ring value: every pixel
    // moves by the same amount (the green channel, 0x80 everywhere, shows it).
    CWoodEffect wood;
    wood.m_scale = 1e-30f;
    const std::vector<uint32_t> flat =
        keepsAlphaAndThreads("wood", [&](uint32_t* px, int t) { qm::ApplyWood(wood, px, w, h, w, t); });
    // Channels are whole numbers and the fraction is cut after the addition, so the shift read
    // from one green value is the same whole step for the other channels, apart from clamping.
    // AddToColour applies that clamping again below.
    const float step = static_cast<float>(static_cast<int>((flat[0] >> 8) & 0xFF) - 0x80);
    for (size_t i = 0; i < flat.size(); ++i)
        ASSERT_EQ(flat[i], qm::AddToColour(source[i], step)) << "wood pixel " << i;

    // Zero gain and bias leave two levels: a pixel gets the whole amount or
    // nothing, however many octaves the turbulence asks for.
    CStoneEffect stone;
    stone.m_gain = 0.0f;
    stone.m_bias = 0.0f;
    stone.m_turbulence = 1e30f;
    const std::vector<uint32_t> stoned =
        keepsAlphaAndThreads("stone", [&](uint32_t* px, int t) { qm::ApplyStone(stone, px, w, h, w, t); });
    int raised = 0;
    for (size_t i = 0; i < stoned.size(); ++i) {
        // Gain at 0 sends a value to 0, 0.5 or 1, and Bias at 0 then keeps only the 1. So 0.7 ends
        // as 1 and earns the full amount, while 0.3 and exactly 0.5 end as 0.
        const bool up = stoned[i] == qm::AddToColour(source[i], stone.m_amount);
        ASSERT_TRUE(up || stoned[i] == source[i]) << "stone pixel " << i;
        raised += up ? 1 : 0;
    }
    // Without a raised pixel the loop above would also accept an untouched image.
    EXPECT_GT(raised, 0);

    // Cells beyond the coordinate range add nothing: at a scale of 1e-20
    // only the pixel at the origin keeps its cell coordinates in range.
    CCellularEffect cells;
    cells.m_scale = 1e-20f;
    cells.m_turbulence = 1e30f;
    const std::vector<uint32_t> celled =
        keepsAlphaAndThreads("cellular", [&](uint32_t* px, int t) { qm::ApplyCellular(cells, px, w, h, w, t); });
    // The loop starts at 1 because pixel 0 has coordinates 0, 0, which stay in range under any
    // non-zero scale and may get a cell value.
    for (size_t i = 1; i < celled.size(); ++i)
        ASSERT_EQ(celled[i], source[i]) << "cellular pixel " << i;

    // An infinite shine makes every pixel's change non-finite, so the colours
    // are left to the row blur alone (clamped to its largest radius), as with
    // no grain and no shine; the sequence moves on by one draw per pixel.
    CMetalEffect metal;
    metal.m_radius = 1e30f;
    metal.m_amount = 1e30f;
    metal.m_shine = kInf;
    // Copied after the radius is set, so both effects blur equally and differ only in grain and
    // shine.
    CMetalEffect blurOnly = metal;
    blurOnly.m_amount = 0.0f;
    blurOnly.m_shine = 0.0f;
    const std::vector<uint32_t> metalled = keepsAlphaAndThreads("metal", [&](uint32_t* px, int t) {
        qm::ClassicRand rand;
        qm::ApplyMetal(metal, rand, px, w, h, w, t);
    });
    EXPECT_EQ(metalled, run(
                            [&](uint32_t* px, int t) {
                                qm::ClassicRand rand;
                                qm::ApplyMetal(blurOnly, rand, px, w, h, w, t);
                            },
                            1));
    // Two generators in the same starting state: one goes through the effect, the other skips 29 x
    // 17 = 493 numbers. Equal states show that the draws happen even when their results are thrown
    // away, which keeps later users of the sequence in step.
    qm::ClassicRand metalRand, expectedMetal;
    std::vector<uint32_t> px = source;
    qm::ApplyMetal(metal, metalRand, px.data(), w, h, w, 1);
    expectedMetal.discard(static_cast<uint64_t>(w) * h);
    EXPECT_EQ(metalRand.state(), expectedMetal.state());

    // Lines too long to measure in floats draw nothing, but they are still
    // laid out from the sequence (four draws each).
    CScaratchEffect scratch;
    scratch.m_length = 1e30f;
    scratch.m_penWidth = 1e30f;
    scratch.m_strength = 1e9f;
    const std::vector<uint32_t> scratched = keepsAlphaAndThreads("scratch", [&](uint32_t* p, int t) {
        qm::ClassicRand rand;
        qm::ApplyScaratch(scratch, rand, p, w, h, w, t);
    });
    EXPECT_EQ(scratched, source);
    qm::ClassicRand scratchRand, expectedScratch;
    px = source;
    qm::ApplyScaratch(scratch, scratchRand, px.data(), w, h, w, 1);
    // The line count is worked out in double and cut to an integer. With the default density of 15
    // this is 0.015 x 493 = 7.395, so 7 lines and 28 draws.
    const int lines = static_cast<int>(static_cast<double>(scratch.m_density) * 0.001 * w * h);
    // With no line at all, the comparison of the two states would prove nothing.
    ASSERT_GE(lines, 1);
    expectedScratch.discard(static_cast<uint64_t>(4 * lines));
    EXPECT_EQ(scratchRand.state(), expectedScratch.state());
}

TEST(MarbleEffect, BelowOneOctaveOnlyTheBandsRemain)
{
    const int w = 16, h = 12;
    CMarbleEffect e;
    // The setting is divided by ten to give the octave limit, and 0.9 does not reach the first
    // octave at 1.
    e.m_turbulence = 9.0f; // limit 0.9: Z = 0
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFF808080u);
    qm::ApplyMarble(e, px.data(), w, h, w, 1);
    // The row scale combines both settings; it must be formed in the same order as in the
    // generator, as the pixels are compared exactly.
    const float sy = e.m_stretch * 0.1f * (e.m_scale * 0.2f);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const float y = static_cast<float>(i) / sy; // direction 0: Y is the row
            // The bands move a channel by one level at most: a sine of 0.3 leaves 128 (128.3 is
            // cut), -0.3 gives 127 (from 127.7), and only a full 1 gives 129.
            EXPECT_EQ(px[static_cast<size_t>(i) * w + j], qm::AddToColour(0xFF808080u, std::sin(y * kPi)));
        }
}

TEST(StoneEffect, OneOctaveIsSignedNoiseTwoAreAbsolute)
{
    const int w = 24, h = 9;
    // These settings give limits of 1 and 2, so exactly one octave and exactly two.
    for (float turbulence : {10.0f, 20.0f}) {
        CStoneEffect e;
        e.m_turbulence = turbulence;
        // A slanted direction makes both pixel coordinates count in X and Y, so a swapped or
        // wrongly signed term of the rotation shows.
        e.m_direction = 30.0f;
        std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFF404040u);
        qm::ApplyStone(e, px.data(), w, h, w, 1);
        const float a = 30.0f * 0.017453292f;
        const float s = e.m_scale * 0.1f;
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j) {
                // The pixel position is turned by the direction angle: X runs along it and Y
                // across. Only Y is divided by the stretch as well.
                const float X = std::cos(a) * j + std::sin(a) * i;
                const float Y = -std::sin(a) * j + std::cos(a) * i;
                const float x = X / s, y = Y / (s * e.m_stretch * 0.1f);
                // A single octave keeps its sign, but with two each term is taken as a magnitude,
                // so b is then never negative.
                const float b =
                    turbulence == 10.0f ? Noise(x, y) : std::fabs(Noise(x, y)) + std::fabs(Noise(2 * x, 2 * y)) / 2;
                // Noise around zero is moved to a range around 0.5. Both curves are straight at
                // 0.5, so b = -0.2 gives 0.4 and the pixel gains 0.4 of the amount.
                const float delta = e.m_amount * Bias(Gain(0.5f * b + 0.5f, 0.5f), 0.5f);
                ASSERT_EQ(px[static_cast<size_t>(i) * w + j], qm::AddToColour(0xFF404040u, delta)) << turbulence;
            }
    }
}

TEST(MetalEffect, NoiseFromTheSequenceThenTheWrappedRowMean)
{
    const int w = 7, h = 3;
    // With a flat grey start, differences between columns can come only from the grain.
    const uint32_t base = 0xFF707070u;
    struct Case
    {
        float radius;
    };
    // Radius 0 means no blur. Radius 5 covers 11 columns of a row of 7, and 1000 covers 2001, so
    // the window wraps round and counts columns several times.
    for (float radius : {0.0f, 1.0f, 5.0f, 1000.0f}) {
        SCOPED_TRACE(radius);
        CMetalEffect e;
        e.m_radius = radius;
        e.m_shine = 0.0f;
        std::vector<uint32_t> px(static_cast<size_t>(w) * h, base);
        qm::ClassicRand rand(99);
        qm::ApplyMetal(e, rand, px.data(), w, h, w, 1);

        // The reference: one draw per pixel, row after row, then the mean of
        // 2r + 1 columns around each column of the noisy row, wrapping.
        qm::ClassicRand ref(99);
        const int r = static_cast<int>(radius);
        for (int i = 0; i < h; ++i) {
            std::vector<uint32_t> row(w);
            // The unit draw is stretched to -1..1 and scaled by 0.18 x 255 = 45.9, so after
            // cutting the grain lies between -45 and 45. One draw serves all three colour
            // channels, which keeps the grain grey.
            for (int j = 0; j < w; ++j)
                row[j] = qm::AddToColour(base, std::trunc((2.0f * ref.nextUnit() - 1.0f) * 0.18f * 255.0f));
            for (int j = 0; j < w; ++j) {
                uint32_t expected = 0xFF000000u;
                for (int ch = 0; ch < 24; ch += 8) {
                    long sum = 0;
                    // The remainder of a negative number is negative in C++, so the width is added
                    // before a second remainder: k = -1 gives -1, then 6, the last column of 7.
                    for (int k = j - r; k <= j + r; ++k)
                        sum += (row[((k % w) + w) % w] >> ch) & 0xFF;
                    // The mean is an integer division that drops the remainder. Alpha is preset to
                    // 0xFF and takes no part in the blur.
                    expected |= static_cast<uint32_t>(sum / (2 * r + 1)) << ch;
                }
                EXPECT_EQ(px[static_cast<size_t>(i) * w + j], expected) << i << "," << j;
            }
        }
        EXPECT_EQ(rand.state(), ref.state()) << "the sequence moves on by one draw per pixel";
    }
}

TEST(MetalEffect, ShineBrightensTheMiddleOfTheWidth)
{
    const int w = 64, h = 1;
    CMetalEffect e;
    e.m_amount = 0.0f;
    e.m_radius = 0.0f;
    e.m_shine = 40.0f;
    // On black the channel value is the added light itself, and with no grain and no blur nothing
    // else contributes.
    std::vector<uint32_t> px(w, 0xFF000000u);
    qm::ClassicRand rand;
    qm::ApplyMetal(e, rand, px.data(), w, h, w, 1);
    // The light follows a half sine over the width, which is 0 in the first column.
    EXPECT_EQ(px[0] & 0xFF, 0u);
    EXPECT_EQ(px[32] & 0xFF, 101u); // trunc(sin(0.5 x 3.1415925) x 0.4 x 255), just below 102
    // Column 8 is an eighth of the width: sin(pi/8) x 102 is about 39, well under the middle's
    // 101.
    EXPECT_LT(px[8] & 0xFF, px[32] & 0xFF);
}

TEST(ScaratchEffect, SameSeedSameScratchesOnTheGreenLevel)
{
    const int w = 120, h = 90;
    CScaratchEffect e;
    e.m_strength = 60.0f;
    // Each channel starts at a level of its own, so the loop below can measure three separate
    // rises and compare them.
    std::vector<uint32_t> a(static_cast<size_t>(w) * h, 0x80102030u);
    std::vector<uint32_t> b = a;
    std::vector<uint32_t> c = a;
    // Two equal seeds must give equal images and the third seed another one; this shows that the
    // layout comes from the generator passed in.
    qm::ClassicRand r1(42), r2(42), r3(43);
    qm::ApplyScaratch(e, r1, a.data(), w, h, w, 1);
    qm::ApplyScaratch(e, r2, b.data(), w, h, w, 1);
    qm::ApplyScaratch(e, r3, c.data(), w, h, w, 1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    int scratched = 0;
    for (uint32_t p : a) {
        // The rise is measured on blue, which starts highest. The three rises can agree only while
        // no channel is clamped at 255.
        const uint32_t k = (p & 0xFF) - 0x30;
        // All three channels rise by the same amount; alpha stays.
        ASSERT_EQ(p >> 24, 0x80u);
        ASSERT_EQ(((p >> 8) & 0xFF) - 0x20, k);
        ASSERT_EQ(((p >> 16) & 0xFF) - 0x10, k);
        scratched += k > 0;
    }
    // density 15: 0.015 x 10800 = 162 lines of 30 pixels.
    EXPECT_GT(scratched, 1000);
    EXPECT_LT(scratched, w * h);
}

TEST(CellularEffect, RegularSquaresHaveTheirPointInTheCentre)
{
    CCellularEffect e;
    e.m_shape = qm::kCellShapeSquare;
    // Without randomness the point cannot leave the centre, so the value depends only on the
    // position within the cell.
    e.m_randomness = 0.0f;
    // Every cell alike: the value repeats from cell to cell.
    for (float fx : {0.125f, 0.25f, 0.625f})
        for (float fy : {0.125f, 0.375f, 0.875f}) {
            // The offsets are sums of powers of two and stay exact near 1000, so the same fraction
            // is left in each of the cells compared and the values can be tested for equality.
            const float v = qm::CellValue(e, 1000.0f + fx, 1000.0f + fy);
            EXPECT_EQ(qm::CellValue(e, 1003.0f + fx, 995.0f + fy), v);
            EXPECT_EQ(qm::CellValue(e, 1021.0f + fx, 1007.0f + fy), v);
        }
    // A quarter cell left of a centre: distance 0.25, angle pi.
    const float expected = 0.25f + 0.5f * kPi / (4.0f * kPi) + 0.1f / 0.25f;
    // The terms are 0.25 for the distance, 0.125 for the angle and 0.1 / 0.25 = 0.4 for the edge,
    // 0.775 in all. The edge term divides by the distance, which is why the point itself is tried
    // next.
    EXPECT_NEAR(qm::CellValue(e, 1000.25f, 1000.5f), expected, 1e-5f);
    // On the point itself the edge term stays finite.
    EXPECT_TRUE(std::isfinite(qm::CellValue(e, 1000.5f, 1000.5f)));
}

TEST(CellularEffect, PatternDependsOnlyOnItsParameters)
{
    const int w = 64, h = 48;
    // Goes through the shape numbers 0 to 5, as a shape could have its own way of placing points.
    for (int shape = 0; shape <= 5; ++shape) {
        SCOPED_TRACE(shape);
        CCellularEffect e;
        e.m_shape = shape;
        std::vector<uint32_t> first(static_cast<size_t>(w) * h, 0xFF202020u);
        std::vector<uint32_t> second = first;
        qm::ApplyCellular(e, first.data(), w, h, w, 1);
        // Other random use in between changes nothing.
        qm::processRand().seed(12345);
        CMetalEffect metal;
        std::vector<uint32_t> other = first;
        qm::ApplyMetal(metal, qm::processRand(), other.data(), w, h, w, 1);
        // A new effect object, so the pattern cannot depend on anything the first one kept from
        // its run.
        CCellularEffect fresh;
        fresh.m_shape = shape;
        qm::ApplyCellular(fresh, second.data(), w, h, w, 1);
        EXPECT_EQ(first, second);
    }
}

TEST(WoodEffect, RingsRunAcrossTheDirection)
{
    // Direction 90: X runs down the rows, so the rings change along the
    // rows' order and little along a row.
    const int w = 200, h = 200;
    // A flat start colour means that steps between neighbouring pixels come from the wood pattern
    // alone.
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFF603010u);
    qm::ApplyWood(CWoodEffect(), px.data(), w, h, w, 1);
    auto green = [&](int x, int y) { return static_cast<int>((px[static_cast<size_t>(y) * w + x] >> 8) & 0xFF); };
    long alongRow = 0, alongColumn = 0;
    // Stopping one short in both directions keeps each neighbour inside the image and lets both
    // sums cover the same 199 x 199 pixels, so the totals can be compared directly.
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            alongRow += std::abs(green(x + 1, y) - green(x, y));
            alongColumn += std::abs(green(x, y + 1) - green(x, y));
        }
    EXPECT_GT(alongColumn, 0);
    EXPECT_GT(alongRow, 0);
    EXPECT_NE(alongRow, alongColumn);
}
