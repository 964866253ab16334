/*
 * Keeps an editable list of gradient stops and turns presses, drags and deletions in a bar into
 * changes of that list. Press finds what lies under the pointer and sets the selection and the
 * drag flag, DragTo moves the selected item, and Release ends the drag. The stop list is what gets
 * edited; rebuild copies it back into the gradient after an edit. The geometry is worked out anew
 * from the client size on each call, so hit tests and drags need the size the bar is drawn with.
 */
#include "ui/color/gradient_bar_model.h"

#include "geometry/raster/pixel_ops.h"
#include "ui/color/material_record.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// The strip inside the client area, and the handles above and below it.
constexpr int kStripSide = 8;
// The margins equal the handle heights, 12 above and 16 below, so both rows of handles just fit: a
// client area of 200 x 48 has its strip from 8 to 192 across and from 12 to 32 down.
constexpr int kStripTop = 12;
constexpr int kStripBottom = 16;
constexpr int kStopHalf = 8;
constexpr int kStopHeight = 16;
constexpr int kMidpointHalf = 6;
constexpr int kMidpointHeight = 12;
constexpr int kAddZone = 8;
constexpr float kMinInterval = 1e-6f;

// Right and bottom edges are outside, so handles that merely touch never both claim a point.
bool contains(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

float fractionOf(int x, const Rect& strip)
{
    return strip.width() > 0 ? static_cast<float>(x - strip.left) / static_cast<float>(strip.width()) : 0.0f;
}

} // namespace

GradientBarModel::GradientBarModel()
{
    SetVaryColor(CVaryColor());
}

// A midpoint belongs to the gap before its stop, hence the shift by one: the gradient's midpoint 0
// goes to stop 1. The count is clamped first, so a gradient with too few stops still fills the
// smallest list the bar works with.
void GradientBarModel::SetVaryColor(const CVaryColor& gradient)
{
    m_gradient = gradient;
    const int count = std::clamp<int>(gradient.m_count, kMinGradientStops, kMaxGradientStops);
    m_stops.assign(static_cast<size_t>(count), GradientStop{});
    for (int i = 0; i < count; ++i) {
        m_stops[i].color = gradient.m_colors[i];
        m_stops[i].position = gradient.m_positions[i];
        m_stops[i].midpoint = i > 0 ? gradient.m_midpoints[i - 1] : 0.5f;
    }
    // Only a stop selection is pulled back to the last stop. A midpoint selection, 1024 and up,
    // stays as it is, and its users check it against the list again.
    if (m_selection >= count && m_selection < kMidpointSelection)
        m_selection = count - 1;
}

// Entries past the new count keep their old contents, so readers must go by m_count.
void GradientBarModel::rebuild()
{
    m_gradient.m_count = static_cast<uint16_t>(m_stops.size());
    for (size_t i = 0; i < m_stops.size(); ++i) {
        m_gradient.m_colors[i] = m_stops[i].color;
        m_gradient.m_positions[i] = m_stops[i].position;
        if (i > 0)
            m_gradient.m_midpoints[i - 1] = m_stops[i].midpoint;
    }
}

const CVaryColor& GradientBarModel::GetVaryColor()
{
    rebuild();
    return m_gradient;
}

Rect GradientBarModel::StripFor(int width, int height)
{
    return Rect{kStripSide, kStripTop, width - kStripSide, height - kStripBottom};
}

// The position is cut to a whole pixel: 0.5 on a strip from 8 to 192 gives 8 + 92 = 100.
int GradientBarModel::StopX(const GradientStop& stop, const Rect& strip)
{
    return strip.left + static_cast<int>(stop.position * static_cast<float>(strip.width()));
}

// k names the gap between stops k - 1 and k, so it must be at least 1 and below the stop count;
// the indexes are not checked here.
int GradientBarModel::MidpointX(int k, const Rect& strip) const
{
    const GradientStop& a = m_stops[static_cast<size_t>(k - 1)];
    const GradientStop& b = m_stops[static_cast<size_t>(k)];
    const float at = a.position + (b.position - a.position) * b.midpoint;
    return strip.left + static_cast<int>(at * static_cast<float>(strip.width()));
}

