// The run protocol against a scene in memory with a scripted dialog: OK,
// Cancel, Esc while the worker filters, previews shown while newer values
// wait, the paint object pinned for the run, the floating piece restored
// on Cancel, and the no-dialog path.
#include "filters/framework/filter_run.h"

#include "filters/framework/filter_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "tools/tool_context.h"

#include "tests/filters/framework/filter_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace qm::test;
using qm::FilterRun;
using qm::FilterRunContext;

// Each colour channel XOR the Degree (alpha kept). A pass can be held inside
// Process until the test lets it go, to place changes and stops mid-pass.
class XorFilter : public qm::ParamPaintFilter<int>
{
public:
    XorFilter() : qm::ParamPaintFilter<int>(1) {}
    const char* GetName() const override { return "Xor"; }
    int GetMenuLevel() const override { return 0; }

    bool Process(const qm::FilterPassHooks& hooks) override
    {
        {
            std::unique_lock<std::mutex> lock(m_gateLock);
            ++m_entered;
            if (m_entered == m_holdPass)
                m_hold = true;
            m_gateChanged.notify_all();
            while (m_hold) {
                if (hooks.stopRequested && hooks.stopRequested())
                    return false;
                m_gateChanged.wait_for(lock, std::chrono::milliseconds(5));
            }
        }
        m_result = m_source;
        apply(m_result, m_working);
        return true;
    }

    static void apply(CPixelBuffer& pixels, int degree)
    {
        const uint32_t mask = static_cast<uint32_t>(degree & 0xFF) * 0x010101u;
        for (size_t i = 0; i < pixels.PixelCount(); ++i)
            pixels.Data()[i] ^= mask;
    }

    void hold()
    {
        std::lock_guard<std::mutex> lock(m_gateLock);
        m_hold = true;
    }
    // The pass with this number (counted from 1) is held when it enters.
    void holdPass(int pass)
    {
        std::lock_guard<std::mutex> lock(m_gateLock);
        m_holdPass = pass;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_gateLock);
        m_hold = false;
        m_gateChanged.notify_all();
    }
    // Waits until count passes have entered Process.
    bool waitEntered(int count)
    {
        std::unique_lock<std::mutex> lock(m_gateLock);
        return m_gateChanged.wait_for(lock, std::chrono::seconds(10), [&] { return m_entered >= count; });
    }

private:
    std::mutex m_gateLock;
    std::condition_variable m_gateChanged;
    bool m_hold = false;
    int m_holdPass = 0;
    int m_entered = 0;
};

struct RunFixture
{
    TestScene t;
    FilterRunContext context;
    PostQueue posts;
    std::vector<std::string> messages;
    CPainterObject* painter = nullptr;
    std::vector<uint32_t> original;

    RunFixture()
    {
        context.scene = &t.scene();
        context.showMessage = [this](const std::string& text) { messages.push_back(text); };
        posts.install(context);
        painter = addRandomPainter(t, 24, 18, 5);
        painter->SetSelected(1);
        original = pixelsOf(painter->GetPixels());
    }
    std::vector<uint32_t> xored(int degree) const
    {
        CPixelBuffer copy(painter->GetPixels().m_rect);
        std::copy(original.begin(), original.end(), copy.Data());
        XorFilter::apply(copy, degree);
        return pixelsOf(copy);
    }
    std::vector<uint32_t> now() const { return pixelsOf(painter->GetPixels()); }
};

} // namespace

TEST(FilterRun, OkShowsPreviewsAndLeavesOneUndoStep)
{
    RunFixture f;
    XorFilter filter;
    ScriptedDialog dialog([&](FilterRun& run) {
        // The first preview comes without any change.
        EXPECT_TRUE(f.posts.deliverNext(f.context));
        EXPECT_EQ(f.now(), f.xored(1));
        run.RequestParameters(40);
        EXPECT_TRUE(f.posts.deliverNext(f.context));
        // Each preview replaces the last one instead of filtering it again.
        EXPECT_EQ(f.now(), f.xored(40));
        return true;
    });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    EXPECT_EQ(f.now(), f.xored(40));
    EXPECT_EQ(f.context.activeRun, nullptr);
    ASSERT_TRUE(f.t.undo().Undo());
    EXPECT_EQ(f.now(), f.original);
    EXPECT_FALSE(f.t.undo().CanUndo());
    ASSERT_TRUE(f.t.undo().Redo());
    EXPECT_EQ(f.now(), f.xored(40));
}

