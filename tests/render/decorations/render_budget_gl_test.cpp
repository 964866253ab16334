// The render budget of styled shapes, watched on the heap: the estimate a
// render makes from its bounds before it allocates covers what it then holds
// (its buffers and masks, the device's passes on the headless GL context),
// a render past the budget allocates nothing, what the renders keep for the
// next one stays within what each render leaves of the budget, and renders
// whose kept stacks were cut short still give the bytes of a whole render.
#include "render/decorations/styled_shape.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/large_blocks.h"
#include "render/decorations/gl_render_device.h"
#include "render/decorations/render_memo.h"
#include "render/shading/effect_params.h"
#include "render/shading/mask_effects.h"
#include "render/shading/vary_color.h"

#include "tests/support/headless_renderer.h"
#include "tests/support/viewed_shape.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

// Every allocation of this program goes through here: while a watch runs,
// the heap's use is sampled at each one (and each release), which catches
// the device's own blocks (the GL driver allocates between ours) as well as
// ours.
namespace {

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_peak{0};

// The heap's blocks and the large blocks mapped beside it.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd + qm::LargeBlockBytesInUse();
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's allocator stands in for the heap (mallinfo2 says nothing of
// it, and the GL driver's own operator new would meet our delete there): the
// budget's tests do not run under one.
constexpr bool kHeapWatched = false;
void sample() {}
} // namespace
#else
constexpr bool kHeapWatched = true;

void sample()
{
    if (!g_watching.load(std::memory_order_relaxed))
        return;
    const size_t used = heapInUse();
    size_t peak = g_peak.load(std::memory_order_relaxed);
    while (used > peak && !g_peak.compare_exchange_weak(peak, used)) {
    }
}

void* allocate(size_t n)
{
    sample();
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    sample();
    return p;
}

void release(void* p) noexcept
{
    sample();
    std::free(p);
}

} // namespace

void* operator new(size_t n)
{
    return allocate(n);
}
void* operator new[](size_t n)
{
    return allocate(n);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, size_t) noexcept
{
    release(p);
}
#endif

namespace {

// The most bytes the heap held during f beyond what it held before.
size_t heapPeakDuring(const std::function<void()>& f)
{
    const size_t before = heapInUse();
    g_peak = before;
    g_watching = true;
    qm::WatchLargeBlocks(sample);
    f();
    qm::WatchLargeBlocks(nullptr);
    g_watching = false;
    return g_peak - before;
}

std::unique_ptr<CCompoundShape> star(float cx, float cy, float outer)
{
    CPathFrame path;
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 0.6283185f - 1.5707963f;
        const float r = i % 2 ? outer * 0.45f : outer;
        path.AddNode(cx + r * std::cos(a), cy + r * std::sin(a), nullptr);
    }
    path.SetClosed(1);
    auto shape = std::make_unique<CCompoundShape>();
    shape->AddPath(path, 1);
    shape->GetBounds();
    return shape;
}

template <class T> std::unique_ptr<CDecoration> made(int softness, const std::function<void(T&)>& setup = nullptr)
{
    auto d = std::make_unique<T>();
    d->m_softness = softness;
    if (setup)
        setup(*d);
    return d;
}

CMaterial followingGradient()
{
    CMaterial m;
    m.m_kind = kMaterialGradient;
    CVaryColor g;
    g.m_type = kGradientRadialSmooth;
    m.SetVaryColor(g);
    return m;
}

// The poster's stack, back to front: a cast shadow, an outer edge, a face,
// a "3D Style" face and an inner edge with a "Concave Convex" bevel.
void posterStack(CDecorationSet& set)
{
    set.Add(made<CShadowDecoration>(10, [](auto& d) {
        d.m_shadowType = kShadowCast;
        d.m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
    }));
    set.Add(made<CEdgeDecoration>(10, [](auto& d) { d.m_width = 6.0f; }));
    set.Add(made<CFaceDecoration>(10, [](auto& d) { d.m_material.m_color = 0xffb02020; }));
    set.Add(made<CFaceDecoration>(10, [](auto& d) { d.m_effect = qm::createEffectParams(kEffect3DStyle); }));
    set.Add(made<CEdgeDecoration>(10, [](auto& d) {
        d.m_edgeType = kEdgeInner;
        d.m_width = 4.0f;
        d.m_effect = qm::createEffectParams(kEffectConcaveConvex);
    }));
}

