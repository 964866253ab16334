#pragma once
// The ellipse tool ("Create Elipse Object"): a drag from a corner makes an
// ellipse, arc or pie (the panel's start and end angle and "Fan" flag) in
// the dragged box (in any direction); Shift or the "Circle" flag makes a
// circle. A drag narrower or lower than 2 pixels is a click and selects
// instead.

#include "tools/named_tool.h"

#include <cstdint>

class CElipseObject;

namespace qm {
struct ElipseValues;
class ToolContext;
struct SubToolRow;

// The ellipse panel's angles after an edit: a start angle above the end
// angle becomes 360 - start, equal angles move the end one degree on.
void CorrectElipseAngles(float& start, float& end);
} // namespace qm

class CElipseTool : public CNamedTool
{
public:
    CElipseTool(const qm::SubToolRow& row, qm::ToolContext& context);

    void Activate() override { ShowOptionPanel(); }
    // A fresh panel showing the tool's angles, "Fan" and "Circle".
    qm::ToolPanel* ShowOptionPanel() override;
    // The panel's angles, "Fan" and "Circle" become the tool's.
    void ApplyOptions(CGraphObject* selected) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // The selected ellipse object, or null.
    CElipseObject* SelectedElipse() const;
    // The panel's values given to the selected ellipse (angles, fan,
    // circle, width and height), rebuilt, as one undo step; the views hear
    // code 4. False without a selected ellipse.
    bool EditSelected(const qm::ElipseValues& values);

    int32_t m_fan = 1;
    int32_t m_circle = 0;
    float m_startAngle = 0.0f;
    float m_endAngle = 360.0f;

private:
    qm::ToolContext& m_context;
};