TEST(FilterRun, CancelRestoresThePixelsAndRecordsNothing)
{
    RunFixture f;
    XorFilter filter;
    ScriptedDialog dialog([&](FilterRun& run) {
        EXPECT_TRUE(f.posts.deliverNext(f.context));
        run.RequestParameters(9);
        EXPECT_TRUE(f.posts.deliverNext(f.context));
        EXPECT_NE(f.now(), f.original);
        return false;
    });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    EXPECT_EQ(f.now(), f.original);
    EXPECT_FALSE(f.t.undo().CanUndo());
}

TEST(FilterRun, EscWhileTheWorkerFiltersStopsItAndDropsLatePosts)
{
    RunFixture f;
    XorFilter filter;
    filter.hold();
    uint64_t serial = 0;
    ScriptedDialog dialog([&](FilterRun& run) {
        serial = run.GetSerial();
        // The worker sits in its first pass when the user presses Esc.
        EXPECT_TRUE(filter.waitEntered(1));
        EXPECT_TRUE(run.IsPreviewRunning());
        return false;
    });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    // The pass saw the stop and gave up: nothing was posted or written.
    EXPECT_EQ(f.posts.pending(), 0u);
    EXPECT_FALSE(f.context.DeliverPreview(serial, 0));
    EXPECT_EQ(f.now(), f.original);
    EXPECT_FALSE(f.t.undo().CanUndo());
}

TEST(FilterRun, AFinishedPreviewShowsWhileNewerValuesWaitAndOnlyOlderOnesAreDropped)
{
    RunFixture f;
    XorFilter filter;
    filter.hold();
    int dropped = -1;
    ScriptedDialog dialog([&](FilterRun& run) {
        EXPECT_TRUE(filter.waitEntered(1));
        // The pass of the defaults is running; the user moves on.
        run.RequestParameters(77);
        filter.holdPass(2);
        filter.release();
        // Its preview still shows: a slow filter shows its progress while
        // the user drags ...
        EXPECT_TRUE(f.posts.deliverNext(f.context));
        EXPECT_EQ(f.now(), f.xored(1));
        // ... and the pass of the new value follows (let go only once it
        // has entered, or its hold would come after the release).
        EXPECT_TRUE(filter.waitEntered(2));
        filter.release();
        EXPECT_TRUE(f.posts.deliverNext(f.context));
        EXPECT_EQ(f.now(), f.xored(77));
        // A post whose preview is on screen already is dropped.
        EXPECT_FALSE(run.OnPreviewPosted(1));
        EXPECT_EQ(f.now(), f.xored(77));
        dropped = run.PreviewsDropped();
        return true;
    });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(f.now(), f.xored(77));
}

TEST(FilterRun, APostOvertakenByANewerPassShowsTheNewerPreviewOnce)
{
    RunFixture f;
    XorFilter filter;
    ScriptedDialog dialog([&](FilterRun& run) {
        // Both passes finish before the UI thread takes the first post.
        std::pair<uint64_t, uint64_t> first;
        EXPECT_TRUE(f.posts.next(first));
        run.RequestParameters(5);
        std::pair<uint64_t, uint64_t> second;
        EXPECT_TRUE(f.posts.next(second));
        // The older post shows the buffer, which holds the newer pass; the
        // newer post then has nothing new to show.
        EXPECT_TRUE(f.context.DeliverPreview(first.first, first.second));
        EXPECT_EQ(f.now(), f.xored(5));
        EXPECT_FALSE(f.context.DeliverPreview(second.first, second.second));
        EXPECT_EQ(run.PreviewsShown(), 1);
        return false;
    });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    EXPECT_EQ(f.now(), f.original);
}

TEST(FilterRun, ThePaintObjectIsPinnedAndCommandsAreHeldForTheRun)
{
    RunFixture f;
    qm::ToolSessionGate gate;
    f.context.sessionGate = &gate;
    CPainterObject* other = addRandomPainter(f.t, 8, 8, 9);
    const std::vector<uint32_t> otherPixels = pixelsOf(other->GetPixels());
    XorFilter filter;
    ScriptedDialog dialog([&](FilterRun& run) {
        EXPECT_TRUE(gate.IsSessionRunning());
        // The selection moves to another paint object during the run.
        f.t.scene().ClearSelection();
        other->SetSelected(1);
        run.RequestParameters(3);
        while (f.posts.deliverNext(f.context) && f.now() != f.xored(3)) {
        }
        return true;
    });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    EXPECT_FALSE(gate.IsSessionRunning());
    EXPECT_EQ(f.now(), f.xored(3));
    EXPECT_EQ(pixelsOf(other->GetPixels()), otherPixels);
}

