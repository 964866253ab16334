#pragma once
// What a colour swatch ("ColorIconCtrl") decides without its window: the
// kind its style gives, its tip texts, which material records and dropped
// materials it takes, its corner box, its preview picture (the material
// laid over a checkerboard) and where the windows that edit it stand.

#include "platform/int_geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class CMaterial;

namespace qm {

struct MaterialRecord;

// The material kind a new swatch of the style starts with: 0x4 image,
// else 0x8 colour, else 0x10 gradient, else colour.
int SwatchKindForStyle(long style);
bool SwatchIsRemovable(long style);
bool SwatchIsFileStyle(long style);
// Whether the style has the corner box (0x1000 or a removable style).
bool SwatchHasCornerBox(long style);
// The corner box: 12 x 12 at the top right, one pixel inside the client
// area of the given size.
bool SwatchHitCorner(long style, int width, int height, int x, int y);

// Where a window that edits a swatch stands beside it, so that the swatch
// shows while the window is open ("Color And Texture", "Texture Effect
// Setup", "Image Attribute Adjust"): its top-left corner on the screen, gap
// pixels right of the swatch when the window fits on the work area of the
// swatch's display there, else gap pixels left of it (no further left than
// the work area); its top level with the swatch's, moved onto the work area.
Point PlaceBesideSwatch(const Rect& swatch, int32_t windowWidth, int32_t windowHeight, const Rect& workArea,
                        int32_t gap);

// The ordinary tip of a swatch.
std::string SwatchTipText(const CMaterial& material, long style, bool cleared);

// Whether a material change record reaches a swatch: a swatch whose style
// keeps its kind ignores records of another kind.
bool SwatchTakesRecord(long style, int swatchKind, int recordKind);
// A taken record: the material's kind becomes the record's and takes its
// data (colour, gradient or path).
void ApplyRecordToSwatch(CMaterial& material, const MaterialRecord& record);
// Whether a dragged material may be dropped on a swatch of the style: a
// style that keeps its kind needs a gradient (0x2), an image (0x4) or else
// a colour.
bool SwatchAcceptsDrop(long style, int droppedKind);

// What a texture or pattern swatch passes to the texture loader: the
// scale and degree (the brush texture page's percentages / 100) and
// whether a pattern is shown as it is (invertOff 1) or inverted (0).
struct SwatchTextureParams
{
    float scale = 1.0f;
    float degree = 1.0f;
    int invertOff = 0;
};

// The file a swatch of the style shows for an image path, "" when there is
// none: a brush texture in "BrushTexture/" (a bare name taken beside the
// program) or else in "Material/", a mask in "Mask/", a pattern in
// "Pattern/", a texture in "Material/", a wipe in "Wipe/", any other image
// as the image folders find it. A file moved since the path was stored is
// found by its name there.
std::string SwatchImageFile(const std::string& path, long style);

// The swatch's picture, width x height ARGB pixels, top row first: a
// checkerboard of 8 x 8 cells (dark at the top left) with the material laid
// over it (an empty material when cleared). Grey textures (0x40) and
// patterns (0x800) show the texture loader's grey picture repeated from
// the top left. Every pixel is opaque.
std::vector<uint32_t> RenderSwatchPreview(const CMaterial& material, long style, bool cleared, int width, int height,
                                          const SwatchTextureParams& texture = {});
// The checkerboard alone.
std::vector<uint32_t> SwatchCheckerboard(int width, int height);
// Lays the rendered pixels over the checkerboard: alpha 0 keeps the cell,
// 255 replaces it, else c = cell + (((rendered - cell) * a) >> 8).
void LayOverCheckerboard(const uint32_t* rendered, std::vector<uint32_t>& board);

} // namespace qm
