#pragma once
// The data of the "Color And Texture" window without its window: the
// current fill style, the gradient and image path it falls back on when the
// user switches to a kind the style has no data for, what goes to the
// target swatch, and the window's settings ("Material.dat", the
// "Palette_Rect" and "Palette_Visible" blobs).

#include "platform/int_geometry.h"
#include "render/material/material.h"
#include "render/shading/vary_color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class Archive;
struct MaterialRecord;

class ColorAndTextureModel
{
public:
    const CMaterial& Material() const { return m_material; }
    const CVaryColor& RememberedGradient() const { return m_rememberedGradient; }
    const std::string& RememberedPath() const { return m_rememberedPath; }

    // Copies the material and readies the data of its kind (PrepareKind).
    void SetMaterial(const CMaterial& material);
    // What showing a kind's page does to the data: a gradient material's
    // gradient is remembered, a material without one takes the remembered
    // gradient; the same for the image path. Colours and other kinds change
    // nothing.
    void PrepareKind(int kind);
    // The user picked another tab: the material becomes that kind.
    void SwitchKind(int kind);
    // The page of the current kind changed the colour: the colour page's
    // colour goes into the material as it is edited.
    void SetColor(uint32_t argb) { m_material.m_color = argb; }

    // The record that hands the current material to the target; false for
    // a kind without one.
    bool TargetRecord(MaterialRecord& out) const;
    // A page's change record: applied to the material (its kind stays).
    // True when it goes on to the target: every record but a gradient stop
    // that was only picked.
    bool TakePageRecord(const MaterialRecord& record);

    // "Material.dat": the material, the remembered gradient, the colour
    // again (it wins on load) and the remembered path. A failed load
    // leaves everything as it was.
    void Serialize(Archive& ar);
    // Through the data folder, under this build's record format (the file
    // is this program's own, whatever project is open). Load: 0 when the
    // file is missing or malformed (nothing changes). Save: 0 when the
    // file cannot be written (reported).
    int Load();
    int Save();

private:
    CMaterial m_material;
    CVaryColor m_rememberedGradient;
    std::string m_rememberedPath;
};

// "Palette_Visible": exactly 4 bytes, non-zero shows the window; anything
// else is ignored.
std::optional<bool> ParsePaletteVisible(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> PaletteVisibleBytes(bool visible);
// "Palette_Rect": left, top, right, bottom (int32 each) in screen pixels;
// another length is ignored.
std::optional<Rect> ParsePaletteRect(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> PaletteRectBytes(const Rect& rect);

} // namespace qm
