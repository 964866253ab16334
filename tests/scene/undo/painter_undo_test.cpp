// Pixel undo records (type 7) through the scene's undo manager: strokes,
// the clear of a selection, filter previews, and converting an object into
// a paint object at a paint tool's click.
#include "scene/undo/painter_undo_command.h"

#include "geometry/interaction/path_frame.h"
#include "render/brushes/paint_brush.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/painter_object.h"
#include "scene/painter_commands.h"
#include "scene/scene_ids.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using qm::Rect;
using qm::test::TestScene;

// Fills the painter with random colours at full alpha, so a misplaced or missed pixel shows up in
// a comparison. The fixed seed gives the same picture on every run. The scene owns the object and
// the returned pointer just borrows it.
CPainterObject* addPainter(TestScene& t, int w, int h, uint32_t seed)
{
    CPixelBuffer px(Rect{0, 0, w, h});
    std::mt19937 rng(seed);
    for (size_t i = 0; i < px.PixelCount(); ++i)
        px.Data()[i] = rng() | 0xFF000000u;
    auto p = std::make_unique<CPainterObject>();
    p->CreateFromPixels(std::move(px));
    return static_cast<CPainterObject*>(t.add(std::move(p)));
}

// Copies the pixels out, so the result stays as it was while the painter is edited further.
std::vector<uint32_t> pixelsOf(const CPainterObject& p)
{
    return std::vector<uint32_t>(p.GetPixels().Data(), p.GetPixels().Data() + p.GetPixels().PixelCount());
}

// Looks the object up again by index, so checks after an undo don't lean on a pointer taken before
// it. Gives null when the object there is not a painter.
CPainterObject* painterAt(TestScene& t, int index)
{
    return dynamic_cast<CPainterObject*>(t.scene().GetObjectAt(index));
}

// One drag of the brush tool over the painter: the pixel step around the
// stroke, as the tool opens it.
void stroke(TestScene&, CPainterObject& p, const std::vector<qm::Point>& points)
{
    CPaintBrush brush;
    brush.m_size = 9.0f;
    brush.PrepareStamp();
    // Opened before the first segment so that the old pixels can be kept. The step closes when
    // this local goes out of scope at the end of the function, which is what puts the stroke on
    // the undo history.
    qm::UndoStep step = qm::UndoStep::Pixels(p, qm::PixelStepMode::Strokes);
    std::vector<qm::Point> pending;
    float angle = 0.0f;
    // Each pass joins two neighbouring points, so four points make three segments. The pending
    // points and the returned angle carry over from one segment to the next, and i == 1 marks the
    // first.
    for (size_t i = 1; i < points.size(); ++i)
        angle = p.PaintBrushSegment(brush, points[i - 1], points[i], i == 1, pending, angle);
}

} // namespace

TEST(PainterUndo, StrokeUndoneAndRedoneByteForByte)
{
    TestScene t;
    CPainterObject* p = addPainter(t, 120, 90, 1);
    const std::vector<uint32_t> original = pixelsOf(*p);
    stroke(t, *p, {{10, 10}, {60, 40}, {100, 20}, {30, 80}});
    const std::vector<uint32_t> painted = pixelsOf(*p);
    // Without this check, a stroke that painted nothing would let all the comparisons below pass.
    ASSERT_NE(painted, original);
    // The capture belongs to an open step, so it must be gone once the stroke has ended.
    EXPECT_EQ(p->GetBeforeCapture(), nullptr);
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(pixelsOf(*painterAt(t, 0)), original);
    ASSERT_TRUE(t.undo().Redo());
    EXPECT_EQ(pixelsOf(*painterAt(t, 0)), painted);
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(pixelsOf(*painterAt(t, 0)), original);
}

// ClearSelectedArea records its own step, as the test opens none. The painter is moved first, so
// canvas and pixel coordinates differ.
TEST(PainterUndo, ClearOfASelectionIsOneStep)
{
    TestScene t;
    CPainterObject* p = addPainter(t, 40, 30, 2);
    p->m_transform.m_position = CPointF(70.0f, 50.0f); // moved away: undo works in its own pixels
    const std::vector<uint32_t> original = pixelsOf(*p);
    CPointFArray ring;
    for (const CPointF& c : {CPointF(55, 40), CPointF(65, 40), CPointF(65, 48), CPointF(55, 48)})
        ring.Add(c);
    // The 40 by 30 painter is centred on (70, 50), so its top left corner lies at canvas (50, 35),
    // and the ring's corner (55, 40) becomes pixel (5, 5).
    t.scene().GetSelectionArea().SetFromPathArray({ring});
    p->ClearSelectedArea();
    // Canvas (55, 40) is the object's pixel (5, 5).
    EXPECT_EQ(p->GetPixels().Data()[5 * 40 + 5], 0u);
    // Row 4 lies just above the selection and must keep its colour.
    EXPECT_EQ(p->GetPixels().Data()[4 * 40 + 5], original[4 * 40 + 5]);
    const std::vector<uint32_t> cleared = pixelsOf(*p);
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(pixelsOf(*painterAt(t, 0)), original);
    ASSERT_TRUE(t.undo().Redo());
    EXPECT_EQ(pixelsOf(*painterAt(t, 0)), cleared);
}

