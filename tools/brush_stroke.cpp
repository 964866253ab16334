/*
 * Turns the points of one drag into painted segments. Each step first bends the point to the Shift
 * lock, records it in the history, paints from the last point to it and then makes it the new last
 * point. The pressure is kept apart in StrokePressure: the caller advances it between steps and
 * hands the pair in.
 */
#include "tools/brush_stroke.h"

#include "render/brushes/paint_brush.h"
#include "render/stamping/stroke_history.h"
#include "scene/objects/painter_object.h"
#include "tools/paint_drag.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A Shift-drag is horizontal while it moves at least three times as far
// sideways as up or down, vertical in the mirrored case.
constexpr int kLockRatio = 3;
// The brush's fade settings are thousandths of full pressure per step.
constexpr float kFadeStepUnit = 0.001f;

CPointF toPointF(qm::Point p)
{
    return CPointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

} // namespace

namespace qm {

// Examples: (10, 3) is horizontal as 9 < 10, (9, 3) is already diagonal, (3, 10) is vertical. A
// move of (0, 0) falls through to AntiDiagonal. The product is taken in 64 bits so that large
// moves cannot overflow.
ShiftLock chooseShiftLock(int dx, int dy)
{
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (ay * kLockRatio < ax)
        return ShiftLock::Horizontal;
    if (ax * kLockRatio >= ay)
        return static_cast<int64_t>(dx) * dy >= 1 ? ShiftLock::Diagonal : ShiftLock::AntiDiagonal;
    return ShiftLock::Vertical;
}

Point constrainToLock(ShiftLock lock, Point last, Point point)
{
    const int dx = point.x - last.x;
    const int dy = point.y - last.y;
    switch (lock) {
    case ShiftLock::Horizontal:
        return Point{point.x, last.y};
    case ShiftLock::Vertical:
        return Point{last.x, point.y};
    case ShiftLock::Diagonal: {
        // Both axes move by the mean of the two: (10, 6) becomes (8, 8).
        const int u = (dx + dy) / 2;
        return Point{last.x + u, last.y + u};
    }
    case ShiftLock::AntiDiagonal: {
        // Each axis keeps its own direction and moves by the mean distance: (10, -6) becomes (8,
        // -8).
        const int s = (std::abs(dx) + std::abs(dy)) / 2;
        return Point{dx < 1 ? last.x - s : last.x + s, dy < 1 ? last.y - s : last.y + s};
    }
    case ShiftLock::None:
        break;
    }
    return point;
}

void StrokePressure::Reset(float p)
{
    m_previous = p;
    m_current = p;
}

void StrokePressure::Next(float p)
{
    m_previous = m_current;
    m_current = p;
}

void StrokePressure::Fade(float fadeInStep, float fadeOutStep)
{
    m_previous = m_current;
    if (m_fadeIn && m_current < 1.0f)
        m_current += fadeInStep * kFadeStepUnit;
    if (m_fadeOut) {
        // A step is taken only while it leaves something, so the pressure never fades to zero:
        // with a setting of 250 it goes 1, 0.75, 0.5, 0.25 and stays there.
        const float w = fadeOutStep * kFadeStepUnit;
        if (w < m_current)
            m_current -= w;
    }
    m_current = std::min(m_current, 1.0f);
}

void StrokePressure::StartFadeOut()
{
    // The jump to full pressure happens only while fading in, so repeated calls during one stroke
    // do not restart the fade-out.
    if (m_fadeIn) {
        Reset(1.0f);
        m_fadeIn = false;
    }
    m_fadeOut = true;
}

BrushStroke::BrushStroke(CPainterObject& target, CPaintBrush& brush, Point start, int protectTransparent, int lineMode)
    : m_target(target), m_brush(brush), m_protectTransparent(protectTransparent), m_lineMode(lineMode), m_start(start),
      m_last(start)
{
    beginStrokeHistory(m_history, toPointF(start));
}

BrushStroke::~BrushStroke()
{
    endStrokeHistory(m_history);
}

Rect BrushStroke::paint(Point from, Point to, int first, PressurePair pressure)
{
    return m_target.PaintBrushSegment(m_brush, first, toPointF(from), toPointF(to), m_protectTransparent, m_pending,
                                      m_angle, pressure, m_history);
}

Rect BrushStroke::Step(Point point, bool shift, PressurePair pressure)
{
    if (shift) {
        // Chosen once and held until a step without Shift clears it; the next Shift then picks a
        // new direction.
        if (m_lock == ShiftLock::None)
            m_lock = chooseShiftLock(point.x - m_last.x, point.y - m_last.y);
        point = constrainToLock(m_lock, m_last, point);
    } else {
        m_lock = ShiftLock::None;
    }
    appendStrokeHistory(m_history, toPointF(point));
    Rect changed;
    if (m_lineMode) {
        // The line follows the cursor: the last one goes back to what lay
        // under it, and a fresh line runs from the stroke's start.
        const Rect restored = RestoreBeforeLine(m_target);
        // Points still pending belong to the line just removed and must not carry over into the
        // new one. The union below makes the caller's rectangle cover the erased line as well.
        m_pending.clear();
        changed = unionRect(paint(m_start, point, 1, PressurePair{}), restored);
    } else {
        changed = paint(m_last, point, m_first, pressure);
    }
    m_last = point;
    m_first = 0;
    return changed;
}

Rect BrushStroke::Finish()
{
    // Step clears m_first, so the dab is painted only for a stroke without steps, and only once.
    if (!m_first)
        return Rect{};
    m_first = 0;
    return paint(m_last, m_last, 1, PressurePair{});
}

} // namespace qm
