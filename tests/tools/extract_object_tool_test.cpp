// The extract object tool over the tool harness: outlines flattened from
// their nodes, kept in the data folder between runs, drawn by a drag; the
// extraction of a paint object as one undo step that restores every byte,
// stopped part way through, and nothing at all when the user declines to
// convert another kind of object.
#include "tools/extract_object_tool.h"

#include "geometry/bezier_flatten.h"
#include "geometry/raster/matting_solver.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "platform/data_folder.h"
#include "platform/work_progress.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::Point;
using qm::test::ToolHarness;

constexpr int kSide = 64;

// A circle of Bezier nodes (retracted controls) around (cx, cy).
CPathNodeArray circleNodes(float cx, float cy, float r, int count = 24)
{
    CPathNodeArray nodes;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * M_PI * i / count;
        const CPointF p(float(cx + r * std::cos(a)), float(cy + r * std::sin(a)));
        nodes.Add(CPathNode{p, p, p, 0, 0});
    }
    return nodes;
}

// A red disc on blue, 64 x 64, centred on (200, 200) on the canvas.
std::unique_ptr<CPainterObject> discPainter()
{
    CPixelBuffer pixels(qm::Rect{0, 0, kSide, kSide});
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels.Data()[y * kSide + x] = std::hypot(x - 32.0, y - 32.0) < 14.0 ? 0xFFFF0000u : 0xFF0000FFu;
    auto painter = std::make_unique<CPainterObject>();
    painter->AttachPixelBuffer(std::make_unique<CPixelBuffer>(
        CPixelBuffer(qm::offsetRect(pixels.m_rect, 200 - kSide / 2, 200 - kSide / 2))));
    std::copy(pixels.Data(), pixels.Data() + pixels.PixelCount(), painter->GetPixels().Data());
    return painter;
}

std::vector<uint32_t> pixelsOf(const CPainterObject& p)
{
    return std::vector<uint32_t>(p.GetPixels().Data(), p.GetPixels().Data() + p.GetPixels().PixelCount());
}

// Stops when told that a given row is next.
class StopAtRow : public qm::WorkProgress
{
public:
    explicit StopAtRow(int row) : m_row(row) {}
    void SetRange(int) override {}
    bool Update(int done) override { return done < m_row; }

private:
    int m_row;
};

struct ExtractSession
{
    CSceneForm savedView = *GetSceneForm();
    ToolHarness h;
    CExtractObjectTool* tool = nullptr;
    bool answer = false;
    int questions = 0;

    ExtractSession()
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        qm::SceneServices services = h.scene().GetServices();
        services.askOkCancel = [this](const std::string&) {
            ++questions;
            return answer;
        };
        h.scene().SetServices(services);
        h.createTools();
        tool = dynamic_cast<CExtractObjectTool*>(h.tools().GetToolById(qm::kToolExtractObject));
    }
    ~ExtractSession() { *GetSceneForm() = savedView; }

    CPainterObject* addDisc()
    {
        auto* painter = static_cast<CPainterObject*>(h.testScene().add(discPainter()));
        painter->SetSelected(1);
        return painter;
    }
    // Outlines 8 and 24 pixels from the disc's centre.
    void outlineTheDisc()
    {
        tool->m_innerPath.SetNodes(circleNodes(200, 200, 8));
        tool->m_outerPath.SetNodes(circleNodes(200, 200, 24));
    }
};

} // namespace

