/*
 * Makes a swatch's decisions from its style bits, material and size, without touching a window.
 * For a preview, SwatchImageFile finds the picture file, the material is rendered into a buffer of
 * its own, and LayOverCheckerboard blends that buffer onto the board. Where there is nothing to
 * show, the bare checkerboard is the result. Style bits are tested in a fixed order, so the first
 * match decides when several are set.
 */
#include "ui/color/swatch_model.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_tiling.h"
#include "platform/data_folder.h"
#include "platform/image_path.h"
#include "render/material/decoration_texture.h"
#include "render/material/material.h"
#include "render/material/material_fill.h"
#include "ui/color/color_ids.h"
#include "ui/color/material_record.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace qm {

int SwatchKindForStyle(long style)
{
    if (style & kSwatchStyleImage)
        return kMaterialImage;
    if (style & kSwatchStyleColor)
        return kMaterialColor;
    // The picker bit gives the gradient here, not kSwatchStyleGradient; a style with only the
    // latter starts as a colour.
    if (style & kSwatchStylePopupPicker)
        return kMaterialGradient;
    return kMaterialColor;
}

bool SwatchIsRemovable(long style)
{
    return (style & kSwatchRemovableStyles) != 0;
}

bool SwatchIsFileStyle(long style)
{
    return (style & kSwatchFileStyles) != 0;
}

bool SwatchHasCornerBox(long style)
{
    return (style & kSwatchStyleTransparentBox) != 0 || SwatchIsRemovable(style);
}

bool SwatchHitCorner(long style, int width, int height, int x, int y)
{
    if (!SwatchHasCornerBox(style))
        return false;
    // For a width of 40, right is 39 and left is 27, so the box covers x 27 to 38 and y 1 to 12.
    // The last column stays outside it.
    const int right = width - 1;
    const int left = right - kSwatchCornerBoxSize;
    const int top = 1;
    (void)height;
    return x >= left && x < right && y >= top && y < top + kSwatchCornerBoxSize;
}

Point PlaceBesideSwatch(const Rect& swatch, int32_t windowWidth, int32_t windowHeight, const Rect& workArea,
                        int32_t gap)
{
    // With a work area from 0 to 1920, a swatch from 1800 to 1830, a gap of 4 and a window 300
    // wide, 1834 + 300 passes the edge, so x becomes 1800 - 4 - 300 = 1496.
    int32_t x = swatch.right + gap;
    if (x + windowWidth > workArea.right)
        x = std::max(workArea.left, swatch.left - gap - windowWidth);
    // The inner max matters when the window is taller than the work area: it keeps the upper bound
    // from dropping below the lower one, which std::clamp does not allow, and the window then
    // starts at the work area's top.
    const int32_t y = std::clamp(swatch.top, workArea.top, std::max(workArea.top, workArea.bottom - windowHeight));
    return Point{x, y};
}

std::string SwatchTipText(const CMaterial& material, long style, bool cleared)
{
    switch (material.m_kind) {
    case kMaterialColor: {
        const uint32_t c = material.m_color;
        char values[96];
        // The values go in the order alpha, red, green, blue: 0x80FF0000 gives 128, 255, 0, 0.
        std::snprintf(values, sizeof values, kSwatchColorTipFormat, int(c >> 24), int((c >> 16) & 0xFF),
                      int((c >> 8) & 0xFF), int(c & 0xFF));
        return std::string(values) + kSwatchColorTipEdit;
    }
    case kMaterialImage: {
        std::string path;
        if (!cleared)
            material.GetImagePath(path);
        std::string tip = path;
        // A file style adds the file hint, and another style without the colour bit adds the
        // attributes hint; with the colour bit the path stands alone. A cleared swatch has an
        // empty path here, so its hint starts without a line break.
        if (SwatchIsFileStyle(style)) {
            if (!path.empty())
                tip += "\r\n";
            tip += kSwatchFileTip;
        } else if (!(style & kSwatchStyleColor)) {
            if (!path.empty())
                tip += "\r\n";
            tip += kSwatchAttributesTip;
        }
        return tip;
    }
    default:
        return {};
    }
}

