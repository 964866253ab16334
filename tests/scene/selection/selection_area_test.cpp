/*
 * Drives a CSelectionArea through a host whose zoom, pan, feather width, picture size and Shift
 * state the tests set directly, then checks the resulting polygons, mask bytes, frame and recorded
 * GL calls. Polygons enter through the setters; Rebuild or GetMask turns them into a byte mask,
 * which hit tests read, while drawing works from a cached union outline. Expected masks come from
 * a per-pixel rule and are compared with a copy of the real one as MaskImage values. Order matters
 * throughout: host state has to be in place before the call that reads it, and a GlRecorder has to
 * exist before Draw runs.
 */
#include "scene/selection/selection_area.h"

#include "geometry/raster/blur.h"
#include "geometry/raster/outline_trace.h"
#include "geometry/view/gl_overlay.h"
#include "platform/gl_api.h"
#include "scene/selection/selection_ids.h"
#include "tests/scene/selection/test_area_host.h"
#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using qm::test::points;
using qm::test::rectPolygon;
using qm::test::TestAreaHost;

namespace {

using Fixture = qm::test::AreaFixture;

// A mask as plain data: its canvas rectangle, with right and bottom exclusive, and one byte per
// pixel, row after row with no padding. The defaulted == compares both members, so the right bytes
// at the wrong place still count as a difference.
struct MaskImage
{
    qm::Rect rect;
    std::vector<uint8_t> bytes;
    bool operator==(const MaskImage&) const = default;
};

// Copies the bytes out, so the image stays as it was when the area later rebuilds or inverts its
// mask. Origin and size become edges: x 10 with width 30 gives left 10 and right 40.
MaskImage imageOf(const CMaskBuffer& mask)
{
    MaskImage out{{mask.m_x, mask.m_y, mask.m_x + mask.m_width, mask.m_y + mask.m_height}, {}};
    out.bytes.assign(mask.Data(), mask.Data() + mask.ByteCount());
    return out;
}

// A mask image over rect whose byte at canvas (x, y) is inside(x, y) ? 255 : 0.
MaskImage drawnImage(const qm::Rect& rect, const std::function<bool(int, int)>& inside)
{
    MaskImage out{rect, {}};
    // Rows run outside and columns inside, which gives the bytes the same order as a mask buffer;
    // swapping the loops would transpose the picture.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            out.bytes.push_back(inside(x, y) ? 255 : 0);
    return out;
}

// Draws the mask as text for failure messages: '.' for 0, '#' for 255 and '+' for a value between.
// The picture stops at 64 columns and 48 rows to keep the log readable, so a difference beyond
// that shows up in the rectangle line at most.
std::string describe(const MaskImage& m)
{
    std::string s = "rect " + std::to_string(m.rect.left) + "," + std::to_string(m.rect.top) + "," +
                    std::to_string(m.rect.right) + "," + std::to_string(m.rect.bottom) + "\n";
    const int w = m.rect.width();
    for (int y = 0; y < m.rect.height() && y < 48; ++y) {
        for (int x = 0; x < w && x < 64; ++x) {
            const uint8_t b = m.bytes[static_cast<size_t>(y) * w + x];
            s += b == 0 ? '.' : b == 255 ? '#' : '+';
        }
        s += '\n';
    }
    return s;
}

// An L: a bar x 10..20, y 10..40 and a foot x 10..40, y 30..40.
CPointFArray lShape()
{
    return points({{10, 10}, {10, 40}, {40, 40}, {40, 30}, {20, 30}, {20, 10}});
}

// The pixel rule for lShape, half open like the mask rectangle: x 19 belongs to the bar and x 20
// does not. The two bars overlap at x 10..20, y 30..40, which does no harm in an "or".
bool inL(int x, int y)
{
    return (x >= 10 && x < 20 && y >= 10 && y < 40) || (x >= 10 && x < 40 && y >= 30 && y < 40);
}

// The window point that the host's view maps onto canvas (x, y).
qm::Point windowPointOf(const TestAreaHost& host, float x, float y)
{
    // Rounds to whole window pixels, halves away from zero. Under zoom 2 and pan (10, 20), canvas
    // (12.25, 15.25) becomes (34.5, 50.5) and then (35, 51), which maps back to (12.5, 15.5),
    // still in canvas pixel (12, 15).
    CMatrix3 view;
    host.form.GetViewMatrix(view);
    const CPointF p = view.Apply(CPointF(x, y));
    return qm::Point{static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
}

// A std::vector brings an == that compares point by point and exactly, so the checks below allow
// no rounding of coordinates.
std::vector<CPointF> toVector(const CPointFArray& a)
{
    return std::vector<CPointF>(a.begin(), a.end());
}

// With the zoom centre at the origin the view is simply window = canvas * 2 + (10, 20); canvas
// (10, 10) lands on window (30, 40).
void zoomBy2WithPan(TestAreaHost& host)
{
    host.form.SetZoom(2.0f);
    host.form.SetZoomCenter(CPointF(0.0f, 0.0f));
    host.form.SetPanOffset(CPointF(10.0f, 20.0f));
}

} // namespace

// ---- setting the area ----------------------------------------------------------------

TEST(SelectionArea, StartsInactiveEmptyWithHiddenSixPixelFrame)
{
    Fixture f;
    EXPECT_FALSE(f.area.IsActive());
    EXPECT_TRUE(f.area.IsEmpty());
    EXPECT_EQ(f.area.GetMask(), nullptr);
    EXPECT_FALSE(f.area.CanSelectNone());
    EXPECT_FALSE(f.area.CanReselect());
    EXPECT_EQ(f.area.GetFrame().m_handleSizeX, 6);
    EXPECT_EQ(f.area.GetFrame().m_handleSizeY, 6);
    EXPECT_EQ(f.area.GetFrame().m_visible, 0);
    EXPECT_FALSE(f.area.IsFrameShown());
    // With no polygons there is nothing to fill, and Rebuild reports that with 0 where the other
    // tests get 1.
    EXPECT_EQ(f.area.Rebuild(0), 0);
}

TEST(SelectionArea, RectangleMapsThroughViewAndSnapsOnlyWithoutFeather)
{
    struct Case
    {
        int feather;
        std::vector<CPointF> expected;
    };
    // Window (31, 41) ... (51, 61) under zoom 2 and pan (10, 20) is canvas
    // (10.5, 10.5) ... (20.5, 20.5).
    const Case cases[] = {
        {0, {{10, 10}, {10, 20}, {20, 20}, {20, 10}}},
        {3, {{10.5f, 10.5f}, {10.5f, 20.5f}, {20.5f, 20.5f}, {20.5f, 10.5f}}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The view and the feather width go in before SetFromRect, because that call converts the
        // window rectangle to canvas points and decides whether to snap them.
        zoomBy2WithPan(f.host);
        f.host.feather = c.feather;
        // Raised beforehand so that the last check proves the setter cleared it; a fresh area
        // could pass without any clearing.
        f.area.SetOpenFlag(1);
        f.area.SetFromRect(qm::Rect{31, 41, 51, 61});
        ASSERT_EQ(f.area.GetPolygons().size(), 1u);
        EXPECT_EQ(toVector(f.area.GetPolygons()[0]), c.expected) << "feather " << c.feather;
        EXPECT_TRUE(f.area.IsActive());
        EXPECT_FALSE(f.area.GetOpenFlag());
    }
}

TEST(SelectionArea, SetOperationsDropTheMaskAndAppendTheBackup)
{
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(0, 0, 10, 10)});
    ASSERT_EQ(f.area.Rebuild(0), 1);
    // The backup is the 10 x 10 square at the origin. Each setter below replaces the current
    // polygons and appends this backup behind the new one, so the count stays at 2 through the
    // loop instead of growing.
    f.area.SaveBackup();

