/*
 * Connects a material drag to wx windows: it finds the window under the pointer, sends it the
 * query or the drop as a control message, and shows the matching cursor. Cursor images are
 * composed as 32-bit pixels with alpha in the top byte: an arrow, then a framed box holding the
 * material or a plus sign. Each is turned into a wxCursor on first use and kept. m_cursorSet
 * records whether a drag cursor still has to be taken back.
 */
#include "ui/controls/material_drop_wx.h"

#include "geometry/raster/pixel_buffer.h"
#include "render/material/material.h"
#include "render/material/material_fill.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"

#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <array>

namespace qm {

namespace {

// The arrow at the hot spot: 'X' black, '.' white, others see-through.
constexpr std::array<const char*, 13> kArrow = {
    "X",        "XX",        "X.X",    "X..X",    "X...X",   "X....X",  "X.....X",
    "X......X", "X....XXXX", "X..X.X", "XX X..X", "X   X.X", "     XX",
};

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The square beside the arrow.
constexpr int kBoxLeft = 10;
constexpr int kBoxTop = 12;
constexpr int kBoxSide = 18;

// Starts from zero pixels, whose alpha of 0 leaves everything around the arrow see-through. Rows
// of kArrow differ in length, so the inner loop stops at each string's terminator.
std::vector<uint32_t> withArrow()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kDropCursorSide) * kDropCursorSide, 0);
    for (size_t y = 0; y < kArrow.size(); ++y)
        for (size_t x = 0; kArrow[y][x]; ++x) {
            const char c = kArrow[y][x];
            if (c == 'X' || c == '.')
                pixels[y * kDropCursorSide + x] = c == 'X' ? kBlack : kWhite;
        }
    return pixels;
}

// The box's black frame around whatever fill sits inside it.
void frameBox(std::vector<uint32_t>& pixels, int left, int top, int side)
{
    // Each step sets one pixel on all four sides; the corners are simply written twice.
    for (int i = 0; i < side; ++i) {
        pixels[static_cast<size_t>(top) * kDropCursorSide + left + i] = kBlack;
        pixels[static_cast<size_t>(top + side - 1) * kDropCursorSide + left + i] = kBlack;
        pixels[static_cast<size_t>(top + i) * kDropCursorSide + left] = kBlack;
        pixels[static_cast<size_t>(top + i) * kDropCursorSide + left + side - 1] = kBlack;
    }
}

wxCursor cursorFromPixels(const std::vector<uint32_t>& pixels)
{
    wxImage image(kDropCursorSide, kDropCursorSide);
    // The image needs an alpha channel before SetAlpha can write to it.
    image.InitAlpha();
    for (int y = 0; y < kDropCursorSide; ++y)
        for (int x = 0; x < kDropCursorSide; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * kDropCursorSide + x];
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            image.SetAlpha(x, y, static_cast<unsigned char>(p >> 24));
        }
    // The hot spot is the top left pixel, where the arrow has its tip.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}

bool isGridOrChild(const wxWindow* window, const wxWindow* grid)
{
    for (const wxWindow* w = window; w; w = w->GetParent())
        if (w == grid)
            return true;
    return false;
}

} // namespace

// The material image must have rows of kDropCursorSide pixels, as it is read at the same offsets
// it is written to. The box thus shows the part of the image lying under it, columns 11 to 26 and
// rows 13 to 28, not a scaled copy. Offsets past its end come out black.
std::vector<uint32_t> MaterialCursorPixels(const std::vector<uint32_t>& materialPixels)
{
    std::vector<uint32_t> pixels = withArrow();
    for (int y = kBoxTop + 1; y < kBoxTop + kBoxSide - 1; ++y)
        for (int x = kBoxLeft + 1; x < kBoxLeft + kBoxSide - 1; ++x) {
            const size_t at = static_cast<size_t>(y) * kDropCursorSide + x;
            // Shown opaque: a see-through colour would leave a hole.
            pixels[at] = (at < materialPixels.size() ? materialPixels[at] : 0) | 0xFF000000u;
        }
    frameBox(pixels, kBoxLeft, kBoxTop, kBoxSide);
    return pixels;
}

