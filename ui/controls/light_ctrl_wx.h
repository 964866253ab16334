#pragma once
// The two point controls: "ShadowEyeCtrl" (the point a Cast shadow falls
// from, one handle) and "LightCtrl" (the eye and three lights over a square
// field, four handles). A press on a handle drags it inside the area (the
// client shrunk by 2 pixels), redrawing at each move; the release tells the
// owner (else the parent) with NTF_POINT_RELEASED. A press beside every
// handle takes nothing. Dialogs read the positions back in value units
// (point_ctrl_math.h holds the mappings).

#include "geometry/point_f.h"
#include "render/shading/effect_params.h"
#include "ui/controls/custom_control_wx.h"

#include <array>

namespace qm {

// The common part: the handles in client pixels, the press, the drag.
class PointCtrlBase : public CustomControl
{
public:
    bool Create(wxWindow* parent, int id, const wxRect& rect, long style);

    Rect GetArea() const { return m_area; }
    // The handle being dragged (-1 when none).
    int GetHit() const { return m_hit; }
    Point GetPressPoint() const { return m_press; }

protected:
    // The handles in hit order, in client pixels.
    virtual int HandleCount() const = 0;
    virtual Point& HandleAt(int i) = 0;
    // Draws the black field with its sunken edge and the red eye in its
    // yellow diamond at p.
    static void DrawField(wxDC& dc, const wxSize& size);
    static void DrawEye(wxDC& dc, Point p);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    int hitAt(Point p);

    Rect m_area;
    Point m_press;
    int m_hit = -1;
};

} // namespace qm

class CShadowEyeCtrl : public qm::PointCtrlBase
{
public:
    CShadowEyeCtrl() = default;

    // Stores the vector and places the point; redraws at once.
    void SetPoint(const CVector3& shadow);
    // The point's x and y in value units (-4..4, 0.5..8.5).
    void GetPoint(float& x, float& y) const;
    qm::Point GetPointPixel() const { return m_point; }
    const CVector3& GetVector() const { return m_shadow; }

protected:
    int HandleCount() const override { return 1; }
    qm::Point& HandleAt(int) override { return m_point; }
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    qm::Point m_point;
    CVector3 m_shadow;
};

class CLightCtrl : public qm::PointCtrlBase
{
public:
    CLightCtrl() = default;

    // Copies the lights (on flag, type, position, intensities) and the eye
    // and places the four handles; redraws at once.
    void SetLights(const CLight lights[kLightCount], const CVector3& eye);
    // Each light handle into its light's position x and y, the eye handle
    // into eyeX and eyeY (value units, -10..10).
    void GetLights(CLight lights[kLightCount], float& eyeX, float& eyeY) const;
    // Handle 0 the eye, 1 to 3 the lights (client pixels).
    qm::Point GetHandle(int i) const { return m_handles[static_cast<size_t>(i)]; }

protected:
    int HandleCount() const override { return 4; }
    qm::Point& HandleAt(int i) override { return m_handles[static_cast<size_t>(i)]; }
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    std::array<qm::Point, 4> m_handles{};
    CLight m_lights[kLightCount];
    CVector3 m_eye;
};