    const std::vector<std::function<void(CSelectionArea&)>> setters = {
        [](CSelectionArea& a) {
            a.SetFromRect(qm::Rect{20, 20, 30, 30});
        },
        [](CSelectionArea& a) {
            a.SetFromEllipse(qm::Rect{20, 20, 60, 40});
        },
        [](CSelectionArea& a) {
            a.SetPolygon(points({{20, 20}, {30, 20}, {25, 30}}));
        },
        [](CSelectionArea& a) {
            const qm::Point pts[] = {{20, 20}, {30, 20}, {25, 30}};
            a.SetFromPoints(pts);
        },
        [](CSelectionArea& a) {
            a.SetFromOutlines({qm::IntPolygon{{20, 20}, {20, 30}, {30, 30}, {30, 20}}}, {0, 0});
        },
        [](CSelectionArea& a) { a.SetFromPathArray({rectPolygon(20, 20, 30, 30)}); },
    };
    for (size_t i = 0; i < setters.size(); ++i) {
        // GetMask builds a mask when there is none, so this call also gives the next setter a mask
        // to drop. Without it, the IsEmpty check would pass from the second round on without
        // testing anything.
        ASSERT_NE(f.area.GetMask(), nullptr);
        setters[i](f.area);
        EXPECT_TRUE(f.area.IsEmpty()) << "setter " << i << " kept the old mask";
        ASSERT_EQ(f.area.GetPolygons().size(), 2u) << "setter " << i;
        EXPECT_EQ(toVector(f.area.GetPolygons()[1]), toVector(rectPolygon(0, 0, 10, 10))) << "setter " << i;
        // The new polygon comes first and the backup second. The range 20..60 by 20..40 is that of
        // the ellipse, the widest shape in the list, and it excludes the backup square, so a
        // swapped order fails here.
        for (const CPointF& p : f.area.GetPolygons()[0])
            EXPECT_TRUE(p.x >= 20 && p.x <= 60 && p.y >= 20 && p.y <= 40) << "setter " << i;
    }
}

TEST(SelectionArea, EllipseIsFlattenedInsideItsRectangle)
{
    Fixture f;
    f.host.feather = 1; // keep the points as they come
    f.area.SetFromEllipse(qm::Rect{20, 40, 120, 90});
    ASSERT_EQ(f.area.GetPolygons().size(), 1u);
    const CPointFArray& poly = f.area.GetPolygons()[0];
    // More than 16 points rules out a bare rectangle or a very coarse polygon, which the distance
    // check alone might let through.
    ASSERT_GT(poly.GetSize(), 16);
    for (const CPointF& p : poly) {
        // Scales the point to a unit circle: the rectangle's centre is (70, 65) and its half axes
        // are 50 and 25. The point (120, 65) gives u = 1, v = 0 and a sum of 1; the tolerance
        // leaves room for flattening.
        const float u = (p.x - 70.0f) / 50.0f;
        const float v = (p.y - 65.0f) / 25.0f;
        EXPECT_NEAR(u * u + v * v, 1.0f, 0.03f) << p.x << "," << p.y;
    }
}

TEST(SelectionArea, ShiftUnionOfOverlappingSquaresIsOnePolygon)
{
    struct Case
    {
        bool shift;
        CPointFArray second;
        size_t polygons;
        // Side by side the polygons are filled even-odd together: an overlap
        // left without the union is not selected.
        bool overlapSelected;
    };
    const Case cases[] = {{true, rectPolygon(20, 20, 60, 60), 1, true},      // overlapping: one outline
                          {false, rectPolygon(20, 20, 60, 60), 2, false},    // Shift released: side by side
                          {true, rectPolygon(100, 100, 120, 120), 2, true}}; // disjoint: still two
    for (const Case& c : cases) {
        Fixture f;
        f.area.SetFromPathArray({rectPolygon(0, 0, 40, 40)});
        f.area.SaveBackup();
        f.area.SetFromPathArray({c.second});
        // At this point the area holds the second square followed by the backup. CombineWithBackup
        // merges them when Shift is down and leaves both as they are when it is up.
        f.host.shift = c.shift;
        f.area.CombineWithBackup();
        EXPECT_EQ(f.area.GetPolygons().size(), c.polygons) << "shift " << c.shift;
        ASSERT_EQ(f.area.Rebuild(0), 1);
        EXPECT_TRUE(f.area.HitTest({5, 5}));
        // Two pixels in from the second square's far corner: (58, 58) for the overlapping pair and
        // (118, 118) for the disjoint one. Both are outside the first square, so a hit can come
        // from the second square alone.
        const qm::Point inSecond{static_cast<int32_t>(c.second[2].x) - 2, static_cast<int32_t>(c.second[2].y) - 2};
        EXPECT_TRUE(f.area.HitTest(inSecond));
        // For the overlapping pair (30, 30) lies in both squares, so even-odd filling counts it
        // twice and leaves it out unless a union was made. In the disjoint case it lies in the
        // first square alone.
        EXPECT_EQ(f.area.HitTest({30, 30}), c.overlapSelected ? 1 : 0) << "shift " << c.shift;
        EXPECT_FALSE(f.area.HitTest({70, 10}));
    }
    // The union of the overlapping pair is the outline of both.
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(0, 0, 40, 40)});
    f.area.SaveBackup();
    f.area.SetFromPathArray({rectPolygon(20, 20, 60, 60)});
    f.host.shift = true;
    f.area.CombineWithBackup();
    ASSERT_EQ(f.area.GetPolygons().size(), 1u);
    // Two squares overlapping at a corner have an outline of 8 points: three corners from each
    // square and the two crossings at (40, 20) and (20, 40).
    EXPECT_EQ(f.area.GetPolygons()[0].GetSize(), 8);
    // The union spans 0..60 on both axes, and the screen bounds add 2 on each side.
    EXPECT_EQ(f.area.GetScreenBounds(), (qm::Rect{-2, -2, 62, 62}));
}

