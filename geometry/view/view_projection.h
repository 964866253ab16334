#pragma once
// What the renderer last set up: projection parameters, the canvas size it
// was asked to show and its target rectangle. The scene render and the align
// command read the canvas size back from here.

#include "platform/int_geometry.h"

#include <cstdint>

class CViewProjection
{
public:
    CViewProjection() = default;

    // Address of width and height, in that order.
    float* GetCanvasSize() { return m_canvasSize; }
    const float* GetCanvasSize() const { return m_canvasSize; }

    void SetCanvasSize(float width, float height);
    void SetProjection(float fieldOfView, float nearDist, float farDist, float aspect);
    void SetTarget(const qm::Rect& rect, int32_t height);

    float GetFieldOfView() const { return m_fieldOfView; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    float GetAspect() const { return m_aspect; }
    const qm::Rect& GetTargetRect() const { return m_targetRect; }
    int32_t GetTargetHeight() const { return m_targetHeight; }

private:
    float m_fieldOfView = 45.0f;
    float m_near = 1.0f;
    float m_far = 10000.0f;
    float m_aspect = 1.0f;
    // Zero until the first set-up rather than garbage.
    float m_canvasSize[2] = {0.0f, 0.0f};
    qm::Rect m_targetRect;
    int32_t m_targetHeight = 0;
};

// The process's instance, created on first use. Never null; the pointer does
// not own and is invalid after FreeViewProjection.
CViewProjection* GetViewProjection();
// Deletes the instance; the next GetViewProjection starts afresh.
void FreeViewProjection();
