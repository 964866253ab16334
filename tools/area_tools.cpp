/*
 * Runs the mouse drags that blur, smear, lighten, darken, texture or resaturate the pixels of a
 * paint object. On a press each tool hands runAreaStroke a factory; once the target is known, the
 * factory returns the function that changes the pixels of one drag segment. What that function
 * needs sits in the press handler's frame or in the tool, which suffices because runAreaStroke
 * returns only when the drag is over. Constructors load stored settings and destructors write them
 * back through the context, so the context must outlive the tools.
 */
#include "tools/area_tools.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_tiling.h"
#include "platform/data_folder.h"
#include "render/material/material_fill.h"
#include "scene/objects/painter_object.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "tools/area_strokes.h"
#include "tools/tool_context.h"

#include <algorithm>
#include <array>

namespace {

// The tools hand their percent degrees to the dab rules as fractions.
constexpr float kPercent = 0.01f;
// The light and saturation tools: 100 % moves by at most a half (light:
// c = x / 3) or a quarter (saturation, which halves it again).
constexpr float kDegreeScale = 0.005f;
constexpr float kToneThird = 0.333333f;
// Close to 1 / 255, so level 255 becomes 1.0.
constexpr float kToneByteStep = 0.003921569f;
// The medium range moves every level by this many steps at x = 1.
constexpr float kMediumToneSteps = 20.0f;
constexpr int kToneLevels = 256;
constexpr float kByte = 255.0f;

// Gives the unrounded new value of level i, which may fall outside 0..255; BuildToneTable rounds
// and clamps it. The worked numbers below use degree 50, so x = 0.25 and c = 0.0833.
float toneLevel(int range, int darken, int i, float x, float c)
{
    const float d = static_cast<float>(i) * kToneByteStep;
    switch (range) {
    case qm::kLightRangeDark:
        // A screen blend: black gains most and white stays put. Level 0 becomes 21.25, level 255
        // stays 255.
        if (!darken)
            return (c + d - d * c) * kByte;
        // Levels below c go to black and the rest are stretched back over the full range, so white
        // is kept: 20 becomes 0, 128 about 116, 255 stays 255. Without the test the low levels
        // would come out negative.
        return d < c ? 0.0f : (d - c) / (1.0f - c) * kByte;
    case qm::kLightRangeMedium:
        // A plain shift, the same for each level: 5 steps at x = 0.25, so 100 becomes 105, or 95
        // when darkening.
        return static_cast<float>(i) + (darken ? -x : x) * kMediumToneSteps;
    case qm::kLightRangeBright:
        // Scaling leaves black alone and moves high levels most: 200 becomes about 217, or 183
        // when darkening.
        return d * (darken ? 1.0f - c : 1.0f + c) * kByte;
    default:
        // An unknown range would turn the whole table black; CLightTool::takeOptionValues clamps
        // the range to keep this case out.
        return 0.0f;
    }
}

} // namespace

namespace qm {

int AreaTool::runAreaStroke(const CanvasInput& input, int lineMode, const std::string& noTargetText,
                            const std::function<AreaStroke::Segment(CPainterObject& target)>& makeSegment)
{
    // The target is settled before the undo step opens, so a press that finds none leaves no step
    // behind.
    CPainterObject* target = AcquireForPaint(m_context.Scene(), input.pt);
    if (!target) {
        if (!noTargetText.empty())
            m_context.ShowStatusText(noTargetText);
        return 0;
    }
    // Leaving the scope commits the stroke as one undo step.
    UndoStep step = UndoStep::Pixels(*target, LinePixelMode(lineMode));
    // The segments change pixels only where this mask is open, so it is brought up to date before
    // the first one runs.
    target->UpdateSelectionMask();
    m_brush.m_style = kBrushStylePaint;
    if (!m_brush.GetTipMask())
        m_brush.BuildTipMask();
    // Declared after the undo step, so it is destroyed before the step commits. makeSegment runs
    // here, once per stroke, before the drag starts.
    AreaStroke stroke(*target, input.pt, lineMode, makeSegment(*target));
    m_context.Redraw();
    RunAreaMouseDrag(m_context, stroke, AreaDragRule::Spaced, [this] { m_context.Redraw(); });
    return 1;
}

} // namespace qm

void BuildToneTable(int range, float x, int* table, int darken)
{
    const float c = x * kToneThird;
    for (int i = 0; i < kToneLevels; ++i) {
        const float e = toneLevel(range, darken, i, x, c);
        // Adding a half before the cast rounds to nearest, and the clamp keeps each entry a valid
        // channel value: in the medium range 253 + 5 = 258 becomes 255.
        table[i] = std::clamp(static_cast<int>(e + 0.5f), 0, kToneLevels - 1);
    }
}