TEST(ExtractObjectTool, FlattenOutlineNeedsFourNodesAndLeavesTheLastEdgeStraight)
{
    CPathNodeArray three = circleNodes(0, 0, 10, 3);
    CPointFArray out;
    FlattenOutline(three, out);
    EXPECT_TRUE(out.IsEmpty());

    // Four nodes with pulled-out controls: each segment flattened after its
    // start anchor, then the last anchor; nothing back to the first.
    CPathNodeArray four = circleNodes(0, 0, 10, 4);
    for (int i = 0; i < 4; ++i) {
        four[i].m_outControl = four[i].m_anchor + CPointF(3.0f, 4.0f);
        four[i].m_inControl = four[i].m_anchor - CPointF(3.0f, 4.0f);
    }
    FlattenOutline(four, out);
    CPointFArray expected;
    for (int i = 0; i < 3; ++i) {
        expected.Add(four[i].m_anchor);
        const CPointF q[4] = {four[i].m_anchor, four[i].m_outControl, four[i + 1].m_inControl, four[i + 1].m_anchor};
        FlattenBezier(q, expected);
    }
    expected.Add(four[3].m_anchor);
    ASSERT_EQ(out.GetSize(), expected.GetSize());
    EXPECT_GT(out.GetSize(), 4);
    for (int i = 0; i < out.GetSize(); ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(ExtractObjectTool, OutlinesLiveInTheDataFolderBetweenRuns)
{
    ToolHarness h;
    // A missing blob, and one whose length is no whole number of points.
    EXPECT_TRUE(qm::ReadOutlineBlob(qm::kInnerOutlineBlob).IsEmpty());
    const uint8_t odd[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(WriteDataBlob(qm::kOuterOutlineBlob, odd, 5), 1);
    EXPECT_TRUE(qm::ReadOutlineBlob(qm::kOuterOutlineBlob).IsEmpty());

    // The points as float pairs, read back by the next run's tool.
    CPointFArray drawn;
    FlattenOutline(circleNodes(100, 80, 30), drawn);
    ASSERT_EQ(qm::WriteOutlineBlob(qm::kInnerOutlineBlob, drawn), 1);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadDataBlob(qm::kInnerOutlineBlob, bytes), 1);
    EXPECT_EQ(bytes.size(), size_t(drawn.GetSize()) * 8);
    h.createTools();
    auto* tool = dynamic_cast<CExtractObjectTool*>(h.tools().GetToolById(qm::kToolExtractObject));
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->m_innerPoints.GetSize(), drawn.GetSize());
    for (int i = 0; i < drawn.GetSize(); ++i)
        EXPECT_EQ(tool->m_innerPoints[i], drawn[i]);
    EXPECT_GE(tool->m_innerPath.GetNodeCount(), 2);
    EXPECT_TRUE(tool->m_outerPoints.IsEmpty());
    EXPECT_EQ(tool->m_outerPath.GetNodeCount(), 0);

    // The run ends: both lists are written (the outer one empty).
    tool->m_innerPoints.SetSize(3);
    h.tools().DeleteTools();
    EXPECT_EQ(qm::ReadOutlineBlob(qm::kInnerOutlineBlob).GetSize(), 3);
    ASSERT_EQ(ReadDataBlob(qm::kOuterOutlineBlob, bytes), 1);
    EXPECT_TRUE(bytes.empty());
}

TEST(ExtractObjectTool, ADragDrawsTheChosenOutlineOnTheCanvas)
{
    ExtractSession s;
    ASSERT_NE(s.tool, nullptr);
    GetSceneForm()->SetPanOffset(CPointF(10.0f, 20.0f));
    s.tool->m_outlineChoice = qm::kOuterOutline;
    // A smooth circle of radius 45, which fits with two cubics.
    std::vector<Point> stroke;
    for (int i = 1; i <= 48; ++i) {
        const double a = 2.0 * M_PI * i / 48;
        stroke.push_back({int(150 + 45 * std::cos(a)), int(150 + 45 * std::sin(a))});
    }
    for (const Point& p : stroke)
        s.h.canvas().move(p);
    s.h.canvas().leftUp(stroke.back());
    const Point press{195, 150};
    EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press(press)), 1);
    // The window points moved onto the canvas (the pan taken off).
    ASSERT_EQ(s.tool->m_outerPoints.GetSize(), 49);
    EXPECT_EQ(s.tool->m_outerPoints[0], CPointF(185.0f, 130.0f));
    // Its two cubics are halved into four: enough nodes to flatten, and the
    // outline stays on the stroke.
    EXPECT_EQ(s.tool->m_outerPath.GetNodeCount(), 5);
    CPointFArray flat;
    FlattenOutline(s.tool->m_outerPath.Nodes(), flat);
    ASSERT_GT(flat.GetSize(), 8);
    for (int i = 0; i < flat.GetSize(); ++i)
        EXPECT_NEAR(std::hypot(flat[i].x - 140.0f, flat[i].y - 130.0f), 45.0f, 2.0f) << i;
    EXPECT_TRUE(s.tool->m_innerPoints.IsEmpty());
    EXPECT_TRUE(s.h.canvas().current.polylines.empty()) << "the stroke's feedback is gone";

    // A click alone leaves no outline (not the old one).
    s.h.canvas().leftUp({5, 5});
    s.tool->OnLButtonDown(ToolHarness::press({5, 5}));
    EXPECT_EQ(s.tool->m_outerPoints.GetSize(), 1);
    EXPECT_EQ(s.tool->m_outerPath.GetNodeCount(), 0);
}

