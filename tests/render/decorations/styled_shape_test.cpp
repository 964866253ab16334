// The styled shape without a renderer: bounds of every decoration kind and
// of brush mode, warps, and the fill-mode properties that need no GL pass
// (plain body, offset shadows, frames, clipping, masks, render modes).
#include "render/decorations/styled_shape.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "render/decorations/shape_render_cache.h"
#include "render/images/tga_codec.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/temp_dir.h"
#include "tests/support/viewed_shape.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Turns the points, in order, into one closed path and wraps it in an outline. The last point must
// not repeat the first, since SetClosed joins them.
std::unique_ptr<CCompoundShape> makePolygon(const std::vector<CPointF>& points)
{
    CPathFrame path;
    for (const CPointF& p : points)
        path.AddNode(p.x, p.y, nullptr);
    path.SetClosed(1);
    auto shape = std::make_unique<CCompoundShape>();
    shape->AddPath(path, 1);
    // The result is dropped on purpose. The outline keeps the rectangle of its last bounds query,
    // and a new one holds (0, 0, 1, 1) until it is asked, so the query gives the tests an outline
    // with a settled rectangle.
    shape->GetBounds();
    return shape;
}

std::unique_ptr<CCompoundShape> makeSquare(float left, float top, float side)
{
    return makePolygon({{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}});
}

// Places 2 * points nodes around the centre, alternating the outer and inner radius. The step is
// pi / points and the start is -pi / 2, so with y growing downward the first tip points straight
// up. Five points give ten nodes, 36 degrees apart.
std::unique_ptr<CCompoundShape> makeStar(float cx, float cy, float outer, float inner, int points)
{
    std::vector<CPointF> v;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / static_cast<float>(points) - 1.5707963f;
        const float r = i % 2 ? inner : outer;
        v.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return makePolygon(v);
}

// Builds a default decoration, lets setup change it, then hands it to the shape's set. T has to be
// named by the caller because it cannot be deduced from a generic lambda. The returned pointer
// does not own the decoration and is valid only while the set keeps it.
template <class T> T* add(CStyledShape& s, std::function<void(T&)> setup = nullptr)
{
    auto d = std::make_unique<T>();
    if (setup)
        setup(*d);
    T* raw = d.get();
    // The order of the calls is the stacking order: the first decoration added is the back-most,
    // the last one the front-most.
    s.m_decorations->Add(std::move(d));
    return raw;
}

// Reads the top byte of a 0xAARRGGBB pixel. The coordinates are those of the shape, so the
// buffer's origin is taken off first: in a buffer over (48, 48, 99, 99), pixel (52, 52) is row 4,
// column 4. There is no range check, so the point must lie inside m_rect.
uint8_t alphaAt(const CPixelBuffer& b, int x, int y)
{
    return static_cast<uint8_t>(b.Data()[static_cast<size_t>(y - b.m_rect.top) * b.Width() + (x - b.m_rect.left)] >>
                                24);
}

// Takes shape coordinates and needs a point inside the buffer, just as alphaAt does.
uint32_t pixelAt(const CPixelBuffer& b, int x, int y)
{
    return b.Data()[static_cast<size_t>(y - b.m_rect.top) * b.Width() + (x - b.m_rect.left)];
}

// The plain outline rasterised over the rectangle.
CMaskBuffer outlineMask(CCompoundShape& shape, const qm::Rect& r, int dx = 0, int dy = 0)
{
    CMaskBuffer m(r.left, r.top, r.right, r.bottom);
    shape.RenderMask(m, 1, 0.0f, static_cast<float>(dx), static_cast<float>(dy));
    return m;
}

// Unlike the pixel readers, this one accepts any point: outside the mask the coverage is 0.
uint8_t maskAt(const CMaskBuffer& m, int x, int y)
{
    if (x < m.m_x || y < m.m_y || x >= m.m_x + m.m_width || y >= m.m_y + m.m_height)
        return 0;
    return m.Data()[static_cast<size_t>(y - m.m_y) * m.m_width + (x - m.m_x)];
}

