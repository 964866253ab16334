#pragma once
// What one paint operation saves of a paint object's pixels so that it can
// be undone: pieces of the pixel buffer (rectangles in 0-based coordinates
// of the buffer, column 0 and row 0 its top-left). An undo step of the
// pixels (qm::UndoStep::Pixels) holds two captures around the change, one
// for the state before and one for the state after; each registers itself
// in the paint object while it lives, and the code that changes the pixels
// records into them. The undo record (scene/undo) derives from it and is
// kept when the step ends; a plain capture (no history) only saves.
//
// Modes (replace, keep first):
//   0 0  strokes: a before-capture saves the earlier pixels of each part of
//        a rectangle outside the one recorded last; an after-capture lists
//        the rectangles and saves their final pixels when completed.
//   1 0  each record replaces the snapshot by the rectangle's pixels now.
//   1 1  (and 0 1) filters: a before-capture keeps its first snapshot, an
//        after-capture replaces its snapshot on every record.

#include "geometry/raster/pixel_buffer.h"
#include "platform/int_geometry.h"
#include "scene/undo/undo_step.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CPainterObject;

namespace qm {

class PixelCapture
{
public:
    // Registers as the painter's before-capture (isBefore 1) or its
    // after-capture; a null painter makes an empty capture to load into.
    PixelCapture(CPainterObject* painter, int isBefore, int replace, int keepFirst);
    // Leaves the painter's slot (when it still holds this capture).
    virtual ~PixelCapture();
    PixelCapture(const PixelCapture&) = delete;
    PixelCapture& operator=(const PixelCapture&) = delete;

    // The rectangle (0-based buffer coordinates) is about to change (on a
    // before-capture) or has just changed (after-capture). Clipped to the
    // buffer; an empty rectangle records nothing (a replacing capture has
    // dropped its snapshot already).
    void RecordRect(const Rect& rect);
    // An accumulating after-capture saves the final pixels of the listed
    // rectangles now; other captures have nothing left to do.
    void Complete();
    // The pieces written back into target (each clipped to it), the ones
    // saved earliest winning where they overlap; the union of the pieces'
    // rectangles, Rect{} without pieces.
    Rect RestorePixels(CPixelBuffer& target) const;
    // The same into the painter's own pixels (Rect{} without a painter).
    Rect RestorePixels();
    void FreePieces() { m_pieces.clear(); }

    // The painter went away: nothing is recorded, restored or left from now on.
    void ForgetPainter() { m_painter = nullptr; }
    CPainterObject* GetPainter() const { return m_painter; }
    int IsBefore() const { return m_isBefore; }
    int IsReplace() const { return m_replace; }
    int IsKeepFirst() const { return m_keepFirst; }
    // Newest first for a before-capture.
    const std::deque<std::unique_ptr<CPixelBuffer>>& GetPieces() const { return m_pieces; }
    std::deque<std::unique_ptr<CPixelBuffer>>& Pieces() { return m_pieces; }
    // Bytes of pixels held by the pieces.
    uint64_t PieceBytes() const;
    // True when every piece holds the pixels the painter has now (so also
    // without pieces): a before-capture that matches saw no pixel change.
    bool MatchesPainterPixels() const;

protected:
    // Saves the pixels of rect and of each part of rect outside the last
    // rectangle, at the front of the list; rect becomes the last one.
    void accumulate(const CPixelBuffer& pixels, const Rect& rect);
    void savePiece(const CPixelBuffer& pixels, const Rect& rect);

    CPainterObject* m_painter = nullptr;
    std::deque<std::unique_ptr<CPixelBuffer>> m_pieces;
    std::vector<Rect> m_recorded;
    Rect m_last;
    int32_t m_replace = 0;
    int32_t m_isBefore = 0;
    int32_t m_keepFirst = 0;
};

// The capture modes of a pixel step's mode.
struct PixelCaptureFlags
{
    int replace = 0;
    int keepFirst = 0;
};
PixelCaptureFlags CaptureFlagsOf(PixelStepMode mode);

// A pixel step whose two captures only save (nothing is recorded).
UndoStep PlainPixelStep(CPainterObject& painter, PixelStepMode mode);
// The paint object's pixel step through its host, which records undo where
// the picture keeps a history; a plain one without a host. UndoStep::Pixels.
UndoStep OpenPixelStep(CPainterObject& painter, PixelStepMode mode);

} // namespace qm
