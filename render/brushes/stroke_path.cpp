#include "render/brushes/stroke_path.h"

#include "geometry/bezier_flatten.h"
#include "geometry/path_node.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/sub_path.h"

#include <algorithm>

namespace {

// Damaged coordinates could ask for more dabs than an int counts; no real
// outline comes near this.
constexpr float kMaxDabsPerSubPath = 1048576.0f;

// Segment i runs from node i's anchor through its out-control and the next
// node's in-control to the next node's anchor.
void segmentPoints(const CPathNodeArray& nodes, int i, CPointF q[4])
{
    const CPathNode& a = nodes[i];
    const CPathNode& b = nodes[(i + 1) % nodes.GetSize()];
    q[0] = a.m_anchor;
    q[1] = a.m_outControl;
    q[2] = b.m_inControl;
    q[3] = b.m_anchor;
}

} // namespace

namespace qm {

std::vector<CPointF> strokeDabPositions(const CCompoundShape& outline, float spacing)
{
    std::vector<CPointF> dabs;
    if (!(spacing > 0.0f))
        return dabs;
    for (const auto& path : outline.GetSubPaths()) {
        const int n = path->GetNodeCount();
        const int segments = path->m_closed ? n : n - 1;
        if (segments <= 0)
            continue;
        std::vector<CPathLengthTable> tables;
        tables.reserve(static_cast<size_t>(segments));
        float length = 0.0f;
        for (int i = 0; i < segments; ++i) {
            CPointF q[4];
            segmentPoints(*path->m_nodes, i, q);
            tables.emplace_back(q);
            length += tables.back().GetLength();
        }
        // Also false for a NaN length.
        if (!(length >= spacing))
            continue;
        const int count = static_cast<int>(std::min(length / spacing, kMaxDabsPerSubPath));
        const float step = length / static_cast<float>(count);
        float offset = 0.0f;
        int placed = 0;
        for (const CPathLengthTable& table : tables) {
            const float m = table.GetLength();
            for (; offset < m && placed < count; ++placed, offset += step)
                dabs.push_back(table.PointAtLength(offset));
            offset -= m;
        }
    }
    return dabs;
}

void straightenStrokeColour(const uint32_t* coverage, const uint32_t* colour, uint32_t* out, size_t count)
{
    // c x 255 / a for every alpha and channel byte, at most 255: a look-up
    // instead of three divisions a pixel (whole exports run through here).
    struct Quotients
    {
        uint8_t q[256][256];
        Quotients()
        {
            for (uint32_t a = 0; a < 256; ++a)
                for (uint32_t c = 0; c < 256; ++c)
                    q[a][c] = static_cast<uint8_t>(a ? std::min(c * 255u / a, 255u) : 0u);
        }
    };
    static const Quotients table;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = coverage[i] >> 24;
        const uint8_t* row = table.q[a];
        const uint32_t c = colour[i];
        out[i] =
            a ? (a << 24 | uint32_t(row[c >> 16 & 0xFFu]) << 16 | uint32_t(row[c >> 8 & 0xFFu]) << 8 | row[c & 0xFFu])
              : 0u;
    }
}

} // namespace qm
