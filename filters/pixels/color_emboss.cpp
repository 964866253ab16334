/*
 * Reduces the source to one height byte per pixel and hands heights, lights and background to
 * ApplyColorEmboss, which writes the relief into the result. The parameter comparison and
 * fillBackground serve the callers that prepare a run; nothing is kept between calls.
 */
#include "filters/pixels/color_emboss.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/material/material_fill.h"
#include "render/shading/mask_effects.h"

#include <cstring>

namespace {

// Values are compared exactly, without a tolerance, so the smallest move of a light makes the
// records differ.
bool sameLight(const CLight& a, const CLight& b)
{
    return a.m_enabled == b.m_enabled && a.m_type == b.m_type && a.m_vector.x == b.m_vector.x &&
           a.m_vector.y == b.m_vector.y && a.m_vector.z == b.m_vector.z && a.m_intensityRed == b.m_intensityRed &&
           a.m_intensityGreen == b.m_intensityGreen && a.m_intensityBlue == b.m_intensityBlue;
}

} // namespace

bool CColorEmbossParams::operator==(const CColorEmbossParams& other) const
{
    const CLightSetup& a = m_light;
    const CLightSetup& b = other.m_light;
    if (a.m_profile != b.m_profile || a.m_reserved != b.m_reserved || a.m_depth != b.m_depth ||
        a.m_shininess != b.m_shininess || a.m_eye.x != b.m_eye.x || a.m_eye.y != b.m_eye.y ||
        a.m_eye.z != b.m_eye.z || a.m_lightAngle != b.m_lightAngle || a.m_ambientColor != b.m_ambientColor)
        return false;
    for (int i = 0; i < kLightCount; ++i)
        if (!sameLight(a.m_lights[i], b.m_lights[i]))
            return false;
    return m_background.IsEqual(other.m_background) != 0;
}

namespace qm {

// The weights add up to 100, so white gives 25500 / 100 = 255 and the sum always fits a byte; pure
// red gives 7650 / 100 = 76. The mask must have room for count bytes.
void luminanceHeights(const uint32_t* pixels, uint8_t* mask, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t r = (p >> 16) & 0xFF;
        const uint32_t g = (p >> 8) & 0xFF;
        const uint32_t b = p & 0xFF;
        mask[i] = static_cast<uint8_t>((g * 59 + r * 30 + b * 11) / 100);
    }
}

void processColorEmboss(const CPixelBuffer& source, CPixelBuffer& result, const CColorEmbossParams& params,
                        const CPixelBuffer* background)
{
    const int w = source.Width();
    const int h = source.Height();
    if (!source.Data() || w <= 0 || h <= 0) {
        result.Free();
        return;
    }
    if (!result.Data() || result.Width() != w || result.Height() != h)
        result = CPixelBuffer(source.m_rect);
    // A reused result of the right size may still carry another position.
    result.m_rect = source.m_rect;
    const size_t n = source.PixelCount();

    CMaskBuffer heights(w, h);
    luminanceHeights(source.Data(), heights.Data(), n);

    // ApplyColorEmboss reads the background and writes every pixel of the
    // result; a background of another size cannot be used.
    const CPixelBuffer* under = background;
    // Declared outside the block because under may point to it until ApplyColorEmboss returns.
    CPixelBuffer clear;
    if (!under || !under->Data() || under->Width() != w || under->Height() != h) {
        clear = CPixelBuffer(source.m_rect);
        clear.Fill(0);
        under = &clear;
    }
    // The heights are already taken from the source here; a background that is the result buffer
    // itself would be wiped by this clear.
    result.Fill(0);
    ApplyColorEmboss(params.m_light, *under, heights, result);
}

CPixelBuffer fillBackground(CMaterial& material, int width, int height)
{
    CPixelBuffer out(Rect{0, 0, width, height});
    if (out.PixelCount() == 0)
        return out;
    // The material is laid over what the buffer holds, so it must start as transparent black.
    out.Fill(0);
    FillWithMaterial(material, out, 1, nullptr, nullptr);
    return out;
}

} // namespace qm
