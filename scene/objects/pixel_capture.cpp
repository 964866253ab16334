/*
 * Saves rectangles of a paint object's pixels around a change and writes them back on demand.
 * RecordRect either keeps one snapshot or, for strokes, collects pieces through accumulate, and
 * the order of those pieces in the deque is what lets RestorePixels bring back the oldest state. A
 * before-capture has to record ahead of the change and an after-capture behind it; for strokes
 * Complete then reads the final pixels. The functions at the end open a step holding such a pair,
 * through the host when there is one.
 */
#include "scene/objects/pixel_capture.h"

#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/painter_pixels.h"

#include <cstring>

namespace qm {

PixelCapture::PixelCapture(CPainterObject* painter, int isBefore, int replace, int keepFirst)
    : m_painter(painter), m_replace(replace), m_isBefore(isBefore), m_keepFirst(keepFirst)
{
    if (m_painter)
        m_painter->RegisterCapture(this, isBefore);
}

PixelCapture::~PixelCapture()
{
    if (m_painter)
        m_painter->UnregisterCapture(this);
}

// New pieces go to the front, so walking the deque from the start runs from newest to oldest.
// RestorePixels depends on that order.
void PixelCapture::savePiece(const CPixelBuffer& pixels, const Rect& rect)
{
    if (!rect.isEmpty())
        m_pieces.push_front(CropPixelRect(pixels, rect));
}

// Compares with the last rectangle only. After columns 0 to 10, a record of 5 to 15 saves just 10
// to 15. A stroke that returns to an older place saves it again, already painted; the older piece
// still wins on restoring.
void PixelCapture::accumulate(const CPixelBuffer& pixels, const Rect& rect)
{
    if (m_last.isEmpty()) {
        savePiece(pixels, rect);
    } else {
        Rect parts[4];
        const int n = SubtractRectParts(rect, m_last, parts);
        for (int i = 0; i < n; ++i)
            savePiece(pixels, parts[i]);
    }
    m_last = rect;
}

void PixelCapture::RecordRect(const Rect& rect)
{
    if (!m_painter)
        return;
    if (m_replace && !m_keepFirst)
        FreePieces();
    const CPixelBuffer& pixels = m_painter->GetPixels();
    const Rect r = intersectRect(rect, Rect{0, 0, pixels.Width(), pixels.Height()});
    if (r.isEmpty())
        return;
    if (m_replace || m_keepFirst) {
        if (!m_isBefore) {
            // The same rectangle again (a filter's next preview): its piece
            // takes the new pixels in place.
            if (m_pieces.size() == 1 && m_pieces.front()->m_rect == r) {
                CPixelBuffer& piece = *m_pieces.front();
                for (int y = r.top; y < r.bottom; ++y)
                    std::memcpy(piece.Data() + static_cast<size_t>(y - r.top) * r.width(),
                                pixels.Data() + static_cast<size_t>(y) * pixels.Width() + r.left,
                                sizeof(uint32_t) * static_cast<size_t>(r.width()));
                return;
            }
            FreePieces();
        }
        // Only a before-capture that keeps its first snapshot can still hold a piece here; leaving
        // it alone preserves the pixels from before the first preview.
        if (!m_pieces.empty())
            return;
        savePiece(pixels, r);
        return;
    }
    // The earlier pixels are about to be lost and are saved at once. An after-capture only notes
    // the rectangle, because later dabs may still paint over it.
    if (m_isBefore)
        accumulate(pixels, r);
    else
        m_recorded.push_back(r);
}

// Goes through the list backwards, so the pieces end up in the order of recording. All are read
// from the finished pixels, so overlapping pieces agree. Clearing the list makes a second call do
// nothing.
void PixelCapture::Complete()
{
    if (m_isBefore || m_replace || m_keepFirst || !m_painter || m_recorded.empty())
        return;
    const CPixelBuffer& pixels = m_painter->GetPixels();
    m_last = Rect{};
    for (auto it = m_recorded.rbegin(); it != m_recorded.rend(); ++it)
        accumulate(pixels, *it);
    m_recorded.clear();
}

// Writes from newest to oldest, so where pieces overlap the earliest saved pixels are written last
// and remain.
Rect PixelCapture::RestorePixels(CPixelBuffer& target) const
{
    Rect all;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        // The next piece is written after this one anyway: skip its part.
        const Rect* next = i + 1 < m_pieces.size() ? &m_pieces[i + 1]->m_rect : nullptr;
        PastePixelRect(target, *m_pieces[i], next);
        all = unionRect(all, m_pieces[i]->m_rect);
    }
    return all;
}

Rect PixelCapture::RestorePixels()
{
    return m_painter ? RestorePixels(m_painter->GetPixels()) : Rect{};
}

bool PixelCapture::MatchesPainterPixels() const
{
    if (!m_painter)
        return false;
    const CPixelBuffer& pixels = m_painter->GetPixels();
    const Rect whole{0, 0, pixels.Width(), pixels.Height()};
    for (const auto& piece : m_pieces) {
        const Rect& r = piece->m_rect;
        // A piece reaching outside the present buffer, as after a change of size, cannot match;
        // leaving here also keeps the row comparison inside the buffer.
        if (intersectRect(r, whole) != r)
            return false;
        const size_t rowBytes = sizeof(uint32_t) * static_cast<size_t>(r.width());
        for (int y = r.top; y < r.bottom; ++y)
            if (std::memcmp(piece->Data() + static_cast<size_t>(y - r.top) * r.width(),
                            pixels.Data() + static_cast<size_t>(y) * pixels.Width() + r.left, rowBytes) != 0)
                return false;
    }
    return true;
}

uint64_t PixelCapture::PieceBytes() const
{
    uint64_t n = 0;
    for (const auto& p : m_pieces)
        n += static_cast<uint64_t>(p->PixelCount()) * 4;
    return n;
}

} // namespace qm

#include "scene/objects/object_host.h"

namespace qm {

namespace {

// The two captures of a step where no history is kept: they save, so that
// a line or a preview can be put back, and record nothing.
class PlainPixelCaptures : public OpenUndoStep
{
public:
    PlainPixelCaptures(CPainterObject& painter, PixelCaptureFlags flags)
        : m_after(&painter, 0, flags.replace, flags.keepFirst), m_before(&painter, 1, flags.replace, flags.keepFirst)
    {}
    // Nothing to store at the end: the captures leave the painter when the step itself is
    // destroyed.
    void End() override {}

private:
    PixelCapture m_after;
    PixelCapture m_before;
};

} // namespace

PixelCaptureFlags CaptureFlagsOf(PixelStepMode mode)
{
    switch (mode) {
    case PixelStepMode::Strokes:
        return {0, 0};
    case PixelStepMode::Replace:
        return {1, 0};
    case PixelStepMode::Filter:
        break;
    }
    // Filter, and any value not listed above, keeps the first snapshot.
    return {1, 1};
}

UndoStep PlainPixelStep(CPainterObject& painter, PixelStepMode mode)
{
    return UndoStep(std::make_unique<PlainPixelCaptures>(painter, CaptureFlagsOf(mode)));
}

UndoStep OpenPixelStep(CPainterObject& painter, PixelStepMode mode)
{
    if (ObjectHost* host = painter.GetHost())
        return host->OpenPixels(painter, mode);
    return PlainPixelStep(painter, mode);
}

UndoStep ObjectHost::OpenPixels(CPainterObject& painter, PixelStepMode mode)
{
    return PlainPixelStep(painter, mode);
}

} // namespace qm
