#pragma once
// The preview of a whole image with a selection frame of eight handles, as
// the "Load Part of Image" dialog shows it: the image scaled down to fit a
// maximum preview size, the selection kept in image pixels and in preview
// pixels, hit tests, the pointer shape over the frame and the drag that
// moves the frame or one of its handles (a modal mouse session).
//
// Pure: the preview is a pixel buffer; the dialog draws it (app/load_part_dlg_wx.h).

#include "geometry/raster/pixel_buffer.h"
#include "platform/int_geometry.h"

#include <array>
#include <functional>
#include <string>

namespace qm {
class DragWindow;

// The pointer shape over the preview.
enum class CropCursor
{
    Arrow,
    SizeNwSe, // corners 0 and 2
    SizeNeSw, // corners 1 and 3
    SizeNs,   // top and bottom midpoints
    SizeWe,   // right and left midpoints
    Move      // inside the selection
};

// How near (in preview pixels, a square of this half-size) a point must be
// to a handle to take it.
constexpr int kCropHandleReach = 4;
// The margin around the preview in the drawing, and the half-size of the
// handles' squares.
constexpr int kCropDrawMargin = 3;
constexpr int kCropHandleHalf = 2;

} // namespace qm

// The handle points of a rectangle: 0 left-top, 1 right-top, 2 right-bottom,
// 3 left-bottom, then the midpoints of the top (4), right (5), bottom (6)
// and left (7) edges (the integer sum halved, truncated toward zero).
std::array<qm::Point, 8> GetFrameHandlePoints(const qm::Rect& r);

class CCropFrame
{
public:
    // Loads the image at path and builds its preview of at most maxWidth x
    // maxHeight pixels; the selection becomes the whole image. A missing file
    // leaves no preview and an empty selection; a file that cannot be read
    // or decoded is reported with its path. False without a preview.
    bool LoadImage(const std::string& path, int maxWidth, int maxHeight);
    // The preview's scale and size for an image of width x height (scale 1
    // when it fits; else the width rule for wider images, the height rule
    // for the others); the selection becomes the whole image. LoadImage
    // calls it.
    void SetImageSize(int width, int height, int maxWidth, int maxHeight);
    // Where the preview lies in the host window (its top-left corner).
    void SetPreviewOrigin(int left, int top);

    // The selection in preview pixels from the one in image pixels, each
    // coordinate rounded half away from zero.
    void SyncPreviewRect();
    // And back: preview pixels divided by the scale, rounded alike.
    void SyncImageRect();

    // x, y relative to the preview's top-left. 1 with the handle's number
    // when the point is near a handle (first of 0..7); otherwise handle -1
    // and whether the point lies inside the selection.
    int HitTest(int x, int y, int& handle) const;
    // The pointer shape at a point of the host window's client area.
    qm::CropCursor CursorAt(int x, int y) const;
    // One pointer step of a drag of handle (-1: the whole frame) by dx, dy
    // preview pixels; the selection in image pixels follows.
    void DragStep(int handle, int dx, int dy);
    // A press at x, y of the host's client area: moves the frame or a
    // handle until the left button goes up (or the right one goes down),
    // calling redraw after each step. Nothing when the press misses the
    // frame. The selection may leave the image (the import clips it).
    void TrackHandle(qm::DragWindow& window, int x, int y, const std::function<void()>& redraw);

    // The selection's size as the dialog's fields show it, and typed sizes:
    // the left and top edges stay.
    int SelectionWidth() const { return m_selection.width(); }
    int SelectionHeight() const { return m_selection.height(); }
    void SetSelectionSize(int width, int height);

    const qm::Rect& GetSelection() const { return m_selection; }
    void SetSelection(const qm::Rect& selection);
    const qm::Rect& GetPreviewRect() const { return m_previewRect; }
    const qm::Rect& GetPreviewSelection() const { return m_previewSelection; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    int PreviewWidth() const { return m_previewWidth; }
    int PreviewHeight() const { return m_previewHeight; }
    float Scale() const { return m_scale; }
    // The preview's pixels (B, G, R, A, rows top-down); empty without one.
    const CPixelBuffer& Preview() const { return m_preview; }
    bool HasPreview() const { return m_preview.Data() != nullptr; }

private:
    // No image: no preview, an empty selection, scale 1.
    void forgetImage();
    // The preview of a picture larger than maxWidth x maxHeight, decoded
    // only down to its size (CImageFile::ReadScaled); false for a smaller
    // picture or one that must be read whole.
    bool loadScaledPreview(const std::string& path, int maxWidth, int maxHeight);

    CPixelBuffer m_preview;
    qm::Rect m_selection;
    qm::Rect m_previewRect;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_previewWidth = 0;
    int m_previewHeight = 0;
    float m_scale = 1.0f;
    qm::Rect m_previewSelection;
};