// The expected rectangles follow from walking the decorations front to back, each one growing or
// moving the rectangle that those behind it start from. In these cases a softness s adds s + s / 2
// in whole numbers: 2 adds 3, 4 adds 6, 5 adds 7 and 6 adds 9.
TEST(StyledShape, BoundsOfEveryDecorationKind)
{
    // The square's outline bounds are (48, 48, 152, 152): its nodes and the
    // outline's margin of 2.
    struct Case
    {
        const char* name;
        std::function<void(CStyledShape&)> build; // decorations, back first
        qm::Rect expected;
    };
    const std::vector<Case> cases = {
        {"no decoration", [](CStyledShape&) {}, {48, 48, 152, 152}},
        {"face softness 0", [](CStyledShape& s) { add<CFaceDecoration>(s); }, {48, 48, 152, 152}},
        {"face softness 5 grows by 7",
         [](CStyledShape& s) { add<CFaceDecoration>(s, [](auto& d) { d.m_softness = 5; }); },
         {41, 41, 159, 159}},
        {"frame margins 8 softness 4: 8 + 6",
         [](CStyledShape& s) { add<CFrameDecoration>(s, [](auto& d) { d.m_softness = 4; }); },
         {34, 34, 166, 166}},
        {"frame margins 1 2 3 4",
         [](CStyledShape& s) {
             add<CFrameDecoration>(
                 s, [](auto& d) { d.m_marginLeft = 1, d.m_marginTop = 2, d.m_marginRight = 3, d.m_marginBottom = 4; });
         },
         {47, 46, 155, 156}},
        {"edge width 3.7 softness 2: 3 + 2 + 3",
         [](CStyledShape& s) {
             // The width loses its fraction before it counts: 3 from the width, 2 of margin and 3
             // from the softness make 8, so 48 becomes 40 and 152 becomes 160.
             add<CEdgeDecoration>(s, [](auto& d) {
                 d.m_width = 3.7f;
                 d.m_softness = 2;
             });
         },
         {40, 40, 160, 160}},
        {"two edges accumulate",
         [](CStyledShape& s) {
             add<CEdgeDecoration>(s); // behind: e = 5 + 5
             add<CEdgeDecoration>(s); // front: e = 5
         },
         {38, 38, 162, 162}},
        {"drop shadow 10 at 315 degrees moves 7 right and down",
         [](CStyledShape& s) {
             // 10 * cos 45 degrees is 7.07, cut to 7. The moved rectangle is (55, 55, 159, 159),
             // and its union with the unmoved body keeps the left and top at 48.
             add<CShadowDecoration>(s, [](auto& d) {
                 d.m_distance = 10.0f;
                 d.m_softness = 0;
             });
         },
         {48, 48, 159, 159}},
        {"offset shadow softness 6 at 90 degrees",
         [](CStyledShape& s) {
             // Angles turn counter-clockwise, so 90 degrees moves the shadow up by 20. The
             // softness is left at its default of 6, which adds 9: the shadow covers (39, 19, 161,
             // 141), and the union with the body brings the bottom back to 152.
             add<CShadowDecoration>(s, [](auto& d) {
                 d.m_shadowType = kShadowOffset;
                 d.m_distance = 20.0f;
                 d.m_angle = 90.0f;
             });
         },
         {39, 19, 161, 152}},
        {"an edge behind a shadow is moved by it",
         [](CStyledShape& s) {
             // The edge alone adds 1 + 2 = 3 and would cover (45, 45, 155, 155). Shifted by 7 it
             // covers (52, 52, 162, 162), so it decides the right and bottom sides while the
             // unmoved body still decides the left and top.
             add<CEdgeDecoration>(s, [](auto& d) { d.m_width = 1.0f; });
             add<CShadowDecoration>(s, [](auto& d) {
                 d.m_distance = 10.0f;
                 d.m_softness = 0;
             });
         },
         {48, 48, 162, 162}},
        {"brush all: softness 2 then size 16 / 2 + 2",
         [](CStyledShape& s) {
             // The two growths add up: 3 for the softness and 16 / 2 + 2 = 10 for the brush make
             // 13 on each side.
             add<CBrushDecoration>(s, [](auto& d) {
                 d.m_softness = 2;
                 d.m_brush.m_size = 16.0f;
             });
         },
         {35, 35, 165, 165}},
        {"brush inner stays inside",
         [](CStyledShape& s) {
             add<CBrushDecoration>(s, [](auto& d) {
                 d.m_brushMode = kBrushModeInner;
                 d.m_brush.m_size = 16.0f;
             });
         },
         {48, 48, 152, 152}},
        {"pipe width 9: 4, then softness 2: 3",
         [](CStyledShape& s) {
             // Half of 9 is cut to 4, and the softness adds 3, so each side moves out by 7.
             add<CPipeDecoration>(s, [](auto& d) {
                 d.m_width = 9.0f;
                 d.m_softness = 2;
             });
         },
         {41, 41, 159, 159}},
        {"cast shadow through (0.5, 1, 10)",
         [](CStyledShape& s) {
             add<CShadowDecoration>(s, [](auto& d) {
                 d.m_shadowType = kShadowCast;
                 d.m_distance = 0.0f;
                 d.m_softness = 0;
                 // The x range in the note below counts from the outline's left side at 48: -52 +
                 // 48 - 2 = -6 and 156 + 48 + 2 = 206. The height of 104 doubles to 208, so the
                 // bottom is 152 + 208 + 2 = 362.
                 d.m_castPoint = CVector3(0.5f, 1.0f, 10.0f);
             });
         },
         // b = 0.5: x from -52 to 156, height 208 below the bottom, grown by 2.
         {-6, 48, 206, 362}},
    };
    // A new shape for each case keeps decorations of one case out of the next, and the name in the
    // message tells which case failed.
    for (const Case& c : cases) {
        qm::test::ViewedShape shape;
        shape.m_outline = makeSquare(50, 50, 100);
        c.build(shape);
        qm::Rect r;
        shape.GetBounds(r);
        EXPECT_EQ(r, c.expected) << c.name;
    }
}