TEST(FilterRun, CancelRestoresTheFloatingPiece)
{
    RunFixture f;
    CPointFArray ring;
    for (const CPointF& c : {CPointF(4, 3), CPointF(14, 3), CPointF(14, 11), CPointF(4, 11)})
        ring.Add(c);
    f.t.scene().GetSelectionArea().SetFromPathArray({ring});
    ASSERT_EQ(f.painter->LiftFloatingPiece(nullptr), 1);
    const std::vector<uint32_t> piece = pixelsOf(*f.painter->GetFloatingPixels());
    const std::vector<uint32_t> before = f.now();
    XorFilter filter;
    ScriptedDialog dialog([&](FilterRun&) {
        EXPECT_TRUE(f.posts.deliverNext(f.context));
        EXPECT_NE(pixelsOf(*f.painter->GetFloatingPixels()), piece);
        EXPECT_NE(f.now(), before);
        return false;
    });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    ASSERT_TRUE(f.painter->HasFloatingPiece());
    EXPECT_EQ(pixelsOf(*f.painter->GetFloatingPixels()), piece);
    EXPECT_EQ(f.now(), before);
    EXPECT_FALSE(f.t.undo().CanUndo());
}

TEST(FilterRun, OkOnAFloatingPieceIsUndoneInOneStep)
{
    RunFixture f;
    CPointFArray ring;
    for (const CPointF& c : {CPointF(2, 2), CPointF(10, 2), CPointF(10, 9), CPointF(2, 9)})
        ring.Add(c);
    f.t.scene().GetSelectionArea().SetFromPathArray({ring});
    ASSERT_EQ(f.painter->LiftFloatingPiece(nullptr), 1);
    const std::vector<uint32_t> before = f.now();
    XorFilter filter;
    ScriptedDialog dialog([](FilterRun&) { return true; });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    const std::vector<uint32_t> filtered = f.now();
    // Inside the piece the composed pixels changed, outside they did not.
    EXPECT_NE(filtered[3 * 24 + 3], before[3 * 24 + 3]);
    EXPECT_EQ(filtered[15 * 24 + 20], before[15 * 24 + 20]);
    ASSERT_TRUE(f.t.undo().Undo());
    EXPECT_EQ(f.now(), before);
}

TEST(FilterRun, WithoutAPaintObjectTheUserIsTold)
{
    RunFixture f;
    f.t.scene().ClearSelection();
    XorFilter filter;
    ScriptedDialog dialog([](FilterRun&) { return true; });
    EXPECT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 0);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "There is not selected painter object!");
    EXPECT_EQ(f.now(), f.original);
}

TEST(FilterRun, WithoutADialogProcessRunsOnceWithUndo)
{
    RunFixture f;
    XorFilter filter;
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, nullptr), 1);
    EXPECT_EQ(f.now(), f.xored(1));
    EXPECT_EQ(f.posts.pending(), 0u);
    ASSERT_TRUE(f.t.undo().Undo());
    EXPECT_EQ(f.now(), f.original);
}

TEST(FilterRun, AStoppedFinalPassLeavesTheObjectAlone)
{
    RunFixture f;
    f.context.makeUiPass = [] {
        qm::FilterPassHooks hooks;
        hooks.stopRequested = [] { return true; };
        return hooks;
    };
    XorFilter filter;
    filter.hold();
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, nullptr), 1);
    EXPECT_EQ(f.now(), f.original);
    EXPECT_FALSE(f.t.undo().CanUndo());
}

TEST(FilterRun, AFilterThatFailsLeavesTheObjectAndSaysWhy)
{
    // Process throws as it would when memory runs out.
    class Failing : public qm::ParamPaintFilter<int>
    {
    public:
        Failing() : qm::ParamPaintFilter<int>(0) {}
        const char* GetName() const override { return "Failing"; }
        int GetMenuLevel() const override { return 0; }
        bool Process(const qm::FilterPassHooks&) override { throw std::bad_alloc(); }
    };
    RunFixture f;
    Failing filter;
    ScriptedDialog dialog([](FilterRun&) { return true; });
    ASSERT_EQ(qm::RunPaintFilter(f.context, filter, &dialog), 1);
    EXPECT_EQ(f.now(), f.original);
    EXPECT_FALSE(f.t.undo().CanUndo());
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].rfind("The filter could not run: ", 0), 0u);
}
