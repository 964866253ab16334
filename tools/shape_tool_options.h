#pragma once
// The values the shape tools' option panels show and hand back: the pen
// panel of the curve tool, the line-width page of the free-hand line tool,
// "Select Shape" of the rectangle tool, and the ellipse and star panels.
// Each tool reads its record from its panel (qm::PanelValuesOf) in
// ApplyOptions and shows it there when it creates the panel.

#include <cstdint>

namespace qm {

struct PenValues
{
    // Whether new curves are closed (and, in the edit modes, the edited one).
    int32_t closed = 1;
    // 0 create, 1 nodes and segments, 2 insert nodes, 3 the whole path.
    int32_t mode = 0;
    // The panel's own default until the tool gives its width.
    int32_t lineWidth = 4;
};

struct LineWidthValues
{
    uint32_t width = 10;
};

struct RectShapeValues
{
    // 0 rectangle ... 7 bar (CPathFrame::BuildShape).
    int32_t shapeType = 0;
    // Corner radius of the rounded rectangle, half width of the bar.
    int32_t parameter = 8;
};

struct ElipseValues
{
    float startAngle = 0.0f;
    float endAngle = 360.0f;
    // The selected ellipse's size; 0 for none.
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t fan = 1;
    int32_t circle = 0;
};

struct StarValues
{
    float ratio = 1.0f;
    uint32_t edgeCount = 5;
    float roundness = 0.0f;
    float direction = 0.0f;
    float size = 10.0f;
};

// Ranges of the panels' fields.
constexpr int kLineWidthMin = 1;
constexpr int kLineWidthMax = 100;
constexpr int kRectParameterMin = 0;
constexpr int kRectParameterMax = 256;
constexpr int kElipseSizeMin = 1;
constexpr int kElipseSizeMax = 4096;
constexpr int kStarEdgeMin = 3;
constexpr int kStarEdgeMax = 36;
constexpr float kStarRatioMin = 0.001f;

} // namespace qm