TEST(StyledShape, CastPointsOnTheGroundAreClamped)
{
    // y = 0 would divide by zero; it is taken as the renderer's floor.
    for (float y : {0.0f, -1.0f, -5.0f}) {
        qm::test::ViewedShape shape;
        shape.m_outline = makeSquare(50, 50, 100);
        add<CShadowDecoration>(shape, [y](auto& d) {
            d.m_shadowType = kShadowCast;
            d.m_castPoint = CVector3(0.5f, y, 1.0f);
        });
        qm::Rect r;
        shape.GetBounds(r);
        // Default distance 2 at 315 degrees: (1, 1); softness 6: 9.
        const qm::Rect expected =
            qm::unionRect({48, 48, 152, 152},
                          qm::castShadowBounds({48, 48, 152, 152}, CVector3(0.5f, qm::kMinCastPointY, 1.0f), 1, 1, 9));
        EXPECT_EQ(r, expected) << y;
        // The expected value comes from castShadowBounds itself, so equality alone would also hold
        // if both sides collapsed to an empty rectangle. This check rules that out.
        EXPECT_FALSE(r.isEmpty()) << y;
    }
}

TEST(StyledShape, BrushModeBoundsAndWarps)
{
    qm::test::ViewedShape shape;
    shape.m_outline = makeSquare(50, 50, 100);
    add<CFrameDecoration>(shape); // ignored by brush mode
    shape.m_renderMode = kRenderBrush;
    shape.m_brush.m_size = 20.0f;
    // The tip rectangle is asked of the brush rather than written down, so the expectation follows
    // the brush's own rounding: half the tip and 1 more on each side.
    const qm::Rect tip = shape.m_brush.GetTipRect();
    qm::Rect r;
    shape.GetBounds(r);
    EXPECT_EQ(r, qm::inflateRect({48, 48, 152, 152}, tip.width() / 2 + 1, tip.height() / 2 + 1));

    // Percent: a skew of 100 shears x by the full y.
    CStyledShape skewed;
    skewed.m_outline = makeSquare(50, 50, 100);
    skewed.m_skew = CPointF(100.0f, 0.0f);
    skewed.GetBounds(r);
    // The nodes are sheared first and the margin of 2 is added afterwards. Node (50, 50) moves to
    // x = 100 and node (150, 150) to x = 300, which gives 98 and 302; shearing the padded
    // rectangle instead would give 96 and 304.
    EXPECT_EQ(r, (qm::Rect{98, 48, 302, 152}));
    // Setting the warps back to zero must bring back the plain bounds, so nothing of the earlier
    // skew may linger in the shape.
    skewed.m_skew = CPointF(0.0f, 0.0f);
    skewed.m_trapezoidWarp = CPointF(0.0f, 0.0f);
    skewed.GetBounds(r);
    EXPECT_EQ(r, (qm::Rect{48, 48, 152, 152}));
}

