// The canvas window's kept composition: after each kind of edit the frame
// that draws again only what changed holds the very bytes of a frame that
// composes every object, and an edit of one object draws again only a small
// part of the window.
#include "geometry/scene_form.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/tree_item.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/scene_services.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"

#include "tests/support/scene_fixture_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qm::test::GlTestScene;

constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 160;

// Reads the window as 0xAARRGGBB values, since BGRA bytes fill a uint32_t in that order on a
// little-endian machine. Rows come bottom first, which does not matter here because frames are
// only compared with each other.
std::vector<uint32_t> readWindow()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWindowWidth) * kWindowHeight);
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Half-transparent, turned and overlapping objects over a paint object, on
// a view at zoom 0.8 (the textures are filtered).
struct Picture
{
    explicit Picture(uint32_t background = 0xFFFFFFFFu, int grid = 0) : t(kWindowWidth, kWindowHeight)
    {
        // The process's view, put back after the picture.
        savedView = *GetSceneForm();
        CScene& s = t.scene();
        const int size[2] = {220, 170};
        s.SetCanvasSize(size);
        s.GetProjectSet().m_backgroundColor = background;
        s.GetSystemSet().m_showGrid = grid;
        CPixelBuffer px(qm::Rect{0, 0, 120, 90});
        px.Fill(0xFFE0E0F0u);
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        p->m_transform.m_position = CPointF(90.0f, 70.0f);
        // The raw pointer is taken before the object moves into the scene, which owns it from then
        // on; it is good only while the scene keeps that object.
        painter = p.get();
        t.add(std::move(p));
        // The paint object has index 0, so loop value i becomes scene index i + 1. For i = 3 that
        // is index 4, placed at (65, 105) and 14 x 24 in size. The colour product passes 24 bits
        // from i = 4 on, but the OR keeps the alpha at 0xFF. Every third object, at indexes 2, 5,
        // 8 and 11, is half transparent.
        for (int i = 0; i < 12; ++i) {
            CGraphObject* o = t.addFixed(20.0f + static_cast<float>(i * 15), 30.0f + static_cast<float>(i % 4 * 25),
                                         14 + i % 3 * 6, 12 + i % 5 * 4, 0xFF000000u | (0x3B7F1Du * (i + 1)));
            o->m_transform.m_rotation = static_cast<float>(i * 17 % 90);
            if (i % 3 == 1)
                o->m_opacity = 0.5f;
        }
        GetSceneForm()->SetZoom(0.8f);
        GetSceneForm()->SetZoomCenter(CPointF(0.0f, 0.0f));
        GetSceneForm()->SetPanOffset(CPointF(7.0f, 5.0f));
    }
    // Renders without dropping anything, so the scene may reuse the composition it kept from the
    // frame before.
    std::vector<uint32_t> frame()
    {
        t.scene().Render(nullptr, 1, 0);
        glFinish();
        return readWindow();
    }
    // The reference picture: the kept composition is dropped first, so every object is composed
    // anew. It also replaces the last composed area, so redrawn() has to be read before this call
    // if the area of an earlier frame is wanted.
    std::vector<uint32_t> wholeFrame()
    {
        t.scene().GetGlSide()->InvalidateComposition();
        return frame();
    }
    // The body runs before the members are destroyed, so the view is restored while the scene
    // still exists. Pictures that live at the same time must end in reverse order of creation, as
    // locals do, because each one puts back the view it found.
    ~Picture() { *GetSceneForm() = savedView; }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    qm::Rect redrawn() { return t.scene().GetGlSide()->LastComposedArea(); }

    CSceneForm savedView;
    GlTestScene t;
    CPainterObject* painter = nullptr;
};

} // namespace

// The program moves, turns and fades objects inside an undo step, which
// names them to the canvas; the undo and redo commands name them again.
void moveBy(Picture& p, int index, CPointF by)
{
    // The step opens before the position changes, so it can hold the old one, and closes when the
    // function returns, after the change. Each call is therefore one undo step.
    qm::UndoStep step = qm::UndoStep::Transforms(p.t.scene(), {index});
    p.t.scene().GetObjectAt(index)->m_transform.m_position += by;
}

