#pragma once
// The object mask tool ("Object Mask Tool"): draws and edits the mask path
// of the selected object, a closed curve outside which the object fades out
// over the mask's softness. In mode 0 a press draws a new mask node by node
// (clicks put nodes, dragging pulls handles, a double click or the right
// button ends it); the old mask goes at once, without undo, since a mask is
// quickly redrawn. A new mask takes the tool's softness and switches the
// tool and its panel to mode 1. Modes 1 to 3 edit the mask's nodes and
// segments, insert nodes and change continuity, or transform the whole
// path; the object follows the path while it is dragged, and each press is
// one undo step.

#include "tools/named_tool.h"

#include <cstdint>

namespace qm {
class ToolContext;
struct SubToolRow;

// The panel as the mask tool talks to it (the wx side implements it).
class MaskToolPanelView
{
public:
    virtual ~MaskToolPanelView() = default;
    // Takes the controls into the panel's fields and returns its pen mode.
    virtual int GetPenMode() = 0;
    virtual void SetPenMode(int mode) = 0;
    virtual void SetSoftness(int softness) = 0;
    // The controls into the fields (and the buttons' states up to date).
    virtual void ReadControls() = 0;
};

// Shown when the tool is pressed with nothing selected.
constexpr const char* kNoSelectedObjectMessage = "There is not selected Object!";
// The softness of the tool before any object gave it one.
constexpr int kDefaultMaskToolSoftness = 2;
// A drawn mask of fewer nodes would enclose nothing and hide the whole
// object: it is dropped.
constexpr int kMinMaskNodes = 3;
} // namespace qm

class CObjectMaskTool : public CNamedTool
{
public:
    CObjectMaskTool(const qm::SubToolRow& row, qm::ToolContext& context);

    // Shows the panel; the selected object's mask path goes into its edit
    // frame with the tracker reset.
    void Activate() override;
    // A fresh panel with the tool's mode and softness (the selected
    // object's mask softness becomes the tool's first).
    qm::ToolPanel* ShowOptionPanel() override;
    // The panel's mode; the given object's mask path takes it.
    void ApplyOptions(CGraphObject* selected) override;
    // Over the selected object's mask path: a cross on its nodes and
    // handles (and segments in modes 1 and 2); elsewhere the canvas decides.
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // 0 draw a new mask, 1 nodes and segments, 2 insert nodes and
    // continuity, 3 the whole path.
    int32_t m_mode = 0;
    int32_t m_softness = qm::kDefaultMaskToolSoftness;
    // What the option panel works on.
    qm::ToolContext& Context() const { return m_context; }

private:
    qm::MaskToolPanelView* panelView() const;
    int drawNewMask(CGraphObject& object, const qm::CanvasInput& input);
    int editMask(CGraphObject& object, const qm::CanvasInput& input);
    // Step of every press: the object drawn again, the panel read.
    void finishPress(CGraphObject* object);

    qm::ToolContext& m_context;
};