// The taper and the skew reach only as far as the outline's own size
// allows, whatever rectangle the outline kept from its last bounds query: a
// new outline keeps (0, 0, 1, 1), which once multiplied the taper by the
// outline's size and made a 100-pixel square thousands of pixels tall.
TEST(StyledShape, WarpsReachOnlyAsFarAsTheOutlineAllows)
{
    struct Case
    {
        // Both are percentages, and the signs vary because either direction of a warp has to stay
        // within the same reach.
        CPointF trapezium, skew;
    };
    const Case cases[] = {{{5, 5}, {0, 0}},       {{-10, 10}, {0, 0}},   {{100, 100}, {0, 0}},
                          {{-100, -100}, {0, 0}}, {{0, 0}, {200, -200}}, {{-100, 100}, {-200, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trapezium.x << " " << c.trapezium.y << " " << c.skew.x << " " << c.skew.y);
        // Two shapes with the same model: one keeps the rectangle that makePolygon settled, the
        // other is put back to that of a new outline further down. Bounds and pixels must not tell
        // them apart.
        qm::test::ViewedShape kept, stale;
        for (qm::test::ViewedShape* s : {&kept, &stale}) {
            s->m_outline = makeSquare(0, 0, 100);
            s->m_trapezoidWarp = c.trapezium;
            s->m_skew = c.skew;
            add<CFaceDecoration>(*s, [](auto& d) { d.m_material.m_color = 0xff336699; });
        }
        stale.m_outline->SetRect(qm::Rect{0, 0, 1, 1});
        qm::Rect r, staleR;
        kept.GetBounds(r);
        stale.GetBounds(staleR);
        EXPECT_EQ(staleR, r);
        // A point moves across by at most the frame's width times the top
        // taper, down by its height times the bottom taper and the tapered
        // width; the skew then adds the other side times its factor.
        const float side = 104.0f, ax = std::abs(c.trapezium.x) / 100, ay = std::abs(c.trapezium.y) / 100;
        // The side of 104 is the 100-pixel square with its margin of 2 on both ends. For the
        // trapezium (-10, 10) this gives w = 104 * 1.2 = 124.8 and h = 104 * (1 + 0.2 * 1.2) =
        // 128.96.
        const float w = side * (1 + 2 * ax), h = side * (1 + 2 * ay * (1 + 2 * ax));
        // The vertical skew works on the width that is already skewed, so sw has to come first. In
        // the last case w = 312 and h = 728, hence sw = 312 + 2 * 728 = 1768 and sh = 728 + 2 *
        // 1768 = 4264. These are upper limits, not exact sizes, and the checks allow 2 pixels
        // more.
        const float sw = w + std::abs(c.skew.x) / 100 * h, sh = h + std::abs(c.skew.y) / 100 * sw;
        EXPECT_LE(r.width(), sw + 2);
        EXPECT_LE(r.height(), sh + 2);
        EXPECT_TRUE(kept.RenderFitsBudget());
        ASSERT_EQ(kept.Render(), 1);
        ASSERT_EQ(stale.Render(), 1);
        EXPECT_TRUE(kept.m_rendered->IsSamePixels(*stale.m_rendered));
    }
}

// A warp that would make the render larger than the program draws renders
// nothing (the last render goes too: it shows another shape) instead of
// asking for more memory than the machine has: past the pixel limit, even
// with no limit on the render's bytes.
TEST(StyledShape, AWarpPastThePixelLimitRendersNothing)
{
    qm::test::ViewedShape shape;
    // Takes the byte limit out of play, so a refusal further down can come only from the limit on
    // pixels.
    shape.m_budget = UINT64_MAX;
    shape.m_outline = makeSquare(0, 0, 4000);
    add<CFaceDecoration>(shape, [](auto& d) { d.m_material.m_color = 0xff336699; });
    shape.m_trapezoidWarp = CPointF(-5, 5);
    ASSERT_TRUE(shape.RenderFitsBudget(UINT64_MAX));
    // A render that succeeds has to come first: it leaves pixels behind, and without them the
    // later check that m_rendered is gone would prove nothing.
    ASSERT_EQ(shape.Render(), 1);
    shape.m_trapezoidWarp = CPointF(100, 100);
    shape.m_skew = CPointF(200, 200);
    EXPECT_FALSE(shape.RenderFitsBudget(UINT64_MAX));
    EXPECT_EQ(shape.Render(), 0);
    EXPECT_FALSE(shape.m_rendered);
    // Brush mode needs a device, and this shape has none, yet the result is 0 and not an
    // exception. The size check therefore has to run before the device is asked for.
    shape.m_renderMode = kRenderBrush;
    EXPECT_FALSE(shape.RenderFitsBudget(UINT64_MAX));
    EXPECT_EQ(shape.Render(), 0);
    EXPECT_FALSE(shape.m_rendered);
}

TEST(StyledShape, BoundsBeforeADecoration)
{
    qm::test::ViewedShape shape;
    shape.m_outline = makeSquare(50, 50, 100);
    add<CFaceDecoration>(shape);
    // The pointer is kept because GetBoundsBefore finds the decoration by its address.
    CShadowDecoration* cast = add<CShadowDecoration>(shape, [](auto& d) { d.m_shadowType = kShadowCast; });
    add<CFrameDecoration>(shape); // front-most: met first
    qm::Rect r;
    shape.GetBoundsBefore(r, cast);
    // The walk starts at the front, so "before" the shadow means in front of it. Only the frame
    // has been met by then, and its default margins of 8 turn 48 into 40 and 152 into 160; the
    // shadow's own reach is not included.
    EXPECT_EQ(r, (qm::Rect{40, 40, 160, 160}));
    // A decoration that is not in the set gives an empty rectangle. The one from the query above
    // is still in r, so the check also shows that it gets overwritten.
    CFaceDecoration stranger;
    shape.GetBoundsBefore(r, &stranger);
    EXPECT_EQ(r, qm::Rect{});
}

TEST(StyledShape, FaceWithoutSoftnessIsTheOutlineMask)
{
    qm::test::ViewedShape shape;
    shape.m_outline = makeStar(100, 100, 60, 25, 5);
    // The colour is fully opaque, so a pixel's alpha is the outline's coverage and nothing else,
    // and the loop below can ask for exact equality.
    add<CFaceDecoration>(shape, [](auto& d) { d.m_material.m_color = 0xff336699; });
    ASSERT_EQ(shape.Render(), 1);
    ASSERT_TRUE(shape.m_rendered);
    qm::Rect bounds;
    shape.GetBounds(bounds);
    EXPECT_EQ(shape.m_rendered->m_rect, bounds);

    auto warped = shape.BuildWarpedOutline();
    const CMaskBuffer expected = outlineMask(*warped, bounds);
    int covered = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < bounds.right; ++x) {
            const uint8_t m = maskAt(expected, x, y);
            ASSERT_EQ(alphaAt(*shape.m_rendered, x, y), m) << x << "," << y;
            if (m) {
                ++covered;
                // The colour is the same on partly covered edge pixels, which means that it is
                // stored without being multiplied by alpha. Pixels with no coverage are left out,
                // as their colour does not show.
                ASSERT_EQ(pixelAt(*shape.m_rendered, x, y) & 0xFFFFFFu, 0x336699u);
            }
        }
    // Guards against a pass over two empty pictures. The star's area is 5 * 60 * 25 * sin 36
    // degrees, about 4400 pixels, well above the limit.
    EXPECT_GT(covered, 2000);
}