TEST(SelectionArea, SubtractedCentreSquareLeavesHoleTheMaskKeepsEmpty)
{
    // A 40 x 40 block with a 10 x 10 hole, traced as the magic wand does.
    constexpr int kSide = 40;
    std::vector<uint8_t> pixels(kSide * kSide, 0);
    auto inRing = [](int x, int y) { return !(x >= 15 && x < 25 && y >= 15 && y < 25); };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels[y * kSide + x] = inRing(x, y) ? 255 : 0;
    std::vector<qm::IntPolygon> outlines;
    // The trace takes a writable buffer, so it works on a copy and the drawn pixels stay as they
    // were.
    std::vector<uint8_t> work = pixels;
    TraceMaskOutlines(work.data(), kSide, kSide, outlines);
    // One outline for the outer edge and one for the hole; SetFromOutlines then joins the two into
    // a single polygon.
    ASSERT_EQ(outlines.size(), 2u);

    Fixture f;
    f.area.SetFromOutlines(outlines, CPointF(5.0f, 7.0f));
    ASSERT_EQ(f.area.GetPolygons().size(), 1u) << "the hole is linked into its outer ring";
    ASSERT_EQ(f.area.Rebuild(0), 1);
    // The outlines were moved by (5, 7), so that offset is taken off before the rule is asked:
    // canvas (20, 22) is block pixel (15, 15), the first one in the hole.
    const MaskImage expected = drawnImage(qm::Rect{5, 7, 45, 47}, [&](int x, int y) { return inRing(x - 5, y - 7); });
    const MaskImage got = imageOf(*f.area.GetMask());
    EXPECT_EQ(got, expected) << describe(got);
    EXPECT_FALSE(f.area.HitTest({25, 27})); // the hole's centre
    EXPECT_TRUE(f.area.HitTest({8, 10}));
}

TEST(SelectionArea, InvertOfInvertIsTheOriginal)
{
    Fixture f;
    f.area.SetFromPathArray({lShape(), rectPolygon(100, 120, 180, 200)});
    ASSERT_EQ(f.area.Rebuild(0), 1);
    // Copied before the inversion, since the area replaces its mask contents along the way.
    const MaskImage original = imageOf(*f.area.GetMask());

    f.area.InvertArea();
    ASSERT_NE(f.area.GetMask(), nullptr);
    const MaskImage inverted = imageOf(*f.area.GetMask());
    // The inverse has to cover the whole 256 x 256 picture, not just the bounds of the two
    // polygons, because everything outside them is now selected.
    EXPECT_EQ(inverted.rect, (qm::Rect{0, 0, 256, 256}));
    EXPECT_TRUE(f.area.HitTest({5, 5}));
    EXPECT_FALSE(f.area.HitTest({15, 15}));

    f.area.InvertArea();
    // The rectangle is compared too, so the second inversion must shrink the mask back to 10..180
    // by 10..200; the right bytes spread over the whole picture would fail.
    EXPECT_EQ(imageOf(*f.area.GetMask()), original) << describe(imageOf(*f.area.GetMask()));
}

TEST(SelectionArea, InvertWithoutPolygonsSelectsTheWholePictureAndActivates)
{
    Fixture f;
    // Width and height differ so that mixing them up anywhere in the inversion changes the
    // expected rectangle.
    f.host.width = 300;
    f.host.height = 200;
    f.area.InvertArea();
    EXPECT_TRUE(f.area.IsActive());
    ASSERT_EQ(f.area.GetPolygons().size(), 1u);
    const MaskImage got = imageOf(*f.area.GetMask());
    EXPECT_EQ(got, drawnImage(qm::Rect{0, 0, 300, 200}, [](int, int) { return true; }));

    // Inverting the whole picture leaves nothing, and no stale mask.
    f.area.InvertArea();
    EXPECT_TRUE(f.area.GetPolygons().empty());
    EXPECT_TRUE(f.area.IsEmpty());
    EXPECT_EQ(f.area.GetMask(), nullptr);
}

TEST(SelectionArea, SelectNoneThenReselectRestoresTheSamePolygonsOnce)
{
    Fixture f;
    // The second polygon has fractional corners, which shows that the backup keeps the points
    // exactly and does not snap them on the way out or back.
    const qm::PolygonArray polygons = {lShape(), rectPolygon(50.25f, 60.5f, 70, 80)};
    f.area.SetFromPathArray(polygons);
    // Snap 0 leaves the polygon points alone; snapping would already have changed them before the
    // backup was taken.
    f.area.Rebuild(0);
    EXPECT_TRUE(f.area.CanSelectNone());
    EXPECT_FALSE(f.area.CanReselect());

    f.area.SelectNone();
    EXPECT_FALSE(f.area.IsActive());
    EXPECT_TRUE(f.area.IsEmpty());
    EXPECT_EQ(f.area.GetMask(), nullptr);
    EXPECT_FALSE(f.area.CanSelectNone());
    EXPECT_TRUE(f.area.CanReselect());
    // SelectNone and Reselect notify the host once each, so the count goes to 1 here and to 2
    // below.
    EXPECT_EQ(f.host.changes, 1);

    f.area.Reselect();
    EXPECT_TRUE(f.area.IsActive());
    ASSERT_EQ(f.area.GetPolygons().size(), 2u);
    EXPECT_EQ(toVector(f.area.GetPolygons()[0]), toVector(polygons[0]));
    EXPECT_EQ(toVector(f.area.GetPolygons()[1]), toVector(polygons[1]));
    EXPECT_FALSE(f.area.IsEmpty());
    EXPECT_EQ(f.host.changes, 2);
    EXPECT_FALSE(f.area.CanReselect()) << "the backup is gone";
    EXPECT_TRUE(f.area.CanSelectNone());
}

