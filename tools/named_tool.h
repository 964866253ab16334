#pragma once
// The two layers between CTool and most concrete tools: CNamedTool adds the
// names a group's menu and button show, CSelectionTool the selection-area
// step of the selection tools' drags.

#include "platform/int_geometry.h"
#include "scene/tool.h"

#include <string>

namespace qm {
struct SubToolRow;
}

class CNamedTool : public CTool
{
public:
    explicit CNamedTool(int id = 0) : CTool(id) {}
    // The names, texts, edit flag and overlay of a place in the palette.
    explicit CNamedTool(const qm::SubToolRow& row);

    qm::FrameOverlay GetFrameOverlay() override { return m_frameOverlay; }

    // Upper-case identifier ("CURVE", "PAINTER_CLIP"): names the icon file.
    std::string m_internalName;
    // The item text in the group's sub-tool menu.
    std::string m_displayName;
    // The group button's tooltip while this tool is its current sub-tool.
    std::string m_hint;
    qm::FrameOverlay m_frameOverlay = qm::FrameOverlay::ByEditFlag;
};

class CSelectionTool : public CNamedTool
{
public:
    using CNamedTool::CNamedTool;

    // Kept for the selection tools' interface; no selection tool uses it.
    virtual void OnReservedPoint(qm::Point point) { (void)point; }
    // One move of a selection drag: applies it to the selection area and
    // makes the current point the last. The base only moves the last point.
    virtual void UpdateArea(bool startedInside, qm::Point start, qm::Point& last, qm::Point current)
    {
        (void)startedInside;
        (void)start;
        last = current;
    }
};