// --- blur ----------------------------------------------------------------------

CBlurTool::CBlurTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : qm::AreaTool(row, context, qm::kBlurToolDataFile)
{
    const qm::Profile& profile = context.GetProfile();
    m_degree = static_cast<float>(profile.GetInt(qm::kBlurToolSection, qm::kToolDegreeKey, qm::kDefaultToolDegree));
    m_daub = profile.GetInt(qm::kBlurToolSection, qm::kBlurDaubKey, qm::kDefaultBlurDaubFlag);
}

CBlurTool::~CBlurTool()
{
    qm::Profile& profile = m_context.GetProfile();
    // The settings hold whole percents, so a degree of 37.6 is stored as 37.
    profile.WriteInt(qm::kBlurToolSection, qm::kToolDegreeKey, static_cast<int>(m_degree));
    profile.WriteInt(qm::kBlurToolSection, qm::kBlurDaubKey, m_daub);
}

qm::AreaToolValues CBlurTool::OptionValues() const
{
    qm::AreaToolValues values = AreaTool::OptionValues();
    values.daub = m_daub;
    values.line = m_lineMode;
    values.degree = m_degree;
    return values;
}

void CBlurTool::takeOptionValues(const qm::AreaToolValues& values)
{
    AreaTool::takeOptionValues(values);
    m_daub = values.daub;
    // Unlike degree and daub, the line mode is not kept in the settings; a newly built tool starts
    // at 0 again.
    m_lineMode = values.line;
    m_degree = qm::ClampedDegree(values.degree);
}

int CBlurTool::OnLButtonDown(const qm::CanvasInput& input)
{
    // Plain blur reads the rows above and below as the drag found them, so
    // that repeated dabs do not run the picture down the stroke.
    CPixelBuffer source;
    qm::SmudgeCells cells;
    qm::BlurInputs inputs;
    inputs.daub = m_daub;
    // 50 percent becomes 0.5, the 0..1 fraction that BlurInputs expects.
    inputs.degree = m_degree * kPercent;
    inputs.cells = &cells;
    return runAreaStroke(input, m_lineMode, qm::kNoPainterToBlurMessage, [&](CPainterObject& target) {
        // Taken here because the target is known only now, and no later, since the first dab
        // already changes the pixels.
        source = target.GetPixels();
        inputs.source = &source;
        // This closure outlives the factory call that makes it, but not OnLButtonDown. The
        // references to inputs, and through it to source and cells, therefore stay valid for the
        // whole drag.
        return [&target, &inputs, this](qm::Point from, qm::Point to, int first, std::vector<qm::Point>& pending) {
            return BlurSegment(target, m_brush, from, to, first, pending, inputs);
        };
    });
}

// --- light ---------------------------------------------------------------------

CLightTool::CLightTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : qm::AreaTool(row, context, qm::kLightToolDataFile)
{
    m_degree = context.GetProfile().GetInt(qm::kLightToolSection, qm::kToolDegreeKey, qm::kDefaultToolDegree);
}

CLightTool::~CLightTool()
{
    m_context.GetProfile().WriteInt(qm::kLightToolSection, qm::kToolDegreeKey, m_degree);
}

qm::AreaToolValues CLightTool::OptionValues() const
{
    qm::AreaToolValues values = AreaTool::OptionValues();
    values.bright = m_bright;
    values.range = m_range;
    values.degree = static_cast<float>(m_degree);
    values.line = m_lineMode;
    return values;
}

void CLightTool::takeOptionValues(const qm::AreaToolValues& values)
{
    AreaTool::takeOptionValues(values);
    m_bright = values.bright;
    // BuildToneTable knows only these ranges, so values from outside are brought to the nearest
    // one.
    m_range = std::clamp(values.range, qm::kLightRangeDark, qm::kLightRangeBright);
    m_degree = static_cast<int32_t>(qm::ClampedDegree(values.degree));
    m_lineMode = values.line;
}

int CLightTool::OnLButtonDown(const qm::CanvasInput& input)
{
    std::array<int, kToneLevels> table{};
    // Built once per stroke, since degree and range are fixed at the press. Degree 50 gives x =
    // 0.25, and the table's darken flag is the inverse of m_bright.
    BuildToneTable(m_range, static_cast<float>(m_degree) * kDegreeScale, table.data(), m_bright ? 0 : 1);
    // The empty text means a press without a paint object shows no status message.
    return runAreaStroke(input, m_lineMode, {}, [&](CPainterObject& target) {
        return [&target, &table, this](qm::Point from, qm::Point to, int first, std::vector<qm::Point>& pending) {
            return LightSegment(target, m_brush, from, to, first, pending, table.data(), m_bright);
        };
    });
}