TEST(SelectionArea, OpenOutlineIsNotKeptAsBackup)
{
    Fixture f;
    f.area.SetFromPathArray({lShape()});
    // Set after the polygons, since a setter can clear the flag, as SetFromRect does. SelectNone
    // would otherwise keep the outline for Reselect; an open one leaves the backup empty.
    f.area.SetOpenFlag(1);
    f.area.SelectNone();
    EXPECT_TRUE(f.area.GetBackupPolygons().empty());
    EXPECT_FALSE(f.area.CanReselect());
}

// ---- the mask ------------------------------------------------------------------------------

TEST(SelectionArea, FeatherZeroMaskIsHardOverThePolygonBounds)
{
    Fixture f;
    f.area.SetFromPathArray({lShape()});
    ASSERT_EQ(f.area.Rebuild(0), 1);
    const MaskImage got = imageOf(*f.area.GetMask());
    // Without feather the mask covers exactly the polygon bounds and holds just 0 and 255. Pixel
    // (10, 10) is in and (20, 10), right of the bar, is out.
    EXPECT_EQ(got, drawnImage(qm::Rect{10, 10, 40, 40}, inL)) << describe(got);
    EXPECT_EQ(f.area.GetMaskOrigin().x, 10.0f);
    EXPECT_EQ(f.area.GetMaskOrigin().y, 10.0f);
}

TEST(SelectionArea, FeatherZeroTruncatesPointsAndSnapKeepsThem)
{
    // Chosen so that truncating and rounding disagree: 10.7, 20.9 and 40.99 truncate to 10, 20 and
    // 40 but would round to 11, 21 and 41.
    const CPointFArray fractional = rectPolygon(10.7f, 20.9f, 30.2f, 40.99f);
    for (int snap : {0, 1}) {
        Fixture f;
        f.area.SetFromPathArray({fractional});
        ASSERT_EQ(f.area.Rebuild(snap), 1);
        EXPECT_EQ(imageOf(*f.area.GetMask()), drawnImage(qm::Rect{10, 20, 30, 40}, [](int, int) { return true; }));
        // The mask is the same either way; the snap argument decides whether the truncated points
        // are also written back into the polygon.
        const std::vector<CPointF> expected = snap ? toVector(rectPolygon(10, 20, 30, 40)) : toVector(fractional);
        EXPECT_EQ(toVector(f.area.GetPolygons()[0]), expected) << "snap " << snap;
    }
}

// The anti-aliased fill samples pixel (x, y) over the square of side 1
// centred on (x, y): '#' where that square lies inside the L, '.' where it
// does not touch it, '+' where the edge crosses it.
char lCoverage(int x, int y)
{
    // With whole set, asks whether the pixel's square lies entirely in the rectangle, otherwise
    // whether the two share some area. The squares end on halves and the L on whole numbers, so no
    // edges coincide. Pixel (10, 20) spans x 9.5..10.5 and is '+', while (11, 20) is '#'.
    const auto overlap = [&](float l, float t, float r, float b, bool whole) {
        const float x0 = x - 0.5f, x1 = x + 0.5f, y0 = y - 0.5f, y1 = y + 0.5f;
        return whole ? (x0 >= l && x1 <= r && y0 >= t && y1 <= b) : (x1 > l && x0 < r && y1 > t && y0 < b);
    };
    // Testing the two bars one at a time is enough, because a square inside the L always fits
    // wholly in one of them. Pixel (20, 30) fits in neither: it straddles the inner corner and
    // comes out as '+'.
    if (overlap(10, 10, 20, 40, true) || overlap(10, 30, 40, 40, true))
        return '#';
    return overlap(10, 10, 20, 40, false) || overlap(10, 30, 40, 40, false) ? '+' : '.';
}

TEST(SelectionArea, FeatherOneIsTheAntiAliasedFillOverWidenedBounds)
{
    Fixture f;
    f.host.feather = 1;
    f.area.SetFromPathArray({lShape()});
    ASSERT_EQ(f.area.Rebuild(0), 1);
    const MaskImage got = imageOf(*f.area.GetMask());
    // The polygon bounds 10..40 grow by 2 on each side, which leaves room for partly covered
    // pixels just outside the edge.
    ASSERT_EQ(got.rect, (qm::Rect{8, 8, 42, 42}));
    int wrong = 0;
    for (int y = 8; y < 42; ++y) {
        for (int x = 8; x < 42; ++x) {
            // The mask starts at (8, 8) and is 42 - 8 = 34 wide, so both coordinates are shifted
            // by 8 before indexing.
            const uint8_t b = got.bytes[static_cast<size_t>(y - 8) * 34 + (x - 8)];
            const char c = b == 0 ? '.' : b == 255 ? '#' : '+';
            wrong += c != lCoverage(x, y);
        }
    }
    EXPECT_EQ(wrong, 0) << describe(got);
}