TEST(ExtractObjectTool, ExtractionIsOneUndoStepThatRestoresEveryByte)
{
    ExtractSession s;
    CPainterObject* painter = s.addDisc();
    s.outlineTheDisc();
    const std::vector<uint8_t> before = s.h.testScene().bytes();
    const std::vector<uint32_t> pixelsBefore = pixelsOf(*painter);
    s.h.scene().SetModified(0);
    s.tool->ExtractObject();
    const std::vector<uint32_t> matted = pixelsOf(*painter);
    EXPECT_EQ(matted[32 * kSide + 32] >> 24, 254u) << "inside both outlines";
    EXPECT_EQ(matted[2 * kSide + 2] >> 24, 0u) << "outside the outer one";
    EXPECT_EQ(s.h.scene().IsModified(), 1);
    EXPECT_EQ(s.h.context().SessionGate().RunningSessions(), 0);

    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.testScene().bytes(), before);
    auto* restored = dynamic_cast<CPainterObject*>(s.h.scene().GetObjectAt(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(pixelsOf(*restored), pixelsBefore);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo()) << "one step";
    ASSERT_TRUE(s.h.testScene().undo().Redo());
    EXPECT_EQ(pixelsOf(*dynamic_cast<CPainterObject*>(s.h.scene().GetObjectAt(0))), matted);
}

TEST(ExtractObjectTool, AStopMattesTheRowsDoneAndLeavesTheRest)
{
    ExtractSession s;
    CPainterObject* painter = s.addDisc();
    s.outlineTheDisc();
    const std::vector<uint32_t> pixelsBefore = pixelsOf(*painter);
    // The whole extraction, for comparison.
    s.tool->ExtractObject();
    const std::vector<uint32_t> full = pixelsOf(*painter);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    painter = dynamic_cast<CPainterObject*>(s.h.scene().GetObjectAt(0));
    painter->SetSelected(1);

    // Esc as row 40 is about to start, the rows on one thread: rows 0 to
    // 39 are matted, the rest are as they were.
    s.h.context().SetWorkerThreads(1);
    s.h.context().SetWorkProgressMaker([](const std::string& hint) -> std::unique_ptr<qm::WorkProgress> {
        EXPECT_EQ(hint, qm::kMattingStopHint);
        return std::make_unique<StopAtRow>(40);
    });
    s.tool->ExtractObject();
    const std::vector<uint32_t> stopped = pixelsOf(*painter);
    for (int y = 0; y < kSide; ++y) {
        const std::vector<uint32_t>& expected = y < 40 ? full : pixelsBefore;
        EXPECT_TRUE(std::equal(stopped.begin() + y * kSide, stopped.begin() + (y + 1) * kSide,
                               expected.begin() + y * kSide))
            << "row " << y;
    }
    EXPECT_NE(stopped, full);
    EXPECT_NE(stopped, pixelsBefore);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(pixelsOf(*dynamic_cast<CPainterObject*>(s.h.scene().GetObjectAt(0))), pixelsBefore);
}