bool SwatchTakesRecord(long style, int swatchKind, int recordKind)
{
    // A style without kind bits takes every record, and ApplyRecordToSwatch then switches the
    // material to the record's kind.
    return (style & kSwatchKindBits) == 0 || recordKind == swatchKind;
}

void ApplyRecordToSwatch(CMaterial& material, const MaterialRecord& record)
{
    // The kind is set here because ApplyMaterialRecordData leaves it alone.
    material.m_kind = record.subKind;
    ApplyMaterialRecordData(material, record);
}

bool SwatchAcceptsDrop(long style, int droppedKind)
{
    if ((style & kSwatchKindBits) == 0)
        return true;
    if (style & kSwatchStyleGradient)
        return droppedKind == kMaterialGradient;
    if (style & kSwatchStyleImage)
        return droppedKind == kMaterialImage;
    return droppedKind == kMaterialColor;
}

std::vector<uint32_t> SwatchCheckerboard(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    std::vector<uint32_t> board(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Scaling to 0..7 gives eight cells at any size of 8 or more, uneven where 8 does not
        // divide it: a width of 20 gives columns 3, 2, 3, 2 and so on.
        const int i = y * 8 / height;
        for (int x = 0; x < width; ++x) {
            const int j = x * 8 / width;
            board[static_cast<size_t>(y) * width + x] = (i + j) % 2 == 0 ? kCheckerDark : kCheckerLight;
        }
    }
    return board;
}

void LayOverCheckerboard(const uint32_t* rendered, std::vector<uint32_t>& board)
{
    // The rendered pixels must number at least board.size() and lie in the same row order, since
    // one index serves both.
    for (size_t n = 0; n < board.size(); ++n) {
        const uint32_t s = rendered[n];
        const int a = static_cast<int>(s >> 24);
        if (a == 0)
            continue;
        // Full alpha needs its own case: the shift by 8 divides by 256, so white over black would
        // come out as 254 instead of 255.
        if (a == 255) {
            board[n] = s;
            continue;
        }
        const uint32_t d = board[n];
        uint32_t out = 0xFF000000u;
        // Shifts 0, 8 and 16 are blue, green and red; alpha is already set to opaque in out.
        for (int shift = 0; shift <= 16; shift += 8) {
            const int sc = static_cast<int>((s >> shift) & 0xFF);
            const int dc = static_cast<int>((d >> shift) & 0xFF);
            // For a cell of 100, a rendered value of 200 and alpha 128, the step is (100 * 128) >>
            // 8 = 50, giving 150.
            out |= static_cast<uint32_t>((dc + (((sc - dc) * a) >> 8)) & 0xFF) << shift;
        }
        board[n] = out;
    }
}

std::string SwatchImageFile(const std::string& path, long style)
{
    if (path.empty())
        return {};
    if (style & kSwatchStyleBrushTexture) {
        // A name without a slash or backslash is placed in the program's folder before the search;
        // a path with either goes in as it is.
        const std::string named = path.find_first_of("/\\") == std::string::npos ? GetAppDir() + "/" + path : path;
        const std::string found = ResolvePathInFolder(named, kBrushTextureFolder);
        return found.empty() ? ResolvePathInFolder(named, kMaterialFolder) : found;
    }
    if (style & kSwatchStyleMask)
        return ResolvePathInFolder(path, kMaskFolder);
    if (style & kSwatchStylePattern)
        return ResolvePathInFolder(path, kPatternFolder);
    if (style & (kSwatchStyleTexture | kSwatchStyleGreyTexture))
        return ResolvePathInFolder(path, kMaterialFolder);
    if (style & kSwatchStyleWipe)
        return ResolvePathInFolder(path, kWipeFolder);
    return ResolveImagePath(path);
}

