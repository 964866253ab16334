/*
 * Paints the object tree and turns mouse input into scene changes. A repaint lays the rows out at
 * the scroll offset, reports a changed height to the parent, then draws stripes and, through
 * WxTreeCanvas, the rows that meet the client area. That drawing also records the objects shown in
 * m_rowsShown, which the pixels listener consults to decide whether new pixels need a repaint.
 * Clicks and tooltips hit-test the same laid-out rows, so they depend on a layout having run. The
 * scene must be attached before Create, because the listener is registered there only if a scene
 * exists.
 */
#include "ui/object_list/object_tree_wnd_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/command_ids_wx.h"
#include "platform/error_report.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/tree_item.h"
#include "scene/scene.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/object_list/object_list_ids.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace qm {

int WxTreeTextMetrics::textWidth(const std::string& text) const
{
    const auto it = m_widths.find(text);
    if (it != m_widths.end())
        return it->second;
    int w = 0;
    int h = 0;
    // The row font is passed explicitly; without it the window's own font would be measured and
    // the hit areas would not match the drawn labels.
    m_window.GetTextExtent(wxString::FromUTF8(text), &w, &h, nullptr, nullptr, &m_font);
    m_widths.emplace(text, w);
    return w;
}

} // namespace qm

namespace {

// Thumbnail pixels (opaque after the background went under them) as a bitmap.
wxBitmap bitmapFromPixels(const CPixelBuffer& pixels)
{
    const int w = pixels.Width();
    const int h = pixels.Height();
    // The false skips clearing the image, which is fine because the loop writes every pixel.
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    const uint32_t* src = pixels.Data();
    for (int i = 0; i < w * h; ++i) {
        // Source pixels are 0xAARRGGBB and the image wants R, G, B bytes: 0xFF102030 becomes 10,
        // 20, 30 (hex). The alpha byte is dropped.
        rgb[3 * i] = static_cast<unsigned char>(src[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(src[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(src[i]);
    }
    return wxBitmap(image);
}

} // namespace

// The rows' drawing surface: a DC holding the memory bitmap.
class WxTreeCanvas : public qm::TreeItemCanvas
{
public:
    WxTreeCanvas(CObjectTreeWnd& wnd, wxDC& dc) : m_wnd(wnd), m_dc(dc) {}

    int textWidth(const std::string& text) const override { return m_wnd.m_metrics->textWidth(text); }
    void drawText(int x, int y, const std::string& text, uint32_t colorRef) override
    {
        m_dc.SetTextForeground(qm::ColourFromColorRef(colorRef));
        m_dc.DrawText(wxString::FromUTF8(text), x, y);
    }
    const CPixelBuffer* objectPixels(const CGraphObject& owner) override
    {
        // Recorded before the pixels are looked up, so an object that has no render yet still
        // counts as shown and its first pixels trigger a repaint.
        m_wnd.m_rowsShown.insert(&owner);
        CScene* scene = m_wnd.GetScene();
        // What the object shows: a render kept by the views, or a paint
        // object's own pixels (made small once per change, see thumbnailFor).
        return scene ? owner.GetRenderedPixels(scene->GetObjectViews()) : nullptr;
    }
    void drawThumbnail(const CGraphObject& owner, const CPixelBuffer& pixels, const qm::Rect& cell) override
    {
        // The colour under the cell's corner is a stripe: it comes from the
        // stripe rows rather than a read-back of the bitmap.
        const uint32_t ref = qm::StripeColorAt(cell.top + 1, m_wnd.m_view.m_scrollY, m_wnd.m_baseColor);
        // Swaps red and blue and adds full alpha, from a colour reference to the pixel format:
        // 0x00C0D0E0 becomes 0xFFE0D0C0.
        const uint32_t argb = 0xFF000000u | ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
        m_dc.DrawBitmap(m_wnd.thumbnailFor(owner, pixels, cell.width(), argb), cell.left, cell.top);
    }
    void fillButton(const qm::Rect& cell, bool on) override
    {
        const wxBitmap& pattern = on ? m_wnd.m_patterns.on : m_wnd.m_patterns.off;
        if (!pattern.IsOk())
            return;
        // The pattern starts at the cell's corner and is cut to the cell.
        wxDCClipper clip(m_dc, qm::WxFromRect(cell));
        // Pattern pixel (kTreeButtonMargin, kTreeButtonMargin) lands on the cell's corner; the
        // clipper hides what falls outside the cell.
        m_dc.DrawBitmap(pattern, cell.left - qm::kTreeButtonMargin, cell.top - qm::kTreeButtonMargin, true);
    }

private:
    CObjectTreeWnd& m_wnd;
    wxDC& m_dc;
};

CObjectTreeWnd::CObjectTreeWnd()
{
    // The view repaints the rows on every code it is told of.
    m_view.SetRefreshCallback([this] { OnSceneChanged(); });
}

CObjectTreeWnd::~CObjectTreeWnd()
{
    // The listener captures this, so it has to be taken off while m_view can still reach the
    // scene.
    if (CScene* scene = GetScene())
        scene->GetObjectViews().clearPixelsListener(this);
    // The view leaves the scene with the window; the placement is the list
    // window's.
    m_view.m_placement.m_name.clear();
}

bool CObjectTreeWnd::Create(const wxString& text, const wxRect& rect, wxWindow* parent, int id)
{
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
                          text))
        return false;
    // Stops the system from erasing the background before a paint, which would flicker; in return
    // PaintRows must cover the whole client area, and the stripes do.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_baseColor = qm::ColorRefFromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // A pixel size with width 0 fixes the height and lets the toolkit choose the matching width.
    m_font = wxFont(wxFontInfo(wxSize(0, qm::kTreeFontHeight - 3))
                        .FaceName(qm::kTreeFontFace)
                        .Weight(wxFONTWEIGHT_MEDIUM)
                        .AntiAliased());
    // The metrics keep a reference to m_font and cache widths by text alone, so the font is set
    // first. Changing it later would need a new metrics object, or old widths would stay in use.
    m_metrics = std::make_unique<qm::WxTreeTextMetrics>(*this, m_font);
    m_patterns = qm::CreatePatternBrushes([](const std::string& text) { qm::ReportError(text); });
    Bind(wxEVT_PAINT, &CObjectTreeWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CObjectTreeWnd::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CObjectTreeWnd::OnRightDown, this);
    Bind(wxEVT_MOTION, &CObjectTreeWnd::OnMotion, this);
    Bind(wxEVT_MENU, &CObjectTreeWnd::OnMenuCommand, this);
    if (CScene* scene = GetScene())
        scene->GetObjectViews().setPixelsListener(this, [this](const CGraphObject& object) {
            if (m_rowsShown.count(&object))
                Refresh(false);
        });
    LayoutAndMeasure();
    return true;
}

void CObjectTreeWnd::OnSceneChanged()
{
    // The refresh callback is set in the constructor, so a notification can arrive before Create
    // has made the native window.
    if (!GetHandle())
        return;
    LayoutAndMeasure();
    Refresh(false);
}

void CObjectTreeWnd::LayoutAndMeasure()
{
    CScene* scene = GetScene();
    if (!scene || !m_metrics)
        return;
    // The root's label follows the object count before it is measured.
    scene->GetOrMakeTreeRoot();
    scene->UpdateTreeLabel();
    // Scrolling is applied by moving the root's anchor: with an indent of 8 and a scroll of 40 the
    // root is laid out at y = -32. Row bounds are therefore window pixels, and mouse points need
    // no conversion.
    scene->LayoutObjectTree({m_indent.x, m_indent.y - m_view.m_scrollY});
    const qm::Rect bounds = qm::MeasureTree(scene->GetTreeRoot(), *m_metrics);
    const int height = bounds.height();
    if (height == m_contentHeight)
        return;
    // Stored before the parent is told: if its handler leads back here, the heights compare equal
    // and no second notification goes out.
    m_contentHeight = height;
    std::vector<uint8_t> record;
    qm::AppendRecordU32(record, static_cast<uint32_t>(height));
    qm::NotifySink(this).Notify(qm::kTreeHeightChangedCode, std::move(record));
}

void CObjectTreeWnd::DrawStripedRows(wxDC& dc, const qm::Rect& rect, int offset)
{
    const wxColour base = qm::ColourFromColorRef(m_baseColor);
    const wxColour light = qm::ColourFromColorRef(qm::StripeLightColor(m_baseColor));
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const qm::StripeRow& row : qm::StripeRows(rect, offset)) {
        // With rect starting at 0 and an offset of 20, window rows 0 to 11 belong to content row 1
        // and are light; row 2 starts at y = 12 in the base colour.
        dc.SetBrush(wxBrush(row.light ? light : base));
        dc.DrawRectangle(rect.left, row.top, rect.width(), qm::kTreeRowHeight);
    }
}

void CObjectTreeWnd::PaintRows(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const qm::Rect client{0, 0, size.x, size.y};
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawStripedRows(dc, client, m_view.m_scrollY);
    // Emptied before the scene check, so no object pointers linger once the scene is gone; drawing
    // the rows fills it again.
    m_rowsShown.clear();
    CScene* scene = GetScene();
    if (!scene)
        return;
    WxTreeCanvas canvas(*this, dc);
    qm::DrawTree(scene->GetTreeRoot(), canvas, client);
}

void CObjectTreeWnd::OnPaint(wxPaintEvent&)
{
    // Rows go into a memory bitmap first, then to the window in one copy.
    wxBufferedPaintDC dc(this);
    // Picks up a scroll offset changed since the last layout, so the rows and the stripes move
    // together.
    LayoutAndMeasure();
    PaintRows(dc);
}

// Returns the cached bitmap, rebuilding it when the version, background or width differs. The
// reference points into m_thumbnails and must be used before the entry is replaced or the map
// cleared; drawThumbnail draws it at once.
const wxBitmap& CObjectTreeWnd::thumbnailFor(const CGraphObject& object, const CPixelBuffer& pixels, int width,
                                             uint32_t background)
{
    CScene* scene = GetScene();
    const uint64_t version = scene ? scene->GetObjectViews().pixelsVersion(object) : 0;
    // For a new object this inserts an empty entry, whose invalid bitmap fails the test below. The
    // background is part of the test because it is blended in: a row scrolled onto a stripe of the
    // other colour needs a new thumbnail.
    qm::TreeThumbnail& entry = m_thumbnails[&object];
    if (entry.bitmap.IsOk() && entry.version == version && entry.background == background && entry.width == width)
        return entry.bitmap;
    // Objects that went leave their entries behind: drop them all now and
    // then rather than track every deletion.
    if (scene && m_thumbnails.size() > 2 * static_cast<size_t>(scene->GetObjectCount()) + 16) {
        // With 10 objects this happens above 36 entries. The current entry is moved out first
        // since clear() destroys it; entry dangles from then on, which is why the map is looked up
        // again below.
        qm::TreeThumbnail kept = std::move(entry);
        m_thumbnails.clear();
        m_thumbnails[&object] = std::move(kept);
    }
    qm::TreeThumbnail& fresh = m_thumbnails[&object];
    CPixelBuffer small(qm::Rect{0, 0, width, qm::kTreeThumbnailHeight});
    pixels.StretchTo(small, background);
    fresh = {version, background, width, bitmapFromPixels(small)};
    ++m_thumbnailsBuilt;
    return fresh.bitmap;
}

const qm::TreeThumbnail* CObjectTreeWnd::CachedThumbnail(const CGraphObject& object) const
{
    const auto it = m_thumbnails.find(&object);
    return it == m_thumbnails.end() ? nullptr : &it->second;
}

qm::TreeHit CObjectTreeWnd::HitTestAt(const wxPoint& pt)
{
    CScene* scene = GetScene();
    // Before Create or without a scene the default hit is returned, with no item and button -1.
    if (!scene || !m_metrics)
        return {};
    return qm::HitTestTree(scene->GetTreeRoot(), {pt.x, pt.y}, *m_metrics);
}

void CObjectTreeWnd::announce(int code)
{
    m_view.NotifyOthers(code);
}

void CObjectTreeWnd::ClickAt(const wxPoint& pt, bool shift, bool ctrl)
{
    CScene* scene = GetScene();
    if (!scene)
        return;
    const qm::TreeHit hit = HitTestAt(pt);
    const qm::TreeClickOutcome out = qm::TreeLeftClick(*scene, hit, shift, ctrl);
    // A fold is laid out and its new height sent to the parent before the scene code is announced.
    if (out.heightMayChange)
        LayoutAndMeasure();
    if (out.code)
        announce(out.code);
    if (out.takeFocus)
        SetFocus();
    Refresh(false);
}

void CObjectTreeWnd::OnLeftDown(wxMouseEvent& event)
{
    ClickAt(event.GetPosition(), event.ShiftDown(), event.ControlDown());
    // Lets the toolkit's default handling of the press run as well.
    event.Skip();
}

std::unique_ptr<wxMenu> CObjectTreeWnd::MakeContextMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(qm::toolkitMenuId(qm::kCmdAlignLeft), "&Align Left\tCtrl+L");
    menu->Append(qm::toolkitMenuId(qm::kCmdAlignRight), "&Align Right\tCtrl+R");
    menu->Append(qm::toolkitMenuId(qm::kCmdAlignTop), "&Align top\tCtrl+P");
    menu->Append(qm::toolkitMenuId(qm::kCmdAlignBottom), "&Align bottom\tCtrl+M");
    menu->Append(qm::toolkitMenuId(qm::kCmdAlignCenter), "&Align Center");
    menu->AppendSeparator();
    menu->Append(qm::toolkitMenuId(qm::kCmdDelete), "Delete");
    menu->AppendSeparator();
    menu->Append(qm::toolkitMenuId(qm::kCmdConvertTextToFigureText), "Convert Text Object to Figure Text Object");
    // F10 follows spaces, not a tab, so it is only label text and defines no accelerator.
    menu->Append(qm::toolkitMenuId(qm::kCmdConvertToPaintObject), "Convert Object to Paint Object        F10");
    menu->AppendSeparator();
    menu->Append(qm::toolkitMenuId(qm::kCmdBringForward), "Bring Object Forward");
    menu->Append(qm::toolkitMenuId(qm::kCmdSendBackward), "Send Object Backward");
    menu->Append(qm::toolkitMenuId(qm::kCmdBringToFront), "Bring Object  to Front");
    menu->Append(qm::toolkitMenuId(qm::kCmdSendToBack), "Send Object  to Back");
    const CScene* scene = GetScene();
    // The states are computed once, here, so the menu is built anew for each right click. Without
    // a scene both conversions are greyed.
    menu->Enable(qm::toolkitMenuId(qm::kCmdConvertTextToFigureText), scene && qm::CanConvertTextToFigure(*scene));
    menu->Enable(qm::toolkitMenuId(qm::kCmdConvertToPaintObject), scene && qm::CanConvertToPaint(*scene));
    return menu;
}