// The star a new user makes, back to front: a cast shadow, a "3D Style" face
// without softness and an inner edge with a "Concave Convex" bevel. The
// shadow is cast, and the face's height field made, while the edge in front
// is drawn.
void castBehindLitFace(CDecorationSet& set)
{
    set.Add(made<CShadowDecoration>(6, [](auto& d) {
        d.m_shadowType = kShadowCast;
        d.m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
    }));
    set.Add(made<CFaceDecoration>(0, [](auto& d) { d.m_effect = qm::createEffectParams(kEffect3DStyle); }));
    set.Add(made<CEdgeDecoration>(4, [](auto& d) {
        d.m_edgeType = kEdgeInner;
        d.m_width = 4.0f;
        d.m_effect = qm::createEffectParams(kEffectConcaveConvex);
    }));
}

// The same star after the user adds an outer edge behind the face: the
// shadow is no longer cast from the base mask, and the face's height field
// is made while the inner edge is drawn.
void litFaceBetweenEdges(CDecorationSet& set)
{
    castBehindLitFace(set);
    set.InsertAt(1, made<CEdgeDecoration>(4, [](auto& d) { d.m_width = 6.0f; }));
}

class RenderBudget : public qm::test::BrushGlTest
{
protected:
    void SetUp() override
    {
        if (!kHeapWatched)
            GTEST_SKIP() << "the heap is a sanitizer's";
        BrushGlTest::SetUp();
    }

    qm::GlRenderDevice m_device{m_renderer};

    void heightsMadeBesideServeTheFace(void (*decorate)(CDecorationSet&));

    qm::test::ViewedShape shapeOf(float outer, const std::function<void(CDecorationSet&)>& decorate)
    {
        qm::test::ViewedShape shape;
        shape.m_device = &m_device;
        shape.m_outline = star(outer + 40.0f, outer + 40.0f, outer);
        shape.m_decorations->RemoveAll();
        decorate(*shape.m_decorations);
        return shape;
    }
};

} // namespace

// Each kind of decoration and effect alone, over a face and under one, and
// whole stacks: the estimate covers the heap the render used at its peak.
TEST_F(RenderBudget, EveryRenderStaysWithinItsEstimate)
{
    using Set = std::function<void(CDecorationSet&)>;
    auto one = [](std::function<std::unique_ptr<CDecoration>()> make) -> Set {
        return [make](CDecorationSet& set) { set.Add(make()); };
    };
    auto face = [](int effect) {
        return [effect] {
            return made<CFaceDecoration>(8, [effect](auto& d) { d.m_effect = qm::createEffectParams(effect); });
        };
    };
    auto edge = [](int type, int effect) {
        return [type, effect] {
            return made<CEdgeDecoration>(8, [type, effect](auto& d) {
                d.m_edgeType = type;
                d.m_width = 8.0f;
                d.m_effect = qm::createEffectParams(effect);
            });
        };
    };
    auto shadow = [](int type) {
        return [type] {
            return made<CShadowDecoration>(8, [type](auto& d) {
                d.m_shadowType = type;
                d.m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
            });
        };
    };
    const struct
    {
        const char* name;
        Set decorate;
    } cases[] = {
        {"a plain face", one(face(kEffectNone))},
        {"a \"3D Style\" face", one(face(kEffect3DStyle))},
        {"a \"Drill\" face", one(face(kEffectDrill))},
        {"an \"Emboss\" face", one(face(kEffectEmboss))},
        {"a \"Concave Convex\" face", one(face(kEffectConcaveConvex))},
        {"a six-sided bevel", one(face(kEffectBevel6))},
        {"a gradient profile", one(face(kEffectGradientProfile))},
        {"a round tube light", one(face(kEffectTubeLight))},
        {"an inner edge", one(edge(kEdgeInner, kEffectNone))},
        {"an outer edge", one(edge(kEdgeOuter, kEffectNone))},
        {"a border with a bevel", one(edge(kEdgeBorder, kEffectConcaveConvex))},
        {"a filled edge", one(edge(kEdgeFill, kEffectNone))},
        {"a drop shadow", one(shadow(kShadowDrop))},
        {"an offset shadow", one(shadow(kShadowOffset))},
        {"a cast shadow", one(shadow(kShadowCast))},
        {"a frame with its clip", one([] { return made<CFrameDecoration>(8); })},
        {"a brush stroke all over", one([] { return made<CBrushDecoration>(0); })},
        {"a brush stroke outside",
         one([] { return made<CBrushDecoration>(0, [](auto& d) { d.m_brushMode = kBrushModeOuter; }); })},
        {"a lit pipe", one([] {
             return made<CPipeDecoration>(0, [](auto& d) {
                 d.m_width = 30.0f;
                 d.m_effect = qm::createEffectParams(kEffect3DStyle);
             });
         })},
        {"a face with a gradient that follows the shape",
         one([] { return made<CFaceDecoration>(0, [](auto& d) { d.m_material = followingGradient(); }); })},
        {"a pipe with a gradient that follows the shape", one([] {
             return made<CPipeDecoration>(0, [](auto& d) {
                 d.m_width = 30.0f;
                 d.m_material = followingGradient();
             });
         })},
        {"the poster's stack", posterStack},
        {"a cast shadow behind a lit face without softness", castBehindLitFace},
        {"a lit face without softness between edges", litFaceBetweenEdges},
        {"the poster's stack with the shadow dropped",
         [](CDecorationSet& set) {
             posterStack(set);
             qm::decorationAs<CShadowDecoration>(*set.GetAt(0))->m_shadowType = kShadowDrop;
         }},
        {"a frame, a brush stroke and a tube over a shadow",
         [shadow](CDecorationSet& set) {
             set.Add(shadow(kShadowDrop)());
             set.Add(made<CPipeDecoration>(4, [](auto& d) { d.m_effect = qm::createEffectParams(kEffectTubeLight); }));
             set.Add(made<CBrushDecoration>(0, [](auto& d) { d.m_brushMode = kBrushModeInner; }));
             set.Add(made<CFrameDecoration>(4));
         }},
    };
    for (const auto& c : cases) {
        for (const bool faceOnTop : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (faceOnTop ? " under a face" : ""));
            qm::test::ViewedShape shape = shapeOf(900.0f, c.decorate);
            if (faceOnTop)
                shape.m_decorations->Add(made<CFaceDecoration>(0));
            const uint64_t estimate = shape.RenderBytes();
            ASSERT_TRUE(shape.RenderFitsBudget());
            const size_t used = heapPeakDuring([&] { ASSERT_EQ(shape.Render(), 1); });
            EXPECT_LE(used, estimate);
            // Measured, not guessed: a plain face holds three pixels' worth
            // of its bounds at least.
            EXPECT_GT(used, 3 * shape.m_rendered->PixelCount());
        }
    }
}