namespace {

// A grey texture or pattern file as the texture loader reads it, repeated
// over the pixels from the top left; false when it cannot be read.
bool fillWithGreyTexture(const std::string& file, long style, const SwatchTextureParams& texture, CPixelBuffer& pixels)
{
    const bool pattern = (style & kSwatchStylePattern) != 0;
    // Inversion is asked for only with a pattern whose invertOff is 0; a texture passes 0 whatever
    // the parameter says.
    const std::unique_ptr<CMaskBuffer> grey =
        LoadDecorationTexture(file, texture.degree, pattern ? kTextureKindPattern : kTextureKindMaterial, texture.scale,
                              pattern && texture.invertOff == 0 ? 1 : 0);
    if (!grey || grey->m_width <= 0 || grey->m_height <= 0)
        return false;
    std::vector<uint32_t> tile(static_cast<size_t>(grey->m_width) * grey->m_height);
    const uint8_t* v = grey->Data();
    // The grey value is repeated in red, green and blue with full alpha, so 0x40 becomes
    // 0xFF404040 and hides the checkerboard.
    for (size_t i = 0; i < tile.size(); ++i)
        tile[i] = 0xFF000000u | uint32_t(v[i]) << 16 | uint32_t(v[i]) << 8 | v[i];
    BuildTileIndexMaps(kTileRepeat, tile.data(), grey->m_width, grey->m_height, pixels);
    return true;
}

} // namespace

std::vector<uint32_t> RenderSwatchPreview(const CMaterial& material, long style, bool cleared, int width, int height,
                                          const SwatchTextureParams& texture)
{
    std::vector<uint32_t> board = SwatchCheckerboard(width, height);
    if (board.empty())
        return board;
    // The corner box bit has no say in what the preview shows, so it is masked off before the
    // style tests.
    const long s = style & ~kSwatchStyleTransparentBox;
    const bool kindBits = (s & kSwatchKindBits) != 0;
    CPixelBuffer pixels(qm::Rect{0, 0, width, height});
    // Starting from alpha 0 lets the checkerboard show through wherever the fill writes nothing.
    pixels.Fill(0);
    CMaterial shown;
    // Colours, cleared swatches and materials without an extra part take the else branch.
    if (material.m_extraPart && material.m_kind != kMaterialColor && !cleared) {
        if (const CImagePart* image = material.ImagePart()) {
            // A style that keeps its kind shows the bare board for a material of another kind,
            // here and in the gradient branch.
            if (kindBits && !(s & kSwatchStyleImage))
                return board;
            // A file that is not there shows as transparent.
            const std::string file = SwatchImageFile(image->m_path, s);
            if (file.empty() || !pathExists(file))
                return board;
            // These two styles show the loader's grey picture, so they finish here and skip the
            // ordinary material fill.
            if (s & (kSwatchStylePattern | kSwatchStyleGreyTexture)) {
                if (fillWithGreyTexture(file, s, texture, pixels))
                    LayOverCheckerboard(pixels.Data(), board);
                return board;
            }
            shown = material;
            // The fill has to use the file that was found, which may differ from the stored path.
            shown.ImagePart()->m_path = file;
        } else if (material.GradientPart()) {
            if (kindBits && !(s & kSwatchStyleGradient))
                return board;
            shown = material;
            // A gradient swatch shows the colours left to right whatever
            // the gradient's direction and type.
            if (s & kSwatchStyleGradient) {
                shown.GradientPart()->m_gradient.m_angle = 0.0f;
                shown.GradientPart()->m_gradient.m_type = 0;
            }
        } else {
            return board;
        }
    } else {
        shown.m_kind = kMaterialColor;
        // A cleared swatch, or a gradient or image material without its extra part, gets colour 0
        // and so returns the bare board.
        shown.m_color = material.m_kind == kMaterialColor && !cleared ? material.m_color : 0;
        if (shown.m_color == 0)
            return board;
        // The fill sees only shown, so the effect has to be carried over along with the colour.
        shown.m_effect = material.m_effect;
    }
    FillPixelsWithMaterial(shown, pixels);
    LayOverCheckerboard(pixels.Data(), board);
    return board;
}

} // namespace qm
