/*
 * Checks how the kinds of texture effect are registered, compared, copied and archived. Most tests
 * start from the registry, which makes an effect by name or index; a holder then keeps its own
 * copy, and the record helpers turn the holder into bytes and back. The expected bytes are built
 * by hand, so a change in field order or name spelling breaks the archive test even if storing and
 * loading still agree with each other. Failed loads have to leave the holder as it was. The last
 * test checks the table that spreads point counts over cells.
 */
#include "render/effects/texture_effect.h"

#include "platform/archive.h"
#include "render/effects/texture_effect_registry.h"
#include "render/effects/texture_effects.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using qm::test::loadRecord;
using qm::test::storeRecord;

// The registry order as the tests expect it. A name's position here is also its index in the
// registry.
const char* const kOrder[] = {"NoEffect", "Cellular", "Marble", "Metal", "Scaratch", "Stone", "Wood"};

void appendFloat(std::vector<uint8_t>& out, float v)
{
    // memcpy takes the float's bytes as they lie in memory, so negative zero and NaN patterns
    // would pass through unchanged too.
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// A holder of the named kind with its parameters set by `set`.
CTextureEffectHolder holderOf(const std::string& name, const std::function<void(CTextureEffect&)>& set = {})
{
    // CreateByName returns null for an unknown name, and the result is used unchecked, so callers
    // must pass a registered one. The holder takes its own copy, since this effect dies on return.
    auto effect = GetTextureEffectRegistry().CreateByName(name);
    if (set)
        set(*effect);
    return CTextureEffectHolder(*effect);
}

} // namespace

TEST(TextureEffectRegistry, ListsEveryKindInItsOrder)
{
    const CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    ASSERT_EQ(registry.GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(registry.GetName(i), kOrder[i]);
        EXPECT_EQ(registry.IndexOf(kOrder[i]), i);
        auto byIndex = registry.CreateByIndex(i);
        auto byName = registry.CreateByName(kOrder[i]);
        // Both pointers are asserted first because the following lines dereference them.
        ASSERT_TRUE(byIndex && byName);
        EXPECT_STREQ(byIndex->GetKindName(), kOrder[i]);
        EXPECT_EQ(byIndex->IsEqual(*byName), 1) << "fresh effects of a kind carry the same defaults";
    }
    // Names compare exactly.
    EXPECT_EQ(registry.IndexOf("wood"), -1);
    // A trailing blank is not trimmed, just as the lower-case name before it is not folded to
    // "Wood".
    EXPECT_EQ(registry.IndexOf("Wood "), -1);
    EXPECT_EQ(registry.CreateByName("Glass"), nullptr);
    // An index outside 0 to 6 gives null and no exception, on both sides of the range.
    EXPECT_EQ(registry.CreateByIndex(-1), nullptr);
    EXPECT_EQ(registry.CreateByIndex(7), nullptr);
}

TEST(TextureEffectHolder, ComparesByNameAndParameters)
{
    CTextureEffectHolder a;
    CTextureEffectHolder b;
    EXPECT_EQ(a.GetName(), "NoEffect");
    EXPECT_EQ(a.IsEqual(b), 1);

    // The cast is valid because the name passed to holderOf fixes the concrete type; the two must
    // be changed together.
    auto marble = [](float turbulence) {
        return holderOf("Marble", [=](CTextureEffect& e) { static_cast<CMarbleEffect&>(e).m_turbulence = turbulence; });
    };
    EXPECT_EQ(marble(10.0f).IsEqual(marble(10.0f)), 1);
    EXPECT_EQ(marble(10.0f).IsEqual(marble(20.0f)), 0);
    EXPECT_EQ(holderOf("Marble").IsEqual(holderOf("Stone")), 0);
    EXPECT_EQ(holderOf("Stone").IsEqual(CTextureEffectHolder()), 0);

    // Floats compare bit for bit, except the cell effect's, which compare as numbers.
    EXPECT_EQ(marble(0.0f).IsEqual(marble(-0.0f)), 0);
    // The marble and cell checks give opposite answers on purpose. Zero and negative zero are
    // equal numbers with different sign bits, while a NaN has the same bits as its copy but is
    // never equal to it as a number.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(marble(nan).IsEqual(marble(nan)), 1);
    auto cells = [](float scale) {
        return holderOf("Cellular", [=](CTextureEffect& e) { static_cast<CCellularEffect&>(e).m_scale = scale; });
    };
    EXPECT_EQ(cells(0.0f).IsEqual(cells(-0.0f)), 1);
    EXPECT_EQ(cells(nan).IsEqual(cells(nan)), 0);
}

