#pragma once
// One drag of the brush tool as a sequence of input steps, apart from where
// the steps come from (a mouse session, pen packets, a script): the stroke
// state the drag keeps (last point, pending points, direction, the pressure
// pair, the drag's point history, the Shift lock) and the segment each step
// paints into the paint object. The tool's drag loops feed it; so do the
// tests and the benchmark.

#include "geometry/point_f_array.h"
#include "platform/int_geometry.h"
#include "render/stamping/brush_stamping.h"

#include <vector>

class CPainterObject;
class CPaintBrush;

namespace qm {

// The direction a Shift-drag is locked to, chosen at its first move.
enum class ShiftLock
{
    None,
    Horizontal,
    Vertical,
    // Along x = y (down and right, or up and left).
    Diagonal,
    // Along x = -y.
    AntiDiagonal,
};

// The lock a move of (dx, dy) from the last point chooses: mostly sideways
// is horizontal, mostly up or down vertical, the rest one of the diagonals.
ShiftLock chooseShiftLock(int dx, int dy);
// The point moved onto the locked line through last.
Point constrainToLock(ShiftLock lock, Point last, Point point);

// The pressure at the two ends of the next segment and how it changes from
// step to step: the pen's packets set it, a mouse stroke fades it in (Alt
// at the press) and out (Ctrl during the stroke) by the brush's steps.
class StrokePressure
{
public:
    // previous = current = p.
    void Reset(float p);
    // previous = current, current = p (a pen packet).
    void Next(float p);
    // The mouse rules after a step: previous = current, then the fades,
    // current capped at 1. Steps are the brush's "%" settings, in
    // thousandths per step.
    void Fade(float fadeInStep, float fadeOutStep);
    // Ctrl pressed: a fade-in stops at full pressure and the fade-out starts.
    void StartFadeOut();
    void StartFadeIn() { m_fadeIn = true; }
    bool FadingIn() const { return m_fadeIn; }
    bool FadingOut() const { return m_fadeOut; }
    PressurePair Pair() const { return PressurePair{m_previous, m_current}; }
    float Current() const { return m_current; }

private:
    float m_previous = 1.0f;
    float m_current = 1.0f;
    bool m_fadeIn = false;
    bool m_fadeOut = false;
};

class BrushStroke
{
public:
    // A stroke from start (a canvas-window client point) into the paint
    // object with the brush; the drag's history starts with the point.
    BrushStroke(CPainterObject& target, CPaintBrush& brush, Point start, int protectTransparent, int lineMode);
    // The drag's history goes with it.
    ~BrushStroke();
    BrushStroke(const BrushStroke&) = delete;
    BrushStroke& operator=(const BrushStroke&) = delete;

    // One step of the drag to point with Shift as held: the Shift lock,
    // the history, then the segment from the last point (or, in line mode,
    // the line from the start replacing the previous one, restored through
    // restore). Returns the rectangle changed in buffer coordinates.
    Rect Step(Point point, bool shift, PressurePair pressure);
    // The single dab at the last point when no step painted (a click).
    // Returns the changed rectangle (empty when a step painted).
    Rect Finish();

    bool IsFirstSegment() const { return m_first != 0; }
    Point LastPoint() const { return m_last; }
    Point StartPoint() const { return m_start; }
    const CPointFArray& History() const { return m_history; }
    const std::vector<Point>& Pending() const { return m_pending; }
    float Angle() const { return m_angle; }

private:
    Rect paint(Point from, Point to, int first, PressurePair pressure);

    CPainterObject& m_target;
    CPaintBrush& m_brush;
    int m_protectTransparent;
    int m_lineMode;
    Point m_start;
    Point m_last;
    int m_first = 1;
    ShiftLock m_lock = ShiftLock::None;
    std::vector<Point> m_pending;
    float m_angle = 0.0f;
    CPointFArray m_history;
};

} // namespace qm
