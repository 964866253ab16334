/*
 * Keeps a copy of one brush, shows it as a cached picture and turns user input into brush
 * commands. SetBrush empties the cached bitmap, and PaintControl draws it again when it is missing
 * or has the wrong size. The context menu and the edit button both end in RunCommand, which
 * notifies the owner or hands the brush to the registered library.
 */
#include "ui/controls/brush_draw_ctrl_wx.h"

#include "platform/command_ids_wx.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/brush_target_wx.h"
#include "ui/controls/control_ids.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/weakref.h>

CBrushDrawCtrl::~CBrushDrawCtrl()
{
    // Clears the receiver only when it is this control, so another window's registration survives.
    if (GetBrushTargetWnd() == this)
        SetBrushTargetWnd(nullptr);
}

bool CBrushDrawCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    if (!CreateControl(parent, id, rect, style, wxString(), wxWANTS_CHARS))
        return false;
    if (!HasControlStyle(qm::kBrushDrawStyleNoEditButton)) {
        // The button is a child window, so wxWidgets destroys it together with this control.
        m_editButton = new CBmpBtnClass;
        m_editButton->Create(wxString(), qm::kBmpBtnStylePushOwnerDraw, wxRect(0, 0, qm::kBrushDrawEditButtonSide,
                                                                               qm::kBrushDrawEditButtonSide),
                             this, qm::kBrushDrawEditButtonId);
        m_editButton->SetImage(qm::kBrushDrawEditPicture, false, qm::kBrushDrawEditTip);
        // A new button starts with its check state at 1, so it is cleared here.
        m_editButton->SetCheck(0);
        m_editButton->SetEdgeWhenChecked(0);
        // OnSize is not bound yet, so the first placement has to happen here.
        placeEditButton();
        // The handler does not call Skip, so the button's click does not travel on to the parent.
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand(qm::kBrushDrawEditButtonId); },
            qm::kBrushDrawEditButtonId);
    }
    SetToolTip(qm::kBrushDrawTip);
    Bind(wxEVT_LEFT_DOWN, &CBrushDrawCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CBrushDrawCtrl::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CBrushDrawCtrl::OnRightDown, this);
    Bind(wxEVT_SIZE, &CBrushDrawCtrl::OnSize, this);
    Bind(qm::ControlMessage(WM_BRUSH_DRAW), &CBrushDrawCtrl::OnBrushMessage, this);
    return true;
}

void CBrushDrawCtrl::placeEditButton()
{
    if (!m_editButton)
        return;
    // Its right and bottom edges one pixel inside the client area.
    const wxSize s = GetClientSize();
    const int side = qm::kBrushDrawEditButtonSide;
    // With a client width of 100 and a side of 16 the button covers x 83 to 98, leaving column 99
    // to the frame.
    m_editButton->SetSize(s.x - 1 - side, s.y - 1 - side, side, side);
}

void CBrushDrawCtrl::SetBrush(const CPaintBrush& brush)
{
    m_brush = brush;
    // Without this the old picture would be reused, since its size still matches.
    m_preview = wxBitmap();
    RedrawNow();
}

void CBrushDrawCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    if (!m_preview.IsOk() || m_preview.GetSize() != size) {
        m_preview = wxBitmap(size.x, size.y, 24);
        wxMemoryDC mem(m_preview);
        mem.SetBackground(*wxWHITE_BRUSH);
        mem.Clear();
        // The preview draws in black and prepares the stamp of a copy: the
        // control's brush keeps its colour and settings.
        CPaintBrush shown(m_brush);
        shown.DrawPreview(mem, qm::Rect{0, 0, size.x, size.y});
        // The frame goes on last, over the stamp; the transparent brush keeps the inside from
        // being filled.
        mem.SetPen(*wxBLACK_PEN);
        mem.SetBrush(*wxTRANSPARENT_BRUSH);
        mem.DrawRectangle(0, 0, size.x, size.y);
        mem.SelectObject(wxNullBitmap);
        ++m_previewRenders;
    }
    dc.DrawBitmap(m_preview, 0, 0, false);
}

void CBrushDrawCtrl::requestEdit()
{
    Sink().Command(qm::kBrushEditRequest);
}

bool CBrushDrawCtrl::RunCommand(int command)
{
    qm::BrushLibraryWindow* library = qm::GetBrushLibrary();
    switch (command) {
    case qm::kBrushMenuEdit:
    case qm::kBrushDrawEditButtonId:
        requestEdit();
        return true;
    case qm::kBrushMenuAddToLibrary:
        if (library)
            library->AddBrushNamed(m_brush);
        return true;
    case qm::kBrushMenuReplaceInLibrary:
        if (library)
            library->ReplaceSelectedBrush(m_brush);
        return true;
    case qm::kBrushMenuShowLibrary:
        if (library) {
            // Set before the library appears, so a brush picked there already has this control's
            // parent as its receiver.
            SetBrushTargetWnd(GetParent());
            // The library keeps its size; its left edge meets this
            // control's right edge, tops level.
            const wxRect mine = GetScreenRect();
            wxWindow* window = library->LibraryWindow();
            // GetRight is the last column inside the rectangle: at x 100 and width 50 it is 149,
            // so the library starts at 150.
            window->Move(mine.GetRight() + 1, mine.GetTop());
            window->Show();
            window->Raise();
        }
        return true;
    default:
        return false;
    }
}

void CBrushDrawCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetBrushTargetWnd(GetParent());
    event.Skip();
}

void CBrushDrawCtrl::OnLeftDoubleClick(wxMouseEvent& event)
{
    // The owner's reaction to the request may destroy this control; the event is touched
    // afterwards only if it still exists.
    wxWeakRef<CBrushDrawCtrl> self(this);
    requestEdit();
    if (self)
        event.Skip();
}

void CBrushDrawCtrl::OnRightDown(wxMouseEvent& event)
{
    wxMenu menu;
    menu.Append(qm::toolkitMenuId(qm::kBrushMenuEdit), qm::kBrushMenuEditText);
    menu.Append(qm::toolkitMenuId(qm::kBrushMenuShowLibrary), qm::kBrushMenuShowLibraryText);
    menu.Append(qm::toolkitMenuId(qm::kBrushMenuAddToLibrary), qm::kBrushMenuAddToLibraryText);
    menu.Append(qm::toolkitMenuId(qm::kBrushMenuReplaceInLibrary), qm::kBrushMenuReplaceInLibraryText);
    // The menu runs its own event loop and the command calls other windows, so the control's
    // existence is checked after each.
    wxWeakRef<CBrushDrawCtrl> self(this);
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (!self)
        return;
    if (chosen != wxID_NONE)
        RunCommand(qm::programCommandId(chosen));
    if (self)
        event.Skip();
}

void CBrushDrawCtrl::OnSize(wxSizeEvent& event)
{
    placeEditButton();
    // The whole preview again (the picture is made for one size).
    Refresh(false);
    event.Skip();
}

void CBrushDrawCtrl::OnBrushMessage(qm::ControlMessageEvent& event)
{
    auto* brush = event.GetLParamPtr<CPaintBrush>();
    if (brush) {
        // A WPARAM of 1 copies the caller's brush in; any other value copies this control's brush
        // out into the caller's object. A null pointer changes nothing, yet the result is still 1.
        if (event.GetWParam() == 1)
            SetBrush(*brush);
        else
            *brush = m_brush;
    }
    event.SetResult(1);
}