// A budget that holds a render with less drawn beside the rest than the
// renderer would (only the lit face's height field, or nothing: one
// decoration at a time) still draws it that way: within that budget, and
// to the same bytes.
TEST_F(RenderBudget, ARenderTooLargeToOverlapDrawsWithLessBeside)
{
    qm::test::ViewedShape shape = shapeOf(900.0f, castBehindLitFace);
    const uint64_t all = shape.RenderBytes(UINT64_MAX);
    const uint64_t heightsOnly = shape.RenderBytes(all - 1);
    const uint64_t oneAtATime = shape.RenderBytes(0);
    ASSERT_LT(heightsOnly, all);
    ASSERT_LT(oneAtATime, heightsOnly);
    ASSERT_EQ(shape.Render(), 1);
    const CPixelBuffer overlapped = *shape.m_rendered;
    for (const uint64_t budget : {heightsOnly, oneAtATime}) {
        SCOPED_TRACE(budget == oneAtATime ? "one at a time" : "the heights beside");
        shape.m_budget = budget;
        EXPECT_TRUE(shape.RenderFitsBudget(shape.m_budget));
        const size_t used = heapPeakDuring([&] { ASSERT_EQ(shape.Render(), 1); });
        EXPECT_LE(used, budget);
        ASSERT_EQ(shape.m_rendered->m_rect, overlapped.m_rect);
        EXPECT_EQ(0, std::memcmp(shape.m_rendered->Data(), overlapped.Data(), overlapped.PixelCount() * 4));
    }
}

// The lit face's height field made beside the decorations in front of it
// serves the face's draw even when the renders' memo has no room for it
// (the memo gets what the render leaves of the budget): it is made once,
// the render stays within its estimate, and it gives the bytes of one
// without a memo.
TEST_F(RenderBudget, HeightsMadeBesideServeTheFaceWhenTheMemoHasNoRoom)
{
    for (const auto decorate : {castBehindLitFace, litFaceBetweenEdges}) {
        SCOPED_TRACE(decorate == castBehindLitFace ? "behind the inner edge" : "between edges");
        heightsMadeBesideServeTheFace(decorate);
    }
}

void RenderBudget::heightsMadeBesideServeTheFace(void (*decorate)(CDecorationSet&))
{
    qm::test::ViewedShape shape = shapeOf(300.0f, decorate);
    ASSERT_EQ(shape.Render(), 1);
    const CPixelBuffer fresh = *shape.m_rendered;
    const uint64_t all = shape.RenderBytes(UINT64_MAX);
    for (const uint64_t plan : {all, shape.RenderBytes(all - 1)}) {
        SCOPED_TRACE(plan == all ? "the shadows cast beside" : "the heights alone beside");
        qm::RenderMemo memo;
        shape.m_memo = &memo;
        shape.m_budget = plan + (uint64_t(256) << 10);
        ASSERT_EQ(shape.RenderBytes(shape.m_budget), plan);
        const uint64_t made = LightHeightsMade();
        const size_t used = heapPeakDuring([&] { ASSERT_EQ(shape.Render(), 1); });
        EXPECT_EQ(LightHeightsMade() - made, 1u);
        EXPECT_EQ(memo.heights.size(), 0u);
        EXPECT_LE(used, plan);
        ASSERT_EQ(shape.m_rendered->m_rect, fresh.m_rect);
        EXPECT_EQ(0, std::memcmp(shape.m_rendered->Data(), fresh.Data(), fresh.PixelCount() * 4));
    }
}

