#pragma once
// What the selection area needs of the picture that holds it: the picture's
// size, the feather width of the system settings, the canvas view, the Shift
// key, the notification after a whole-area command and the canvas redraw of
// the outline animation. The scene implements it and hands itself to the
// area it embeds; tests and tools that work on an area of their own pass a
// small implementation.

class CSceneForm;

namespace qm {

class SelectionAreaHost
{
public:
    virtual ~SelectionAreaHost() = default;

    // The picture's width and height in canvas pixels.
    virtual void getCanvasSize(int size[2]) const = 0;
    // The feather width of the system settings as stored; the area clamps it
    // to 0 ... 32 itself.
    virtual int featherWidth() const = 0;
    // The canvas view: window pixels to canvas pixels and back.
    virtual const CSceneForm& view() const = 0;
    // Whether Shift is held at this moment (the union with the backup).
    virtual bool isShiftDown() const = 0;
    // After "select none" and "reselect": rebuild the selection mask of a
    // selected paint object and announce that the selection changed.
    virtual void selectionAreaChanged() = 0;
    // Whether the current renderer is drawing off screen (export, thumbnails,
    // printing); the outline animation waits meanwhile.
    virtual bool isRenderingOffscreen() const = 0;
    // Redraws the canvas window (one step of the outline animation).
    virtual void redrawCanvas() = 0;
};

} // namespace qm