std::vector<uint32_t> AcceptCursorPixels()
{
    std::vector<uint32_t> pixels = withArrow();
    constexpr int side = 11;
    constexpr int left = 12;
    constexpr int top = 14;
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x)
            pixels[static_cast<size_t>(y) * kDropCursorSide + x] = kWhite;
    frameBox(pixels, left, top, side);
    // Draws the plus, two pixels clear of the box's outer edge: row 19 from column 14 to 20, and
    // column 17 from row 16 to 22.
    for (int i = 2; i < side - 2; ++i) {
        pixels[static_cast<size_t>(top + side / 2) * kDropCursorSide + left + i] = kBlack;
        pixels[static_cast<size_t>(top + i) * kDropCursorSide + left + side / 2] = kBlack;
    }
    return pixels;
}

// Takes back a drag cursor that is still showing when the host goes. The Normal case never reads
// the material, so an empty one will do.
WxDropHost::~WxDropHost()
{
    if (m_cursorSet)
        setCursor(DropCursor::Normal, CMaterial());
}

DropTarget WxDropHost::targetAt(Point gridClient)
{
    const wxPoint client(gridClient.x, gridClient.y);
    // Tested before any window is looked up, so a point in the client area counts as the grid even
    // where another window covers it.
    if (wxRect(m_grid->GetClientSize()).Contains(client))
        return DropTarget{DropTarget::Kind::Grid, nullptr};
    // Only the program's own windows are found: the desktop and other
    // programs give none.
    wxWindow* window = wxFindWindowAtPoint(m_grid->ClientToScreen(client));
    if (!window)
        return DropTarget{};
    // Catches what lies outside the client rectangle but still belongs to the grid, such as its
    // border.
    if (isGridOrChild(window, m_grid))
        return DropTarget{DropTarget::Kind::Grid, nullptr};
    return DropTarget{DropTarget::Kind::Window, window};
}

intptr_t WxDropHost::ask(const void* window, int wParam, const CMaterial& material)
{
    // Asked right after targetAt found it, so the window is there.
    auto* target = static_cast<wxWindow*>(const_cast<void*>(window));
    // The message carries the material's address, not a copy, which is why the const has to be
    // cast away.
    return SendControlMessage(target, WM_SWATCH_DROP, wParam, const_cast<CMaterial*>(&material));
}

void WxDropHost::setCursor(DropCursor cursor, const CMaterial& material)
{
    switch (cursor) {
    case DropCursor::Normal:
        m_cursorSet = false;
        m_grid->SetCursor(wxNullCursor);
        wxSetCursor(wxNullCursor);
        // Returns instead of breaking, because the line after the switch would mark a drag cursor
        // as set again.
        return;
    case DropCursor::Material:
        // Built once and then reused whatever material is passed, so one host serves the drag of
        // one material.
        if (!m_materialCursor.IsOk()) {
            // The fill works on a copy, which leaves the caller's const material untouched.
            CMaterial copy = material;
            CPixelBuffer pixels(Rect{0, 0, kDropCursorSide, kDropCursorSide});
            // Cleared first, so pixels the fill leaves alone have a known value.
            pixels.Fill(0);
            FillPixelsWithMaterial(copy, pixels);
            m_materialCursor = cursorFromPixels(
                MaterialCursorPixels(std::vector<uint32_t>(pixels.Data(), pixels.Data() + pixels.PixelCount())));
        }
        m_grid->SetCursor(m_materialCursor);
        wxSetCursor(m_materialCursor);
        break;
    case DropCursor::Accept:
        if (!m_acceptCursor.IsOk())
            m_acceptCursor = cursorFromPixels(AcceptCursorPixels());
        m_grid->SetCursor(m_acceptCursor);
        wxSetCursor(m_acceptCursor);
        break;
    }
    m_cursorSet = true;
}

} // namespace qm