// Pixels of the paint object set in place, as a brush leaves them.
void paintInPlace(Picture& p, const qm::Rect& part, uint32_t argb)
{
    CPixelBuffer& px = p.painter->GetPixels();
    // The rectangle is in buffer pixels counted from the buffer's corner, with right and bottom
    // excluded. Rect{30, 40, 45, 50} sets 15 x 10 pixels, the first at 40 * 120 + 30 = 4830.
    // Nothing is clipped, so the part must lie inside the buffer.
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            px.Data()[y * px.Width() + x] = argb;
    // Writes through the raw pointer announce nothing by themselves; the dirty rectangle and the
    // flag tell which pixels of the texture are out of date.
    p.painter->SetTextureDirtyRect(part);
    p.painter->SetTextureDirty(1);
}

TEST(CompositionCache, EachEditRedrawsTheBytesOfAWholeFrame)
{
    struct Case
    {
        const char* name;
        std::function<void(Picture&)> edit;
        // False only leaves out the check of the area; the bytes are compared either way.
        bool small; // draws again only part of the window
    };
    const Case cases[] = {
        {"move", [](Picture& p) { moveBy(p, 4, CPointF(3.0f, -2.0f)); }, true},
        {"turn",
         [](Picture& p) {
             qm::UndoStep step = qm::UndoStep::Transforms(p.t.scene(), {5});
             p.t.scene().GetObjectAt(5)->m_transform.m_rotation += 33.0f;
         },
         true},
        {"opacity",
         [](Picture& p) {
             CGraphObject& o = *p.t.scene().GetObjectAt(6);
             qm::UndoStep step = qm::UndoStep::ObjectState(p.t.scene(), o);
             o.m_opacity = 0.25f;
         },
         true},
        // The old place and the new one are drawn again as one rectangle.
        {"move far, out of its grid cells", [](Picture& p) { moveBy(p, 2, CPointF(170.0f, 110.0f)); }, false},
        {"move under another object", [](Picture& p) { moveBy(p, 11, CPointF(-120.0f, -40.0f)); }, true},
        {"undo a move",
         [](Picture& p) {
             moveBy(p, 3, CPointF(40.0f, 30.0f));
             // This frame makes the kept composition show the moved object, so the undo has a
             // place to clear as well as one to fill.
             p.frame();
             p.t.undo().Undo();
         },
         true},
        {"redo a move",
         [](Picture& p) {
             moveBy(p, 3, CPointF(40.0f, 30.0f));
             p.frame();
             p.t.undo().Undo();
             p.frame();
             p.t.undo().Redo();
         },
         true},
        {"hide", [](Picture& p) { p.t.scene().GetObjectAt(7)->SetVisible(0); }, true},
        {"hidden object moved, then shown",
         [](Picture& p) {
             p.t.scene().GetObjectAt(7)->SetVisible(0);
             p.frame();
             // Moved while hidden, with a frame drawn on either side, the object must appear at
             // its new place and leave nothing at the old one.
             moveBy(p, 7, CPointF(60.0f, 20.0f));
             p.frame();
             p.t.scene().GetObjectAt(7)->SetVisible(1);
         },
         true},
        {"the eye in the object list (announced)",
         [](Picture& p) {
             // The flag is set directly on the tree item, not through SetVisible, so the
             // notification on the next line is what announces the change.
             p.t.scene().GetObjectAt(7)->GetTreeItem()->m_visible = 0;
             p.t.scene().NotifyViews(nullptr, qm::kNotifyPixels);
         },
         true},
        {"render again", [](Picture& p) { p.t.scene().GetObjectAt(8)->Invalidate(1); }, true},
        {"paint pixels in place",
         [](Picture& p) { paintInPlace(p, qm::Rect{30, 40, 45, 50}, 0xFF10C010u); }, true},
        {"delete", [](Picture& p) { p.t.scene().DeleteObjectAt(9); }, false},
        {"delete, then move the next one",
         [](Picture& p) {
             p.t.scene().DeleteObjectAt(9);
             p.frame();
             // After the deletion index 9 names the object that was at 10, so anything remembered
             // by index from the frame before would now belong to the wrong object.
             moveBy(p, 9, CPointF(-30.0f, 15.0f));
         },
         true},
        {"bring to front, then move it",
         [](Picture& p) {
             p.t.scene().BringToFront(p.t.scene().GetObjectAt(1));
             p.frame();
             // Brought to the front, the object is last in the list, so its index is the count
             // less one: 12 of 13 objects.
             moveBy(p, p.t.scene().GetObjectCount() - 1, CPointF(25.0f, 10.0f));
         },
         true},
        {"add", [](Picture& p) { p.t.addFixed(150.0f, 120.0f, 20, 20, 0xFFFF8000u); }, false},
        {"zoom", [](Picture&) { GetSceneForm()->SetZoom(0.9f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh picture, so that no edit, undo step or kept composition carries
        // over to the next.
        Picture p;
        ASSERT_TRUE(p.t.hasRenderer()) << "no headless GL context";
        // This first frame fills the composition. Without it the frame after the edit would have
        // nothing to reuse and would not test partial drawing.
        p.frame();
        c.edit(p);
        const std::vector<uint32_t> kept = p.frame();
        // Read between the two frames, because the whole frame below overwrites the last composed
        // area.
        const qm::Rect redrawn = p.redrawn();
        const std::vector<uint32_t> whole = p.wholeFrame();
        ASSERT_EQ(kept.size(), whole.size());
        // Counting the differing pixels tells more on failure than a plain comparison: a few stray
        // pixels and a wrong picture look unlike.
        size_t differ = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            differ += kept[i] != whole[i];
        EXPECT_EQ(differ, 0u) << "pixels unlike a whole frame";
        if (c.small) {
            EXPECT_FALSE(redrawn.isEmpty());
            // The limit is a quarter of the window, 200 * 160 / 4 = 8000 pixels, and the area must
            // stay below it. The emptiness check before it is needed because an empty area would
            // pass this one.
            EXPECT_LT(static_cast<int64_t>(redrawn.width()) * redrawn.height(), kWindowWidth * kWindowHeight / 4)
                << redrawn.left << "," << redrawn.top << " " << redrawn.width() << "x" << redrawn.height();
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A drag moves the object in every frame while its step is open: each frame
// shows where it is now, not where the step found it.
TEST(CompositionCache, ADragShowsEveryStepOfAnOpenEdit)
{
    Picture p;
    ASSERT_TRUE(p.t.hasRenderer()) << "no headless GL context";
    p.frame();
    // The step stays open through all four frames, so the canvas cannot wait for its end to learn
    // that the object moved.
    qm::UndoStep step = qm::UndoStep::Transforms(p.t.scene(), {5});
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        p.t.scene().GetObjectAt(5)->m_transform.m_position += CPointF(9.0f, 4.0f);
        const std::vector<uint32_t> kept = p.frame();
        EXPECT_FALSE(p.redrawn().isEmpty());
        // The whole frame is also the starting point of the next turn, so each kept frame has one
        // move of (9, 4) to catch up with.
        EXPECT_TRUE(kept == p.wholeFrame());
    }
}

TEST(CompositionCache, GridAndSeeThroughPaperKeepTheirBytes)
{
    // Opaque white paper, then white with alpha 0x80, about half see-through. With see-through
    // paper, drawing an area again over its old content instead of clearing it first would change
    // the bytes.
    for (const uint32_t background : {0xFFFFFFFFu, 0x80FFFFFFu}) {
        Picture p(background, 1);
        ASSERT_TRUE(p.t.hasRenderer()) << "no headless GL context";
        p.frame();
        moveBy(p, 3, CPointF(-4.0f, 6.0f));
        const std::vector<uint32_t> kept = p.frame();
        EXPECT_FALSE(p.redrawn().isEmpty());
        EXPECT_TRUE(kept == p.wholeFrame()) << std::hex << background;
    }
}

TEST(CompositionCache, AnUnchangedFrameDrawsNothingAgain)
{
    Picture p;
    ASSERT_TRUE(p.t.hasRenderer()) << "no headless GL context";
    const std::vector<uint32_t> first = p.frame();
    // With nothing kept yet, the first frame has to compose the whole window; the second, with no
    // edit in between, composes an empty area and still shows the same bytes.
    EXPECT_EQ(p.redrawn(), (qm::Rect{0, 0, kWindowWidth, kWindowHeight}));
    const std::vector<uint32_t> second = p.frame();
    EXPECT_TRUE(p.redrawn().isEmpty());
    EXPECT_TRUE(first == second);
}

// While one object is edited frame after frame, the frames draw it over a
// kept copy of what lies below it. Each step is made on the picture that
// keeps its composition and on a second one that composes every frame
// whole; after each step both hold the same bytes.
TEST(CompositionCache, AKeptLayerBelowAnEditedObjectGivesTheBytesOfWholeFrames)
{
    using Step = std::function<void(Picture&)>;
    const auto drag = [](int index, float dx, float dy) -> Step {
        // Index and offsets are captured by value, since the step runs long after this call has
        // returned.
        return [=](Picture& p) { moveBy(p, index, CPointF(dx, dy)); };
    };
    // Gives three moves of the same object, (3, 2), (4, -5) and (-6, 1), which leave it (1, -2)
    // from its start. Several edits of one object in a row are what lets a layer kept below it be
    // reused.
    const auto dragTwice = [&](int index) {
        return std::vector<Step>{drag(index, 3.0f, 2.0f), drag(index, 4.0f, -5.0f), drag(index, -6.0f, 1.0f)};
    };
    // Joins two lists of steps; the first is taken by value, so it can grow without touching the
    // caller's. A drag, one change and a drag again make 3 + 1 + 3 = 7 steps.
    const auto then = [](std::vector<Step> steps, const std::vector<Step>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    // Under the objects 5 and 6.
    const Step paintBelow = [](Picture& p) { paintInPlace(p, qm::Rect{50, 20, 100, 70}, 0xFF2040C0u); };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // Index 0 is the paint object and 12 the topmost of the others, so the first four cases cover
    // an edited object with nothing below it, one thing below, several, and nothing above. The
    // cases after them change something between two runs of drags, so a layer kept from the first
    // run may be stale in the second. In the undo case two of three moves are undone and one
    // redone, so the second run starts with two moves in place.
    const Case cases[] = {
        {"drag the paint object at the bottom", dragTwice(0)},
        {"drag the lowest vector object", dragTwice(1)},
        {"drag an object in the middle", dragTwice(6)},
        {"drag the top object", dragTwice(12)},
        {"an object below moves between the steps", then(dragTwice(6), then({drag(3, 10.0f, 8.0f)}, dragTwice(6)))},
        {"pixels painted below and an object above moved in one frame",
         then(dragTwice(6), then({[&](Picture& p) {
                                     paintBelow(p);
                                     moveBy(p, 9, CPointF(-5.0f, 4.0f));
                                 }},
                                 dragTwice(6)))},
        {"an object above moves between the steps", then(dragTwice(6), then({drag(9, -12.0f, 5.0f)}, dragTwice(6)))},
        {"pixels painted below between the steps", then(dragTwice(5), then({paintBelow}, dragTwice(5)))},
        {"an object below hidden between the steps",
         then(dragTwice(6), then({[](Picture& p) { p.t.scene().GetObjectAt(4)->SetVisible(0); }}, dragTwice(6)))},
        {"another object edited, then the first again", then(dragTwice(6), then(dragTwice(2), dragTwice(6)))},
        {"pan between the steps",
         then(dragTwice(6),
              then({[](Picture&) { GetSceneForm()->SetPanOffset(CPointF(-9.0f, 12.0f)); }}, dragTwice(6)))},
        {"zoom between the steps",
         then(dragTwice(6), then({[](Picture&) { GetSceneForm()->SetZoom(0.9f); }}, dragTwice(6)))},
        {"undo and redo of the steps",
         then(dragTwice(6), then({[](Picture& p) { p.t.undo().Undo(); }, [](Picture& p) { p.t.undo().Undo(); },
                                  [](Picture& p) { p.t.undo().Redo(); }},
                                 dragTwice(6)))},
        {"moved far, past the tiles drawn so far", then(dragTwice(7), {drag(7, 90.0f, 60.0f), drag(7, -150.0f, -70.0f)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture kept;
        // Both pictures share the process's one view. This one saves the view that the first has
        // already set and, destroyed first, puts that back before the first restores the original.
        Picture whole;
        ASSERT_TRUE(kept.t.hasRenderer()) << "no headless GL context";
        // Only this picture needs a first frame to fill its composition; the other drops its own
        // before each frame it draws.
        kept.frame();
        for (size_t s = 0; s < c.steps.size(); ++s) {
            SCOPED_TRACE(s);
            // Each step runs once on each picture. Steps that pan or zoom set fixed values rather
            // than add to them, so running them twice on the shared view gives the same view as
            // running them once.
            c.steps[s](kept);
            c.steps[s](whole);
            const std::vector<uint32_t> frame = kept.frame();
            EXPECT_TRUE(frame == whole.wholeFrame());
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