void CObjectTreeWnd::OnRightDown(wxMouseEvent& event)
{
    std::unique_ptr<wxMenu> menu = MakeContextMenu();
    // PopupMenu returns only after the menu has closed, so the menu can be destroyed at the end of
    // this method. The click does not change the selection; the commands act on what is already
    // selected.
    PopupMenu(menu.get(), event.GetPosition());
}

void CObjectTreeWnd::OnMenuCommand(wxCommandEvent& event)
{
    CScene* scene = GetScene();
    if (!scene) {
        event.Skip();
        return;
    }
    // Menu items carry toolkit ids, so the id is mapped back to the program's command before it is
    // compared.
    switch (qm::programCommandId(event.GetId())) {
    case qm::kCmdDelete:
        scene->DeleteSelectedObjects();
        break;
    // The menu's align commands line up the selection as the Edit menu's do.
    case qm::kCmdAlignLeft:
        scene->AlignSelected(qm::kAlignLeft);
        break;
    case qm::kCmdAlignRight:
        scene->AlignSelected(qm::kAlignRight);
        break;
    case qm::kCmdAlignTop:
        scene->AlignSelected(qm::kAlignTop);
        break;
    case qm::kCmdAlignBottom:
        scene->AlignSelected(qm::kAlignBottom);
        break;
    case qm::kCmdAlignCenter:
        scene->AlignSelected(qm::kAlignCentre);
        break;
    default:
        // The stacking commands and the conversions are the application's
        // own (the Edit menu's, with their undo step): the command goes on
        // up to the list window, which hands it to the main window.
        event.Skip();
        break;
    }
}

std::string CObjectTreeWnd::TipAt(const wxPoint& pt)
{
    const qm::TreeHit hit = HitTestAt(pt);
    // The button index tells whether a button was hit, while the kind picks the text. The range
    // check keeps a kind without a tip from reading past the table.
    if (hit.button < 0 || hit.kind < 0 || hit.kind >= static_cast<int>(std::size(qm::kTreeButtonTips)))
        return {};
    return qm::kTreeButtonTips[hit.kind];
}

void CObjectTreeWnd::OnMotion(wxMouseEvent& event)
{
    const std::string tip = TipAt(event.GetPosition());
    // Moving within one button leaves the tooltip alone; it is set or removed only when the text
    // changes.
    if (tip != m_tip) {
        m_tip = tip;
        if (tip.empty())
            UnsetToolTip();
        else
            SetToolTip(wxString::FromUTF8(tip));
    }
    event.Skip();
}
