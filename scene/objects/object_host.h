#pragma once
// What a canvas object needs of the picture that holds it: the modified
// flag that every edit raises and the frame value that re-evaluates it. The
// scene implements it and links each object it holds (a group links its
// members to its own host); an object that no picture holds has no host and
// its edits only change the object itself.

#include "scene/undo/undo_step.h"

#include <memory>

class CGraphObject;
class CPainterObject;
class CSelectionArea;

namespace qm {

class ObjectHost
{
public:
    virtual ~ObjectHost() = default;

    // The picture now differs from its file.
    virtual void SetModified(int flag) = 0;
    // The object's look, place, visibility or flags changed: the canvas
    // checks it at its next frame.
    virtual void ObjectChanged(const CGraphObject& object) { (void)object; }
    // An object was selected or deselected.
    virtual void SelectionChanged() {}
    // The frame value handed to every object's set-frame operation.
    virtual int GetCurrentFrame() const = 0;
    // 1 while a group renders its members (tools then edit nothing in place).
    virtual void SetCompoundRendering(int on) { (void)on; }
    // An undo step around an edit of the object in place; one that records
    // nothing where no history is kept.
    virtual UndoStep OpenObjectState(CGraphObject& object)
    {
        (void)object;
        return {};
    }
    // An undo step of the paint object's pixels (UndoStep::Pixels); where
    // no history is kept its captures only save.
    virtual UndoStep OpenPixels(CPainterObject& painter, PixelStepMode mode);
    // The picture's selection area, or null when it has none.
    virtual CSelectionArea* GetSelectionArea() { return nullptr; }
    // An undo step around a change of the selection area.
    virtual UndoStep OpenSelectionArea() { return {}; }
    // Whether the current tool is editing the object in place.
    virtual bool IsToolEditing(const CGraphObject& object) const
    {
        (void)object;
        return false;
    }
    // Tells the picture's views that objects changed (and redraws).
    virtual void AnnounceObjectsChanged() {}
    // Asks the tool set for the tool with the button id; nothing when no
    // tool answers to it.
    virtual void RequestTool(int buttonId) { (void)buttonId; }
    // Repaints the canvas now (an edit the user watches, such as moving
    // figure-text points); nothing without a canvas.
    virtual void RedrawCanvas() {}
    // Whether the object is the picture's first selected one.
    virtual bool IsFirstSelected(const CGraphObject& object) const
    {
        (void)object;
        return true;
    }
};

} // namespace qm
