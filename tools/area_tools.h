#pragma once
// The paint tools that change the pixels already on a paint object along a
// drag, each through its dab rule of the area strokes: blur (or daub),
// light, clone and saturation. Each works on the selected paint object (or
// the one under the press), inside the selection area, one undo step per
// stroke, and keeps its brush in the data folder and its degree in the
// settings file.

#include "render/material/material.h"
#include "tools/paint_drag.h"
#include "tools/paint_tool.h"
#include "tools/paint_tool_ids.h"

#include <functional>
#include <memory>
#include <string>

class CPainterObject;
class CPixelBuffer;

namespace qm {

// The stroke every area tool runs: the paint object, the undo step, the
// selection mask and the tip, then the mouse drag over the segment the tool
// makes for the object.
class AreaTool : public PaintTool
{
public:
    using PaintTool::PaintTool;

protected:
    // noTargetText (may be empty) goes to the status bar when there is no
    // paint object; makeSegment is called once the object is known and
    // lives for the stroke. 0 when nothing was painted on.
    int runAreaStroke(const CanvasInput& input, int lineMode, const std::string& noTargetText,
                      const std::function<AreaStroke::Segment(CPainterObject& target)>& makeSegment);
};

} // namespace qm

// The tone table of the light tool: level i of red, green and blue becomes
// table[i]. range picks the tones that change most (0 dark, 1 medium, 2
// bright), x the strength (the tool's degree x 0.005), darken the direction.
void BuildToneTable(int range, float x, int* table, int darken);

// "Blur Selected area": softens the pixels along the drag, or in daub mode
// smears the colour it picks up along the stroke.
class CBlurTool : public qm::AreaTool
{
public:
    // Degree and daub mode from the "Blur Tool" settings.
    CBlurTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes degree and daub mode back.
    ~CBlurTool() override;

    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::AreaToolValues OptionValues() const override;

    int32_t m_daub = qm::kDefaultBlurDaubFlag;
    // Percent: how much of the carried colour a daub keeps per dab.
    float m_degree = qm::kDefaultToolDegreeF;
    int32_t m_lineMode = 0;

protected:
    void takeOptionValues(const qm::AreaToolValues& values) override;
};

// "Make Selected Area Bright or Dark": red, green and blue through the tone
// table along the drag.
class CLightTool : public qm::AreaTool
{
public:
    CLightTool(const qm::SubToolRow& row, qm::ToolContext& context);
    ~CLightTool() override;

    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::AreaToolValues OptionValues() const override;

    int32_t m_bright = 1;
    int32_t m_range = 1;
    int32_t m_degree = 50;
    int32_t m_lineMode = 0;

protected:
    void takeOptionValues(const qm::AreaToolValues& values) override;
};

// "Draw Texture at the Selected Area": lays the tool's fill style, rendered
// once over the paint object's pixel rectangle, down through the tip.
class CCloneTool : public qm::AreaTool
{
public:
    // The fill style from "Data/Clone_Tool_Material.dat", else the default
    // brick texture of the data folder.
    CCloneTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes the fill style back.
    ~CCloneTool() override;

    int OnLButtonDown(const qm::CanvasInput& input) override;
    // The brush and fill style from the panel; the texture is rendered
    // again (for the selected paint object).
    void ApplyOptions(CGraphObject* selected) override;
    qm::AreaToolValues OptionValues() const override;

    // Renders the fill style over the selected paint object's pixel
    // rectangle; 0 (the old texture kept) without one.
    int BuildTexture();
    const CPixelBuffer* GetTexture() const { return m_texture.get(); }

    CMaterial m_cloneMaterial;

protected:
    void takeOptionValues(const qm::AreaToolValues& values) override;

private:
    // For the texture of a given paint object.
    void buildTextureFor(const CPainterObject& painter);

    std::unique_ptr<CPixelBuffer> m_texture;
};

// "Make Selected Area Increase or Reduce Saturation".
class CSaturationTool : public qm::AreaTool
{
public:
    CSaturationTool(const qm::SubToolRow& row, qm::ToolContext& context);
    ~CSaturationTool() override;

    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::AreaToolValues OptionValues() const override;

    int32_t m_increase = 1;
    int32_t m_degree = 50;

protected:
    void takeOptionValues(const qm::AreaToolValues& values) override;
};
