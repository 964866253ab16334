#pragma once
// The thumbnails of the fill favourites: each favourite drawn over the
// swatches' checkerboard, without its texture effect, at a cell size that
// follows the favourites grid and its columns.

#include <cstdint>
#include <vector>

class CMaterial;

namespace qm {

struct ThumbnailSize
{
    int width = 0;
    int height = 0;
};

// A cell of a grid whose client area is listWidth x listHeight with the
// given columns: (width - 15) / columns wide, height / columns high.
ThumbnailSize FavouriteThumbnailSize(int listWidth, int listHeight, int columns);

// width x height opaque ARGB pixels, top row first: the checkerboard with a
// colour favourite's colour, a gradient favourite's gradient or an image
// favourite's picture (with its colour adjustments) laid over it; a
// gradient or image favourite without its part, and any other part, show
// the checkerboard alone. A picture that cannot be read shows as the
// checkerboard too (the image reader reports it once); a fill that fails
// otherwise says "NormalRender exception".
std::vector<uint32_t> RenderFavouriteThumbnail(const CMaterial& material, int width, int height);

} // namespace qm
