/*
 * Turns the window events of a one-line number box into calls on the model and paints the result.
 * Keys, characters, focus changes, mouse moves and WM_EDIT_* messages go to m_model, which reports
 * through the callback set in Create; after a change of text or caret, changed() scrolls and
 * repaints. Painting, hit testing and scrolling share the offsets from caretOffsets(), so they
 * agree on where a character stands. The blink timer runs between focus gain and loss, and a left
 * press stays in its own event loop until the button comes up or the session ends.
 */
#include "ui/controls/numeric_edit_ctrl_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/numeric_format.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

constexpr int kCaretBlinkTimer = 7;
constexpr int kCaretBlinkMs = 530;
// Pixels between the box's left edge and its text.
constexpr int kTextMargin = 1;

// Create binds these to OnMessage, so a new message needs an entry here as well as a case there.
const int kHandledMessages[] = {WM_EDIT_SETRANGE,  WM_EDIT_GETRANGE,  WM_EDIT_STEPUP,    WM_EDIT_STEPDOWN,
                                WM_EDIT_SETFORMAT, WM_EDIT_GETFORMAT, WM_EDIT_NOTIFYMASK};

} // namespace

bool CNumericEditCtrl::Create(wxWindow* parent, int id, const wxRect& rect)
{
    // With wxWANTS_CHARS the box gets Tab, Enter and the arrows itself instead of losing them to
    // dialog navigation; OnKeyDown therefore has to move the focus on Tab.
    if (!CreateControl(parent, id, rect, 0, wxString(), wxWANTS_CHARS))
        return false;
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    // The target is looked up at each report, not once here.
    m_model.setNotify([this](int message) { qm::SendControlMessage(Sink().GetTarget(), message, 0, 0); });
    // The box shows the formatted value from the start; that first text is
    // not reported.
    m_model.setValueText(0.0);
    Bind(wxEVT_KEY_DOWN, &CNumericEditCtrl::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CNumericEditCtrl::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CNumericEditCtrl::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &CNumericEditCtrl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CNumericEditCtrl::OnKillFocus, this);
    Bind(wxEVT_LEFT_DOWN, &CNumericEditCtrl::OnLeftDown, this);
    // No context menu.
    Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
    for (int message : kHandledMessages)
        Bind(qm::ControlMessage(message), &CNumericEditCtrl::OnMessage, this);
    return true;
}

const wxWindow* CNumericEditCtrl::FieldWindow() const
{
    // Without a CEditCtrl as parent the box counts as its own field.
    const wxWindow* parent = GetParent();
    return dynamic_cast<const CEditCtrl*>(parent) ? parent : this;
}

void CNumericEditCtrl::CommitTyping()
{
    m_model.commitTyping();
    changed();
}

void CNumericEditCtrl::SetValueText(double value)
{
    m_model.setValueText(value);
    changed();
}

void CNumericEditCtrl::ClearText()
{
    m_model.clearText();
    changed();
}

void CNumericEditCtrl::SetBoxFont(const wxFont& font)
{
    m_font = font;
    changed();
}

// The scroll offset is corrected before the repaint that uses it. Showing the caret at once keeps
// it from being in its hidden phase just after a key or click. No background erase is asked for,
// since PaintControl fills the whole box.
void CNumericEditCtrl::changed()
{
    scrollCaretIntoView();
    m_caretShown = true;
    Refresh(false);
}

// Entry i is the width of the first i characters: with digits 7 pixels wide, "12" gives 0, 7, 14.
// An empty text still yields one entry, so the caret position 0 can be looked up.
std::vector<int> CNumericEditCtrl::caretOffsets() const
{
    const std::string& text = m_model.edit().text();
    std::vector<int> offsets(text.size() + 1, 0);
    if (text.empty())
        return offsets;
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    // The same choice of font as in PaintControl; otherwise caret and selection would drift away
    // from the drawn digits.
    dc.SetFont(m_font.IsOk() ? m_font : GetFont());
    wxArrayInt widths;
    // The text is ASCII (digits, '.', '-'): one character per byte.
    dc.GetPartialTextExtents(wxString::FromUTF8(text), widths);
    for (size_t i = 0; i < widths.size() && i < text.size(); ++i)
        offsets[i + 1] = widths[i];
    return offsets;
}

