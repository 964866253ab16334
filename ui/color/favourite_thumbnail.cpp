/*
 * Sizes the cells of the favourites grid and paints one favourite as a block of ARGB pixels. The
 * favourite is drawn into a buffer cleared to 0, which is then laid over a checkerboard of the
 * same size, so a favourite that draws nothing leaves the board as it is.
 */
#include "ui/color/favourite_thumbnail.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/error_report.h"
#include "render/material/material.h"
#include "render/material/material_fill.h"
#include "ui/color/color_ids.h"
#include "ui/color/swatch_model.h"

#include <algorithm>
#include <exception>

namespace qm {

namespace {

// The scroll bar's column at the right of the grid.
constexpr int kGridBarWidth = 15;

} // namespace

ThumbnailSize FavouriteThumbnailSize(int listWidth, int listHeight, int columns)
{
    // No count or size drops below 1: a list 255 wide with 3 columns gives (255 - 15) / 3 = 80,
    // and 0 columns count as one.
    const int n = std::max(1, columns);
    return ThumbnailSize{std::max(1, (listWidth - kGridBarWidth) / n), std::max(1, listHeight / n)};
}

std::vector<uint32_t> RenderFavouriteThumbnail(const CMaterial& material, int width, int height)
{
    std::vector<uint32_t> board = SwatchCheckerboard(width, height);
    if (board.empty())
        return board;
    CPixelBuffer pixels(Rect{0, 0, width, height});
    pixels.Fill(0);
    if (material.m_kind == kMaterialColor) {
        pixels.Fill(material.m_color);
    } else if (const CImagePart* image = material.ImagePart()) {
        // The picture and its adjustments, without the favourite's effect.
        CMaterial plain;
        plain.m_kind = material.m_kind;
        plain.m_extraPart = image->Clone();
        try {
            FillPixelsWithMaterial(plain, pixels);
        } catch (const std::exception&) {
            ReportError(kThumbnailRenderFailedText);
            return board;
        }
    } else if (const CGradientPart* gradient = material.GradientPart()) {
        // The copy takes PixelCount values, so the block has to be rendered at the buffer's own
        // width and height.
        const auto block = RenderVaryColor(width, height, gradient->m_gradient);
        std::copy_n(block.get(), pixels.PixelCount(), pixels.Data());
    }
    LayOverCheckerboard(pixels.Data(), board);
    return board;
}

} // namespace qm