TEST(SelectionArea, FeatherFiveMaskIsTheAntiAliasedShapeGrownAndBlurred)
{
    Fixture f;
    f.host.feather = 1;
    f.area.SetFromPathArray({lShape()});
    ASSERT_EQ(f.area.Rebuild(0), 1);
    // A copy is needed because the next Rebuild, with the wider feather, produces a different mask
    // for the same polygon.
    const MaskImage sharp = imageOf(*f.area.GetMask());
    f.host.feather = 5;
    ASSERT_EQ(f.area.Rebuild(0), 1);
    const MaskImage got = imageOf(*f.area.GetMask());

    // Reference: the feather-1 fill over the shape's bounds (polygon bounds
    // + 2), grown by 5 on every side, blurred with the radius-5 Gaussian.
    MaskImage expected{qm::Rect{3, 3, 47, 47}, std::vector<uint8_t>(44 * 44, 0)};
    // The sharp mask is 34 wide and starts at 8, the expected one is 44 wide and starts at 3.
    // Copying row by row with an offset of 5 on both axes puts each pixel at the same canvas
    // position.
    for (int y = 0; y < 34; ++y)
        std::memcpy(&expected.bytes[static_cast<size_t>(y + 5) * 44 + 5], &sharp.bytes[static_cast<size_t>(y) * 34],
                    34);
    GaussianBlurMask(expected.bytes.data(), 44, 44, 5);
    EXPECT_EQ(got, expected) << describe(got);
    EXPECT_EQ(f.area.GetMaskOrigin().x, 3.0f);
    EXPECT_EQ(f.area.GetMaskOrigin().y, 3.0f);

    // Soft edges: empty at the border, rising across the edge.
    const auto at = [&](int x, int y) { return got.bytes[static_cast<size_t>(y - 3) * 44 + (x - 3)]; };
    EXPECT_EQ(at(3, 3), 0);
    // (10, 20) sits on the bar's left edge, so about half of its surroundings are selected and the
    // byte is neither near 0 nor near 255. The next checks move 3 pixels outwards and inwards
    // along the same row.
    EXPECT_GT(at(10, 20), 60);
    EXPECT_LT(at(10, 20), 200);
    EXPECT_LT(at(7, 20), at(10, 20));
    EXPECT_LT(at(10, 20), at(13, 20));
    EXPECT_GT(at(15, 34), 230);
}

TEST(SelectionArea, FeatherWidthOutsideRangeIsClamped)
{
    struct Case
    {
        int stored;
        qm::Rect rect;
    };
    // A 20 x 20 square at (40, 40): hard for 0 and below, 32 at most.
    const Case cases[] = {{-7, {40, 40, 60, 60}}, {0, {40, 40, 60, 60}}, {40, {6, 6, 94, 94}}, {32, {6, 6, 94, 94}}};
    // The widest case follows from 40 - 2 - 32 = 6 and 60 + 2 + 32 = 94: the usual 2 pixels plus
    // the clamped feather. A stored 40 and a stored 32 must therefore give the same rectangle.
    for (const Case& c : cases) {
        Fixture f;
        f.host.feather = c.stored;
        f.area.SetFromPathArray({rectPolygon(40, 40, 60, 60)});
        ASSERT_EQ(f.area.Rebuild(0), 1);
        EXPECT_EQ(imageOf(*f.area.GetMask()).rect, c.rect) << "stored " << c.stored;
        EXPECT_EQ(f.area.GetFeatherWidth(), std::clamp(c.stored, 0, 32));
    }
    // The clamp has to hold at the ends of the int range as well, where arithmetic on the raw
    // value could overflow.
    EXPECT_EQ(qm::clampFeatherWidth(INT32_MIN), 0);
    EXPECT_EQ(qm::clampFeatherWidth(INT32_MAX), 32);
}

TEST(SelectionArea, FarReachingAreaKeepsAMaskAroundThePicture)
{
    for (int feather : {0, 5}) {
        Fixture f;
        f.host.feather = feather;
        f.area.SetFromPathArray({rectPolygon(-900000, -900000, 900000, 900000)});
        ASSERT_EQ(f.area.Rebuild(0), 1);
        const CMaskBuffer& mask = *f.area.GetMask();
        // A mask over the full polygon would be 1,800,000 pixels wide. The limit allows the
        // 256-pixel picture and 73 more on each side, 402 in all, so memory use follows the
        // picture and not the polygon.
        EXPECT_LE(mask.m_width, 256 + 2 * (68 + 5)) << "feather " << feather;
        EXPECT_LE(mask.m_height, 256 + 2 * (68 + 5));
        // The clipped mask must still reach at least 32 pixels left of the picture, the largest
        // feather width.
        EXPECT_LE(mask.m_x, -32);
        EXPECT_TRUE(f.area.HitTest({0, 0}));
        EXPECT_TRUE(f.area.HitTest({255, 255}));
    }
}

// ---- hit tests and bounds -----------------------------------------------------------------

TEST(SelectionArea, HitTestNeedsAMaskByteAbove100)
{
    Fixture f;
    zoomBy2WithPan(f.host);
    EXPECT_FALSE(f.area.HitTest({0, 0})) << "no polygons";
    f.area.SetFromPathArray({rectPolygon(10, 10, 30, 30)});
    // No Rebuild is needed first; GetMask fills the mask on demand.
    CMaskBuffer* mask = f.area.GetMask();
    ASSERT_NE(mask, nullptr);
    // Refers to the byte of canvas pixel (12, 15), at index (15 - 10) * 20 + (12 - 10) = 102.
    // Writing through it steers the hit test directly, which works as long as HitTest reads the
    // existing mask and does not refill it.
    uint8_t& byte = mask->Data()[(15 - mask->m_y) * mask->m_width + (12 - mask->m_x)];
    const qm::Point p = windowPointOf(f.host, 12.25f, 15.25f);
    struct Case
    {
        uint8_t value;
        int inside;
    };
    for (const Case& c : {Case{100, 0}, Case{101, 1}, Case{0, 0}, Case{255, 1}}) {
        byte = c.value;
        EXPECT_EQ(f.area.HitTest(p), c.inside) << "byte " << int(c.value);
    }
    EXPECT_FALSE(f.area.HitTest(windowPointOf(f.host, 40.5f, 15.5f))) << "beside the mask";
    EXPECT_FALSE(f.area.HitTest(windowPointOf(f.host, 5.5f, 5.5f)));
}