TEST(TextureEffectHolder, AssignmentOwnsADistinctCopy)
{
    CTextureEffectHolder wood =
        holderOf("Wood", [](CTextureEffect& e) { static_cast<CWoodEffect&>(e).m_rings = 7.0f; });
    CTextureEffectHolder copy;
    // The target starts as NoEffect, so assignment has to replace the kind as well as the values.
    copy = wood;
    EXPECT_EQ(copy.GetName(), "Wood");
    ASSERT_NE(&copy.GetEffect(), &wood.GetEffect());
    EXPECT_EQ(copy.IsEqual(wood), 1);
    // Writing through the copy must not reach the source: 9 here, still 7 there. A shared effect
    // would show 9 in both.
    static_cast<CWoodEffect&>(copy.GetEffect()).m_rings = 9.0f;
    EXPECT_EQ(static_cast<CWoodEffect&>(wood.GetEffect()).m_rings, 7.0f);
    EXPECT_EQ(copy.IsEqual(wood), 0);

    CTextureEffectHolder constructed(wood);
    EXPECT_EQ(constructed.IsEqual(wood), 1);
    EXPECT_NE(&constructed.GetEffect(), &wood.GetEffect());

    // Self-assignment keeps the effect.
    CTextureEffectHolder& alias = copy;
    // An assignment that released its old effect before cloning the source would read a dead
    // object here, as both are the same holder.
    copy = alias;
    EXPECT_EQ(static_cast<CWoodEffect&>(copy.GetEffect()).m_rings, 9.0f);
}

// Each kind's record: its name, then the stored fields in archive order.
TEST(TextureEffectHolder, StoresEveryKindInItsArchiveOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(CTextureEffect&)> set; // fields numbered 1, 2, ... in memory order
        std::vector<float> stored;                // the numbers in archive order
        // The shape is stored as an integer after the floats, so it cannot be listed among them
        // and is added separately.
        bool shapeLast;
    };
    const Case cases[] = {
        {"NoEffect", {}, {}, false},
        {"Cellular",
         [](CTextureEffect& e) {
             auto& c = static_cast<CCellularEffect&>(e);
             c.m_scale = 1, c.m_stretch = 2, c.m_direction = 3, c.m_turbulence = 4, c.m_randomness = 5,
             c.m_strength = 6, c.m_shape = 2;
         },
         {1, 2, 3, 4, 5, 6},
         true},
        {"Marble",
         [](CTextureEffect& e) {
             auto& m = static_cast<CMarbleEffect&>(e);
             m.m_scale = 1, m.m_stretch = 2, m.m_direction = 3, m.m_turbulence = 4, m.m_turbulenceFactor = 5;
         },
         {1, 2, 3, 4, 5},
         false},
        {"Metal",
         [](CTextureEffect& e) {
             auto& m = static_cast<CMetalEffect&>(e);
             m.m_radius = 1, m.m_amount = 2, m.m_shine = 3;
         },
         {1, 2, 3},
         false},
        {"Scaratch",
         [](CTextureEffect& e) {
             auto& s = static_cast<CScaratchEffect&>(e);
             s.m_density = 1, s.m_strength = 2, s.m_direction = 3, s.m_angleVariation = 4, s.m_length = 5,
             s.m_penWidth = 6;
         },
         {1, 2, 3, 4, 5, 6},
         false},
        {"Stone",
         [](CTextureEffect& e) {
             auto& s = static_cast<CStoneEffect&>(e);
             s.m_scale = 1, s.m_stretch = 2, s.m_direction = 3, s.m_turbulence = 4, s.m_bias = 5, s.m_gain = 6,
             s.m_amount = 7;
         },
         {1, 2, 3, 4, 5, 6, 7},
         false},
        {"Wood",
         [](CTextureEffect& e) {
             auto& w = static_cast<CWoodEffect&>(e);
             w.m_scale = 1, w.m_stretch = 2, w.m_direction = 3, w.m_rings = 4, w.m_turbulence = 5, w.m_fibres = 6,
             w.m_gain = 7, w.m_strength = 8;
         },
         {1, 2, 3, 4, 5, 7, 6, 8}, // gain before fibres
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextureEffectHolder holder = holderOf(c.name, c.set);
        // A record opens with one length byte and the name without a terminator. "Wood" gives 4,
        // 'W', 'o', 'o', 'd', and with eight floats the record is 37 bytes long.
        std::vector<uint8_t> expected{static_cast<uint8_t>(std::strlen(c.name))};
        expected.insert(expected.end(), c.name, c.name + std::strlen(c.name));
        for (float v : c.stored)
            appendFloat(expected, v);
        // Shape 2 as a 32-bit integer, lowest byte first.
        if (c.shapeLast)
            expected.insert(expected.end(), {2, 0, 0, 0});
        const std::vector<uint8_t> bytes = storeRecord(holder);
        EXPECT_EQ(bytes, expected);

        // The fresh holder is a NoEffect, so loading has to create the kind named in the record
        // before it can read the fields.
        CTextureEffectHolder loaded;
        loadRecord(loaded, bytes);
        EXPECT_EQ(loaded.GetName(), c.name);
        EXPECT_EQ(loaded.IsEqual(holder), 1);
    }
}

