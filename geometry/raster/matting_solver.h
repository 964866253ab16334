#pragma once
// The matting solver of the extract object tool: given an inner outline
// (surely the object) and an outer outline (outside it everything is
// background) in a paint object's pixel coordinates, it estimates for each
// pixel between them how much it belongs to the object, from foreground and
// background colours sampled near the two outlines, and multiplies that
// into the pixels' alpha. Rows are independent, so they may be shared out
// to worker threads: the result is the same byte for byte.

#include "geometry/point_f.h"
#include "geometry/raster/outline_trace.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <vector>

class CMaskBuffer;
class CPixelBuffer;

namespace qm {

class WorkProgress;

// The text the solver's progress shows while it runs.
constexpr const char* kMattingStopHint = "Press [ESC] to Stop!";
// Colours are sampled within this many pixels of the nearest outline point.
constexpr float kMattingSampleRadius = 10.0f;
// The colour taken when no labelled pixel lies in the sampling circle.
constexpr float kMattingNoSampleGreen = 255.0f;

struct MattingOptions
{
    // Rows are computed on this many worker threads; 1 computes them on the
    // calling thread between the progress updates.
    int threads = 1;
    // The nearest-edge searches go through a grid of the edges; false walks
    // every edge (the same answer, slower on long outlines).
    bool edgeGrid = true;
    // Told the row count, then the rows done; a false answer stops the work
    // before the rows not yet started. Null: nothing is shown, nothing stops.
    WorkProgress* progress = nullptr;
};

struct MattingReport
{
    // Rows whose alpha was matted; the rest are as they were.
    int rowsDone = 0;
    bool stopped = false;
};

// A red, green, blue triple as floats.
struct MattingColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// The sampling window around the nearest outline point n: left = trunc(n.x -
// 10 + 0.5), top likewise, right = trunc(n.x + 10 + 0.5), bottom likewise
// (right and bottom exclusive), not clipped.
Rect MattingWindow(CPointF n);

// Which pixels a label block marks: those whose byte is not 0 (the inner
// coverage marks the foreground), or those whose byte is 0 (the outer
// coverage marks the background by what it leaves out).
enum class MattingLabels
{
    Set,
    Clear,
};

// The weighted colour of the labelled pixels of the window (already clipped
// to the pixels) within sqrt(radius2) of the centre. A pixel at squared
// distance q weighs e^(q / (2 radius2)) / sqrt(2 pi): the exponent is
// positive, so the rim weighs more than the centre. Pure green when no pixel
// counts. pixels and labels are width wide.
MattingColor SampleColour(const uint32_t* pixels, const uint8_t* labels, MattingLabels which, int width,
                          const Rect& window, CPointF centre, float radius2);

// The colour divided by the sum of its channels (unless that sum is 0.001
// or less), and its luma 0.114 red + 0.588 green + 0.298 blue of the divided
// channels.
MattingColor Chromaticity(MattingColor c, float& luma);

// A colour through Chromaticity with its luma.
struct MattingChroma
{
    MattingColor c;
    float luma = 0.0f;
};
MattingChroma ChromaOf(MattingColor c);

// The opacity 0 to 255 of a band pixel from its chromaticity and those of
// the background and foreground colours sampled near the outlines: a blend
// of the estimate along the colour line from background to foreground and
// the estimate from the lumas, weighted by how far apart the two colours
// are. Equal lumas (closer than 1e-6) leave only the colour estimate.
int BandOpacity(const MattingChroma& pixel, const MattingChroma& background, const MattingChroma& foreground);

// Which pixels of the mask's width x height block (its placement is not
// used) a polygon covers: its even-odd fill and its outline drawn one pixel
// wide, as 255 (0 elsewhere).
void PolygonCoverage(const IntPolygon& polygon, CMaskBuffer& mask);

// alpha = alpha * opacity >> 8 for the count pixels (so 255 with 255 gives 254).
void MultiplyAlphaByOpacity(uint32_t* pixels, const uint8_t* opacity, int count);

} // namespace qm

// Mattes the buffer's pixels in place: inside both outlines (and inside the
// inner one anywhere) alpha stays (times 255 / 256), outside the outer one
// it becomes 0, between them it is multiplied by the band opacity. Both
// polygons are closed implicitly, in the buffer's pixel coordinates (0 at
// its top-left pixel). A stop leaves the rows not yet done untouched.
qm::MattingReport SolveMatting(const qm::IntPolygon& inner, const qm::IntPolygon& outer, CPixelBuffer& pixels,
                               const qm::MattingOptions& options = {});
