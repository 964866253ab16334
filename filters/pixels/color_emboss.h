#pragma once
// "Color Emboss": the luminance of the selected pixels becomes a height
// field, lit by up to three lights with a specular colour and laid over a
// background filled with a material. The lit relief is the mask-effect
// renderer's (ApplyColorEmboss); this file prepares its inputs.

#include "render/material/material.h"
#include "render/shading/effect_params.h"

#include <cstddef>
#include <cstdint>

class CMaskBuffer;
class CPixelBuffer;

// The filter's parameters: a kind-2 light set-up (its profile is the style,
// depth the width, shininess the height, lightAngle the focus, the ambient
// colour the specular colour) and the background material.
struct CColorEmbossParams
{
    CLightSetup m_light{kEffect3DStyle};
    CMaterial m_background;

    // Every field the filter uses: style, second int, width, height, eye,
    // focus, specular colour, each light (on flag, type, position, three
    // intensities) and the background by CMaterial::IsEqual.
    bool operator==(const CColorEmbossParams& other) const;
};

namespace qm {

// The styles of the "Style" combo, in its order.
inline constexpr const char* kColorEmbossStyles[] = {"Liner", "Circle Up", "Circle Down", "Smooth"};

// mask = (59 G + 30 R + 11 B) / 100 of each pixel (integer division).
void luminanceHeights(const uint32_t* pixels, uint8_t* mask, size_t count);

// result := the relief of source's luminance lit by params over background
// (the material already filled at source's size; a missing or mis-sized
// background counts as transparent black). The source's alpha does not
// enter: the relief covers the whole rectangle.
void processColorEmboss(const CPixelBuffer& source, CPixelBuffer& result, const CColorEmbossParams& params,
                        const CPixelBuffer* background);

// A width x height buffer cleared to 0 and filled with the material (the
// background of Color Emboss). UI thread: an image material reads the
// picture cache.
CPixelBuffer fillBackground(CMaterial& material, int width, int height);

} // namespace qm
