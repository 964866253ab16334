#pragma once
// "BmpBtnClass": the picture button of the palettes, option panels and
// swatches. One picture on the face colour; push or check behaviour; a
// raised edge while the mouse is over a flat button; a long press (style
// 0x200) that reports NTF_BUTTON_HOLD after 200 ms and swallows the
// release; a small triangle on buttons with sub-items. Notifications go to
// the parent: NTF_BUTTON_CLICK and NTF_BUTTON_HOLD, plus wxEVT_BUTTON for a
// release inside the button (the system button's click).

#include "ui/controls/custom_control_wx.h"

#include <string>

class CBmpBtnClass : public qm::CustomControl
{
public:
    CBmpBtnClass() = default;
    ~CBmpBtnClass() override;

    // Creates the button from code (style: kBmpBtnStyleLongPress and others).
    bool Create(const wxString& text, long style, const wxRect& rect, wxWindow* parent, int id);

    // The picture (a path, or a bare name of a picture in the data folder,
    // name + ".tga") laid over the face colour with a one-pixel margin: the
    // normal, focus and disabled faces; the selected face over
    // kBmpBtnSelectedArgb when highlight is set. Makes the button flat and
    // no larger than the face. The tooltip is the text given, else the
    // window text. A picture that cannot be read is reported and leaves the
    // faces empty.
    void SetImage(const std::string& imageName, bool highlight, const wxString& tooltip);
    void SetCheck(int check);
    int GetCheck() const { return m_check; }
    // 1: an edge only while checked (sunken); 0: always an edge, sunken while
    // pressed.
    void SetEdgeWhenChecked(int flag) { m_edgeWhenChecked = flag; }
    void SetSubItemTriangle(bool on) { m_subItemTriangle = on; }
    bool IsHovered() const { return m_hovered; }
    bool IsFlat() const { return m_flat; }
    bool HasFace() const { return m_faces[kNormal].IsOk(); }

    // Removes the hover edge once the cursor has left the button (the
    // application's mouse hook calls it for the last hovered button).
    void CheckMouseLeave();
    static CBmpBtnClass* GetLastHovered() { return s_lastHovered; }

    bool AcceptsFocus() const override { return IsEnabled(); }

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;
    void OnControlTimer(int id) override;

private:
    enum Face
    {
        kNormal,
        kSelected,
        kFocus,
        kDisabled,
        kFaceCount
    };

    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void release(const wxPoint& at);
    void click();
    bool insideClient(const wxPoint& p) const;
    bool cursorOverButton() const;

    wxBitmap m_faces[kFaceCount];
    int m_edgeWhenChecked = 1;
    int m_check = 1;
    int m_pressed = 0;
    bool m_hovered = false;
    bool m_flat = false;
    bool m_subItemTriangle = false;
    // Drawn pushed: the button is held and the pointer is over it.
    bool m_pushedLook = false;
    wxPoint m_lastPointer;

    // The button under the cursor, process-wide (UI thread only).
    static CBmpBtnClass* s_lastHovered;
};

namespace qm {
// The file of a button picture: a path as given, a bare name as the data
// folder's name + ".tga".
std::string ButtonImagePath(const std::string& imageName);
} // namespace qm