TEST(StyledShape, OffsetShadowMovesWhatIsBehindItEvenWhenDisabled)
{
    for (int enabled : {1, 0}) {
        qm::test::ViewedShape shape;
        shape.m_outline = makeSquare(50, 50, 40);
        add<CFaceDecoration>(shape, [](auto& d) { d.m_material.m_color = 0xffff0000; });
        // Added after the face, so the shadow lies in front of it. That is why the drawn shadow
        // hides the body completely, and why the body takes on the shadow's shift.
        add<CShadowDecoration>(shape, [enabled](auto& d) {
            d.m_shadowType = kShadowOffset;
            d.m_distance = 10.0f; // (7, 7)
            d.m_softness = 0;
            d.m_enabled = enabled;
        });
        shape.Render();
        const CPixelBuffer& out = *shape.m_rendered;
        // The padded square is (48, 48, 92, 92), and the shift of 7 extends its far sides to 99.
        // The rectangle is the same for both values of enabled, because a disabled shadow still
        // moves what lies behind it.
        EXPECT_EQ(out.m_rect, (qm::Rect{48, 48, 99, 99}));
        // The body moved by the shadow's shift, the shadow (when drawn) on it.
        EXPECT_EQ(pixelAt(out, 52, 52), 0u) << enabled;
        // The square now spans 57 to 97. Point (95, 95) lies inside it but outside the original
        // square, which ended at 90, while (52, 52) above is covered by the original alone.
        EXPECT_EQ(pixelAt(out, 95, 95), enabled ? 0xff000000u : 0xffff0000u);
        EXPECT_EQ(pixelAt(out, 60, 60), enabled ? 0xff000000u : 0xffff0000u);
    }
}

TEST(StyledShape, OuterEdgesStackOutward)
{
    qm::test::ViewedShape shape;
    shape.m_outline = makeSquare(50, 50, 100);
    // Added first, so this blue edge is the one at the back. It starts where the red edge in front
    // of it ends: red covers 150 to 154 along the row, blue 154 to 158.
    add<CEdgeDecoration>(shape, [](auto& d) {
        d.m_width = 4.0f;
        d.m_material.m_color = 0xff0000ff;
    });
    add<CEdgeDecoration>(shape, [](auto& d) {
        d.m_width = 4.0f;
        d.m_material.m_color = 0xffff0000;
    });
    add<CFaceDecoration>(shape, [](auto& d) { d.m_material.m_color = 0xff00ff00; });
    shape.Render();
    const CPixelBuffer& out = *shape.m_rendered;
    auto red = [&](int x) { return (pixelAt(out, x, 100) >> 16) & 0xFF; };
    auto blue = [&](int x) { return pixelAt(out, x, 100) & 0xFF; };
    EXPECT_EQ(pixelAt(out, 140, 100), 0xff00ff00u); // the face
    EXPECT_GT(red(152), blue(152));                 // the front edge hugs the face
    EXPECT_GT(blue(156), red(156));                 // the one behind lies outside it
    // Each edge adds 4 + 2 = 6 to the bounds, so the buffer reaches to 164 and 161 may still be
    // read; it lies past the blue edge.
    EXPECT_EQ(alphaAt(out, 161, 100), 0);
}