TEST(SelectionArea, HitTestHandlesGoesThroughTheView)
{
    Fixture f;
    zoomBy2WithPan(f.host);
    f.area.SetFromPathArray({rectPolygon(10, 10, 50, 30)});
    // The handles lie on the frame, so it has to be fitted to the polygon before they can be hit.
    f.area.FitFrameToPolygons();
    EXPECT_EQ(f.area.GetFrame().m_rect.left, 10.0f);
    EXPECT_EQ(f.area.GetFrame().m_rect.bottom, 30.0f);
    struct Case
    {
        CPointF canvas;
        int result;
        int handle;
    };
    // Handles 0 to 3 are the corners clockwise from the top left, and 5 to 8 the edge middles
    // clockwise from the top. A point inside but away from the handles gives result 1 with handle
    // -1, a point outside gives 0 with -1.
    const Case cases[] = {
        {{10, 10}, 1, 0}, {{50, 10}, 1, 1}, {{50, 30}, 1, 2}, {{10, 30}, 1, 3},  {{30, 10}, 1, 5},
        {{50, 20}, 1, 6}, {{30, 30}, 1, 7}, {{10, 20}, 1, 8}, {{25, 22}, 1, -1}, {{80, 80}, 0, -1},
    };
    for (const Case& c : cases) {
        // Starts at a value no handle has, so a call that left the output untouched would be
        // noticed.
        int handle = 99;
        const qm::Point p = windowPointOf(f.host, c.canvas.x, c.canvas.y);
        EXPECT_EQ(f.area.HitTestHandles(p, handle), c.result) << c.canvas.x << "," << c.canvas.y;
        EXPECT_EQ(handle, c.handle) << c.canvas.x << "," << c.canvas.y;
    }
    // Handles are 6 window pixels either way from their point.
    int handle = 0;
    const qm::Point corner = windowPointOf(f.host, 10, 10);
    // The corner is at window (30, 40). Six pixels away still hits although the zoom is 2, so the
    // reach is measured in window pixels; at seven the point is off the handle and outside the
    // area too, hence 0.
    EXPECT_EQ(f.area.HitTestHandles({corner.x - 6, corner.y + 5}, handle), 1);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(f.area.HitTestHandles({corner.x - 7, corner.y}, handle), 0);
}

TEST(SelectionArea, ScreenBoundsTruncateTowardZeroAndWidenByTwo)
{
    Fixture f;
    EXPECT_EQ(f.area.GetScreenBounds(), qm::Rect{});
    // After truncation the smallest x and y are -1 and -3 and the largest are 10 and 7. Widening
    // by 2 gives -3, -5, 12 and 9.
    f.area.SetFromPathArray({points({{-1.7f, 2.9f}, {10.9f, -3.2f}, {4.5f, 7.6f}})});
    // Truncated: (-1, 2), (10, -3), (4, 7); rounding would give -2, 11, 8.
    EXPECT_EQ(f.area.GetScreenBounds(), (qm::Rect{-3, -5, 12, 9}));
}

TEST(SelectionArea, RectFromPointsNormalises)
{
    qm::Rect r;
    // Each axis is sorted on its own: here x runs backwards and y forwards, so swapping the two
    // points as a whole would not be enough.
    RectFromPoints(r, {30, 5}, {10, 25});
    EXPECT_EQ(r, (qm::Rect{10, 5, 30, 25}));
    RectFromPoints(r, {-4, -2}, {-8, 6});
    EXPECT_EQ(r, (qm::Rect{-8, -2, -4, 6}));
}

TEST(SelectionArea, PolygonListsDropEmptyPolygonsAndKeepOrReverseOrder)
{
    const qm::PolygonArray polygons = {points({{0, 0}, {1, 0}, {1, 1}}), CPointFArray(), points({{5, 5}, {6, 7}})};
    const qm::PolygonList forward = PolygonsToPaths(polygons);
    const qm::PolygonList backward = PolygonsToPathsReversed(polygons);
    ASSERT_EQ(forward.size(), 2u);
    ASSERT_EQ(backward.size(), 2u);
    EXPECT_EQ(forward[1]->m_points, (std::vector<CPointF>{{5, 5}, {6, 7}}));
    // Reversal applies to the points within a polygon; the polygons themselves stay in their
    // order, so the triangle still comes first.
    EXPECT_EQ(backward[0]->m_points, (std::vector<CPointF>{{1, 1}, {1, 0}, {0, 0}}));

    Fixture f;
    f.area.SetPolygonsFromPaths(backward);
    ASSERT_EQ(f.area.GetPolygons().size(), 2u);
    EXPECT_EQ(toVector(f.area.GetPolygons()[1]), (std::vector<CPointF>{{6, 7}, {5, 5}}));
}

// ---- moving ------------------------------------------------------------------------------

TEST(SelectionArea, OffsetMovesPointsAndCacheAndRefreshesTheMask)
{
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20)});
    f.area.Rebuild(0);
    // Fills the cache before the move, so that the check below sees whether Offset shifts it along
    // with the polygons.
    f.area.RefreshOutlineCache();
    const std::vector<CPointF> cacheBefore = f.area.GetOutlineCache()[0]->m_points;

    f.area.Offset(CPointF(5.0f, -3.0f));
    EXPECT_EQ(toVector(f.area.GetPolygons()[0]), toVector(rectPolygon(15, 7, 25, 17)));
    ASSERT_EQ(f.area.GetOutlineCache().size(), 1u);
    for (size_t i = 0; i < cacheBefore.size(); ++i)
        EXPECT_EQ(f.area.GetOutlineCache()[0]->m_points[i], cacheBefore[i] + CPointF(5.0f, -3.0f));
    // Still an area (the arrow keys keep moving it), and its mask follows.
    EXPECT_FALSE(f.area.IsEmpty());
    EXPECT_EQ(imageOf(*f.area.GetMask()).rect, (qm::Rect{15, 7, 25, 17}));
    // (22, 8) is inside the moved square but outside the old one, and (12, 18) the other way
    // round, so a mask left at the old place fails both checks.
    EXPECT_TRUE(f.area.HitTest({22, 8}));
    EXPECT_FALSE(f.area.HitTest({12, 18}));
}

