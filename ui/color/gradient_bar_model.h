#pragma once
// The gradient stop bar without its window: the stops of a gradient as the
// user edits them (add by a press under the strip, drag, delete, midpoint
// handles between stops), the bar's geometry and what each action tells
// the page (a gradient phase, a stop colour and index).

#include "platform/int_geometry.h"
#include "render/shading/vary_color.h"

#include <cstdint>
#include <vector>

namespace qm {

struct GradientStop
{
    float position = 0.0f;
    uint32_t color = 0;
    // Where between the previous stop (0) and this one (1) the blend is
    // half-way; unused for stop 0.
    float midpoint = 0.5f;
};

// Selection values: -1 none, 0.. a stop, kMidpointSelection + k the
// midpoint handle between stops k - 1 and k.
constexpr int kNoGradientSelection = -1;
constexpr int kMidpointSelection = 1024;

// What a press, release or key did, for the notification to the page.
struct GradientBarChange
{
    bool notify = false;
    int32_t phase = 0;
    uint32_t stopColor = 0;
    int32_t stopIndex = -1;
};

class GradientBarModel
{
public:
    GradientBarModel();

    // Copies the gradient and rebuilds the stops from it.
    void SetVaryColor(const CVaryColor& gradient);
    // The gradient rebuilt from the stops (count, colours, positions,
    // midpoints); the other settings are the last gradient's.
    const CVaryColor& GetVaryColor();

    const std::vector<GradientStop>& Stops() const { return m_stops; }
    int Selection() const { return m_selection; }
    bool Dragging() const { return m_dragging; }

    // Geometry for a client area of the size.
    static Rect StripFor(int width, int height);
    static int StopX(const GradientStop& stop, const Rect& strip);
    int MidpointX(int k, const Rect& strip) const;
    static Rect StopHandle(int x, const Rect& strip);
    static Rect MidpointHandle(int x, const Rect& strip);

    // A button press at (x, y) in a client area of the size: picks a stop
    // or a midpoint handle (and starts a drag), or adds a stop in the add
    // zone under the strip (reported as the add, phase 0, then as a
    // finished drag, phase 2). A press while dragging ends the drag.
    std::vector<GradientBarChange> Press(int x, int y, int width, int height);
    // Pointer moves while dragging: the stop or midpoint follows (stops push
    // their neighbours and never change order). Nothing is reported.
    void DragTo(int x, int width, int height);
    // The release ends the drag: phase 2 with the selected stop's colour.
    GradientBarChange Release();
    // The Delete key: removes the selected stop while more than two remain.
    GradientBarChange DeleteSelected();
    // Adds a stop at x (refused at 256 stops); the stop before it is selected.
    GradientBarChange AddStopAt(int x, const Rect& strip);
    // The selected stop takes the colour (NTF_STOP_COLOR).
    void SetSelectedStopColor(uint32_t color);
    // The colour shown by the midpoint handle k.
    uint32_t MidpointColor(int k) const;

private:
    void rebuild();
    uint32_t selectedStopColor() const;

    CVaryColor m_gradient;
    std::vector<GradientStop> m_stops;
    int m_selection = kNoGradientSelection;
    bool m_dragging = false;
};

} // namespace qm
