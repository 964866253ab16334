#pragma once
// The GL side of the brush: the stroke texture upload and the off-screen
// turning pass that the program plugs into CPaintBrush with its other hooks
// (setStrokeTextureUpload, setTurnedStampPass); without them a turned stamp
// is resampled on the processor and no stroke texture is made.

#include <cstdint>
#include <memory>

class CBrushStampQuad;
class CCompoundShape;
class CGLRenderer;
class CGLTexture;
class CPaintBrush;
class CPixelBuffer;

// Draws the tip's outline contours at (x, y) as line strips in the colour;
// invert draws them inverting what is below.
void DrawTipOutline(CPaintBrush& brush, int x, int y, uint32_t argb, float scale, int invert);

// Dabs of the brush's stroke texture along every sub-path of the outline
// into target (the outline's bounds at the origin), drawn on the renderer's
// hidden surface; straight colour with the coverage of the dabs. Without a
// stroke texture (or a renderer without context) the target is cleared.
void StrokePath(CGLRenderer& renderer, const CCompoundShape& outline, CPaintBrush& brush, CPixelBuffer& target);

namespace qm {

// The hooks: the stroke texture made on the current renderer's context,
// and the turning pass drawn on its hidden surface.
std::shared_ptr<CGLTexture> uploadStrokeTextureGl(const CPixelBuffer& pixels);
bool turnedStampPassGl(CPaintBrush& brush);

// The brush's quad textured with the tip's place inside the (padded,
// power-of-two) stroke texture.
void buildStrokeTextureQuad(const CPaintBrush& brush, const CGLTexture& texture, CBrushStampQuad& quad);

} // namespace qm
