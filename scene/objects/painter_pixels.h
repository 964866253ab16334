#pragma once
// Pixel and mask routines of the paint object: the saved pieces of its undo
// records, the selection mask carried into its pixel space, clearing and
// cropping under a mask, the floating piece composed over the pixels below
// it, and an affine resampler for the paint objects that are turned or
// scaled. Pure; the hot loops work on one row at a time.

#include "platform/int_geometry.h"

#include <cstdint>
#include <memory>

class CMaskBuffer;
class CMatrix3;
class CPixelBuffer;

// The parts of rect outside other: 0 when other covers rect, 1 (rect
// itself) when they miss each other, else the bands left of the common
// part, 1 to 4 of them (see the table in the tests). Returns the count.
int SubtractRectParts(const qm::Rect& rect, const qm::Rect& other, qm::Rect out[4]);
// A copy of the pixels of rect, given in 0-based coordinates of the buffer
// (column 0, row 0 its top-left), with rect as its rectangle. rect lies
// inside the buffer.
std::unique_ptr<CPixelBuffer> CropPixelRect(const CPixelBuffer& buffer, const qm::Rect& rect);
// The piece (0-based rectangle) written back into the buffer, clipped to
// it; with leaveOut the pixels inside that rectangle stay as they are.
void PastePixelRect(CPixelBuffer& buffer, const CPixelBuffer& piece, const qm::Rect* leaveOut);
// A copy of the part of src inside r (src's own coordinates), clipped.
std::unique_ptr<CPixelBuffer> CropPixelBuffer(const CPixelBuffer& src, const qm::Rect& r);

// A mask's rectangle in its own placement.
qm::Rect MaskRect(const CMaskBuffer& mask);

// Over the overlap of src's rectangle and the mask: each pixel with its
// alpha times m / 256 where the mask byte m is not 0, cleared where it is.
// Null when they miss each other.
std::unique_ptr<CPixelBuffer> CropPixelsByMask(const CPixelBuffer& src, const CMaskBuffer& mask);
// Erases the pixels under the mask (both in the buffer's coordinates): a
// byte of 255 clears the pixel, m in 1 ... 254 sets its alpha to
// (255 - m) x alpha / 256, 0 leaves it.
void ClearPixelsUnderMask(CPixelBuffer& pixels, const CMaskBuffer& mask);
// For every pixel of src's rectangle (moved by shift into dst's space)
// with a non-zero mask byte m under it (mask in dst's space): dst =
// LerpColor(dst, src, m / 255).
void BlendPixelsThroughMask(CPixelBuffer& dst, const CPixelBuffer& src, const CMaskBuffer& mask, qm::Point shift);
// dst (placed at its m_x, m_y) receives the bytes of src, moved by
// srcShift, where they overlap; the rest of dst stays.
void CopyMaskOverlap(const CMaskBuffer& src, CMaskBuffer& dst, qm::Point srcShift = {});

namespace qm {

// One floating pixel F with mask byte m put down on the destination D, as
// the floating piece is composed (see ComposeFloatingPixels).
uint32_t composeFloatingPixel(uint32_t f, uint32_t d, int m);
// One row of that.
void composeFloatingRow(uint32_t* dst, const uint32_t* floating, const uint8_t* mask, int count);
// Every pixel of the floating buffer over dst where both overlap, through
// the floating mask (same rectangle as the floating pixels).
void ComposeFloatingPixels(CPixelBuffer& dst, const CPixelBuffer& floating, const CMaskBuffer& mask);
// Alpha of each pixel times its mask byte / 256 (the mask covers the
// buffer's rectangle, same size).
void MultiplyAlphaByMask(CPixelBuffer& pixels, const CMaskBuffer& mask);

// The source drawn through the affine map srcToDst (source coordinates to
// destination coordinates, row vectors as CMatrix3 keeps them) into dst,
// whose rectangle says where it lies: each destination pixel centre is
// mapped back and sampled bilinearly (premultiplied, clamped at the edges,
// transparent outside). A map that moves by whole pixels only copies the
// pixels exactly.
void ResampleAffine(const CPixelBuffer& src, const CMatrix3& srcToDst, CPixelBuffer& dst);
// The same for mask bytes; dst's placement (m_x, m_y) and size say where.
void ResampleMaskAffine(const CMaskBuffer& src, const CMatrix3& srcToDst, CMaskBuffer& dst);
// Integer bounds (outward) of rect mapped through m.
Rect MapRectBounds(const Rect& rect, const CMatrix3& m);

} // namespace qm
