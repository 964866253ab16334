// The brush previews of the brush preview control and the brush library.

#include "geometry/raster/dib_wx.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "render/brushes/paint_brush.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// Paints brush previews on white paper: either one centred dab, or a thumbnail with a sample
// stroke and the brush's name. Both routes switch the material to plain ink, divide the size by a
// whole number so the tip fits its box, prepare the stamp, and then draw from the stamp image. The
// size, and for thumbnails the spacing, are changed in the brush itself for that time, so they
// must be put back before returning. The divisor is printed as a red label.
constexpr uint32_t kPreviewInk = 0xff000000;
constexpr uint32_t kPreviewPaper = 0xffffffff;
constexpr const char* kReductionLabel = "X%d";
// The thumbnail's stroke square: (2, 2) to (h - 4, h - 4).
constexpr int kSquareInset = 2;
constexpr int kSquareFarInset = 4;
constexpr float kMinThumbnailSpacing = 1.0f;

// How many times the brush is reduced to fit a box `room` pixels wide.
int reductionFor(float width, int room)
{
    // The negated comparison also sends a NaN width to 1, and the room test prevents a division by
    // zero below.
    if (room <= 0 || !(width > static_cast<float>(room)))
        return 1;
    const float capped = std::min(width, qm::kMaxBrushSize);
    // Width 100 in a room of 40 gives 100 / 40 + 1 = 3, so the tip is drawn about 33 wide. An
    // exact multiple goes one step further: 80 in 40 also gives 3.
    return static_cast<int>(capped) / room + 1;
}

void usePlainInk(CMaterial& material)
{
    material = CMaterial();
    material.m_kind = kMaterialColor;
    material.m_color = kPreviewInk;
}

void drawReductionLabel(wxDC& dc, int n, int x, int y)
{
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxRED);
    dc.DrawText(wxString::Format(kReductionLabel, n), x, y);
}

// stamp laid over strip with its left edge at column x, rows from the top;
// what falls outside the strip is dropped.
void layStamp(CPixelBuffer& strip, const CPixelBuffer& stamp, int x)
{
    // Clips on the right: a 16-pixel stamp at x = 40 in a 50-pixel strip lays 10 columns. A
    // negative x is not clipped; the whole stamp is skipped.
    const int count = std::min(stamp.Width(), strip.Width() - x);
    const int rows = std::min(stamp.Height(), strip.Height());
    if (!strip.Data() || !stamp.Data() || count <= 0 || x < 0)
        return;
    for (int r = 0; r < rows; ++r)
        qm::blendPixelsOver(strip.Data() + static_cast<size_t>(r) * strip.Width() + x,
                            stamp.Data() + static_cast<size_t>(r) * stamp.Width(), count);
}

wxBitmap opaqueBitmap(CPixelBuffer& pixels)
{
    return CreateDib32(pixels.Data(), pixels.Width(), pixels.Height());
}

} // namespace

void CPaintBrush::DrawPreview(wxDC& dc, const qm::Rect& rect)
{
    usePlainInk(m_material);
    const int rw = rect.width();
    const int rh = rect.height();
    if (rw <= 0 || rh <= 0)
        return;
    const float width = m_size;
    const int n = reductionFor(width, rw);
    m_size = width / static_cast<float>(n);
    PrepareStamp();
    ComposeStamp(0, 0, 0.0f, 1.0f);

    // The reduction looks at the width only, so a dab can still be taller than the box. A 40-pixel
    // dab in a 60 x 20 box starts 10 pixels above it, and the clipper cuts off the overhang.
    wxDCClipper clip(dc, wxRect(rect.left, rect.top, rw, rh));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect.left, rect.top, rw, rh);
    if (const CPixelBuffer* image = GetStampImage(); image && image->Data() && image->PixelCount() > 0) {
        CPixelBuffer over(*image);
        // The bitmap is drawn without a mask, so the transparent parts of the dab need the paper
        // colour first.
        over.CompositeOverColor(kPreviewPaper);
        const wxBitmap bitmap = opaqueBitmap(over);
        if (bitmap.IsOk())
            dc.DrawBitmap(bitmap, rect.left + (rw - over.Width()) / 2, rect.top + (rh - over.Height()) / 2, false);
    }
    drawReductionLabel(dc, n, rect.left, rect.top);
    // Restores the saved value instead of multiplying by n, which could leave a rounding error in
    // the setting.
    m_size = width;
}

void CPaintBrush::DrawThumbnail(wxDC& /*dc*/, wxBitmap& bitmap, const wxSize& size, int length)
{
    // The library's list bitmaps are drawn off screen; the DC a caller passes
    // is not needed to make one here.
    if (size.x <= 0 || size.y <= 0)
        return;
    CPixelBuffer paper(qm::Rect{0, 0, size.x, size.y});
    paper.Fill(kPreviewPaper);
    bitmap = opaqueBitmap(paper);
    if (!bitmap.IsOk())
        return;
    wxMemoryDC mem(bitmap);
    mem.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    length = std::max(length, 0);

    const int h = size.y;
    const int left = kSquareInset;
    const int top = kSquareInset;
    const int right = h - kSquareFarInset;
    // A height of 38 gives right = 34 and side = 32. Heights of 6 or less leave no square, so the
    // stroke is skipped below.
    const int side = right - left; // the square's height too

    usePlainInk(m_material);
    const float width = m_size;
    const float spacing = m_spacing;
    const int n = reductionFor(width, side);
    m_size = width / static_cast<float>(n);
    // Spacing shrinks with the size but stops at 1: with n = 3, 30 becomes 10, while 2 would
    // become 0.67 and is raised to 1.
    m_spacing = std::max(spacing / static_cast<float>(n), kMinThumbnailSpacing);
    PrepareStamp();

    if (const CPixelBuffer* first = GetStampImage(); first && first->PixelCount() > 0 && side > 0) {
        const int sw = first->Width();
        const int sh = first->Height();
        CPixelBuffer strip(qm::Rect{0, 0, sw + 2 * length, sh});
        strip.Fill(kPreviewPaper);
        const float s = GetSpacingPixels(1.0f);
        // Fractions are cut off, so 7.8 steps by 7. The minimum of 1 keeps the loop advancing.
        const int step = std::max(1, static_cast<int>(s));
        // With length 20 and step 7, dabs land at 0, 7 and 14. Each round lays the current stamp
        // and then composes the one for the next round, so the first dab is the one PrepareStamp
        // left.
        for (int x = 0; x < length; x += step) {
            if (const CPixelBuffer* stamp = GetStampImage())
                layStamp(strip, *stamp, x);
            ComposeStamp(0, 0, 0.0f, 1.0f);
        }
        const wxBitmap stripBitmap = opaqueBitmap(strip);
        if (stripBitmap.IsOk())
            mem.DrawBitmap(stripBitmap, left + side / 2 - sw / 2, top + side / 2 - sh / 2, false);
    }

    drawReductionLabel(mem, n, left, top);
    if (!m_name.empty()) {
        const wxString name = wxString::FromUTF8(m_name.c_str());
        mem.SetTextForeground(*wxBLACK);
        const wxSize extent = mem.GetTextExtent(name);
        // Drawn after the strip, whose blank paper can reach under the text. With height 38,
        // length 20 and a 10-pixel stamp, the strip covers columns 13 to 62 and the name starts at
        // 54.
        mem.DrawText(name, right + length, top + (side - extent.y) / 2);
    }
    // wxWidgets does not allow a bitmap to be used freely while it is selected into a memory DC,
    // so it is released before the caller gets it.
    mem.SelectObject(wxNullBitmap);

    m_size = width;
    m_spacing = spacing;
}
