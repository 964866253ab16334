/*
 * Keeps a picture's crop rectangle in two forms, image pixels and preview pixels, tied together by
 * one scale factor. Loading decodes or shrinks the picture into the preview and derives that
 * scale, so every later conversion depends on it. Edits by number change the image rectangle and
 * derive the preview one from it; mouse drags go the other way. A drag hit-tests the press, then
 * applies each pointer move as a small step and converts the result back to image pixels.
 */
#include "app/commands/crop_frame.h"

#include "geometry/geometry2d.h"
#include "platform/error_report.h"
#include "platform/image_limits.h"
#include "platform/image_path.h"
#include "platform/mouse_session.h"
#include "render/images/dib_pixels.h"
#include "render/images/image_file.h"
#include "render/material/material_fill.h"
#include "scene/image_import.h"

#include <cmath>
#include <cstdlib>
#include <utility>

// The order is a contract: corners 0 to 3 clockwise from the top left, then the edge midpoints 4
// to 7 as top, right, bottom, left. HitTest returns these indices, and CursorAt and DragStep
// switch on them.
std::array<qm::Point, 8> GetFrameHandlePoints(const qm::Rect& r)
{
    const qm::Point lt{r.left, r.top};
    const qm::Point rt{r.right, r.top};
    const qm::Point rb{r.right, r.bottom};
    const qm::Point lb{r.left, r.bottom};
    // Division truncates toward zero, as the midpoints are defined.
    const auto mid = [](qm::Point a, qm::Point b) { return qm::Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    return {lt, rt, rb, lb, mid(lt, rt), mid(rt, rb), mid(rb, lb), mid(lb, lt)};
}

namespace {

qm::Rect normalized(qm::Rect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Undoes the preview scale, rounding to the nearest pixel: 100 at scale 0.3 is 333.33, so 333.
int32_t roundedQuotient(int32_t v, float scale)
{
    return static_cast<int32_t>(std::round(static_cast<float>(v) / scale));
}

} // namespace

// Leaves m_previewSelection and m_previewRect alone, so a load that fails calls SyncPreviewRect
// afterwards to empty the drawn selection too.
void CCropFrame::forgetImage()
{
    m_preview = CPixelBuffer();
    m_selection = qm::Rect{};
    m_imageWidth = m_imageHeight = m_previewWidth = m_previewHeight = 0;
    m_scale = 1.0f;
}

bool CCropFrame::LoadImage(const std::string& path, int maxWidth, int maxHeight)
{
    forgetImage();
    if (!qm::pathExists(path)) {
        SyncPreviewRect();
        return false;
    }
    // A picture larger than the preview is decoded only down to the
    // preview's size where its format allows; the rest, and every file that
    // cannot be read that way, are read whole below (which also says why a
    // file cannot be read).
    if (loadScaledPreview(path, maxWidth, maxHeight))
        return true;
    // The scaled attempt may have set the sizes and scale before it failed.
    forgetImage();
    CPixelBuffer pixels;
    const qm::ImageImportResult result = qm::readImagePixels(path, qm::Rect{}, pixels);
    if (result != qm::ImageImportResult::Read) {
        // A file of no known type is as unreadable here as a damaged one.
        const std::string message = result == qm::ImageImportResult::Missing ? path + qm::kCouldNotReadSuffix
                                                                             : qm::imageImportMessage(path, result);
        qm::ReportError(message);
        SyncPreviewRect();
        return false;
    }
    // Must come before the preview is made, since it sets m_scale and the preview's size.
    SetImageSize(pixels.Width(), pixels.Height(), maxWidth, maxHeight);
    if (m_scale == 1.0f) {
        m_preview = std::move(pixels);
    } else {
        m_preview = CPixelBuffer(qm::Rect{0, 0, m_previewWidth, m_previewHeight});
        qm::scaleImageArea(pixels.Data(), pixels.Width(), pixels.Height(), m_preview.Data(), m_previewWidth,
                           m_previewHeight);
    }
    return true;
}

bool CCropFrame::loadScaledPreview(const std::string& path, int maxWidth, int maxHeight)
{
    CImageFile image;
    int32_t x = 0, y = 0, width = 0, height = 0;
    // A failure up to here leaves the state as forgetImage set it; the later ones return with the
    // new sizes already stored, which LoadImage clears.
    if (ImageTypeFromExtension(path) == qm::kImageTypeUnknown || !image.Open(path) ||
        !image.GetInfo(x, y, width, height) || !qm::imageSizeAllowed(width, height))
        return false;
    SetImageSize(width, height, maxWidth, maxHeight);
    // At full size there is nothing to shrink, so the caller's whole read supplies the pixels.
    if (m_scale == 1.0f)
        return false;
    // Decoded into a local buffer, so a failed read never leaves a half-filled m_preview.
    CPixelBuffer preview(qm::Rect{0, 0, m_previewWidth, m_previewHeight});
    if (!image.ReadScaled(preview.Data(), m_previewWidth, m_previewHeight))
        return false;
    m_preview = std::move(preview);
    return true;
}

void CCropFrame::SetImageSize(int width, int height, int maxWidth, int maxHeight)
{
    m_imageWidth = width;
    m_imageHeight = height;
    m_selection = qm::Rect{0, 0, width, height};
    if (width < maxWidth && height < maxHeight) {
        m_scale = 1.0f;
        m_previewWidth = width;
        m_previewHeight = height;
    } else {
        // The longer side sets the scale, height when both are equal. With limits of 400 by 400, a
        // 2000 by 1000 picture gets 0.2 and a 400 by 200 preview.
        m_scale = height < width ? static_cast<float>(maxWidth) / static_cast<float>(width)
                                 : static_cast<float>(maxHeight) / static_cast<float>(height);
        // A picture thousands of times longer than wide still keeps a pixel.
        m_previewWidth = std::max(1, static_cast<int>(static_cast<float>(width) * m_scale));
        m_previewHeight = std::max(1, static_cast<int>(static_cast<float>(height) * m_scale));
    }
    // Keeps the preview's corner where it was and gives the rectangle its new size.
    SetPreviewOrigin(m_previewRect.left, m_previewRect.top);
    SyncPreviewRect();
}

void CCropFrame::SetPreviewOrigin(int left, int top)
{
    m_previewRect = qm::Rect{left, top, left + m_previewWidth, top + m_previewHeight};
}

void CCropFrame::SyncPreviewRect()
{
    // Scales a copy, so the image rectangle keeps its exact values.
    m_previewSelection = m_selection;
    ScaleRect(m_previewSelection, m_scale);
}

void CCropFrame::SyncImageRect()
{
    // The preview rectangle is not derived again from the rounded result, so a drag continues from
    // exactly what it set. At scale 0.2 one preview pixel is five image pixels: a left edge at 33
    // becomes 165.
    m_selection = qm::Rect{
        roundedQuotient(m_previewSelection.left, m_scale), roundedQuotient(m_previewSelection.top, m_scale),
        roundedQuotient(m_previewSelection.right, m_scale), roundedQuotient(m_previewSelection.bottom, m_scale)};
}

void CCropFrame::SetSelection(const qm::Rect& selection)
{
    m_selection = selection;
    SyncPreviewRect();
}

void CCropFrame::SetSelectionSize(int width, int height)
{
    m_selection.right = m_selection.left + width;
    m_selection.bottom = m_selection.top + height;
    SyncPreviewRect();
}

// Takes a point relative to the preview's corner. Returns 1 with the handle's index, 1 with -1 for
// the inside, or 0 with -1 for a miss. Handles are tried first, so they win over the inside and
// can be caught from just outside the frame; where several overlap, the lowest index wins, corners
// before edges.
int CCropFrame::HitTest(int x, int y, int& handle) const
{
    const std::array<qm::Point, 8> points = GetFrameHandlePoints(m_previewSelection);
    for (int i = 0; i < 8; ++i) {
        if (std::abs(x - points[i].x) <= qm::kCropHandleReach && std::abs(y - points[i].y) <= qm::kCropHandleReach) {
            handle = i;
            return 1;
        }
    }
    handle = -1;
    const qm::Rect& s = m_previewSelection;
    return x >= s.left && x < s.right && y >= s.top && y < s.bottom ? 1 : 0;
}

qm::CropCursor CCropFrame::CursorAt(int x, int y) const
{
    // Window coordinates come in, while HitTest wants them relative to the preview.
    int handle = -1;
    const int hit = HitTest(x - m_previewRect.left, y - m_previewRect.top, handle);
    switch (handle) {
    case 0:
    case 2:
        return qm::CropCursor::SizeNwSe;
    case 1:
    case 3:
        return qm::CropCursor::SizeNeSw;
    case 4:
    case 6:
        return qm::CropCursor::SizeNs;
    case 5:
    case 7:
        return qm::CropCursor::SizeWe;
    default:
        return hit ? qm::CropCursor::Move : qm::CropCursor::Arrow;
    }
}

void CCropFrame::DragStep(int handle, int dx, int dy)
{
    qm::Rect& s = m_previewSelection;
    switch (handle) {
    // -1 is HitTest's answer for the inside: the whole frame moves and keeps its size.
    case -1:
        s = qm::offsetRect(s, dx, dy);
        break;
    case 0:
        s.left += dx;
        s.top += dy;
        break;
    case 1:
        s.top += dy;
        s.right += dx;
        break;
    case 2:
        s.right += dx;
        s.bottom += dy;
        break;
    case 3:
        s.bottom += dy;
        s.left += dx;
        break;
    case 4:
        s.top += dy;
        break;
    case 5:
        s.right += dx;
        break;
    case 6:
        s.bottom += dy;
        break;
    case 7:
        s.left += dx;
        break;
    default:
        return;
    }
    // An edge pulled past its opposite would turn the rectangle inside out, and HitTest's range
    // test needs left below right. Left 10 and right 20 with the left moved by 15 become 20 and
    // 25.
    if (handle >= 0)
        s = normalized(s);
    SyncImageRect();
}

// Returns only when the drag is over. A left release or a right press ends it, and so does the
// session running out of events; the steps applied until then stay.
void CCropFrame::TrackHandle(qm::DragWindow& window, int x, int y, const std::function<void()>& redraw)
{
    int handle = -1;
    qm::Point last{x - m_previewRect.left, y - m_previewRect.top};
    if (!HitTest(last.x, last.y, handle))
        return;
    std::unique_ptr<qm::MouseSession> session = window.startMouseSession(qm::OtherInput::Swallow);
    qm::MouseEvent ev;
    while (session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp || ev.kind == qm::MouseEventKind::RightDown)
            break;
        if (ev.kind != qm::MouseEventKind::Move)
            continue;
        const qm::Point at{ev.pt.x - m_previewRect.left, ev.pt.y - m_previewRect.top};
        DragStep(handle, at.x - last.x, at.y - last.y);
        // Each step is measured from the previous move, because DragStep adds to the rectangle as
        // it now stands.
        last = at;
        if (redraw)
            redraw();
    }
    session->end();
}
