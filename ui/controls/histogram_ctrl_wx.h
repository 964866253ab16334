#pragma once
// "HistogramCtrl": the grey-level histogram of a paint object's pixels (the
// threshold filter's dialog). The levels are counted once, when the pixels
// come in; a repaint only draws the 256 columns stretched over the client
// area inside a black frame 6 pixels in from each side. Without pixels the
// control shows only the face colour its dialog has too.

#include "ui/controls/custom_control_wx.h"
#include "ui/controls/point_ctrl_math.h"

class CPixelBuffer;

class CHistogramCtrl : public qm::CustomControl
{
public:
    CHistogramCtrl() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect, long style);

    // Counts the grey levels of the pixels and repaints; empty pixels
    // clear the histogram.
    void SetPixels(const CPixelBuffer& pixels);
    bool HasPixels() const { return m_hasPixels; }
    const qm::GreyBins& Bins() const { return m_bins; }

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    qm::GreyBins m_bins{};
    bool m_hasPixels = false;
};
