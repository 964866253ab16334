#include "filters/framework/filter_run.h"

#include "filters/framework/filter_ids.h"
#include "platform/thread_priority.h"
#include "scene/objects/object_host.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/tool_context.h"

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace qm {
namespace {

// The run is the context's active one while it lives.
class ActiveRun
{
public:
    ActiveRun(FilterRunContext& context, FilterRun& run) : m_context(context) { m_context.activeRun = &run; }
    ~ActiveRun() { m_context.activeRun = nullptr; }
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;

private:
    FilterRunContext& m_context;
};

} // namespace

bool FilterRunContext::DeliverPreview(uint64_t serial, uint64_t generation)
{
    if (!activeRun || activeRun->GetSerial() != serial)
        return false;
    return activeRun->OnPreviewPosted(generation);
}

CPainterObject* GetSelectedPainter(CScene& scene)
{
    CGraphObject* object = scene.GetSelectedObject();
    if (!object || object->GetKindName() != kKindPainter)
        return nullptr;
    return dynamic_cast<CPainterObject*>(object);
}

FilterRun::FilterRun(FilterRunContext& context, CPainterObject& painter, CPaintFilter& filter)
    : m_context(context), m_painter(painter), m_filter(filter), m_serial(++context.lastSerial)
{}

FilterRun::~FilterRun()
{
    StopPreview();
}

bool FilterRun::FillSource()
{
    if (const CPixelBuffer* floating = m_painter.GetFloatingPixels()) {
        m_filter.m_source = *floating;
        return m_filter.m_source.PixelCount() != 0;
    }
    return m_painter.GetSelectedPixels(m_filter.m_source) != 0;
}

void FilterRun::StartPreview()
{
    if (m_worker.joinable() || !FillSource())
        return;
    m_filter.PrepareParameters();
    m_stop = false;
    m_finished = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The first preview is computed at once, without a change by the user.
        m_changeSignalled = true;
    }
    m_worker = std::thread([this] { workerLoop(); });
}

void FilterRun::RequestChange(const std::function<void()>& store)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        store();
        ++m_requestedGeneration;
        m_changeSignalled = true;
    }
    m_wake.notify_one();
}

uint64_t FilterRun::RequestedGeneration() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requestedGeneration;
}

void FilterRun::workerLoop()
{
    setCurrentThreadPriority(ThreadPriority::BelowNormal);
    const FilterPassHooks hooks{{}, {}, [this] { return m_stop.load(); }};
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stop) {
        // A pass also runs when the wait times out: an untouched dialog
        // sees its preview refreshed.
        m_wake.wait_for(lock, std::chrono::milliseconds(kPreviewRefreshMs),
                        [this] { return m_changeSignalled || m_stop; });
        if (m_stop)
            break;
        m_filter.TakeRequestedParameters();
        const uint64_t generation = m_requestedGeneration;
        lock.unlock();
        bool done = false;
        try {
            done = m_filter.Process(hooks);
        } catch (const std::exception&) {
            // A pass that cannot run (memory) shows no preview; the dialog
            // stays usable and OK runs the filter once more on the UI thread,
            // which reports the failure.
        }
        lock.lock();
        if (!done || m_stop)
            continue;
        // The result buffer is written afresh by every pass, so it can
        // change places with the preview instead of being copied.
        std::swap(m_filter.m_preview, m_filter.m_result);
        m_previewGeneration = generation;
        ++m_previewPass;
        // A change that arrived during the pass keeps the flag, so the next
        // pass starts at once with the newest values.
        if (generation == m_requestedGeneration)
            m_changeSignalled = false;
        lock.unlock();
        if (m_context.postPreview)
            m_context.postPreview(m_serial, generation);
        lock.lock();
    }
}

bool FilterRun::OnPreviewPosted(uint64_t generation)
{
    if (m_finished)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The buffer holds the newest finished pass, which may be newer than
        // the post (a later pass swapped it in before this post came).
        if (generation > m_previewGeneration || m_previewPass == m_shownPass ||
            m_filter.m_preview.PixelCount() == 0) {
            ++m_dropped;
            return false;
        }
        m_painter.PutSelectedPixels(m_filter.m_preview);
        m_shownPass = m_previewPass;
    }
    ++m_shown;
    return true;
}

void FilterRun::StopPreview()
{
    if (!m_worker.joinable())
        return;
    m_finished = true;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
        m_changeSignalled = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void FilterRun::ApplyPreview()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_painter.PutSelectedPixels(m_filter.m_preview);
}

int RunPaintFilter(FilterRunContext& context, CPaintFilter& filter, FilterDialog* dialog)
{
    CScene& scene = *context.scene;
    CPainterObject* painter = GetSelectedPainter(scene);
    if (!painter) {
        if (context.showMessage)
            context.showMessage(kNoPainterSelectedText);
        return 0;
    }
    std::optional<ToolSessionGate::Scope> busy;
    if (context.sessionGate)
        busy.emplace(*context.sessionGate);

    // One undo step: each write replaces the after-state, the before-state
    // keeps the pixels of the first write (the step's two captures).
    UndoStep step = UndoStep::Pixels(*painter, PixelStepMode::Filter);
    PixelCapture* before = painter->GetBeforeCapture();
    // The previews write the floating piece itself; Cancel puts this back.
    std::optional<CPixelBuffer> floating;
    if (const CPixelBuffer* piece = painter->GetFloatingPixels())
        floating = *piece;

    int ran = 1;
    {
        FilterRun run(context, *painter, filter);
        ActiveRun active(context, run);
        auto cancel = [&] {
            // The piece first: composing it rewrites the object's pixels,
            // which the before-state then puts back exactly.
            if (floating)
                painter->PutSelectedPixels(*floating);
            const Rect restored = before->RestorePixels();
            painter->SetTextureDirtyRect(restored);
            step.Cancel();
        };
        bool apply = true;
        if (dialog) {
            const bool ok = dialog->ShowModal(run);
            run.StopPreview();
            if (!ok) {
                cancel();
                apply = false;
            } else {
                before->RestorePixels();
            }
        } else {
            before->RestorePixels();
            filter.m_source.Free();
        }
        if (apply && filter.m_source.PixelCount() == 0 && !run.FillSource()) {
            // Nothing of the object is selected: nothing to filter.
            cancel();
            apply = false;
            ran = 0;
        }
        if (apply) {
            filter.TakeRequestedParameters();
            filter.PrepareParameters();
            const FilterPassHooks hooks = context.makeUiPass ? context.makeUiPass() : FilterPassHooks{};
            bool done = false;
            try {
                done = filter.Process(hooks);
            } catch (const std::exception& e) {
                if (context.showMessage)
                    context.showMessage(std::string("The filter could not run: ") + e.what());
            }
            if (done) {
                filter.m_preview = std::move(filter.m_result);
                run.ApplyPreview();
                scene.NotifyViews(nullptr, kNotifyPixels);
            } else {
                // Stopped by the user, or failed: the object stays as it was.
                cancel();
            }
        }
        if (dialog) {
            painter->SetTextureDirty(1);
            scene.NotifyViews(nullptr, kNotifyPixels);
        }
    }
    step.End();
    return ran;
}

} // namespace qm