// Picks the nearest gap between characters. With offsets 0, 7, 14 and no scroll, x = 5 becomes 4
// after the margin and lands on position 1 (distance 3 against 4). On a tie the left position
// stays, and an x past the end gives the last one.
int CNumericEditCtrl::positionAt(int x) const
{
    const std::vector<int> offsets = caretOffsets();
    const int local = x - kTextMargin + m_scroll;
    int best = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (std::abs(offsets[i] - local) < std::abs(offsets[static_cast<size_t>(best)] - local))
            best = static_cast<int>(i);
    }
    return best;
}

void CNumericEditCtrl::scrollCaretIntoView()
{
    const std::vector<int> offsets = caretOffsets();
    const int caretX = offsets[static_cast<size_t>(m_model.edit().caret())];
    // One pixel is kept for the caret itself, and the minimum of 1 covers a box narrower than its
    // margins. A client width of 33 leaves 30: with the caret at 50 the scroll becomes 20, and if
    // the text then shrinks to 40 the last line below brings it back to 10.
    const int visible = std::max(1, GetClientSize().x - 2 * kTextMargin - 1);
    if (caretX - m_scroll > visible)
        m_scroll = caretX - visible;
    if (caretX < m_scroll)
        m_scroll = caretX;
    // No blank space scrolled in after the text's end.
    m_scroll = std::max(0, std::min(m_scroll, std::max(0, offsets.back() - visible)));
}

void CNumericEditCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    const bool enabled = IsEnabled();
    const qm::Rect all{0, 0, size.x, size.y};
    qm::FillRectDc(dc, all, enabled ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : qm::ControlFaceColour());
    dc.SetFont(m_font.IsOk() ? m_font : GetFont());
    const wxString text = GetText();
    // An empty box is measured with a "0", so that the caret keeps its height and place.
    const wxSize extent = dc.GetTextExtent(text.empty() ? wxString("0") : text);
    const int y = (size.y - extent.y) / 2;
    const int x0 = kTextMargin - m_scroll;
    const std::vector<int> offsets = caretOffsets();
    const qm::LineEdit& edit = m_model.edit();
    const bool focused = HasFocus();

    dc.SetTextForeground(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    dc.DrawText(text, x0, y);
    if (focused && edit.hasSelection()) {
        const int from = x0 + offsets[static_cast<size_t>(edit.selectionStart())];
        const int to = x0 + offsets[static_cast<size_t>(edit.selectionEnd())];
        const qm::Rect sel{from, 0, to, size.y};
        qm::FillRectDc(dc, sel, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        // The whole text is drawn again from the same x0 and clipped to the selection, so the
        // highlighted digits lie exactly over the first drawing. The clip ends with this block and
        // does not touch the caret.
        wxDCClipper clip(dc, qm::WxFromRect(sel));
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        dc.DrawText(text, x0, y);
    }
    if (focused && m_caretShown) {
        const int cx = x0 + offsets[static_cast<size_t>(edit.caret())];
        qm::FillRectDc(dc, qm::Rect{cx, std::max(0, y), cx + 1, std::min(size.y, y + extent.y)},
                       wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    }
}

void CNumericEditCtrl::OnControlTimer(int id)
{
    if (id != kCaretBlinkTimer)
        return;
    m_caretShown = !m_caretShown;
    Refresh(false);
}

bool CNumericEditCtrl::editWithControlKey(int keyCode)
{
    switch (keyCode) {
    case 'A':
        m_model.editForNavigation().selectAll();
        return true;
    case 'C':
    case 'X':
        if (m_model.edit().hasSelection() && wxTheClipboard->Open()) {
            // The clipboard takes ownership of the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(m_model.selectedText())));
            wxTheClipboard->Close();
        }
        if (keyCode == 'X')
            m_model.cutSelection();
        return true;
    case 'V':
        if (wxTheClipboard->Open()) {
            wxTextDataObject text;
            if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(text))
                m_model.paste(text.GetText().utf8_string());
            wxTheClipboard->Close();
        }
        return true;
    case 'Z':
    case 'Y':
        // False when there is no typing to take back; OnKeyDown then skips the event and the key
        // reaches the program.
        return m_model.revertTyping();
    default:
        return false;
    }
}

void CNumericEditCtrl::OnKeyDown(wxKeyEvent& event)
{
    // Any key press ends the fresh state, so a click after it places the caret instead of
    // selecting everything.
    m_freshFocus = false;
    // The editing keys of a text box stay in the box: Ctrl+A selects the
    // number, not the picture's objects. Other Ctrl keys are the program's
    // shortcuts (Ctrl+N, Ctrl+S...) and go on.
    if (event.GetModifiers() == wxMOD_CONTROL) {
        if (editWithControlKey(event.GetKeyCode()))
            changed();
        else
            event.Skip();
        return;
    }
    const bool shift = event.ShiftDown();
    qm::LineEdit& nav = m_model.editForNavigation();
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        // "Down" is the key being pressed; the argument is the direction. Auto-repeat comes
        // through here again for each step, and OnKeyUp closes the run.
        m_model.keyStepDown(true);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        m_model.keyStepDown(false);
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        nav.moveLeft(shift);
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        nav.moveRight(shift);
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        nav.moveCaret(0, shift);
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        nav.moveCaret(nav.length(), shift);
        break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        m_model.deleteForward();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_model.commitOnEnter();
        changed();
        // The key goes on its way (a dialog's default button).
        event.Skip();
        return;
    case WXK_TAB:
        Navigate(shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    default:
        // Skipping lets wx go on to produce the character event, through which digits and
        // Backspace reach OnChar.
        event.Skip();
        return;
    }
    changed();
}

void CNumericEditCtrl::OnKeyUp(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_UP || key == WXK_DOWN || key == WXK_NUMPAD_UP || key == WXK_NUMPAD_DOWN) {
        m_model.keyStepUp();
        changed();
        return;
    }
    event.Skip();
}

