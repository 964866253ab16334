// Compound shape outlines drawn into a device context (previews and repaint
// snapshots): every segment as a flattened Bezier with a white pen.
#include "geometry/bezier_flatten.h"
#include "geometry/point_f_array.h"
#include "geometry/shapes/compound_shape.h"

#include <wx/dc.h>
#include <wx/pen.h>

#include <vector>

void CCompoundShape::DrawOutlines(wxDC* dc) const
{
    if (!dc)
        return;
    const wxPen oldPen = dc->GetPen();
    dc->SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
    std::vector<wxPoint> line;
    CPointFArray inner;
    auto toPoint = [](const CPointF& p) { return wxPoint(qm::truncToInt(p.x), qm::truncToInt(p.y)); };
    for (const auto& sp : m_subPaths) {
        const int n = sp->GetNodeCount();
        if (n == 0)
            continue;
        const CPathNodeArray& nodes = *sp->m_nodes;
        // Closed sub-paths include the segment back to the first node.
        const int segments = sp->m_closed ? n : n - 1;
        line.clear();
        line.push_back(toPoint(nodes[0].m_anchor));
        for (int i = 0; i < segments; ++i) {
            const CPathNode& a = nodes[i];
            const CPathNode& b = nodes[(i + 1) % n];
            const CPointF q[4] = {a.m_anchor, a.m_outControl, b.m_inControl, b.m_anchor};
            inner.RemoveAll();
            FlattenBezier(q, inner);
            for (const CPointF& p : inner)
                line.push_back(toPoint(p));
            line.push_back(toPoint(b.m_anchor));
        }
        if (line.size() >= 2)
            dc->DrawLines(static_cast<int>(line.size()), line.data());
    }
    dc->SetPen(oldPen);
}