// Several previews within one step must count as a single edit, measured from the pixels before
// the first preview.
TEST(PainterUndo, FilterPreviewsThenApplyOrCancel)
{
    TestScene t;
    CPainterObject* p = addPainter(t, 16, 16, 3);
    const std::vector<uint32_t> original = pixelsOf(*p);
    const auto preview = [p](uint32_t colour) {
        CPixelBuffer filtered(p->GetPixels().m_rect);
        filtered.Fill(colour);
        p->PutSelectedPixels(filtered);
    };
    {
        // Cancelled: the pixels before the first preview, no undo step.
        qm::UndoStep step = qm::UndoStep::Pixels(*p, qm::PixelStepMode::Filter);
        preview(0xFF000001u);
        preview(0xFF000002u);
        // The pixels go back first, while the step is still open and has its capture; Cancel then
        // ends the step without recording it.
        p->GetBeforeCapture()->RestorePixels();
        step.Cancel();
    }
    EXPECT_EQ(pixelsOf(*p), original);
    EXPECT_FALSE(t.undo().CanUndo());
    {
        qm::UndoStep step = qm::UndoStep::Pixels(*p, qm::PixelStepMode::Filter);
        // Three previews overwrite one another, so the last colour, 0xFF000003, remains. One undo
        // must skip the two in between and return to the original.
        for (uint32_t c = 1; c <= 3; ++c)
            preview(0xFF000000u | c);
    }
    EXPECT_EQ(p->GetPixels().Data()[0], 0xFF000003u);
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(pixelsOf(*painterAt(t, 0)), original);
}

// The painter is deleted while its pixel step is still open. The capture lets go of it, and
// closing the step at the end of the block must add nothing to the history.
TEST(PainterUndo, ACaptureWhosePainterWentPushesNothing)
{
    TestScene t;
    CPainterObject* p = addPainter(t, 8, 8, 4);
    {
        qm::UndoStep step = qm::UndoStep::Pixels(*p, qm::PixelStepMode::Strokes);
        qm::PixelCapture* before = p->GetBeforeCapture();
        // Records an area first, so the step has something to push and is not skipped merely for
        // being empty.
        before->RecordRect(Rect{0, 0, 4, 4});
        t.scene().DeleteObjectAt(0);
        EXPECT_EQ(before->GetPainter(), nullptr);
    }
    EXPECT_FALSE(t.undo().CanUndo());
}

// Walks through three clicks at the same point: refused conversion, accepted conversion, and a
// click on the finished painter. Only the third returns an object to paint on.
TEST(PainterUndo, AcquireForPaintOffersToConvertACurve)
{
    TestScene t;
    auto curve = std::make_unique<CCurverObject>();
    CPathFrame path;
    const qm::Rect r{0, 0, 30, 20};
    path.BuildShape(qm::kShapeRectangle, &r, 0.0f);
    curve->SetPath(path);
    curve->m_transform.m_position = CPointF(40.0f, 30.0f);
    CGraphObject* added = t.add(std::move(curve));
    added->SetSelected(1);
    const std::vector<uint8_t> before = t.bytes();

    std::vector<std::string> asked;
    bool answer = false;
    qm::SceneServices services = t.scene().GetServices();
    // The callback holds the answer by reference, so changing that variable later changes the
    // reply without installing the services again.
    services.askOkCancel = [&](const std::string& text) {
        asked.push_back(text);
        return answer;
    };
    t.scene().SetServices(services);

    EXPECT_EQ(AcquireForPaint(t.scene(), qm::Point{40, 30}), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], qm::kConvertToPainterPrompt);
    EXPECT_EQ(t.bytes(), before); // Cancel changes nothing

    answer = true;
    EXPECT_EQ(AcquireForPaint(t.scene(), qm::Point{40, 30}), nullptr); // this click paints nothing
    // The conversion replaces the curve in place of adding to it: the scene still has one object,
    // now of another kind.
    ASSERT_EQ(t.kinds(), std::vector<std::string>{"Painter"});
    CPainterObject* painter = painterAt(t, 0);
    EXPECT_TRUE(painter->m_selected);
    EXPECT_GT(painter->GetPixels().PixelCount(), 0u);
    EXPECT_EQ(AcquireForPaint(t.scene(), qm::Point{40, 30}), painter);
    // One undo step brings the curve back.
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(t.kinds(), std::vector<std::string>{"Curver"});
}
