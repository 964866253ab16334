#pragma once
// What a canvas object needs of the picture that holds it: the modified
// flag that every edit raises and the frame value that re-evaluates it. The
// scene implements it and links each object it holds (a group links its
// members to its own host); an object that no picture holds has no host and
// its edits only change the object itself.

#include <memory>

class CGraphObject;
class CPainterObject;
class CSelectionArea;

namespace qm {
class PixelCapture;

class ObjectHost
{
public:
    virtual ~ObjectHost() = default;

    // The picture now differs from its file.
    virtual void SetModified(int flag) = 0;
    // The frame value handed to every object's set-frame operation.
    virtual int GetCurrentFrame() const = 0;
    // 1 while a group renders its members (tools then edit nothing in place).
    virtual void SetCompoundRendering(int on) { (void)on; }
    // One half of an undo pair around an edit of the object in place
    // (phase 0 before, 1 after); nothing where no history is kept.
    virtual void RecordObjectState(CGraphObject& object, int phase)
    {
        (void)object;
        (void)phase;
    }
    // A capture of the paint object's pixels that records one half of an
    // undo pair when it goes (see PixelCapture); where no history is kept it
    // only saves.
    virtual std::unique_ptr<PixelCapture> BeginPixelCapture(CPainterObject& painter, int isBefore, int replace,
                                                            int keepFirst);
    // The picture's selection area, or null when it has none.
    virtual CSelectionArea* GetSelectionArea() { return nullptr; }
    // One half of an undo pair around a change of the selection area.
    virtual void RecordSelectionArea(int phase) { (void)phase; }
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
