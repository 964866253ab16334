// The one undo step type: every opener around an edit is one step that undo
// and redo replay byte for byte; Cancel keeps nothing; a step left by an
// early return or an exception is whole, never half; a step whose object
// went keeps nothing; steps nest; without a history nothing is recorded.
#include "scene/undo/undo_step.h"

#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_command.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using qm::PixelStepMode;
using qm::UndoStep;
using qm::test::TestScene;

// The buffer is filled with 0xFF102030, the colour the last test expects back after a restore. The
// scene takes over the object, so the returned pointer is only borrowed; add returns the base
// type, hence the cast down.
CPainterObject* addPainter(TestScene& t, int side)
{
    CPixelBuffer px(qm::Rect{0, 0, side, side});
    px.Fill(0xFF102030u);
    auto p = std::make_unique<CPainterObject>();
    p->CreateFromPixels(std::move(px));
    return static_cast<CPainterObject*>(t.add(std::move(p)));
}

void moveBy(CGraphObject& object, float dx)
{
    // The field is written directly, with no recording here: a step opened around the call has to
    // pick the move up.
    object.m_transform.m_position.x += dx;
}

// The rectangle of the paint object's pixels set to one value.
void fillPixels(CPainterObject& painter, const qm::Rect& r, uint32_t value)
{
    CPixelBuffer& px = painter.GetPixels();
    // Right and bottom are exclusive: {2, 2, 9, 9} covers 7 x 7 = 49 pixels. Nothing is clipped,
    // so r must lie inside the buffer.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            px.Data()[y * px.Width() + x] = value;
}

// A scene of two objects and a paint object, the area empty.
struct Steps
{
    TestScene t;
    CGraphObject* a = nullptr;
    CGraphObject* b = nullptr;
    CPainterObject* painter = nullptr;

    Steps()
    {
        // The order of adding fixes the indices the tests pass on: a is 0, b is 1, the paint
        // object is 2. Object a starts at x = 20, which later checks count from.
        a = t.addFixed(20, 20);
        b = t.addFixed(60, 20);
        painter = addPainter(t, 16);
        // An object-state step leaves its object selected when replayed.
        b->SetSelected(1);
    }
    // Counts stored halves, not steps: a step with a before and an after adds two, an added object
    // only one.
    int blobs() { return t.undo().GetUndoRing().GetCount(); }
    // The scene's bytes and its selection area's points.
    std::vector<uint8_t> state()
    {
        std::vector<uint8_t> out = t.bytes();
        // Each coordinate is cut to one byte. That is enough for the ring of 0s and 10s used
        // below, but fractions are lost and values outside 0..255 do not fit.
        for (const CPointFArray& ring : t.scene().GetSelectionArea().GetPolygons())
            for (int i = 0; i < ring.GetSize(); ++i)
                for (float v : {ring[i].x, ring[i].y})
                    out.push_back(static_cast<uint8_t>(v));
        return out;
    }
};

