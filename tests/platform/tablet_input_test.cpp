// The tablet over a scripted device: opening, the bounded wait, the newest
// packet only, the scaling, and the pen's rotation from its orientation.
#include "platform/tablet_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

struct Fixture
{
    Fixture()
    {
        auto owned = std::make_unique<qm::ScriptedTabletDevice>();
        device = owned.get();
        tablet.SetDevice(std::move(owned));
        // A clock that moves 10 ms at every reading: the wait ends by count.
        tablet.SetClock([this] {
            now += std::chrono::milliseconds(10);
            ++readings;
            return now;
        });
    }
    CTabletInput tablet;
    qm::ScriptedTabletDevice* device = nullptr;
    std::chrono::steady_clock::time_point now{};
    int readings = 0;
};

TEST(TabletInput, WithoutDeviceOrPenNothingOpensAndNothingWaits)
{
    CTabletInput bare;
    EXPECT_FALSE(bare.Open(nullptr, 0));
    CTabletPacket packet;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(bare.WaitPacket(packet, 100));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    Fixture f;
    f.device->pen = false;
    EXPECT_FALSE(f.tablet.Open(nullptr, 0));
    EXPECT_FALSE(f.tablet.WaitPacket(packet, 100));
    EXPECT_EQ(f.readings, 0) << "a closed tablet never waits";
}

TEST(TabletInput, WaitEndsAfterTheTimeOutWhenNoPacketComes)
{
    Fixture f;
    ASSERT_TRUE(f.tablet.Open(nullptr, 0));
    CTabletPacket packet;
    EXPECT_FALSE(f.tablet.WaitPacket(packet, 100));
    // Start, then readings until more than 100 ms passed: 11 steps of 10 ms.
    EXPECT_EQ(f.readings, 12);
}

TEST(TabletInput, ReadsTheNewestPacketScaled)
{
    Fixture f;
    ASSERT_TRUE(f.tablet.Open(nullptr, 1));
    EXPECT_EQ(f.tablet.GetContext(), 1);
    qm::TabletRawPacket old;
    old.normalPressure = 100.0f;
    f.device->queue(old);
    qm::TabletRawPacket newest;
    newest.normalPressure = 511.5f; // half of 1023
    newest.x = 250.0f;
    newest.y = 750.0f;
    newest.buttons = 1;
    newest.cursor = qm::kTabletCursorPen;
    f.device->queue(newest);
    CTabletPacket packet;
    ASSERT_TRUE(f.tablet.WaitPacket(packet, 100));
    EXPECT_FLOAT_EQ(packet.pressure, 0.5f);
    EXPECT_FLOAT_EQ(packet.x, 0.25f);
    EXPECT_FLOAT_EQ(packet.y, 0.75f);
    EXPECT_EQ(packet.buttons, 1);
    EXPECT_EQ(packet.cursor, qm::kTabletCursorPen);
    EXPECT_TRUE(f.device->packets.empty()) << "older packets are dropped";
    EXPECT_FALSE(f.tablet.ReadLastPacket(packet)) << "nothing queued now";
}

TEST(TabletInput, APacketWithNothingNewIsNotUsed)
{
    Fixture f;
    ASSERT_TRUE(f.tablet.Open(nullptr, 0));
    qm::TabletRawPacket stale;
    stale.changed = 0;
    f.device->queue(stale);
    CTabletPacket packet;
    EXPECT_FALSE(f.tablet.ReadLastPacket(packet));
}

TEST(TabletInput, OrientationGivesTheRotationOfThePen)
{
    float angle = 0.0f;
    float axis[3] = {};
    // Azimuth, altitude and twist 0: a pen lying flat, turned a quarter.
    qm::OrientationToAxis(0, 0, 0, 2.0f * kPi / 3600.0f, angle, axis);
    EXPECT_NEAR(angle, kPi / 2.0f, 1e-5f);
    EXPECT_NEAR(axis[0], -1.0f, 1e-5f);
    EXPECT_NEAR(axis[1], 0.0f, 1e-5f);
    EXPECT_NEAR(axis[2], 0.0f, 1e-5f);
    // Upright (altitude x scale = pi / 2): no rotation.
    qm::OrientationToAxis(0, 900, 0, 2.0f * kPi / 3600.0f, angle, axis);
    EXPECT_NEAR(angle, 0.0f, 1e-3f);
    if (angle == 0.0f) {
        EXPECT_EQ(axis[2], 1.0f);
    }
}

} // namespace
