#pragma once
// The colour controls draw whole pictures they compute themselves (strips,
// fields, swatch previews): packed 0x??RRGGBB pixels, top row first, as an
// opaque bitmap.

#include <wx/bitmap.h>

#include <cstdint>
#include <vector>

namespace qm {

// The alpha byte is ignored. An empty or short pixel array gives an empty
// bitmap.
wxBitmap OpaqueBitmapFromPixels(const std::vector<uint32_t>& pixels, int width, int height);

} // namespace qm