Rect GradientBarModel::StopHandle(int x, const Rect& strip)
{
    return Rect{x - kStopHalf, strip.bottom, x + kStopHalf, strip.bottom + kStopHeight};
}

Rect GradientBarModel::MidpointHandle(int x, const Rect& strip)
{
    return Rect{x - kMidpointHalf, strip.top - kMidpointHeight, x + kMidpointHalf, strip.top};
}

// With no selection, or a midpoint selected, the colour is 0, which is also what the end of a
// midpoint drag reports.
uint32_t GradientBarModel::selectedStopColor() const
{
    return m_selection >= 0 && m_selection < static_cast<int>(m_stops.size())
               ? m_stops[static_cast<size_t>(m_selection)].color
               : 0;
}

uint32_t GradientBarModel::MidpointColor(int k) const
{
    uint32_t out = m_stops[static_cast<size_t>(k - 1)].color;
    LerpColor(m_stops[static_cast<size_t>(k - 1)].color, m_stops[static_cast<size_t>(k)].color, out,
              std::clamp(m_stops[static_cast<size_t>(k)].midpoint, 0.0f, 1.0f));
    return out;
}

std::vector<GradientBarChange> GradientBarModel::Press(int x, int y, int width, int height)
{
    // This press is used up by ending the drag: it picks nothing, adds nothing and, unlike
    // Release, reports nothing.
    if (m_dragging) {
        m_dragging = false;
        return {};
    }
    const Rect strip = StripFor(width, height);
    // Handles are tried before the add zone because the stop handles reach into it. Where stop
    // handles overlap, the lowest index wins.
    for (int i = 0; i < static_cast<int>(m_stops.size()); ++i) {
        if (contains(StopHandle(StopX(m_stops[i], strip), strip), x, y)) {
            m_selection = i;
            m_dragging = true;
            return {GradientBarChange{true, kGradientStopPicked, m_stops[i].color, i}};
        }
        if (i >= 1 && contains(MidpointHandle(MidpointX(i, strip), strip), x, y)) {
            m_selection = kMidpointSelection + i;
            m_dragging = true;
            return {};
        }
    }
    // The zone covers the strip itself as well as the 8 pixels below it.
    const Rect addZone{strip.left, strip.top, strip.right, strip.bottom + kAddZone};
    if (!contains(addZone, x, y))
        return {};
    const GradientBarChange added = AddStopAt(x, strip);
    if (!added.notify)
        return {};
    // The page hears the add as a finished drag as well.
    return {added, GradientBarChange{true, kGradientDragEnded, selectedStopColor(), -1}};
}

// i is the stop the new one goes after: -1 before the first stop, count - 1 after the last.
// Outside the stops the new one takes the end stop's colour, between two it takes their blend at
// t. With stops at 0 and 1, a press at t = 0.25 gives i = 0, blends at 0.25 and inserts at index
// 1.
GradientBarChange GradientBarModel::AddStopAt(int x, const Rect& strip)
{
    const int count = static_cast<int>(m_stops.size());
    if (count >= kMaxGradientStops)
        return {};
    const float t = fractionOf(x, strip);
    int i = count - 1;
    for (int j = 0; j + 1 < count; ++j)
        if (m_stops[j].position < t && t < m_stops[j + 1].position) {
            i = j;
            break;
        }
    if (t < m_stops[0].position)
        i = -1;
    uint32_t color = 0;
    if (i == -1) {
        color = m_stops[0].color;
    } else if (i == count - 1) {
        color = m_stops[count - 1].color;
    } else {
        const float span = m_stops[i + 1].position - m_stops[i].position;
        color = m_stops[i].color;
        LerpColor(m_stops[i].color, m_stops[i + 1].color, color, (t - m_stops[i].position) / span);
    }
    m_stops.insert(m_stops.begin() + (i + 1), GradientStop{t, color, 0.5f});
    // The selection is the stop before the new one, or the new one itself when it came first. The
    // report pairs this selection's colour with the new stop's index.
    m_selection = i < 0 ? 0 : i;
    rebuild();
    return GradientBarChange{true, kGradientStopAdded, selectedStopColor(), i + 1};
}