TEST(StyledShape, MaterialTextureShadesBodiesNotShadowsAndMaskTextureCutsAlpha)
{
    qm::test::ImageReaderScope images;
    qm::test::TempDir dir;
    const std::string dark = dir.file("dark.tga");
    // Sixteen pixels for the 4 by 4 image. The same dark picture serves as material and as mask.
    const std::vector<uint32_t> black(16, 0xff000000u);
    ASSERT_EQ(WriteTga(dark, 0, 0, 4, 4, black.data()), 1);

    auto render = [&](bool materialTexture, bool maskTexture) {
        auto shape = std::make_unique<qm::test::ViewedShape>();
        shape->m_outline = makeSquare(50, 50, 40);
        add<CShadowDecoration>(*shape, [](auto& d) {
            d.m_shadowType = kShadowOffset;
            d.m_distance = 30.0f; // (21, 21)
            d.m_softness = 0;
            // Grey rather than the default black: a texture that wrongly darkened the shadow would
            // not show on black.
            d.m_material.m_color = 0xff808080;
        });
        add<CFaceDecoration>(*shape, [](auto& d) { d.m_material.m_color = 0xffc08040; });
        if (materialTexture)
            shape->m_decorations->GetMaterialTexture().m_path = dark;
        if (maskTexture)
            shape->m_decorations->GetMaskTexture().m_path = dark;
        shape->Render();
        return shape;
    };
    auto plain = render(false, false);
    auto textured = render(true, false);
    auto masked = render(false, true);
    // The two samples keep the layers apart. The face spans 50 to 90 and the shadow, moved by 21,
    // spans 71 to 111, so (60, 60) shows the face alone and (105, 105) the shadow alone.
    const uint32_t face = pixelAt(*plain->m_rendered, 60, 60);
    const uint32_t shadow = pixelAt(*plain->m_rendered, 105, 105);
    EXPECT_EQ(face, 0xffc08040u);
    EXPECT_EQ(shadow, 0xff808080u);
    EXPECT_LT(pixelAt(*textured->m_rendered, 60, 60) & 0xFFFFFFu, face & 0xFFFFFFu);
    EXPECT_EQ(pixelAt(*textured->m_rendered, 105, 105), shadow);
    // The mask texture works on the finished picture, so the shadow loses alpha as well as the
    // face, whereas the material texture leaves the shadow as it was.
    EXPECT_LT(alphaAt(*masked->m_rendered, 60, 60), 255);
    EXPECT_LT(alphaAt(*masked->m_rendered, 105, 105), 255);
}

TEST(StyledShape, FrameBandAndClipToFrame)
{
    // A wide frame in front only spaces the bounds out (width 0 draws
    // nothing); the clipping frame behind it sits inside the bounds, so the
    // offset shadow of its band reaches past its outer edge.
    auto build = [](int clip) {
        auto shape = std::make_unique<qm::test::ViewedShape>();
        shape->m_outline = makeSquare(50, 50, 100);
        add<CShadowDecoration>(*shape, [](auto& d) {
            d.m_shadowType = kShadowOffset;
            d.m_distance = 20.0f; // (14, 14)
            d.m_softness = 0;
        });
        add<CFrameDecoration>(*shape, [clip](auto& d) {
            d.m_marginLeft = d.m_marginTop = d.m_marginRight = d.m_marginBottom = 0;
            d.m_width = 4;
            d.m_cornerRadius = 0;
            d.m_clipToFrame = clip;
        });
        add<CFrameDecoration>(*shape, [](auto& d) {
            d.m_marginLeft = d.m_marginTop = d.m_marginRight = d.m_marginBottom = 30;
            d.m_width = 0;
            d.m_clipToFrame = 0;
        });
        shape->Render();
        return shape;
    };
    auto clipped = build(1);
    auto open = build(0);
    const CPixelBuffer& a = *clipped->m_rendered;
    const CPixelBuffer& b = *open->m_rendered;
    // Front to back: the wide frame takes 48 to 18 and 152 to 182, the second frame has no
    // margins, and the shadow's shift of 14 moves the far sides to 196.
    ASSERT_EQ(a.m_rect, (qm::Rect{18, 18, 196, 196}));
    ASSERT_EQ(b.m_rect, a.m_rect);
    // The clipping frame's outer edge: 30 in from the bounds, then 2 more.
    const int inner = 18 + 30 + 2, outer = 196 - 30 - 2;
    int shadowOutside = 0;
    for (int y = a.m_rect.top; y < a.m_rect.bottom; ++y)
        for (int x = a.m_rect.left; x < a.m_rect.right; ++x) {
            // The frame's edges fall on pixel centres: its edge pixels are
            // partly covered and partly clipped.
            const bool inside = x > inner && x < outer && y > inner && y < outer;
            const bool outside = x < inner || x > outer || y < inner || y > outer;
            if (inside) {
                ASSERT_EQ(pixelAt(a, x, y), pixelAt(b, x, y)) << x << "," << y;
            } else if (outside) {
                ASSERT_EQ(alphaAt(a, x, y), 0) << x << "," << y;
                // Counts the shadow pixels that the open picture has out here. Without them,
                // finding the clipped picture empty outside the frame would prove nothing.
                shadowOutside += alphaAt(b, x, y) > 0;
            }
        }
    EXPECT_GT(shadowOutside, 500);
    // The frame band itself: 4 pixels inside the outer edge, orange.
    EXPECT_EQ(pixelAt(a, inner + 1, 100), 0xff9f6f00u);
    // Five pixels in is past the band of 4, and the band's shadow starts only 14 further right, at
    // 64. No face is drawn, so the gap is empty.
    EXPECT_EQ(alphaAt(a, inner + 5, 100), 0);
}