TEST(ExtractObjectTool, WithoutBothOutlinesNothingIsMatted)
{
    ExtractSession s;
    s.h.context().SetStatusTextSink([&s](const std::string& t) { s.h.statusTexts.push_back(t); });
    s.addDisc();
    s.tool->m_outerPath.SetNodes(circleNodes(200, 200, 24));
    const std::vector<uint8_t> before = s.h.testScene().bytes();
    s.tool->ExtractObject();
    EXPECT_EQ(s.h.testScene().bytes(), before);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());
    EXPECT_EQ(s.h.statusTexts, std::vector<std::string>{qm::kOutlinesMissingText});
}

TEST(ExtractObjectTool, DecliningToConvertAnotherKindChangesNothing)
{
    ExtractSession s;
    CGraphObject* fixed = s.h.testScene().addFixed(200.0f, 200.0f, 40, 40);
    fixed->SetSelected(1);
    s.outlineTheDisc();
    const std::vector<uint8_t> before = s.h.testScene().bytes();
    s.tool->ExtractObject();
    EXPECT_EQ(s.questions, 1);
    EXPECT_EQ(s.h.testScene().bytes(), before);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());

    // Nothing selected: nothing asked, nothing done.
    s.h.scene().ClearSelection();
    s.tool->ExtractObject();
    EXPECT_EQ(s.questions, 1);

    // OK converts it (its own step) and mattes the paint object (another).
    fixed->SetSelected(1);
    s.answer = true;
    s.tool->ExtractObject();
    ASSERT_EQ(s.h.scene().GetObjectAt(0)->GetKindName(), qm::kKindPainter);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.testScene().bytes(), before);
}

TEST(ExtractObjectTool, TheEditFrameDrawsTheOutlinesAsMarchingAnts)
{
    ExtractSession s;
    GetSceneForm()->SetPanOffset(CPointF(10.0f, 20.0f));
    ASSERT_GE(s.h.tools().SelectTool(s.h.tools().FindTool(qm::kToolExtractObject)), -1);
    CPainterObject* painter = s.addDisc();
    painter->PrepareEditFrame();
    for (auto [points, r] : {std::pair{&s.tool->m_innerPoints, 8.0f}, std::pair{&s.tool->m_outerPoints, 24.0f}})
        for (const CPointF& p : {CPointF(-r, -r), CPointF(r, -r), CPointF(r, r), CPointF(-r, r)})
            points->Add(p + CPointF(200.0f, 200.0f));
    // The strips of the ants, by the window point they start at (a closed
    // strip starts at the last point).
    auto antsStartingAt = [](const qm::test::GlRecorder& gl, CPointF start) {
        int count = 0;
        for (const auto& p : gl.primitives())
            count += p.mode == qm::kGlLineStrip && !p.vertices.empty() && p.vertices[0].x == start.x &&
                     p.vertices[0].y == start.y;
        return count;
    };
    const CPointF innerStart(192.0f + 10.0f, 208.0f + 20.0f);
    const CPointF outerStart(176.0f + 10.0f, 224.0f + 20.0f);
    {
        // Drawing a new outline: both outlines, white and black dashes each,
        // the phase one step on.
        qm::test::GlRecorder gl;
        s.h.scene().DrawEditFrames(qm::Rect{0, 0, 800, 600}, false);
        EXPECT_EQ(antsStartingAt(gl, innerStart), 2);
        EXPECT_EQ(antsStartingAt(gl, outerStart), 2);
        EXPECT_EQ(gl.callsNamed("lineStipple").front().args[1], MarchingAntsPattern(1));
        EXPECT_EQ(s.tool->m_dashPhase, 1);
    }
    {
        // Editing the inner outline: only the outer one marches; the inner
        // path is drawn with its nodes instead.
        s.tool->m_penMode = qm::kEditSelectNodes;
        s.tool->m_innerPath.SetNodes(circleNodes(200, 200, 8));
        qm::test::GlRecorder gl;
        s.h.scene().DrawEditFrames(qm::Rect{0, 0, 800, 600}, false);
        EXPECT_EQ(antsStartingAt(gl, innerStart), 0);
        EXPECT_EQ(antsStartingAt(gl, outerStart), 2);
        EXPECT_EQ(s.tool->m_dashPhase, 1) << "the phase stands still while editing";
    }
}
