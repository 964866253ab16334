#pragma once
// A selection-area host for the benchmark and the demo: a picture of a
// fixed size, a feather width, a view and the Shift key, all set by the
// program; announcements and redraws go nowhere.

#include "geometry/scene_form.h"
#include "scene/selection/selection_area_host.h"

namespace qm::bench {

class FixedAreaHost : public qm::SelectionAreaHost
{
public:
    FixedAreaHost(int width, int height) : m_width(width), m_height(height) {}

    void getCanvasSize(int size[2]) const override
    {
        size[0] = m_width;
        size[1] = m_height;
    }
    int featherWidth() const override { return feather; }
    const CSceneForm& view() const override { return form; }
    bool isShiftDown() const override { return shift; }
    void selectionAreaChanged() override {}
    bool isRenderingOffscreen() const override { return false; }
    void redrawCanvas() override {}

    int feather = 0;
    bool shift = false;
    CSceneForm form;

private:
    int m_width;
    int m_height;
};

} // namespace qm::bench
