#pragma once
// The integer sliders: "CSliderCtrlBar", a ruler with a triangular thumb
// (0 to 255 values and the numeric edit's popup slider), and
// "CSliderBarCtrl", a colour channel slider over a coloured track.
//
// A click on the track jumps the thumb there and reports NTF_SLIDER_CHANGING
// then NTF_SLIDER_END; a drag of the thumb reports NTF_SLIDER_CHANGING at
// each move and NTF_SLIDER_END when it ends. Records: the value byte (and
// for the channel slider the channel byte). The pointer is not confined
// (GTK cannot): the thumb is held inside the track instead. Keyboard:
// Left/Right (Down/Up) step by one, Page Up/Down by a tenth of the range,
// Home/End jump to the ends, each as one click.

#include "ui/controls/control_ids.h"
#include "ui/controls/custom_control_wx.h"
#include "ui/controls/slider_math.h"

class CSliderCtrlBar : public qm::CustomControl
{
public:
    CSliderCtrlBar() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text = wxString());

    // Clamps, stores and places the thumb; no notification. The current
    // value changes nothing.
    void SetPos(int value);
    int GetPos() const { return m_value; }
    // Equal bounds store maximum = minimum + 1; value and thumb stay.
    void SetRange(int minimum, int maximum);
    void GetRange(int& minimum, int& maximum) const;
    int GetThumbX() const { return m_thumbX; }
    qm::SliderTrack GetTrack() const { return m_track; }
    void SetThumbColor(uint32_t colorRef);
    bool IsDragging() const { return m_dragging; }

    // Popup mode: follows the mouse relatively until the button goes up
    // (the popup slider is made under a pressed button).
    void RunPopupDrag();

    bool AcceptsFocus() const override { return !HasControlStyle(qm::kSliderStylePopup) && IsEnabled(); }

protected:
    virtual int ThumbWidth() const { return 12; }
    virtual int ThumbHeight() const { return 6; }
    virtual qm::Rect ThumbRect() const;
    // The record of a notification.
    virtual std::vector<uint8_t> Record() const;
    void PaintControl(wxDC& dc, const wxSize& size) override;
    void notify(int code);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnValueMessage(qm::ControlMessageEvent& event);
    void moveThumb(int x);
    void drag(bool relative);
    void updateTrack();

    bool m_dragging = false;
    int m_thumbX = 0;
    int m_value = 0;
    qm::SliderTrack m_track;
    int m_minimum = 0;
    int m_maximum = 255;
    uint32_t m_thumbColor = 0;
};

class CSliderBarCtrl : public CSliderCtrlBar
{
public:
    CSliderBarCtrl() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text = wxString());
    // 0 alpha, 1 red, 2 green, 3 blue (from the style).
    int GetChannel() const { return m_channel; }

protected:
    int ThumbWidth() const override { return 10; }
    int ThumbHeight() const override { return 5; }
    qm::Rect ThumbRect() const override;
    std::vector<uint8_t> Record() const override;
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    int m_channel = 0;
};

namespace qm {
// The picture under the alpha slider's track: 109 x 7 pixels, a checkerboard
// fading into black from left to right (ARGB, rows top-down).
constexpr int kAlphaTrackWidth = 109;
constexpr int kAlphaTrackHeight = 7;
std::vector<uint32_t> AlphaTrackPixels();
// The channel of a "CSliderBarCtrl" style: 2 alpha, 4 red, 8 green, 0x10
// blue, tested in that order (alpha when none is set).
int ChannelOfStyle(long style);
} // namespace qm
