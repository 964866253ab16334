#pragma once
// The area strokes: paint tools that change the pixels already on a paint
// object instead of laying colour (blur and daub, light, clone, saturation).
// Each walks a drag segment like the brush does, dab by dab at the brush's
// spacing in line steps, and changes the pixels under the brush's tip mask
// and the object's selection mask; they differ only in the rule of a dab.
//
// A dab's tip is the brush's tip mask (tip width x tip height bytes, 0
// outside, 255 full strength) centred on the point; its rectangle is the
// tip's, placed by dabRectAt. Destination, mask: width x height, row-major;
// mask 0 protects a pixel, 255 opens it. Every dab returns whether it
// reached a pixel that the tip and the mask open.

#include "platform/int_geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

class CPainterObject;
class CPaintBrush;
class CPixelBuffer;

namespace qm {

// The colour a daub stroke carries: one colour and a picked flag per tip
// pixel. Each stroke's first segment sizes them for the tip and clears them.
struct SmudgeCells
{
    std::vector<uint32_t> colors;
    std::vector<uint8_t> picked;

    void Allocate(size_t count);
};

// What a blur stroke works from: the pixels as they were when the drag
// began (plain blur reads the rows above and below from them), the daub
// flag (smudge instead of blur), the degree (0..1: how much of the carried
// colour a daub keeps per dab) and the carried colour.
struct BlurInputs
{
    const CPixelBuffer* source = nullptr;
    int daub = 0;
    float degree = 0.5f;
    SmudgeCells* cells = nullptr;
};

// The tip of a dab centred on (x, y): (0, 0, w, h) moved by (x - w / 2,
// y - h / 2), the halves truncated toward zero.
Rect dabRectAt(int x, int y, int tipWidth, int tipHeight);

// Walks one drag segment: the pending points, then every line point from
// start up to (not including) end; with first a dab at start, then a dab
// every spacing points. pending keeps the points after the last dab.
void walkAreaStroke(Point start, Point end, int first, std::vector<Point>& pending, int spacing,
                    const std::function<void(Point at, bool firstDab)>& dab);

// Walks a segment in the pixels (start and end in 0-based buffer
// coordinates) under the selection mask bytes (null: open); true when a dab
// reached an open pixel.
using SegmentWalk = std::function<bool(CPixelBuffer& pixels, const uint8_t* mask, Point start, Point end)>;

// The paint object's side of one segment of any paint stroke: start and end
// (canvas-window client points) into buffer coordinates, the changed
// rectangle (their bounds grown by margin) recorded into the registered undo
// captures around the walk, flagged for the next texture upload, and the
// picture's modified flag raised when pixels changed. Returns the changed
// rectangle (0-based buffer coordinates).
Rect PaintPainterSegment(CPainterObject& painter, Point start, Point end, Point margin, const SegmentWalk& walk);

} // namespace qm

// Per channel the average of a and b, rounded up.
uint32_t AverageColor(uint32_t a, uint32_t b);

// --- dabs -----------------------------------------------------------------------
// A weighted five-point blur inside the clipped rectangle less its outer
// ring: the pixel itself counts (n x t) / 255 + 3 times (n the rectangle's
// width), its left and right neighbours as they are now, the ones above
// and below from source.
bool BlurDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
             const uint32_t* source);
// Picks the canvas colour up into the cells (all of them, reset takes it
// fresh) and lays the carried colour down where tip and mask open.
bool SmudgeDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
               qm::SmudgeCells& cells, int reset, float degree);
// Red, green and blue through the tone table (256 entries), brightening or
// darkening by the mask value.
bool LightDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
              const int* toneTable, int bright);
// The texture, tiled from the buffer's origin, composited over the pixels
// inside the clipped rectangle less its outer ring.
bool CloneDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
              const CPixelBuffer& texture);
// Saturation moved by g x 0.5 (up with increase, else down), weighted by
// tip and mask.
bool SaturationDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
                   float g, int increase);

// --- one segment in buffer coordinates --------------------------------------------
// Each walks start -> end in the destination's 0-based coordinates under the
// mask (null: open) with the brush's tip mask (built when missing) and
// spacing; true when a dab reached an open pixel.
bool BlurStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                std::vector<qm::Point>& pending, const qm::BlurInputs& inputs);
bool LightStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                 std::vector<qm::Point>& pending, const int* toneTable, int bright);
bool CloneStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                 std::vector<qm::Point>& pending, const CPixelBuffer& texture);
bool SaturationStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end,
                      int first, std::vector<qm::Point>& pending, float g, int increase);

// --- one segment of a paint object ------------------------------------------------
// start and end are canvas-window client points. Each records the changed
// rectangle into the painter's registered undo captures, flags it for the
// next texture upload, raises the picture's modified flag when pixels
// changed and returns it (0-based buffer coordinates).
qm::Rect BlurSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                     std::vector<qm::Point>& pending, const qm::BlurInputs& inputs);
qm::Rect LightSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                      std::vector<qm::Point>& pending, const int* toneTable, int bright);
qm::Rect CloneSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                      std::vector<qm::Point>& pending, const CPixelBuffer& texture);
qm::Rect SaturationSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                           std::vector<qm::Point>& pending, float g, int increase);