TEST(StyledShape, FrameOfWidthZeroClearsMaskAndClip)
{
    qm::test::ViewedShape shape;
    shape.m_outline = makeSquare(0, 0, 50);
    add<CFrameDecoration>(shape, [](auto& d) { d.m_width = 0; });
    CMaskBuffer mask(4, 4), clip(4, 4);
    // Both buffers start with a value other than 0, so the zeros found afterwards must have been
    // written by RenderFrame. It reports 0, nothing drawn, yet still has to clear what it was
    // given.
    mask.Fill(9);
    clip.Fill(9);
    EXPECT_EQ(shape.RenderFrame(mask, &clip, 0), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(mask.Data()[i], 0);
        EXPECT_EQ(clip.Data()[i], 0);
    }
}

TEST(StyledShape, EmptySetMaskAndRenderModes)
{
    qm::test::ViewedShape shape;
    shape.m_outline = makeStar(100, 100, 50, 20, 6);
    // A shape without decorations counts as rendered: the result is a transparent picture of the
    // full bounds, not a missing one.
    EXPECT_EQ(shape.Render(), 1);
    qm::Rect bounds;
    shape.GetBounds(bounds);
    ASSERT_EQ(shape.m_rendered->m_rect, bounds);
    for (size_t i = 0; i < shape.m_rendered->PixelCount(); ++i)
        ASSERT_EQ(shape.m_rendered->Data()[i], 0u);

    // A mask over the left half cuts away the right half.
    add<CFaceDecoration>(shape);
    CShapeMask mask;
    // With no softness the cut at x = 100 is sharp. Both samples, 10 pixels to either side, lie
    // within the star's inner radius of 20, so they would be opaque without the mask.
    mask.m_softness = 0;
    mask.m_path.AddNode(0, 0, nullptr);
    mask.m_path.AddNode(100, 0, nullptr);
    mask.m_path.AddNode(100, 200, nullptr);
    mask.m_path.AddNode(0, 200, nullptr);
    mask.m_path.SetClosed(1);
    shape.SetMask(mask);
    shape.Render();
    EXPECT_EQ(alphaAt(*shape.m_rendered, 90, 100), 255);
    EXPECT_EQ(alphaAt(*shape.m_rendered, 110, 100), 0);

    // Mode 2 and above render nothing and keep the last pixels.
    const CPixelBuffer* before = shape.m_rendered.get();
    shape.m_renderMode = 2;
    EXPECT_EQ(shape.Render(), 0);
    // Comparing addresses shows that the old buffer was left in place rather than replaced by an
    // equal one. A warp past the pixel limit behaves differently and drops it.
    EXPECT_EQ(shape.m_rendered.get(), before);
}

TEST(StyledShape, MaskRecordRoundTrip)
{
    CShapeMask mask;
    mask.m_softness = 7;
    mask.m_flag = 3;
    mask.m_name = "cut";
    mask.m_path.AddNode(1, 2, nullptr);
    mask.m_path.AddNode(30, 4, nullptr);
    CShapeMask back;
    // The returned bytes are the saved record; they are kept so that they can be cut short further
    // down.
    std::vector<uint8_t> bytes = qm::test::roundTrip(mask, back);
    EXPECT_EQ(back.m_softness, 7);
    EXPECT_EQ(back.m_flag, 3);
    EXPECT_EQ(back.m_name, "cut");
    EXPECT_EQ(back.m_path.GetNodeCount(), 2);
    EXPECT_FALSE(back.IsEmpty());

    // Cut short: refused, the record stays.
    bytes.erase(bytes.end() - 2, bytes.end());
    EXPECT_THROW(qm::test::loadRecord(back, bytes), qm::ArchiveError);
    EXPECT_EQ(back.m_name, "cut");
}

} // namespace

