#pragma once
// One run of a paint filter on the selected paint object, from its menu
// command to the undo step it leaves:
//   - the paint object is taken once, at the start, and the run works on
//     that object to its end whatever the selection does meanwhile; the run
//     counts as a session of the tool gate, so scene-changing commands are
//     refused until it ends;
//   - two pixel captures (after and before, keep-first) record what the
//     previews and the final result write, so that OK leaves one undo step
//     and Cancel leaves none;
//   - a filter with parameters runs its dialog modally; the dialog starts
//     the preview worker, which filters the newest requested parameters on
//     its own thread and posts each finished preview to the UI thread with
//     the generation of the parameters it used. The UI thread shows every
//     finished preview newer than the one on screen, even while newer
//     parameters wait (a slow filter still shows its progress while the
//     user drags); a post whose preview is already on screen, or older than
//     it, is dropped;
//   - on OK (or at once for a filter without parameters) Process runs a
//     last time on the UI thread and its result goes into the object;
//   - on Cancel the object's pixels and its floating piece come back as
//     they were.

#include "filters/framework/paint_filter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class CPainterObject;
class CScene;

namespace qm {

class FilterRun;
class ToolSessionGate;

// What a filter run needs of the program.
struct FilterRunContext
{
    CScene* scene = nullptr;
    // Tells the user something (the missing paint object).
    std::function<void(const std::string& text)> showMessage;
    // Called on the worker thread: hands (run serial, generation) to the UI
    // thread, which answers with DeliverPreview. Unset: previews are never
    // shown while the dialog is open.
    std::function<void(uint64_t serial, uint64_t generation)> postPreview;
    // Fresh hooks for each final pass on the UI thread (the Esc stop, which
    // stays set once seen); unset: the pass cannot be stopped.
    std::function<FilterPassHooks()> makeUiPass;
    // Counts a run as a session: the main frame refuses scene-changing
    // commands while one lasts. May be null.
    ToolSessionGate* sessionGate = nullptr;

    // UI thread: a post of the worker for the run with the serial; ignored
    // unless that run is still going. True when the preview was shown.
    bool DeliverPreview(uint64_t serial, uint64_t generation);

    // The run in progress, and the serial the last run was given.
    FilterRun* activeRun = nullptr;
    uint64_t lastSerial = 0;
};

// A filter's parameter dialog as the run sees it.
class FilterDialog
{
public:
    virtual ~FilterDialog() = default;
    // Runs modally; its start calls run.StartPreview(), each change of a
    // value run.RequestParameters(). True when it ended with OK.
    virtual bool ShowModal(FilterRun& run) = 0;
};

// The paint object selected in the scene, or null when the selected object
// is none or of another kind.
CPainterObject* GetSelectedPainter(CScene& scene);

class FilterRun
{
public:
    FilterRun(FilterRunContext& context, CPainterObject& painter, CPaintFilter& filter);
    // Stops the worker if it still runs.
    ~FilterRun();
    FilterRun(const FilterRun&) = delete;
    FilterRun& operator=(const FilterRun&) = delete;

    CPaintFilter& GetFilter() { return m_filter; }
    // The object the run was started on.
    CPainterObject& GetPainter() { return m_painter; }
    uint64_t GetSerial() const { return m_serial; }

    // The source := a copy of the floating piece when there is one, else the
    // selected pixels. False when nothing of the object is selected.
    bool FillSource();

    // The dialog's start: fills the source and starts the worker, which
    // computes the first preview at once. Nothing starts when nothing of the
    // object is selected.
    void StartPreview();
    bool IsPreviewRunning() const { return m_worker.joinable(); }

    // UI thread: new parameters for a filter with a Params record; the worker
    // wakes (several changes before it does collapse into one pass).
    template <class Params> void RequestParameters(const Params& params)
    {
        auto& filter = static_cast<ParamPaintFilter<Params>&>(m_filter);
        Params prepared = params;
        filter.Prepare(prepared);
        RequestChange([&] { filter.StoreRequested(std::move(prepared)); });
    }
    // The same with the store given as a function (run under the lock).
    void RequestChange(const std::function<void()>& store);
    uint64_t RequestedGeneration() const;

    // UI thread: the worker finished the preview of the generation. The
    // preview buffer is shown (written into the object) unless what is on
    // screen is as new already; true when shown.
    bool OnPreviewPosted(uint64_t generation);
    int PreviewsShown() const { return m_shown; }
    int PreviewsDropped() const { return m_dropped; }

    // Ends the worker: posts still queued are ignored from now on, the pass
    // in progress is asked to stop and the worker is joined.
    void StopPreview();

    // The preview buffer written into the object (under the filter lock).
    void ApplyPreview();

private:
    void workerLoop();

    FilterRunContext& m_context;
    CPainterObject& m_painter;
    CPaintFilter& m_filter;
    uint64_t m_serial = 0;

    // Guards the parameters, the preview buffer and the fields below.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_changeSignalled = false;
    uint64_t m_requestedGeneration = 0;
    uint64_t m_previewGeneration = 0;
    // Passes finished, and the pass whose preview is on screen.
    uint64_t m_previewPass = 0;
    uint64_t m_shownPass = 0;
    std::atomic<bool> m_stop{false};
    // Set before the worker is told to stop: late posts are ignored.
    std::atomic<bool> m_finished{false};
    std::thread m_worker;

    int m_shown = 0;
    int m_dropped = 0;
};

// The run protocol of every filter command (UI thread). The dialog is null
// for a filter without parameters. Returns 1 when the filter ran (OK or
// Cancel), 0 when there was no paint object or nothing of it is selected.
int RunPaintFilter(FilterRunContext& context, CPaintFilter& filter, FilterDialog* dialog);

} // namespace qm