// --- clone ---------------------------------------------------------------------

CCloneTool::CCloneTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : qm::AreaTool(row, context, qm::kCloneToolDataFile)
{
    if (!LoadDataObject(qm::kCloneMaterialDataFile, m_cloneMaterial)) {
        // A fresh installation lays the brick texture the program ships,
        // repeated from the pixels' top left like wallpaper.
        m_cloneMaterial.m_kind = kMaterialImage;
        m_cloneMaterial.SetImagePath(context.DataDir() + qm::kCloneDefaultTexture);
        m_cloneMaterial.ImagePart()->m_adjustment.tilingMode = qm::kTileRepeat;
    }
    // The texture is laid out at the first stroke (or when the options
    // change): building the tools reads no picture file.
}

CCloneTool::~CCloneTool()
{
    // Also saves the default brick fill if it was never changed, so the next start loads it from
    // the data file.
    SaveDataObject(qm::kCloneMaterialDataFile, m_cloneMaterial);
}

void CCloneTool::ApplyOptions(CGraphObject* selected)
{
    if (!GetOptionPanel())
        return;
    AreaTool::ApplyOptions(selected);
    // Must follow the base call, which brings in the new fill. OnLButtonDown compares rectangles
    // only and would not notice a changed material.
    BuildTexture();
}

qm::AreaToolValues CCloneTool::OptionValues() const
{
    qm::AreaToolValues values = AreaTool::OptionValues();
    values.material = m_cloneMaterial;
    return values;
}

void CCloneTool::takeOptionValues(const qm::AreaToolValues& values)
{
    AreaTool::takeOptionValues(values);
    m_cloneMaterial = values.material;
}

int CCloneTool::BuildTexture()
{
    // The cast gives null both for no selection and for an object of another kind, so one test
    // covers both.
    auto* painter = dynamic_cast<CPainterObject*>(m_context.Scene().GetSelectedObject());
    if (!painter)
        return 0;
    buildTextureFor(*painter);
    return 1;
}

void CCloneTool::buildTextureFor(const CPainterObject& painter)
{
    // Rendered over the pixel rectangle itself, the texture lines up with
    // the pixels: strokes that cross lay the same texels.
    m_texture = std::make_unique<CPixelBuffer>(painter.GetPixelRect());
    FillPixelsWithMaterial(m_cloneMaterial, *m_texture);
}

int CCloneTool::OnLButtonDown(const qm::CanvasInput& input)
{
    return runAreaStroke(input, 0, {}, [this](CPainterObject& target) {
        // Renders at the first stroke, and again when the target's pixel rectangle differs from
        // the one the texture was made for, as after a move or with another object. Afterwards
        // m_texture is set, which the segment function relies on when it dereferences it.
        if (!m_texture || m_texture->m_rect != target.GetPixelRect())
            buildTextureFor(target);
        return [&target, this](qm::Point from, qm::Point to, int first, std::vector<qm::Point>& pending) {
            return CloneSegment(target, m_brush, from, to, first, pending, *m_texture);
        };
    });
}

// --- saturation ------------------------------------------------------------------

CSaturationTool::CSaturationTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : qm::AreaTool(row, context, qm::kSaturationToolDataFile)
{
    m_degree = context.GetProfile().GetInt(qm::kSaturationToolSection, qm::kToolDegreeKey, qm::kDefaultToolDegree);
}

CSaturationTool::~CSaturationTool()
{
    m_context.GetProfile().WriteInt(qm::kSaturationToolSection, qm::kToolDegreeKey, m_degree);
}

qm::AreaToolValues CSaturationTool::OptionValues() const
{
    qm::AreaToolValues values = AreaTool::OptionValues();
    values.increase = m_increase;
    values.degree = static_cast<float>(m_degree);
    return values;
}

void CSaturationTool::takeOptionValues(const qm::AreaToolValues& values)
{
    AreaTool::takeOptionValues(values);
    m_increase = values.increase;
    m_degree = static_cast<int32_t>(qm::ClampedDegree(values.degree));
}

int CSaturationTool::OnLButtonDown(const qm::CanvasInput& input)
{
    // Degree 50 gives g = 0.25, which SaturationDab halves to a shift of at most 0.125. The
    // direction travels separately in m_increase, so g carries the strength alone.
    const float g = static_cast<float>(m_degree) * kDegreeScale;
    return runAreaStroke(input, 0, {}, [&](CPainterObject& target) {
        return [&target, g, this](qm::Point from, qm::Point to, int first, std::vector<qm::Point>& pending) {
            return SaturationSegment(target, m_brush, from, to, first, pending, g, m_increase);
        };
    });
}