TEST(UndoStep, EachOpenerAroundAnEditIsOneStepReplayedByteForByte)
{
    struct Case
    {
        const char* name;
        // Opens the step, edits, and leaves the step to end as it goes.
        std::function<void(Steps&)> edit;
        int blobs;
    };
    const Case cases[] = {
        {"transforms",
         [](Steps& s) {
             // The step is a local, so it ends when the lambda returns, after both moves. The
             // other cases rely on the same scoping, and the caller only looks at the scene once
             // the step is closed.
             UndoStep step = UndoStep::Transforms(s.t.scene(), {0, 1});
             moveBy(*s.a, 5);
             moveBy(*s.b, -7);
         },
         2},
        {"object state",
         [](Steps& s) {
             UndoStep step = UndoStep::ObjectState(s.t.scene(), *s.b);
             static_cast<qm::test::FixedPixelsObject*>(s.b)->m_color = 0xFF00FF00u;
         },
         2},
        {"selection area",
         [](Steps& s) {
             UndoStep step = UndoStep::SelectionArea(s.t.scene());
             CPointFArray ring;
             for (const CPointF& c : {CPointF(0, 0), CPointF(10, 0), CPointF(10, 10)})
                 ring.Add(c);
             s.t.scene().GetSelectionArea().SetFromPathArray({ring});
         },
         2},
        {"project settings",
         [](Steps& s) {
             UndoStep step = UndoStep::ProjectSettings(s.t.scene());
             s.t.scene().GetProjectSet().m_canvasWidth += 40;
         },
         2},
        {"pixels",
         [](Steps& s) {
             UndoStep step = UndoStep::Pixels(*s.painter, PixelStepMode::Replace);
             const qm::Rect r{2, 2, 9, 9};
             // The rectangle goes to the before capture while the old pixels are still there, and
             // to the after capture once the fill is done. Swapping the fill with either call
             // would give both halves the same pixels.
             s.painter->GetBeforeCapture()->RecordRect(r);
             fillPixels(*s.painter, r, 0xFFFFFFFFu);
             s.painter->GetAfterCapture()->RecordRect(r);
         },
         2},
        {"added object",
         [](Steps& s) {
             CGraphObject* added = s.t.addFixed(90, 90);
             // The object is already in the scene when this step opens, and undo takes it out
             // again. A single blob is enough, since there is no earlier state of the object to
             // keep.
             UndoStep step = UndoStep::AddedObject(s.t.scene(), *added);
             moveBy(*added, 3); // recorded as it is when the step ends
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps the blob count starting at zero and one edit out of the
        // next.
        Steps s;
        const auto before = s.state();
        c.edit(s);
        const auto after = s.state();
        // If the edit changed nothing, the comparisons after undo and redo would pass without
        // proving anything.
        ASSERT_NE(after, before);
        EXPECT_EQ(s.blobs(), c.blobs);
        ASSERT_EQ(s.t.undo().Undo(), 1);
        EXPECT_EQ(s.state(), before);
        ASSERT_EQ(s.t.undo().Redo(), 1);
        EXPECT_EQ(s.state(), after);
    }
}

TEST(UndoStep, CancelKeepsNothingAndLeavesRedoAlone)
{
    Steps s;
    {
        UndoStep step = UndoStep::Transforms(s.t.scene(), {0});
        moveBy(*s.a, 5);
    }
    // Undoing a real step empties the undo side and leaves one step to redo. The cancelled steps
    // below must neither add to the first nor drop the second.
    ASSERT_EQ(s.t.undo().Undo(), 1);
    // Each lambda has its own type, so the list names std::function for the loop to have one
    // element type.
    for (auto open : std::initializer_list<std::function<UndoStep(Steps&)>>{
             [](Steps& s) { return UndoStep::Transforms(s.t.scene(), {1}); },
             [](Steps& s) { return UndoStep::ObjectState(s.t.scene(), *s.b); },
             [](Steps& s) { return UndoStep::SelectionArea(s.t.scene()); },
             [](Steps& s) { return UndoStep::Pixels(*s.painter, PixelStepMode::Strokes); },
         }) {
        UndoStep step = open(s);
        EXPECT_TRUE(step.IsOpen());
        step.Cancel();
        EXPECT_FALSE(step.IsOpen());
        step.End(); // nothing left to end
    }
    EXPECT_EQ(s.blobs(), 0);
    EXPECT_EQ(s.painter->GetBeforeCapture(), nullptr) << "a cancelled pixel step leaves the paint object";
    EXPECT_TRUE(s.t.undo().CanRedo());
}

// An edit that gives up half-way, by a return or by an exception: the
// step still holds both halves, and one undo puts back all it did.
bool nudgeUntilBlocked(CScene& scene, CGraphObject& a, CGraphObject& b, bool blocked)
{
    // The indices stand for a and b, so the callers must pass the objects that sit at 0 and 1 in
    // the scene.
    UndoStep step = UndoStep::Transforms(scene, {0, 1});
    moveBy(a, 5);
    if (blocked)
        return false;
    moveBy(b, 5);
    return true;
}

void nudgeOrThrow(CScene& scene, CGraphObject& a, CGraphObject& b)
{
    UndoStep step = UndoStep::Transforms(scene, {0, 1});
    moveBy(a, 5);
    // Unwinding destroys the step before the caller's EXPECT_THROW catches the exception, so the
    // first move is recorded and b stays where it was.
    throw std::runtime_error("the edit failed half-way");
    moveBy(b, 5);
}

TEST(UndoStep, AnEarlyReturnOrAnExceptionLeavesAWholeStepNeverAHalf)
{
    struct Case
    {
        const char* name;
        std::function<void(Steps&)> edit;
    };
    const Case cases[] = {
        {"early return", [](Steps& s) { EXPECT_FALSE(nudgeUntilBlocked(s.t.scene(), *s.a, *s.b, true)); }},
        {"exception",
         [](Steps& s) { EXPECT_THROW(nudgeOrThrow(s.t.scene(), *s.a, *s.b), std::runtime_error); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steps s;
        // A step before, so that a lone half would pair with the wrong one.
        {
            UndoStep earlier = UndoStep::ObjectState(s.t.scene(), *s.b);
            static_cast<qm::test::FixedPixelsObject*>(s.b)->m_color = 0xFF0000FFu;
        }
        // Taken after the earlier step, so the first undo must return to the new colour with a
        // back at x = 20, and not go further.
        const auto before = s.t.bytes();
        c.edit(s);
        // 20 + 5: the move made before the edit gave up stays in the scene until it is undone.
        EXPECT_EQ(s.a->m_transform.m_position.x, 25.0f);
        EXPECT_EQ(s.blobs(), 4) << "two whole steps";
        ASSERT_EQ(s.t.undo().Undo(), 1);
        EXPECT_EQ(s.t.bytes(), before);
        ASSERT_EQ(s.t.undo().Undo(), 1) << "the earlier step is still whole";
        // The colour from before the earlier step. The object is looked up by index again, so the
        // check does not depend on s.b outliving the replay.
        EXPECT_EQ(static_cast<qm::test::FixedPixelsObject*>(s.t.scene().GetObjectAt(1))->m_color, 0xFF808080u);
    }
}

TEST(UndoStep, AStepWhoseObjectWentKeepsNothing)
{
    struct Case
    {
        const char* name;
        std::function<UndoStep(Steps&)> open;
    };
    const Case cases[] = {
        {"object state", [](Steps& s) { return UndoStep::ObjectState(s.t.scene(), *s.b); }},
        {"transforms", [](Steps& s) { return UndoStep::Transforms(s.t.scene(), {1}); }},
        {"pixels", [](Steps& s) { return UndoStep::Pixels(*s.painter, PixelStepMode::Strokes); }},
        {"added object", [](Steps& s) { return UndoStep::AddedObject(s.t.scene(), *s.painter); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steps s;
        // The step opens while its object is still in the scene; the object goes only afterwards,
        // with the step still open.
        UndoStep step = c.open(s);
        // Both the second object and the paint object leave the list.
        s.t.scene().DeleteObjectAt(2);
        // The higher index goes first. Deleting 1 first would move the paint object down to 1 and
        // leave nothing at 2.
        s.t.scene().DeleteObjectAt(1);
        step.End();
        EXPECT_EQ(s.blobs(), 0);
    }
}

TEST(UndoStep, AConversionEndsWithTheObjectThatReplacedTheOldOne)
{
    Steps s;
    CScene& scene = s.t.scene();
    const auto before = s.t.bytes();
    {
        UndoStep step = UndoStep::ObjectState(scene, *s.b);
        auto made = std::make_unique<qm::test::FixedPixelsObject>(30, 30, 0xFFABCDEFu);
        // The plain pointer is taken before the move into the scene, which leaves made empty.
        CGraphObject* replacement = made.get();
        // The old object is held here until the block ends, so it is still alive when the step
        // closes with its replacement.
        std::unique_ptr<CGraphObject> old = scene.TakeObjectAt(1);
        scene.InsertObject(std::move(made), 1);
        // Replaying an object-state step leaves its object selected, so the replacement must be
        // the only selected object for redo to match these bytes.
        scene.ClearSelection();
        replacement->SetSelected(1);
        // Closes the step on the new object. The destructor that follows must add nothing more, as
        // the count of two below shows.
        step.EndWith(*replacement);
    }
    const auto after = s.t.bytes();
    ASSERT_EQ(s.blobs(), 2);
    ASSERT_EQ(s.t.undo().Undo(), 1);
    EXPECT_EQ(s.t.bytes(), before);
    ASSERT_EQ(s.t.undo().Redo(), 1);
    EXPECT_EQ(s.t.bytes(), after);
}

TEST(UndoStep, StepsNestAndUndoInnerFirst)
{
    Steps s;
    const auto start = s.t.bytes();
    {
        UndoStep outer = UndoStep::Transforms(s.t.scene(), {0});
        moveBy(*s.a, 5);
        {
            UndoStep inner = UndoStep::ObjectState(s.t.scene(), *s.b);
            static_cast<qm::test::FixedPixelsObject*>(s.b)->m_color = 0xFF00FF00u;
        }
        // The outer step is still open here, so it covers both moves of a: 20 + 5 + 5 = 30.
        moveBy(*s.a, 5);
    }
    EXPECT_EQ(s.blobs(), 4);
    ASSERT_EQ(s.t.undo().Undo(), 1);
    // The outer step ended last, so the first undo takes both moves back at once, 30 to 20. The
    // second undo then restores the colour changed by the inner step.
    EXPECT_EQ(s.t.scene().GetObjectAt(0)->m_transform.m_position.x, 20.0f);
    ASSERT_EQ(s.t.undo().Undo(), 1);
    EXPECT_EQ(s.t.bytes(), start);
    EXPECT_FALSE(s.t.undo().CanUndo());
}

TEST(UndoStep, WithoutAHistoryNothingIsRecordedButPixelsAreStillSaved)
{
    TestScene t;
    CGraphObject* a = t.addFixed(20, 20);
    CPainterObject* painter = addPainter(t, 8);
    t.scene().SetHistory(nullptr);
    {
        UndoStep step = UndoStep::Transforms(t.scene(), {0});
        EXPECT_FALSE(step.IsOpen());
        moveBy(*a, 5);
    }
    // This opener takes only the paint object, and its captures are set up even though the scene
    // has no history. The step is not in a block of its own because the captures are needed until
    // End.
    UndoStep pixels = UndoStep::Pixels(*painter, PixelStepMode::Replace);
    ASSERT_NE(painter->GetBeforeCapture(), nullptr) << "a line or a preview can still be put back";
    painter->GetBeforeCapture()->RecordRect(qm::Rect{0, 0, 4, 4});
    fillPixels(*painter, qm::Rect{0, 0, 4, 4}, 0u);
    // The before capture holds the 4 x 4 corner as it was, so pixel 0 goes from 0 back to the
    // colour set by addPainter.
    painter->GetBeforeCapture()->RestorePixels();
    EXPECT_EQ(painter->GetPixels().Data()[0], 0xFF102030u);
    pixels.End();
    EXPECT_EQ(painter->GetBeforeCapture(), nullptr);
    EXPECT_EQ(t.scene().GetHistory(), nullptr);
}

} // namespace
