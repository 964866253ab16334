#pragma once
// A selection-area host for tests: a picture size, a feather width, a view,
// the Shift key and counters for the area's calls back, all set by the test.

#include "geometry/scene_form.h"
#include "scene/selection/selection_area.h"
#include "scene/selection/selection_area_host.h"

#include <initializer_list>

namespace qm::test {

class TestAreaHost : public qm::SelectionAreaHost
{
public:
    void getCanvasSize(int size[2]) const override
    {
        size[0] = width;
        size[1] = height;
    }
    int featherWidth() const override { return feather; }
    const CSceneForm& view() const override { return form; }
    bool isShiftDown() const override { return shift; }
    void selectionAreaChanged() override { ++changes; }
    bool isRenderingOffscreen() const override { return offscreen; }
    void redrawCanvas() override { ++redraws; }

    int width = 256;
    int height = 256;
    int feather = 0;
    CSceneForm form;
    bool shift = false;
    bool offscreen = false;
    int changes = 0;
    int redraws = 0;
};

// An area with its own host; the host is set up before the area sees it.
struct AreaFixture
{
    TestAreaHost host;
    CSelectionArea area{host};
};

inline CPointFArray points(std::initializer_list<CPointF> list)
{
    CPointFArray out;
    for (const CPointF& p : list)
        out.Add(p);
    return out;
}

// The rectangle's corners in the order the area's rectangles use.
inline CPointFArray rectPolygon(float left, float top, float right, float bottom)
{
    return points({{left, top}, {left, bottom}, {right, bottom}, {right, top}});
}

} // namespace qm::test
