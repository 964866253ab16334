/*
 * Keeps the values of the last set-up in one instance created on demand; the setters only store,
 * without checking or computing.
 */
#include "geometry/view/view_projection.h"

#include <memory>

namespace {
std::unique_ptr<CViewProjection> g_viewProjection;
}

// Writes into the existing array, so a pointer obtained earlier from GetCanvasSize sees the new
// size.
void CViewProjection::SetCanvasSize(float width, float height)
{
    m_canvasSize[0] = width;
    m_canvasSize[1] = height;
}

void CViewProjection::SetProjection(float fieldOfView, float nearDist, float farDist, float aspect)
{
    m_fieldOfView = fieldOfView;
    m_near = nearDist;
    m_far = farDist;
    m_aspect = aspect;
}

void CViewProjection::SetTarget(const qm::Rect& rect, int32_t height)
{
    m_targetRect = rect;
    m_targetHeight = height;
}

CViewProjection* GetViewProjection()
{
    if (!g_viewProjection)
        g_viewProjection = std::make_unique<CViewProjection>();
    return g_viewProjection.get();
}

// Does nothing when no instance exists.
void FreeViewProjection()
{
    g_viewProjection.reset();
}
