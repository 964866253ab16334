/*
 * Draws two colour-picking controls and turns mouse drags on them into notifications. A press
 * enters runColorDrag, which calls the control's pick for the press and each move with the button
 * held; pick asks the model for the colour, repaints and sends NTF_COLOR_CHANGING. In the other
 * direction, mode and colour notifications update the model, and rebuild drops the cached picture
 * so that the next paint renders it again. The registration at the end lets the control library
 * create these controls, the swatch and the gradient bar by class.
 */
#include "ui/color/color_bar_ctrl_wx.h"

#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_paint_wx.h"
#include "ui/color/vary_color_bar_wx.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/control_ids.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/weakref.h>

namespace {

// The drag of both controls: the press and every move while the button is
// held report the colour under the pointer; the release (or a lost
// capture) reports the pick. The control may go away while a handler runs.
template <class Control, class Pick>
void runColorDrag(Control* control, std::unique_ptr<qm::MouseSession> session, qm::Point start, Pick pick)
{
    // Goes null when the window is destroyed, so it is tested after each pick, before the control
    // is used again.
    wxWeakRef<Control> self(control);
    pick(start);
    if (!self)
        return;
    qm::MouseEvent ev;
    // When the session ends without a release, the loop stops in the same way and the pick is
    // still reported below.
    while (session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp)
            break;
        if (ev.kind == qm::MouseEventKind::Move && ev.leftButton()) {
            pick(ev.pt);
            if (!self)
                return;
        }
    }
    // The session ends before the last notification, so that its handlers do not run while the
    // session object still exists.
    session.reset();
    if (self)
        control->Sink().Notify(NTF_COLOR_PICKED);
}

} // namespace

// --- CColorBarCtrl ---

bool CColorBarCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    if (!CreateControl(parent, id, rect, style))
        return false;
    SetCursor(wxCursor(wxCURSOR_CROSS));
    Bind(wxEVT_LEFT_DOWN, &CColorBarCtrl::OnLeftDown, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        rebuild();
        e.Skip();
    });
    // Record offsets count bytes, so 0 and 4 are the first and second 32-bit words.
    Bind(qm::NotifyEvent(NTF_COLOR_MODE), [this](qm::ControlNotifyEvent& e) {
        m_model.SetMode(static_cast<int>(e.RecordU32(0)), e.RecordU32(4), GetClientSize().y);
        rebuild();
    });
    Bind(qm::NotifyEvent(NTF_COLOR_BROADCAST), [this](qm::ControlNotifyEvent& e) {
        m_model.SetColor(e.RecordU32(0), GetClientSize().y, e.RecordU32(4) != 0);
        rebuild();
    });
    rebuild();
    return true;
}

void CColorBarCtrl::rebuild()
{
    // Drawn at the next paint: a hidden control makes no picture.
    m_strip = wxBitmap();
    Refresh(false);
}

void CColorBarCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    // Rendered at the size being painted and kept until rebuild clears it, so repaints without a
    // change reuse the picture.
    if (!m_strip.IsOk())
        m_strip = qm::OpaqueBitmapFromPixels(m_model.Pixels(size.x, size.y), size.x, size.y);
    if (m_strip.IsOk())
        dc.DrawBitmap(m_strip, 0, 0);
    // Keeps the marker on the last row at most: in a strip 100 high, an indicator at 100 is drawn
    // at 99.
    const int y = std::min(m_model.IndicatorY(), size.y - 1);
    dc.SetPen(*wxWHITE_PEN);
    // Marks only the outer thirds, so the picked colour stays visible between them: at a width of
    // 30 the lines run from 0 to 10 and from 20 to 30.
    dc.DrawLine(0, y, size.x / 3, y);
    dc.DrawLine(size.x - size.x / 3, y, size.x, y);
}

void CColorBarCtrl::pick(int y)
{
    const uint32_t rgb = m_model.PickAt(y, GetClientSize().y);
    RedrawNow();
    // Notify comes last because a handler may destroy the control; no member may be touched after
    // it.
    Sink().Notify(NTF_COLOR_CHANGING, qm::RecordOf({rgb, 1, 1}));
}

void CColorBarCtrl::OnLeftDown(wxMouseEvent& event)
{
    // The lambda's captured pointer stays valid because runColorDrag checks that the control is
    // alive before it calls pick again.
    runColorDrag(this, StartMouseSession(), qm::Point{event.GetX(), event.GetY()}, [this](qm::Point p) { pick(p.y); });
}

// --- CColorPalCtrl ---

