/*
 * Keeps the canvas view and turns it into matrices. Load and Save move the stored view between the
 * members and a data blob. GetViewMatrix builds the canvas-to-window matrix from those members,
 * and its inverse and the rectangle mappings are derived from it on each call, so a changed zoom
 * or pan takes effect at once. CPointF::AddScreenDelta uses the process-wide instance.
 */
#include "geometry/scene_form.h"

#include "platform/archive.h"
#include "platform/data_folder.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

bool CSceneForm::Load(CPointF defaultPan)
{
    std::vector<uint8_t> bytes;
    if (!ReadDataBlob(qm::kSceneFormBlob, bytes) || bytes.size() < qm::kSceneFormBlobSize) {
        m_panOffset = defaultPan;
        return false;
    }
    qm::MemoryStream stream(std::move(bytes));
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    const float zoom = ar.readFloat();
    ar.readFloat(); // render scale: only meaningful during the render that set it
    const float panX = ar.readFloat();
    const float panY = ar.readFloat();

    // A damaged file must not leave the canvas invisible or the view
    // matrix singular; start as if there were no file.
    if (!std::isfinite(zoom) || zoom <= 0.0f || !std::isfinite(panX) || !std::isfinite(panY)) {
        m_panOffset = defaultPan;
        return false;
    }
    // Members change only here, after every check has passed, so a rejected blob leaves the zoom
    // as it was.
    m_zoom = zoom;
    m_panOffset = CPointF(panX, panY);
    return true;
}

void CSceneForm::Save() const
{
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        ar.writeFloat(m_zoom);
        ar.writeFloat(m_renderScale);
        ar.writeFloat(m_panOffset.x);
        ar.writeFloat(m_panOffset.y);
        ar.flush();
    }
    const std::vector<uint8_t>& bytes = stream.bytes();
    WriteDataBlob(qm::kSceneFormBlob, bytes.data(), static_cast<int>(bytes.size()));
}

void CSceneForm::GetViewMatrix(CMatrix3& m) const
{
    if (m_identity)
        return;
    const float z = m_zoom;
    CMatrix3 t;
    m.SetScale(CPointF(z, z));
    // Scaling about a centre c is q * z + c * (1 - z). With zoom 2 and centre 100, x = 150 gives
    // 300 - 100 = 200, the same as (150 - 100) * 2 + 100.
    t.SetTranslation(m_zoomCenter.Scaled(1.0f - z));
    m.Multiply(t);
    t.SetTranslation(m_panOffset);
    m.Multiply(t);
}

void CSceneForm::GetInverseViewMatrix(CMatrix3& m) const
{
    if (m_identity)
        return;
    GetViewMatrix(m);
    m.Invert();
}

namespace {

qm::Rect mapRect(const CMatrix3& m, const qm::Rect& r)
{
    const qm::Point a = m.TransformPoint(qm::Point{r.left, r.top});
    const qm::Point b = m.TransformPoint(qm::Point{r.right, r.bottom});
    return qm::Rect{a.x, a.y, b.x, b.y};
}

} // namespace

qm::Rect CSceneForm::CanvasRectToScreen(const qm::Rect& r) const
{
    CMatrix3 m;
    GetViewMatrix(m);
    return mapRect(m, r);
}

qm::Rect CSceneForm::ScreenRectToCanvas(const qm::Rect& r) const
{
    CMatrix3 m;
    GetInverseViewMatrix(m);
    return mapRect(m, r);
}

CSceneForm* GetSceneForm()
{
    // The form is built before the exit hook is registered, so the hook runs
    // while the form still exists.
    static CSceneForm* const form = [] {
        static CSceneForm instance;
        std::atexit(SaveSceneFormAtExit);
        return &instance;
    }();
    return form;
}

void SaveSceneFormAtExit()
{
    GetSceneForm()->Save();
}

void CPointF::AddScreenDelta(qm::Point from, qm::Point to)
{
    CMatrix3 inv;
    GetSceneForm()->GetInverseViewMatrix(inv);
    // Both ends become whole canvas pixels before they are subtracted. At zoom 2 with no centre or
    // pan, a move from 10 to 14 maps to 5 and 7 and adds 2.
    const qm::Point a = inv.TransformPoint(from);
    const qm::Point b = inv.TransformPoint(to);
    x += static_cast<float>(b.x - a.x);
    y += static_cast<float>(b.y - a.y);
}
