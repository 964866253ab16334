// Drawing the curve editor's model into a wxDC.
#include "geometry/interaction/curve_edit_model.h"
#include "geometry/interaction/dc_draw_wx.h"

#include <wx/dc.h>
#include <wx/pen.h>

#include <vector>

void CCurveEditModel::Draw(wxDC& dc) const
{
    const wxPen oldPen = dc.GetPen();
    dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
    const qm::CurvePolyline line = BuildPolyline();
    // DrawLines gets at least two points; a shorter polyline is skipped while the squares below
    // are still drawn.
    if (line.m_points.size() >= 2) {
        std::vector<wxPoint> pts;
        pts.reserve(line.m_points.size());
        for (const CPointF& p : line.m_points)
            pts.emplace_back(qm::truncToInt(p.x), qm::truncToInt(p.y));
        dc.DrawLines(static_cast<int>(pts.size()), pts.data());
    }
    // The caller's pen returns here because the squares need none: FillRectDc and FrameRectDc
    // select and restore their own.
    dc.SetPen(oldPen);

    const wxColour blue(0, 0, 255);
    for (int i = 0; i < m_points.GetSize(); ++i) {
        const int32_t x = qm::truncToInt(m_points[i].x);
        const int32_t y = qm::truncToInt(m_points[i].y);
        // Truncated as in HitTest, so drawn and hit squares share a centre pixel. With right and
        // bottom exclusive, x 10 covers 8 to 11.
        const qm::Rect r{x - qm::kCurvePointDrawHalf, y - qm::kCurvePointDrawHalf, x + qm::kCurvePointDrawHalf,
                         y + qm::kCurvePointDrawHalf};
        if (i == m_selected)
            qm::FillRectDc(dc, r, blue);
        else
            qm::FrameRectDc(dc, r, blue);
    }
}