// The model copies and compares without a GL context: a copy owns its own
// parts, renders the same pixels and has a render key of its own.
TEST(StyledShape, CopiesAreDeepEqualAndRenderAlike)
{
    qm::test::ViewedShape shape;
    shape.m_outline = makeStar(100, 100, 50, 20, 6);
    add<CFaceDecoration>(shape, [](auto& d) { d.m_material.m_color = 0xff336699; });
    add<CEdgeDecoration>(shape, [](auto& d) { d.m_softness = 3; });
    shape.m_trapezoidWarp = CPointF(10.0f, -5.0f);
    shape.GetMaskPath().AddNode(1, 2, nullptr);

    CStyledShape copy(shape);
    EXPECT_TRUE(copy == shape);
    // Equal shapes still differ in their keys: the key belongs to the object and not to its
    // content, which is why operator== must not look at it.
    EXPECT_NE(copy.RenderKey(), shape.RenderKey());
    // Shared parts would let an edit of the copy reach the original. The addresses are compared
    // because the contents are equal by design.
    ASSERT_NE(copy.m_outline.get(), shape.m_outline.get());
    ASSERT_NE(copy.m_decorations.get(), shape.m_decorations.get());
    EXPECT_NE(copy.m_decorations->GetAt(0), shape.m_decorations->GetAt(0));

    qm::test::ViewedShape rendered;
    // The cast picks the assignment of the base class, since copy is a plain CStyledShape. It
    // replaces the model and leaves whatever ViewedShape adds untouched.
    static_cast<CStyledShape&>(rendered) = copy;
    ASSERT_EQ(shape.Render(), 1);
    ASSERT_EQ(rendered.Render(), 1);
    EXPECT_TRUE(shape.m_rendered->IsSamePixels(*rendered.m_rendered));

    // Every stored part takes part in the comparison.
    const std::vector<std::function<void(CStyledShape&)>> edits = {
        [](CStyledShape& s) { s.m_decorations->GetAt(0)->m_softness = 9; },
        [](CStyledShape& s) { s.m_skew.x = 1.0f; },
        [](CStyledShape& s) { s.m_renderMode = kRenderBrush; },
        [](CStyledShape& s) { s.m_brush.m_size = 3.0f; },
        [](CStyledShape& s) { s.m_material.m_color = 0xff000001; },
        [](CStyledShape& s) { s.GetMaskRecord().m_softness = 1; },
        [](CStyledShape& s) { s.m_outline->Offset(1.0f, 0.0f); },
        [](CStyledShape& s) { s.m_outline.reset(); },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        // Each edit gets a copy of its own, so a difference can come only from that edit.
        CStyledShape changed(shape);
        edits[i](changed);
        EXPECT_FALSE(changed == shape) << "edit " << i;
        // Assigning the original back must undo every edit in the list. The last one removes the
        // outline, so both the comparison and the assignment have to cope with a shape that has
        // none.
        changed = shape;
        EXPECT_TRUE(changed == shape) << "edit " << i;
    }
}

// Drop and cast shadows and brush mode draw through a device: a render
// without one says so instead of leaving the shadow out.
TEST(StyledShape, PassesThatNeedADeviceFailWithoutOne)
{
    // The offset shadow is not in the list because it is drawn without a device, as the tests
    // above do.
    for (int type : {kShadowDrop, kShadowCast}) {
        qm::test::ViewedShape shape;
        shape.m_outline = makeSquare(50, 50, 100);
        add<CFaceDecoration>(shape);
        add<CShadowDecoration>(shape, [type](auto& d) { d.m_shadowType = type; });
        EXPECT_THROW(shape.Render(), qm::MissingRenderDevice) << type;
    }
    // There are no decorations here, so the exception comes from brush mode itself.
    qm::test::ViewedShape brush;
    brush.m_outline = makeSquare(50, 50, 100);
    brush.m_renderMode = kRenderBrush;
    EXPECT_THROW(brush.Render(), qm::MissingRenderDevice);
}

TEST(ShapeRenderCache, KeepsEachShapesLastPixelsUntilForgotten)
{
    CStyledShape a;
    a.m_outline = makeSquare(10, 10, 20);
    add<CFaceDecoration>(a);
    CStyledShape b(a);
    // The copy owns its outline, so moving it leaves the first shape where it was. The two
    // pictures then differ by 100 pixels in position, which is how the test tells the two cache
    // entries apart.
    b.m_outline->Offset(100.0f, 0.0f);

    qm::ShapeRenderCache cache;
    // A context without a device is enough, as both shapes have nothing but a face.
    const qm::RenderContext ctx;
    EXPECT_EQ(cache.pixels(a), nullptr);
    ASSERT_EQ(cache.render(a, ctx), 1);
    ASSERT_EQ(cache.render(b, ctx), 1);
    ASSERT_NE(cache.pixels(a), nullptr);
    ASSERT_NE(cache.pixels(b), nullptr);
    EXPECT_EQ(cache.pixels(b)->m_rect.left - cache.pixels(a)->m_rect.left, 100);

    // Render modes that draw nothing keep the last pixels.
    const CPixelBuffer* before = cache.pixels(a);
    // The model changes after its pixels were stored, and they must still be found: an edit may
    // not cut a shape off from its entry.
    a.m_renderMode = 2;
    EXPECT_EQ(cache.render(a, ctx), 0);
    EXPECT_EQ(cache.pixels(a), before);

    cache.forget(a);
    EXPECT_EQ(cache.pixels(a), nullptr);
    // The second shape's entry stays, so forgetting one shape does not empty the cache.
    EXPECT_EQ(cache.size(), 1u);
}
