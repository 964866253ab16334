#include "scene/undo/history_steps.h"

#include "platform/error_report.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/painter_undo_command.h"
#include "scene/undo/selection_area_command.h"
#include "scene/undo/undo_command.h"

#include <exception>
#include <string>
#include <utility>

namespace qm {
namespace {

// A step whose end can fail only for want of memory: then it is reported
// and dropped whole, and the edit stays as it is.
class HistoryStep : public OpenUndoStep
{
public:
    explicit HistoryStep(CComandmanger& manager) : m_manager(manager) {}

    void End() final
    {
        try {
            keep();
        } catch (const std::exception& e) {
            ReportError(std::string("The step could not be kept for undo: ") + e.what());
        }
    }

protected:
    virtual void keep() = 0;

    CComandmanger& m_manager;
};

// A step of two snapshots of the same record type: one taken when it
// opens, one when it ends.
class SnapshotStep : public HistoryStep
{
public:
    SnapshotStep(CComandmanger& manager, CScene& scene) : HistoryStep(manager), m_scene(scene) {}

    // The before half; false when there is nothing to snapshot.
    bool Begin()
    {
        std::unique_ptr<CUndoCommand> before = snapshot();
        if (!before)
            return false;
        m_before = CComandmanger::BytesOf(*before);
        return true;
    }

protected:
    // The record of the scene now; null when it cannot be taken (then the
    // step keeps nothing).
    virtual std::unique_ptr<CUndoCommand> snapshot() = 0;

    CScene& m_scene;

private:
    void keep() override
    {
        std::unique_ptr<CUndoCommand> after = snapshot();
        if (!after)
            return;
        // An edit that changed nothing (a value typed again, everything
        // selected when everything was) is no step: undo would seem to do
        // nothing and take the user's next undo with it.
        std::vector<uint8_t> bytes = CComandmanger::BytesOf(*after);
        if (bytes != m_before)
            m_manager.KeepPair(std::move(m_before), std::move(bytes));
    }

    std::vector<uint8_t> m_before;
};

class TransformsStep : public SnapshotStep
{
public:
    TransformsStep(CComandmanger& manager, CScene& scene, std::vector<int> indices)
        : SnapshotStep(manager, scene), m_indices(std::move(indices))
    {}

private:
    std::unique_ptr<CUndoCommand> snapshot() override
    {
        for (int i : m_indices)
            if (i < 0 || i >= m_scene.GetObjectCount())
                return nullptr;
        auto record = std::make_unique<CTransformObjectsCommand>();
        record->Capture(m_scene, m_indices);
        return record;
    }

    std::vector<int> m_indices;
};

class ObjectStateStep : public SnapshotStep
{
public:
    ObjectStateStep(CComandmanger& manager, CScene& scene, CGraphObject& object)
        : SnapshotStep(manager, scene), m_object(&object)
    {}
    void Retarget(CGraphObject& replacement) override { m_object = &replacement; }

private:
    std::unique_ptr<CUndoCommand> snapshot() override
    {
        // An object no longer in the list is never dereferenced.
        if (m_scene.IndexOfObject(m_object) < 0)
            return nullptr;
        auto record = std::make_unique<CObjectStateCommand>();
        record->Capture(m_scene, m_object);
        return record;
    }

    CGraphObject* m_object;
};

// A step of a record that snapshots a part of the scene as a whole (the
// selection area, the project settings).
template <class Record> class WholeSnapshotStep : public SnapshotStep
{
public:
    using SnapshotStep::SnapshotStep;

private:
    std::unique_ptr<CUndoCommand> snapshot() override
    {
        auto record = std::make_unique<Record>();
        record->Capture(m_scene);
        return record;
    }
};

// The two captures registered with the paint object while the step is
// open: the after-state one is made first, so the before-state one goes
// first.
class PixelsStep : public HistoryStep
{
public:
    PixelsStep(CComandmanger& manager, CScene& scene, CPainterObject& painter, PixelCaptureFlags flags)
        : HistoryStep(manager), m_after(scene, painter, 0, flags.replace, flags.keepFirst),
          m_before(scene, painter, 1, flags.replace, flags.keepFirst)
    {}

private:
    void keep() override
    {
        const bool before = m_before.Finish();
        const bool after = m_after.Finish();
        // The pixels are what the step began with (a stroke that laid no
        // dab, a line taken back off the object, a filter that had nothing
        // to change): no step.
        if (m_before.MatchesPainterPixels())
            return;
        if (before && after)
            m_manager.KeepPair(CComandmanger::BytesOf(m_before), CComandmanger::BytesOf(m_after));
    }

    CPainterUndoCommand m_after;
    CPainterUndoCommand m_before;
};

class InsertStep : public HistoryStep
{
public:
    InsertStep(CComandmanger& manager, CScene& scene, CGraphObject& object)
        : HistoryStep(manager), m_scene(scene), m_object(&object)
    {}

private:
    void keep() override
    {
        if (m_scene.IndexOfObject(m_object) < 0)
            return;
        CInsertObjectCommand record;
        record.Capture(m_scene, m_object);
        m_manager.KeepStandAlone(CComandmanger::BytesOf(record), record.Held());
    }

    CScene& m_scene;
    CGraphObject* m_object;
};

template <class Step> std::unique_ptr<OpenUndoStep> begun(std::unique_ptr<Step> step)
{
    if (!step->Begin())
        return nullptr;
    return step;
}

} // namespace

std::unique_ptr<OpenUndoStep> OpenTransformsStep(CComandmanger& manager, CScene& scene,
                                                 const std::vector<int>& indices)
{
    return begun(std::make_unique<TransformsStep>(manager, scene, indices));
}

std::unique_ptr<OpenUndoStep> OpenObjectStateStep(CComandmanger& manager, CScene& scene, CGraphObject& object)
{
    return begun(std::make_unique<ObjectStateStep>(manager, scene, object));
}

std::unique_ptr<OpenUndoStep> OpenSelectionAreaStep(CComandmanger& manager, CScene& scene)
{
    return begun(std::make_unique<WholeSnapshotStep<CSelectionAreaCommand>>(manager, scene));
}

std::unique_ptr<OpenUndoStep> OpenProjectSettingsStep(CComandmanger& manager, CScene& scene)
{
    return begun(std::make_unique<WholeSnapshotStep<CProjectSettingsCommand>>(manager, scene));
}

std::unique_ptr<OpenUndoStep> OpenPixelsStep(CComandmanger& manager, CScene& scene, CPainterObject& painter,
                                             PixelStepMode mode)
{
    return std::make_unique<PixelsStep>(manager, scene, painter, CaptureFlagsOf(mode));
}

std::unique_ptr<OpenUndoStep> OpenInsertStep(CComandmanger& manager, CScene& scene, CGraphObject& object)
{
    return std::make_unique<InsertStep>(manager, scene, object);
}

} // namespace qm
