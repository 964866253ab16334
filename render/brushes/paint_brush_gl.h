#pragma once
// The GL side of the brush. installBrushGl() plugs the stroke texture upload
// and the off-screen turning pass into CPaintBrush; without it a turned stamp
// is resampled on the processor and no stroke texture is made.

#include <cstdint>

class CBrushStampQuad;
class CGLTexture;
class CPaintBrush;

// Draws the tip's outline contours at (x, y) as line strips in the colour;
// invert draws them inverting what is below.
void DrawTipOutline(CPaintBrush& brush, int x, int y, uint32_t argb, float scale, int invert);

namespace qm {

void installBrushGl();

// The brush's quad textured with the tip's place inside the (padded,
// power-of-two) stroke texture.
void buildStrokeTextureQuad(const CPaintBrush& brush, const CGLTexture& texture, CBrushStampQuad& quad);

} // namespace qm
