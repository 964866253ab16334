/*
 * Counts the grey levels of an image and paints the counts as a picture of 256 columns. SetPixels
 * fills the bins and asks for a repaint; PaintControl builds the picture at the control's full
 * height, so only its width is stretched.
 */
#include "ui/controls/histogram_ctrl_wx.h"

#include "geometry/raster/pixel_buffer.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kSideMargin = 6;
constexpr int kColumns = 256;

} // namespace

bool CHistogramCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    if (!CreateControl(parent, id, rect, style))
        return false;
    return true;
}

void CHistogramCtrl::SetPixels(const CPixelBuffer& pixels)
{
    m_hasPixels = pixels.Data() && pixels.Width() > 0 && pixels.Height() > 0;
    // Runs for empty input too, so the bins are replaced on every call. The last argument repeats
    // the width as the row length: rows follow each other without padding.
    m_bins = qm::CountGreyLevels(pixels.Data(), pixels.Width(), pixels.Height(), pixels.Width());
    Refresh(false);
}

void CHistogramCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    // A width of 12 or less leaves nothing between the two margins, and an image can't be scaled
    // to zero width.
    if (!m_hasPixels || size.x <= 2 * kSideMargin || size.y <= 0)
        return;
    const wxColour face = qm::ControlFaceColour();
    // Packed as 0xAARRGGBB, opaque; a face of (240, 240, 240) becomes 0xFFF0F0F0. The loop below
    // unpacks the same order.
    const uint32_t faceArgb = 0xFF000000u | (static_cast<uint32_t>(face.Red()) << 16) |
                              (static_cast<uint32_t>(face.Green()) << 8) | face.Blue();
    std::vector<uint32_t> columns;
    qm::DrawHistogramColumns(m_bins, size.y, faceArgb, columns);
    // The image isn't cleared first, so the loop counts on getting 256 * size.y pixels, row by
    // row.
    wxImage picture(kColumns, size.y, false);
    unsigned char* rgb = picture.GetData();
    for (size_t i = 0; i < columns.size(); ++i) {
        rgb[3 * i] = static_cast<unsigned char>(columns[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(columns[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(columns[i]);
    }
    const int width = size.x - 2 * kSideMargin;
    // Nearest-neighbour: every level keeps its own crisp column.
    picture.Rescale(width, size.y, wxIMAGE_QUALITY_NEAREST);
    dc.DrawBitmap(wxBitmap(picture), kSideMargin, 0, false);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(kSideMargin, 0, width, size.y);
}