void GradientBarModel::DragTo(int x, int width, int height)
{
    if (!m_dragging)
        return;
    const Rect strip = StripFor(width, height);
    // Clamping to the strip keeps the fraction within 0 to 1 when the pointer leaves the bar.
    x = std::clamp(x, strip.left, strip.right);
    if (m_selection >= kMidpointSelection) {
        const int k = m_selection - kMidpointSelection;
        if (k < 1 || k >= static_cast<int>(m_stops.size()))
            return;
        GradientStop& a = m_stops[static_cast<size_t>(k - 1)];
        GradientStop& b = m_stops[static_cast<size_t>(k)];
        // The midpoint stays between its two stops and is stored as a share of their distance:
        // with stops at 0.2 and 0.6, a pointer at 0.3 gives 0.1 / 0.4 = 0.25. The max keeps the
        // clamp's upper bound from falling below its lower one.
        x = std::clamp(x, StopX(a, strip), std::max(StopX(a, strip), StopX(b, strip)));
        // Two stops on one place keep the old midpoint.
        if (std::fabs(b.position - a.position) > kMinInterval)
            b.midpoint = std::clamp((fractionOf(x, strip) - a.position) / (b.position - a.position), 0.0f, 1.0f);
    } else if (m_selection >= 0 && m_selection < static_cast<int>(m_stops.size())) {
        const int s = m_selection;
        const float p = fractionOf(x, strip);
        m_stops[static_cast<size_t>(s)].position = p;
        // Each walk ends at the first neighbour not passed, which relies on the stops being in
        // order. Moving the first of 0.2, 0.5 and 0.6 to 0.55 takes the second along to 0.55 and
        // leaves the third. Pushed stops stay where they were put if the pointer goes back.
        for (int j = s - 1; j >= 0 && m_stops[static_cast<size_t>(j)].position > p; --j)
            m_stops[static_cast<size_t>(j)].position = p;
        for (int j = s + 1; j < static_cast<int>(m_stops.size()) && m_stops[static_cast<size_t>(j)].position < p; ++j)
            m_stops[static_cast<size_t>(j)].position = p;
    }
    rebuild();
}

GradientBarChange GradientBarModel::Release()
{
    if (!m_dragging)
        return {};
    m_dragging = false;
    rebuild();
    return GradientBarChange{true, kGradientDragEnded, selectedStopColor(), -1};
}

GradientBarChange GradientBarModel::DeleteSelected()
{
    const int count = static_cast<int>(m_stops.size());
    // A midpoint selection is refused here too, since its value is 1024 or more and so above the
    // stop count.
    if (m_selection < 0 || m_selection >= count || count <= kMinGradientStops)
        return {};
    const int index = m_selection;
    // The colour is read before the erase because the report describes the removed stop; the
    // selection moves on to the stop that follows, or to the new last one.
    const uint32_t color = m_stops[static_cast<size_t>(index)].color;
    m_stops.erase(m_stops.begin() + index);
    if (m_selection >= static_cast<int>(m_stops.size()))
        m_selection = static_cast<int>(m_stops.size()) - 1;
    rebuild();
    return GradientBarChange{true, kGradientStopDeleted, color, index};
}

void GradientBarModel::SetSelectedStopColor(uint32_t color)
{
    if (m_selection >= 0 && m_selection < static_cast<int>(m_stops.size())) {
        m_stops[static_cast<size_t>(m_selection)].color = color;
        rebuild();
    }
}

} // namespace qm