// A render whose estimate is past the budget is refused before anything of
// its bounds' size is allocated: it draws nothing, and what it would have
// replaced is gone (it showed another shape). Within the budget it draws.
TEST_F(RenderBudget, ARenderPastTheBudgetAllocatesNothing)
{
    qm::test::ViewedShape shape = shapeOf(500.0f, posterStack);
    qm::RenderMemo memo;
    shape.m_memo = &memo;
    ASSERT_EQ(shape.Render(), 1);
    const uint64_t estimate = shape.RenderBytes();
    const size_t memoBytes = memo.Bytes();
    ASSERT_GT(memoBytes, 0u);
    for (const bool brush : {false, true}) {
        SCOPED_TRACE(brush ? "brush mode" : "fill mode");
        shape.m_renderMode = brush ? kRenderBrush : kRenderFill;
        // Short of the least a render holds: drawn one decoration at a time.
        shape.m_budget = shape.RenderBytes(0) - 1;
        EXPECT_FALSE(shape.RenderFitsBudget(shape.m_budget));
        const size_t used = heapPeakDuring([&] { EXPECT_EQ(shape.Render(), 0); });
        EXPECT_LT(used, size_t(1) << 20);
        EXPECT_FALSE(shape.m_rendered);
        // The memo is left as it was: nothing of the refused render's is kept.
        EXPECT_EQ(memo.Bytes(), memoBytes);
    }
    shape.m_renderMode = kRenderFill;
    shape.m_budget = estimate;
    EXPECT_TRUE(shape.RenderFitsBudget(shape.m_budget));
    EXPECT_EQ(shape.Render(), 1);
    // What a typed warp asks: a star skewed and tapered to its extremes
    // is past the program's budget.
    shape.m_budget = qm::kRenderMemoryBudget;
    shape.m_trapezoidWarp = CPointF(100.0f, 100.0f);
    shape.m_skew = CPointF(200.0f, 200.0f);
    EXPECT_FALSE(shape.RenderFitsBudget());
    EXPECT_EQ(shape.Render(), 0);
}

// Values typed one after another, as into the transform page, with room
// left for one kept stack of the star and for less than one: every render
// holds its estimate and the memo together within the budget, the memo
// within what the render leaves, the kept stacks within their half of it
// (a stack that does not fit whole is cut short, not dropped), and each
// render gives the bytes of a whole render.
TEST_F(RenderBudget, KeptResultsStayWithinWhatEachRenderLeaves)
{
    const struct
    {
        float trapezium, skew;
    } values[] = {{0, 0}, {-50, 0}, {-10, 0}, {30, 0}, {30, 40}, {30, -40}, {0, 0}, {30, 40}};
    for (const uint64_t room : {uint64_t(12) << 20, uint64_t(3) << 20}) {
        qm::test::ViewedShape shape = shapeOf(160.0f, posterStack);
        qm::RenderMemo memo;
        shape.m_memo = &memo;
        const size_t before = heapInUse();
        for (const auto& v : values) {
            SCOPED_TRACE(testing::Message()
                         << (room >> 20) << " MB left, trapezium " << v.trapezium << ", skew " << v.skew);
            shape.m_trapezoidWarp = CPointF(v.trapezium, 0.0f);
            shape.m_skew = CPointF(v.skew, 0.0f);
            const uint64_t estimate = shape.RenderBytes();
            shape.m_budget = estimate + room;
            const size_t held = heapInUse() - before;
            const size_t used = heapPeakDuring([&] { ASSERT_EQ(shape.Render(), 1); });
            EXPECT_LE(held + used, shape.m_budget);
            EXPECT_LE(memo.Bytes(), room);
            EXPECT_LE(memo.stacks.Bytes(), room / 2);
            EXPECT_TRUE(memo.stacks.Holds(shape.RenderKey()));
            const CPixelBuffer kept = *shape.m_rendered;
            shape.m_memo = nullptr;
            ASSERT_EQ(shape.Render(), 1);
            shape.m_memo = &memo;
            ASSERT_EQ(kept.m_rect, shape.m_rendered->m_rect);
            EXPECT_EQ(0, std::memcmp(kept.Data(), shape.m_rendered->Data(), kept.PixelCount() * 4));
        }
    }
}
