// The gradient stop bar's edits: adds by position, drags that push
// neighbours, midpoints, deletes, and what each tells the page.
#include "ui/color/gradient_bar_model.h"

#include "ui/color/material_record.h"

#include <gtest/gtest.h>

namespace {

// A bar 216 x 60: the strip runs from x 8 to 208 (200 pixels), y 12 to 44.
constexpr int kWidth = 216;
constexpr int kHeight = 60;

CVaryColor fiveStops()
{
    CVaryColor g;
    g.m_count = 5;
    const uint32_t colors[] = {0xFF000000, 0xFF404040, 0xFF808080, 0xFFC0C0C0, 0xFFFFFFFF};
    for (int i = 0; i < 5; ++i) {
        g.m_colors[i] = colors[i];
        g.m_positions[i] = 0.25f * static_cast<float>(i);
        g.m_midpoints[i] = 0.5f;
    }
    return g;
}

int xAt(float position)
{
    return 8 + static_cast<int>(position * 200.0f);
}

std::vector<float> positions(const qm::GradientBarModel& bar)
{
    std::vector<float> out;
    for (const qm::GradientStop& s : bar.Stops())
        out.push_back(s.position);
    return out;
}

} // namespace

TEST(GradientBarModel, RoundTripsTheGradient)
{
    qm::GradientBarModel bar;
    CVaryColor g = fiveStops();
    g.m_type = 2;
    g.m_midpoints[1] = 0.3f;
    bar.SetVaryColor(g);
    ASSERT_EQ(bar.Stops().size(), 5u);
    EXPECT_FLOAT_EQ(bar.Stops()[2].midpoint, 0.3f);
    EXPECT_EQ(bar.GetVaryColor(), g);
}

TEST(GradientBarModel, AddingAtAStopAppendsAndLeftOfTheFirstInserts)
{
    qm::GradientBarModel bar;
    bar.SetVaryColor(fiveStops());
    // Exactly on stop 2's position: no interval matches strictly, so the
    // new stop goes after the last one. (Presses inside the strip add; the
    // stop handles start at its bottom edge.)
    std::vector<qm::GradientBarChange> changes = bar.Press(xAt(0.5f), 20, kWidth, kHeight);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].phase, qm::kGradientStopAdded);
    EXPECT_EQ(changes[0].stopIndex, 5);
    EXPECT_EQ(changes[1].phase, qm::kGradientDragEnded);
    EXPECT_EQ(changes[1].stopIndex, -1);
    ASSERT_EQ(bar.Stops().size(), 6u);
    EXPECT_FLOAT_EQ(bar.Stops()[5].position, 0.5f);
    EXPECT_EQ(bar.Stops()[5].color, 0xFFFFFFFFu);
    EXPECT_EQ(bar.Selection(), 4);
    EXPECT_FALSE(bar.Dragging());

    // Between stops 0 and 1: the colour blends, the stop before is selected.
    bar.SetVaryColor(fiveStops());
    changes = bar.Press(xAt(0.125f), 20, kWidth, kHeight);
    ASSERT_EQ(bar.Stops().size(), 6u);
    EXPECT_EQ(changes[0].stopIndex, 1);
    EXPECT_EQ(bar.Stops()[1].color, 0xFF202020u);
    EXPECT_EQ(bar.Selection(), 0);

    // Left of the first stop (a gradient starting at 0.5).
    CVaryColor late = fiveStops();
    for (int i = 0; i < 5; ++i)
        late.m_positions[i] = 0.5f + 0.1f * static_cast<float>(i);
    bar.SetVaryColor(late);
    changes = bar.Press(xAt(0.2f), 20, kWidth, kHeight);
    EXPECT_EQ(changes[0].stopIndex, 0);
    EXPECT_EQ(bar.Stops()[0].color, 0xFF000000u);
    EXPECT_EQ(bar.Selection(), 0);
}

TEST(GradientBarModel, DraggedStopPushesItsNeighboursAndKeepsOrder)
{
    qm::GradientBarModel bar;
    bar.SetVaryColor(fiveStops());
    // Stop 2's handle under the strip.
    std::vector<qm::GradientBarChange> changes = bar.Press(xAt(0.5f), 50, kWidth, kHeight);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].phase, qm::kGradientStopPicked);
    EXPECT_EQ(changes[0].stopIndex, 2);
    EXPECT_TRUE(bar.Dragging());
    bar.DragTo(-50, kWidth, kHeight);
    EXPECT_EQ(positions(bar), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.75f, 1.0f}));
    EXPECT_EQ(bar.Stops()[1].color, 0xFF404040u);
    const qm::GradientBarChange released = bar.Release();
    EXPECT_EQ(released.phase, qm::kGradientDragEnded);
    EXPECT_EQ(released.stopColor, 0xFF808080u);
    EXPECT_FALSE(bar.Dragging());
}

TEST(GradientBarModel, MidpointReadsZeroAndOneAtItsIntervalsEnds)
{
    qm::GradientBarModel bar;
    bar.SetVaryColor(fiveStops());
    const qm::Rect strip = qm::GradientBarModel::StripFor(kWidth, kHeight);
    const int mid = bar.MidpointX(1, strip);
    EXPECT_TRUE(bar.Press(mid, 5, kWidth, kHeight).empty());
    EXPECT_EQ(bar.Selection(), qm::kMidpointSelection + 1);
    bar.DragTo(0, kWidth, kHeight);
    EXPECT_FLOAT_EQ(bar.Stops()[1].midpoint, 0.0f);
    bar.DragTo(500, kWidth, kHeight);
    EXPECT_FLOAT_EQ(bar.Stops()[1].midpoint, 1.0f);
    EXPECT_FLOAT_EQ(bar.GetVaryColor().m_midpoints[0], 1.0f);
}

TEST(GradientBarModel, DeleteKeepsTwoStopsAndSelectsTheNewLast)
{
    qm::GradientBarModel bar;
    CVaryColor four = fiveStops();
    four.m_count = 4;
    bar.SetVaryColor(four);
    bar.Press(xAt(0.75f), 50, kWidth, kHeight);
    bar.Release();
    ASSERT_EQ(bar.Selection(), 3);
    const qm::GradientBarChange removed = bar.DeleteSelected();
    EXPECT_EQ(removed.phase, qm::kGradientStopDeleted);
    EXPECT_EQ(removed.stopIndex, 3);
    EXPECT_EQ(removed.stopColor, 0xFFC0C0C0u);
    EXPECT_EQ(bar.Selection(), 2);
    EXPECT_TRUE(bar.DeleteSelected().notify);
    EXPECT_EQ(bar.Stops().size(), 2u);
    EXPECT_FALSE(bar.DeleteSelected().notify);
    EXPECT_EQ(bar.Stops().size(), 2u);
}
