#pragma once
// The base of every paint filter: the three pixel buffers the run works
// with (the source it reads, the result its Process writes, the preview the
// UI thread shows) and, for a filter with parameters, a working and a
// requested copy of them. A filter supplies only its name, its menu level,
// its parameters and its Process; the run (filter_run.h) does the rest.

#include "geometry/raster/pixel_buffer.h"

#include <functional>

namespace qm {

// What a long Process may ask of its caller. Each may be empty: the preview
// worker passes only a stop test, the UI thread's final pass all three
// (the status-bar hint, a pump of the pending paint events, the Esc test).
struct FilterPassHooks
{
    std::function<void(const char* text)> setStatusText;
    std::function<void()> pumpEvents;
    std::function<bool()> stopRequested;
};

} // namespace qm

class CPaintFilter
{
public:
    virtual ~CPaintFilter() = default;

    // The menu text.
    virtual const char* GetName() const = 0;
    // 0: the "&Paint Filter" popup, 1: its "Color" submenu.
    virtual int GetMenuLevel() const = 0;
    // Whether the filter takes parameters, and so runs through its dialog.
    virtual bool HasParameters() const { return false; }

    // result := source filtered with the working parameters. Touches
    // nothing else, so it may run on the preview worker. False when the
    // hooks' stop test ended it early (the result is then not to be used).
    virtual bool Process(const qm::FilterPassHooks& hooks) = 0;

    // Copies the requested parameters into the working ones; the run calls
    // it under its filter lock.
    virtual void TakeRequestedParameters() {}

    // UI thread, while no worker runs: prepares in the working and requested
    // parameters what only the UI thread can make (a material filled at the
    // source's size: the picture cache is the UI thread's). The run calls it
    // once the source is filled.
    virtual void PrepareParameters() {}

    CPixelBuffer m_source;
    CPixelBuffer m_result;
    CPixelBuffer m_preview;
};

namespace qm {

// A filter with a parameter record (an int Degree, or a record with ==).
// The dialog stores requested values through the run, which locks and
// wakes the worker (FilterRun::RequestParameters).
template <class Params> class ParamPaintFilter : public CPaintFilter
{
public:
    explicit ParamPaintFilter(const Params& defaults) : m_working(defaults), m_requested(defaults) {}

    bool HasParameters() const override { return true; }
    void TakeRequestedParameters() override { m_working = m_requested; }
    void PrepareParameters() override
    {
        Prepare(m_requested);
        Prepare(m_working);
    }

    // UI thread: what PrepareParameters does for one record; the run calls it
    // on each record a dialog sends, before the worker can see it. The
    // source may be read (the worker only reads it too).
    virtual void Prepare(Params&) {}

    // Under the run's filter lock (the worker reads them).
    void StoreRequested(const Params& params) { m_requested = params; }
    const Params& Requested() const { return m_requested; }
    const Params& Working() const { return m_working; }

protected:
    Params m_working;
    Params m_requested;
};

} // namespace qm