void CNumericEditCtrl::OnChar(wxKeyEvent& event)
{
    // Keys without a character give WXK_NONE here, and their key code is used instead.
    int ch = static_cast<int>(event.GetUnicodeKey());
    if (ch == WXK_NONE)
        ch = event.GetKeyCode();
    if (ch == WXK_BACK)
        ch = qm::kCharBackspace;
    // Enter and Escape go on to the dialog; keys with Ctrl or Alt left by
    // the key-down are the program's shortcuts (Ctrl+N, Ctrl+S...).
    if (ch == WXK_RETURN || ch == WXK_ESCAPE || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    // Non-ASCII characters are dropped: the model stores one byte per character, and
    // caretOffsets() counts on that.
    if (ch > 0 && ch < 0x80)
        m_model.typeChar(ch);
    changed();
}

void CNumericEditCtrl::OnSetFocus(wxFocusEvent& event)
{
    // Typing replaces the number until the caret is placed.
    if (!m_session) {
        m_model.editForNavigation().selectAll();
        m_freshFocus = true;
    }
    m_caretShown = true;
    SetControlTimer(kCaretBlinkTimer, kCaretBlinkMs);
    Refresh(false);
    event.Skip();
}

void CNumericEditCtrl::OnKillFocus(wxFocusEvent& event)
{
    // The session is cancelled before the commit, and commitOnFocusLoss clears the model's drag
    // state first. When OnLeftDown's loop then ends, its dragRelease finds no drag and sends no
    // end.
    KillControlTimer(kCaretBlinkTimer);
    // A drag in progress ends without a report.
    if (m_session)
        m_session->cancel();
    m_model.commitOnFocusLoss();
    changed();
    event.Skip();
}

void CNumericEditCtrl::OnLeftDown(wxMouseEvent& event)
{
    if (!IsEnabled())
        return;
    // The first click after the focus came in (by this click, by Tab or as
    // a dialog's first field) leaves the whole number selected, so that
    // what is typed next replaces it: a caret placed in "256" made 256800.
    // Later clicks place the caret.
    const bool selectWhole = m_freshFocus || !HasFocus();
    // selectWhole is worked out before this call, because OnSetFocus changes both things it
    // depends on. The flag is cleared after it, since OnSetFocus sets it again and the second
    // click would otherwise select everything too.
    if (!HasFocus())
        SetFocus();
    m_freshFocus = false;
    qm::LineEdit& nav = m_model.editForNavigation();
    if (selectWhole)
        nav.selectAll();
    else
        nav.moveCaret(positionAt(event.GetX()), event.ShiftDown());
    // Remembers the height of the press, from which the first step of a value drag is measured.
    m_model.dragPress(event.GetY());
    SetCursor(wxCursor(wxCURSOR_SIZENS));
    changed();

    auto session = StartMouseSession();
    // Lets OnKillFocus cancel the loop below, and tells OnSetFocus to leave the selection alone
    // meanwhile.
    m_session = session.get();
    qm::MouseEvent ev;
    while (session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp)
            break;
        if (ev.kind == qm::MouseEventKind::LeftDoubleClick) {
            nav.selectAll();
        } else if (ev.kind == qm::MouseEventKind::Move) {
            // Inside the box the move selects text; out of it above or below
            // it drags the value.
            if (!m_model.dragMove(ev.pt.y, GetClientSize().y))
                nav.moveCaret(positionAt(ev.pt.x), true);
        }
        changed();
    }
    // Cleared before the session is destroyed, so that no focus handler can reach a dead object.
    m_session = nullptr;
    session.reset();
    // Runs however the loop ended, so the model does not keep thinking the button is down.
    m_model.dragRelease();
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    changed();
}

void CNumericEditCtrl::OnMessage(qm::ControlMessageEvent& event)
{
    const intptr_t w = event.GetWParam();
    switch (event.GetMessage()) {
    case WM_EDIT_SETRANGE: {
        const double* range = event.GetLParamPtr<double>();
        // The message carries the maximum first and the minimum second, while setRange takes them
        // the other way round. WM_EDIT_GETRANGE fills the pair in the message's order.
        m_model.setRange(range[1], range[0]);
        break;
    }
    case WM_EDIT_GETRANGE: {
        double* range = event.GetLParamPtr<double>();
        range[0] = m_model.maximum();
        range[1] = m_model.minimum();
        break;
    }
    case WM_EDIT_STEPUP:
        m_model.stepUp(static_cast<int>(event.GetLParam()));
        changed();
        break;
    case WM_EDIT_STEPDOWN:
        m_model.stepDown(static_cast<int>(event.GetLParam()));
        changed();
        break;
    case WM_EDIT_SETFORMAT: {
        const int32_t* block = event.GetLParamPtr<int32_t>();
        // Only elements 6 and 7 are used, so the sender's block must hold at least eight 32-bit
        // values.
        m_model.setFormat(block[6], block[7]);
        break;
    }
    case WM_EDIT_GETFORMAT: {
        int32_t* block = event.GetLParamPtr<int32_t>();
        block[6] = m_model.width();
        block[7] = m_model.decimals();
        break;
    }
    case WM_EDIT_NOTIFYMASK:
        // wParam 0 sets the mask from lParam itself; 1 takes lParam as a pointer and writes the
        // mask there. Other values answer 0.
        if (w == 0) {
            m_model.setNotifyMask(static_cast<int>(event.GetLParam()));
        } else if (w == 1) {
            *event.GetLParamPtr<int>() = m_model.notifyMask();
        } else {
            event.SetResult(0);
            return;
        }
        break;
    default:
        event.Skip();
        return;
    }
    event.SetResult(1);
}