bool CColorPalCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    if (!CreateControl(parent, id, rect, style))
        return false;
    SetCursor(wxCursor(wxCURSOR_CROSS));
    Bind(wxEVT_LEFT_DOWN, &CColorPalCtrl::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CColorPalCtrl::OnRightDown, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        rebuild();
        e.Skip();
    });
    Bind(qm::NotifyEvent(NTF_COLOR_MODE), [this](qm::ControlNotifyEvent& e) {
        const wxSize size = GetClientSize();
        m_model.SetMode(static_cast<int>(e.RecordU32(0)), e.RecordU32(4), size.x, size.y);
        rebuild();
    });
    // The model gets both client dimensions, since the indicator here has a position on two axes.
    Bind(qm::NotifyEvent(NTF_COLOR_BROADCAST), [this](qm::ControlNotifyEvent& e) {
        const wxSize size = GetClientSize();
        m_model.SetColor(e.RecordU32(0), size.x, size.y, e.RecordU32(4) != 0);
        rebuild();
    });
    rebuild();
    return true;
}

void CColorPalCtrl::rebuild()
{
    m_field = wxBitmap();
    Refresh(false);
}

void CColorPalCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    if (!m_field.IsOk())
        m_field = qm::OpaqueBitmapFromPixels(m_model.Pixels(size.x, size.y), size.x, size.y);
    if (m_field.IsOk())
        dc.DrawBitmap(m_field, 0, 0);
    dc.SetPen(*wxWHITE_PEN);
    // Without a fill, the field shows through the ring that marks the colour.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawEllipse(m_model.IndicatorX() - 7, m_model.IndicatorY() - 7, 12, 12);
}

void CColorPalCtrl::pick(int x, int y)
{
    const wxSize size = GetClientSize();
    const uint32_t rgb = m_model.PickAt(x, y, size.x, size.y);
    // Repainted before the report, so the ring has moved by the time the handlers run; as in the
    // bar, the report must stay last.
    RedrawNow();
    Sink().Notify(NTF_COLOR_CHANGING, qm::RecordOf({rgb, 1, 1}));
}

void CColorPalCtrl::OnLeftDown(wxMouseEvent& event)
{
    runColorDrag(this, StartMouseSession(), qm::Point{event.GetX(), event.GetY()},
                 [this](qm::Point p) { pick(p.x, p.y); });
}

void CColorPalCtrl::ChooseMode(int mode)
{
    Sink().Notify(NTF_COLOR_MODE, qm::RecordOf({static_cast<uint32_t>(mode), 0}));
}

void CColorPalCtrl::OnRightDown(wxMouseEvent& event)
{
    // Indexed by mode, so the order must follow kColorModeNames and there must be kColorModeCount
    // entries.
    constexpr int kIds[] = {qm::kColorModeMenuHueSaturation, qm::kColorModeMenuSaturationValue,
                            qm::kColorModeMenuHueValue};
    wxMenu menu;
    for (int mode = 0; mode < qm::kColorModeCount; ++mode) {
        menu.AppendCheckItem(kIds[mode], qm::kColorModeNames[mode]);
        menu.Check(kIds[mode], mode == m_model.Mode());
    }
    // Returns the chosen id instead of sending a menu command. A dismissed menu gives wxID_NONE,
    // which matches no entry below, so nothing is sent.
    const int chosen = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    for (int mode = 0; mode < qm::kColorModeCount; ++mode)
        if (chosen == kIds[mode])
            ChooseMode(mode);
}

namespace qm {

namespace {

template <class Control>
wxWindow* createColorControl(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& /*text*/)
{
    auto* control = new Control;
    if (!control->Create(parent, id, rect, style)) {
        // A window that was created belongs to its parent, which destroys it; one that failed has
        // no such owner and is deleted here.
        delete control;
        return nullptr;
    }
    return control;
}

} // namespace

bool RegisterColorControlClasses()
{
    bool result = RegisterControlClass(kClassColorIcon, createColorControl<CColorIconCtrl>);
    // The call stands before "&& result" so that a failed registration does not skip the later
    // ones: if this one fails, the bar classes are still registered and the function returns
    // false.
    result = RegisterControlClass(kClassColorPal, createColorControl<CColorPalCtrl>) && result;
    result = RegisterControlClass(kClassColorBar, createColorControl<CColorBarCtrl>) && result;
    result = RegisterControlClass(kClassVaryColorBar, createColorControl<CVaryColorBar>) && result;
    return result;
}

} // namespace qm
