#pragma once
// The canvas view: how canvas pixels map to canvas-window pixels. A canvas
// point q lands at (q - zoomCentre) * zoom + zoomCentre + pan. One instance
// per process (GetSceneForm); zoom and pan are kept between runs.

#include "geometry/matrix3.h"
#include "geometry/point_f.h"
#include "platform/int_geometry.h"

namespace qm {
// Data blob holding zoom, render scale, pan x, pan y (float32 each).
constexpr const char* kSceneFormBlob = "Scene Form";
constexpr int kSceneFormBlobSize = 16;
} // namespace qm

class CSceneForm
{
public:
    CSceneForm() = default;

    // Restores zoom and pan from the blob; without a usable blob the pan
    // becomes defaultPan and the zoom stays. The stored render scale is
    // ignored. True when the stored view was taken.
    bool Load(CPointF defaultPan);
    void Save() const;

    void SetZoom(float zoom) { m_zoom = zoom; }
    // 1 while the identity mode is set.
    float GetZoom() const { return m_identity ? 1.0f : m_zoom; }
    void SetZoomCenter(CPointF c) { m_zoomCenter = c; }
    CPointF GetZoomCenter() const { return m_zoomCenter; }
    void SetPanOffset(CPointF p) { m_panOffset = p; }
    // (0, 0) while the identity mode is set.
    CPointF GetPanOffset() const { return m_identity ? CPointF(0.0f, 0.0f) : m_panOffset; }
    void SetRenderScale(float s) { m_renderScale = s; }
    float GetRenderScale() const { return m_renderScale; }
    // Off-screen renders run with the view switched off.
    void SetIdentityMode(int on) { m_identity = on; }
    int GetIdentityMode() const { return m_identity; }

    // Canvas to window, replacing m. In identity mode m is left as passed
    // (callers pass identity).
    void GetViewMatrix(CMatrix3& m) const;
    // Window to canvas; likewise untouched in identity mode.
    void GetInverseViewMatrix(CMatrix3& m) const;

    // Both corners mapped and truncated; the result is not normalised.
    qm::Rect CanvasRectToScreen(const qm::Rect& r) const;
    qm::Rect ScreenRectToCanvas(const qm::Rect& r) const;

private:
    float m_zoom = 1.0f;
    CPointF m_zoomCenter{0.0f, 0.0f};
    CPointF m_panOffset{0.0f, 0.0f};
    float m_renderScale = 1.0f;
    int m_identity = 0;
};

// The process's view. Never null; the first call also arranges for
// SaveSceneFormAtExit to run when the process exits.
CSceneForm* GetSceneForm();
void SaveSceneFormAtExit();
