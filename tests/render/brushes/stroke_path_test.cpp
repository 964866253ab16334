// Where a whole-outline stroke puts its dabs, and how its two read-backs
// become straight colour.
#include "render/brushes/stroke_path.h"

#include "geometry/path_node.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/sub_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A sub-path of straight segments through the points.
void addPolyline(CCompoundShape& shape, const std::vector<CPointF>& points, int closed)
{
    auto path = std::make_unique<CSubPath>();
    path->m_closed = closed;
    CPathNodeArray& nodes = path->EnsureNodes();
    for (const CPointF& p : points) {
        CPathNode node{};
        node.m_anchor = node.m_inControl = node.m_outControl = p;
        nodes.Add(node);
    }
    shape.GetSubPaths().Add(std::move(path));
}

void expectPoints(const std::vector<CPointF>& got, const std::vector<CPointF>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.02f) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.02f) << i;
    }
}

} // namespace

TEST(StrokeDabs, SpreadEvenlyFromTheFirstNode)
{
    struct Case
    {
        const char* name;
        std::vector<CPointF> points;
        int closed;
        float spacing;
        std::vector<CPointF> dabs;
    };
    const std::vector<Case> cases = {
        {"ten pixels at 4.8", {{10, 20}, {20, 20}}, 0, 4.8f, {{10, 20}, {15, 20}}},
        {"shorter than a spacing", {{10, 20}, {14, 20}}, 0, 4.8f, {}},
        {"one node", {{10, 20}}, 0, 1.0f, {}},
        // Perimeter 40: eight dabs 5 apart, the offset carried round corners.
        {"closed square",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         1,
         4.8f,
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}}},
        // Open: the closing side is not stroked; 30 / 7 = 4 dabs, 7.5 apart.
        {"open corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 7.0f, {{0, 0}, {7.5f, 0}, {10, 5}, {7.5f, 10}}},
        {"no spacing", {{10, 20}, {20, 20}}, 0, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCompoundShape shape;
        addPolyline(shape, c.points, c.closed);
        expectPoints(qm::strokeDabPositions(shape, c.spacing), c.dabs);
    }
}

TEST(StrokeDabs, EverySubPathCountsOnItsOwn)
{
    CCompoundShape shape;
    addPolyline(shape, {{0, 0}, {10, 0}}, 0);
    addPolyline(shape, {{0, 50}, {3, 50}}, 0);
    addPolyline(shape, {{0, 90}, {6, 90}}, 0);
    expectPoints(qm::strokeDabPositions(shape, 4.8f), {{0, 0}, {5, 0}, {0, 90}});
}

TEST(StrokeDabs, ColourIsDividedByTheCoverage)
{
    struct Case
    {
        uint32_t coverage, colour, want;
    };
    const Case cases[] = {
        {0x00FFFFFFu, 0xFF808080u, 0x00000000u}, // no coverage: nothing
        {0xFF000000u, 0xFF20C040u, 0xFF20C040u},
        {0x80000000u, 0x40102040u, 0x801F3F7Fu},
        // Rounding of the two passes can leave the colour above the
        // coverage: it saturates instead of wrapping.
        {0x64000000u, 0x00656565u, 0x64FFFFFFu},
    };
    for (const Case& c : cases) {
        uint32_t out = 0xDEADBEEFu;
        qm::straightenStrokeColour(&c.coverage, &c.colour, &out, 1);
        EXPECT_EQ(out, c.want) << std::hex << c.coverage << " " << c.colour;
    }
}