TEST(SelectionArea, ScreenDragMovesByTheCanvasDistanceAndDropsTheMask)
{
    Fixture f;
    zoomBy2WithPan(f.host);
    f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20)});
    f.area.Rebuild(0);
    // The drag covers (10, -6) in window pixels, which at zoom 2 is (5, -3) on the canvas. The pan
    // cancels out, as it shifts both points equally.
    f.area.ScreenDragFrame({100, 100}, {110, 94});
    EXPECT_EQ(toVector(f.area.GetPolygons()[0]), toVector(rectPolygon(15, 7, 25, 17)));
    EXPECT_TRUE(f.area.IsEmpty()) << "the mask is dropped until rebuilt";
    // Has to come after the IsEmpty check: GetMask rebuilds the dropped mask, and from then on the
    // area no longer counts as empty.
    ASSERT_NE(f.area.GetMask(), nullptr);
    EXPECT_EQ(imageOf(*f.area.GetMask()).rect, (qm::Rect{15, 7, 25, 17}));
    EXPECT_FALSE(f.area.IsEmpty());
}

TEST(SelectionArea, FrameTransformMapsPointsAndCache)
{
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(10, 10, 30, 20)});
    f.area.Rebuild(0);
    f.area.RefreshOutlineCache();
    f.area.FitFrameToPolygons();
    // Scale by 2 about the frame's centre (20, 15), as a corner drag would.
    CPointF from(30.0f, 20.0f);
    // Handle 2 is the lower right corner, at (30, 20). Moving it to (40, 25) takes the half size
    // from 10 x 5 to 20 x 10, so the rectangle becomes 0..40 by 5..25 around the same centre.
    f.area.GetFrame().DragHandleF(2, from, CPointF(40.0f, 25.0f));
    f.area.ApplyFrameTransform();
    EXPECT_EQ(toVector(f.area.GetPolygons()[0]), toVector(rectPolygon(0, 5, 40, 25)));
    for (const CPointF& p : f.area.GetOutlineCache()[0]->m_points)
        EXPECT_TRUE((p.x == 0 || p.x == 40) && (p.y == 5 || p.y == 25)) << p.x << "," << p.y;
    EXPECT_EQ(imageOf(*f.area.GetMask()).rect, (qm::Rect{0, 5, 40, 25}));
    // The frame is fitted again to the transformed polygon, whose right edge is now at 40.
    f.area.FitFrameToPolygons();
    EXPECT_EQ(f.area.GetFrame().m_rect.right, 40.0f);
}

// ---- outline cache and drawing -----------------------------------------------------------

TEST(SelectionArea, OutlineCacheIsKeptBelowTwoThousandthsOfMovement)
{
    struct Case
    {
        float dx;
        float dy;
        bool rebuilt;
    };
    // The limit is on the straight distance, not on each axis: (0.0014, 0.0014) is about 0.00198
    // long and keeps the cache, while (0.0015, 0.0015) is about 0.00212 long and rebuilds it.
    const Case cases[] = {
        {0.0f, 0.0f, false},   {0.001f, 0.0f, false}, {0.0f, -0.0019f, false},  {0.0014f, 0.0014f, false},
        {0.0025f, 0.0f, true}, {0.0f, 0.01f, true},   {0.0015f, 0.0015f, true}, {3.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20), rectPolygon(15, 15, 30, 30)});
        f.area.RefreshOutlineCache();
        ASSERT_EQ(f.area.GetOutlineCache().size(), 1u) << "the cache holds the union";
        // A copy, because a rebuild changes the cached points; comparing the two lists afterwards
        // is how a rebuild is detected.
        const std::vector<CPointF> before = f.area.GetOutlineCache()[0]->m_points;

        qm::PolygonArray moved = f.area.GetPolygons();
        for (CPointFArray& poly : moved)
            for (CPointF& p : poly)
                p += CPointF(c.dx, c.dy);
        // Setting polygons does not refresh the cache. RefreshOutlineCache compares the new points
        // with those it was built from and decides.
        f.area.SetFromPathArray(moved);
        f.area.RefreshOutlineCache();
        const std::vector<CPointF>& after = f.area.GetOutlineCache()[0]->m_points;
        EXPECT_EQ(after != before, c.rebuilt) << c.dx << "," << c.dy;
    }
    // A changed point count always rebuilds.
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20)});
    f.area.RefreshOutlineCache();
    f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20), rectPolygon(40, 40, 50, 50)});
    f.area.RefreshOutlineCache();
    EXPECT_EQ(f.area.GetOutlineCache().size(), 2u);
}

TEST(SelectionArea, FlatAreaIsShownUnmerged)
{
    Fixture f;
    // A polygon inside one pixel column: no union, the polygon itself.
    f.area.SetFromPathArray({points({{5.2f, 1.0f}, {5.7f, 9.0f}, {5.4f, 20.0f}})});
    f.area.RefreshOutlineCache();
    ASSERT_EQ(f.area.GetOutlineCache().size(), 1u);
    EXPECT_EQ(f.area.GetOutlineCache()[0]->m_points.size(), 3u);
}

TEST(SelectionArea, DrawLoadsCanvasViewAndDrawsTheUnionAsAnts)
{
    Fixture f;
    zoomBy2WithPan(f.host);
    // Replaces the origin centre set by the helper, so it has to come after it; with the centre at
    // the origin the translation would be the pan alone and the centre term would go untested.
    f.host.form.SetZoomCenter(CPointF(100.0f, 50.0f));
    f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20), rectPolygon(15, 15, 30, 30)});
    qm::test::GlRecorder gl;
    f.area.Draw(1);

    const auto loads = gl.callsNamed("loadMatrixf");
    ASSERT_EQ(loads.size(), 1u);
    // zoom 2, translation pan + centre * (1 - zoom) = (10 - 100, 20 - 50).
    const std::vector<double> expected = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -90, -30, 0, 1};
    // GL matrices are stored column by column, so the translation sits in the last group of four,
    // at elements 12 and 13.
    EXPECT_EQ(loads[0].args, expected);
    // One push matched by one pop: the caller gets its own matrix back after the canvas view was
    // loaded.
    EXPECT_EQ(gl.count("pushMatrix"), 1);
    EXPECT_EQ(gl.count("popMatrix"), 1);
    // One ring (the union), drawn white then black.
    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[0].vertices.size(), 9u) << "8 corners and the closing vertex";
    EXPECT_EQ(gl.count("lineStipple"), 3);
}