TEST(TextureEffectHolder, RefusesUnknownAndTruncatedRecords)
{
    CTextureEffectHolder wood = holderOf("Wood");
    std::vector<uint8_t> bytes = storeRecord(wood);

    // An unregistered name: the parameters cannot be read on.
    std::vector<uint8_t> unknown = bytes;
    // Byte 0 is the name's length, so byte 1 is its first letter. The length stays right and only
    // the lookup of the name can fail.
    unknown[1] = 'H'; // "Hood"
    // A kind unlike the one in the record makes a half-done replacement visible.
    CTextureEffectHolder holder = holderOf("Metal");
    EXPECT_THROW(loadRecord(holder, unknown), qm::ArchiveError);
    EXPECT_EQ(holder.GetName(), "Metal");
    EXPECT_EQ(holder.IsEqual(holderOf("Metal")), 1);

    // A record cut short leaves the holder as it was too.
    bytes.erase(bytes.end() - 2, bytes.end());
    EXPECT_THROW(loadRecord(holder, bytes), qm::ArchiveError);
    EXPECT_EQ(holder.GetName(), "Metal");
}

TEST(TextureEffect, CopyFromTakesOnlyItsOwnKind)
{
    CMarbleEffect marble;
    CMarbleEffect other;
    other.m_scale = 3.0f;
    marble.CopyFrom(other);
    EXPECT_EQ(marble.m_scale, 3.0f);
    CStoneEffect stone;
    // An effect of another kind is ignored without an error, and the 3 copied before stays.
    marble.CopyFrom(stone);
    EXPECT_EQ(marble.m_scale, 3.0f);

    // The cell effect's hidden weights are neither copied nor stored.
    CCellularEffect cells;
    CCellularEffect source;
    // Both fields are changed in the source, but only the shape may arrive: the weight keeps its
    // default of 50.
    source.m_angleWeight = 1.0f;
    source.m_shape = 0;
    cells.CopyFrom(source);
    EXPECT_EQ(cells.m_shape, 0);
    EXPECT_EQ(cells.m_angleWeight, 50.0f);
}

TEST(CellularEffect, PointCountsFollowAPoissonDistribution)
{
    CCellularEffect cells;
    // The table is a distribution laid out flat: a count n fills about 8192 times its probability
    // in neighbouring entries. Picking an entry with a uniform number from 0 to 8191 therefore
    // draws a count with mean 2.5.
    const uint8_t* table = cells.PointCountTable();
    // trunc(8192 e^-2.5) = 672 entries hold no point.
    int zeros = 0;
    double sum = 0.0;
    for (int k = 0; k < 8192; ++k) {
        zeros += table[k] == 0;
        sum += table[k];
        if (k > 0) {
            // Entries never fall, so each count forms one unbroken run.
            ASSERT_GE(table[k], table[k - 1]);
        }
    }
    EXPECT_EQ(zeros, 672);
    // With the entries in rising order, the last one is the largest, so no cell gets more than
    // nine points.
    EXPECT_EQ(table[8191], 9);
    EXPECT_NEAR(sum / 8192.0, 2.5, 0.02);
}