TEST(SelectionArea, AnimatedDrawAdvancesThePhaseAndWraps)
{
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20)});
    qm::test::GlRecorder gl;
    f.area.Draw(1);
    EXPECT_EQ(f.area.GetAntsPhase(), 0) << "still while not animated";
    f.area.SetHoverOutline(1);
    // An animated Draw moves the phase on by one. Fifteen calls reach 15, and the sixteenth,
    // below, returns to 0.
    for (int i = 1; i <= 15; ++i) {
        f.area.Draw(1);
        EXPECT_EQ(f.area.GetAntsPhase(), i);
    }
    // Drops the earlier calls, so that the first lineStipple found belongs to the wrapping Draw.
    // Its pattern is that of phase 0, which means the phase moves on before the lines are drawn.
    gl.clear();
    f.area.Draw(1);
    EXPECT_EQ(f.area.GetAntsPhase(), 0);
    EXPECT_EQ(gl.callsNamed("lineStipple")[0].args,
              (std::vector<double>{1, static_cast<double>(MarchingAntsPattern(0))}));
}

TEST(SelectionArea, OpenFlagDrawsOpenLinesAndShownFrameDrawsHandles)
{
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20)});
    f.area.SetOpenFlag(1);
    {
        qm::test::GlRecorder gl;
        f.area.Draw(0);
        const auto prims = gl.primitives();
        // A solid outline takes one pass, unlike the white and black passes of the ants. Left
        // open, the square has 4 vertices where a closed ring would have 5.
        ASSERT_EQ(prims.size(), 1u);
        EXPECT_EQ(prims[0].vertices.size(), 4u) << "no closing segment";
    }
    f.area.SetOpenFlag(0);
    f.area.FitFrameToPolygons();
    f.area.ShowFrame(1);
    {
        qm::test::GlRecorder gl;
        f.area.Draw(0);
        // Nine handle squares before the view is loaded, then the ring.
        const auto prims = gl.primitives();
        ASSERT_EQ(prims.size(), 10u);
        const auto calls = gl.calls();
        // Finds where the canvas view is loaded. If it never were, the scan would run to the end
        // and count the ring as well, giving 10 begins instead of 9.
        size_t firstLoad = 0;
        while (firstLoad < calls.size() && calls[firstLoad].name != "loadMatrixf")
            ++firstLoad;
        int beginsBefore = 0;
        for (size_t i = 0; i < firstLoad; ++i)
            beginsBefore += calls[i].name == "begin";
        EXPECT_EQ(beginsBefore, 9);
    }
}

TEST(SelectionArea, OutlineTimerRedrawsOnlyAnAnimatedAreaOnScreen)
{
    Fixture f;
    f.area.SetHoverOutline(1);
    f.area.OnOutlineTimer();
    EXPECT_EQ(f.host.redraws, 0) << "empty";
    f.area.SetFromPathArray({rectPolygon(10, 10, 20, 20)});
    // The setter alone leaves the area without a mask, and IsEmpty stays true until one is built.
    f.area.Rebuild(0);
    f.area.OnOutlineTimer();
    EXPECT_EQ(f.host.redraws, 1);
    f.host.offscreen = true;
    f.area.OnOutlineTimer();
    EXPECT_EQ(f.host.redraws, 1);
    // Back on screen before the animation is switched off, so that the last check rests on that
    // one condition. The redraw count staying at 1 shows that either condition is enough to stop
    // the timer.
    f.host.offscreen = false;
    f.area.SetHoverOutline(0);
    f.area.OnOutlineTimer();
    EXPECT_EQ(f.host.redraws, 1);
}

// A traced outline steps a fraction of a pixel at a time when zoomed out:
// the ants leave out points closer than a window pixel to the last one
// drawn, keep both ends, and keep every point once the steps are a pixel
// or more.
TEST(SelectionArea, AntsMergeStepsShorterThanAWindowPixel)
{
    struct Case
    {
        float zoom;
        bool everyPoint;
    };
    // Neighbouring points are 2 * pi * 100 / 2000, about 0.31 canvas pixels, apart. That is about
    // 0.08 window pixels at zoom 0.25, 0.31 at zoom 1 and 1.26 at zoom 4, so just the last zoom
    // keeps all the points.
    for (const Case& c : {Case{0.25f, false}, Case{1.0f, false}, Case{4.0f, true}}) {
        SCOPED_TRACE(c.zoom);
        Fixture f;
        f.host.form.SetZoom(c.zoom);
        CPointFArray ring;
        constexpr int kPoints = 2000; // about 0.31 canvas pixels apart
        for (int i = 0; i < kPoints; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kPoints;
            ring.Add(CPointF(200.0f + 100.0f * std::cos(a), 200.0f + 100.0f * std::sin(a)));
        }
        f.area.SetFromPathArray({ring});
        f.area.RefreshOutlineCache();
        ASSERT_EQ(f.area.GetOutlineCache().size(), 1u);
        // Vertex counts are compared with the cached outline and not with kPoints, since the cache
        // is what Draw walks.
        const std::vector<CPointF>& outline = f.area.GetOutlineCache()[0]->m_points;
        qm::test::GlRecorder gl;
        f.area.Draw(1);
        const auto prims = gl.primitives();
        ASSERT_FALSE(prims.empty());
        // A closed strip starts with the ring's last point.
        const std::vector<qm::test::GlVertex>& v = prims[0].vertices;
        ASSERT_GE(v.size(), 3u);
        // The closed strip has one vertex more than the outline, because the last point is also
        // put in front. Equal counts after that allowance mean that no point was left out.
        EXPECT_EQ(v.size() == outline.size() + 1, c.everyPoint) << v.size() << " of " << outline.size();
        EXPECT_EQ(v[1].x, outline.front().x);
        EXPECT_EQ(v.back().x, outline.back().x);
        EXPECT_EQ(v.back().y, outline.back().y);
        // Starts at 2 because the step from vertex 0 to 1 is the closing segment, and stops before
        // the last vertex because the ring's end is kept however close it is. Both steps may be
        // shorter than a pixel.
        for (size_t i = 2; i + 1 < v.size(); ++i) {
            // The vertices are in canvas units, so the distance is multiplied by the zoom to get
            // window pixels; the small allowance below covers float rounding.
            const float step = std::hypot(v[i].x - v[i - 1].x, v[i].y - v[i - 1].y) * c.zoom;
            EXPECT_GE(step, 1.0f - 1e-4f) << i;
        }
    }
}
