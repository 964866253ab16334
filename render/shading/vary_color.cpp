/*
 * Turns a gradient definition into pixels: stops are brought into a usable range, expanded into
 * lookup data sized for the target, then read back per pixel. The linear and radial renderers
 * share the base Prepare, which asks the overridden GetLength for the table size; they differ in
 * how a pixel becomes a table position. The angle renderer leaves that table empty and keeps
 * circles of colours in doubling sizes, picked by distance from the centre. Prepare has to run
 * before colours are asked for, and again when the gradient or size changes, since lookups read
 * only prepared data.
 */
#include "render/shading/vary_color.h"

#include "geometry/angles.h"
#include "geometry/raster/pixel_ops.h"
#include "platform/archive.h"
#include "platform/simd_clones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kFullTurnDegrees = 360.0f;

constexpr uint32_t kDefaultColors[] = {0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffff00, 0xff00ffff};
constexpr float kDefaultPositions[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.9f};
// Must match the length of both default arrays, which the constructor indexes up to this count.
constexpr int kDefaultStopCount = 5;
// Spacing of the slots behind the default stops. It keeps their positions rising yet below 1: slot
// 5 gets about 0.902 and slot 255 about 0.9996.
constexpr float kUnusedStopStep = 0.000390625f;
constexpr float kDefaultAngle = 45.0f;
constexpr float kDefaultMidpoint = 0.5f;

float clamp01(float v)
{
    // NaN fails both tests and lands on 0.
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// Stops as the renderers use them: a count within 1..256, positions clamped
// into 0..1 and never below the stop before, midpoints within 0..1. Stored
// data can hold any float; without this a stop behind its predecessor would
// make the table fill run backwards or past its end.
struct Stops
{
    int count = 0;
    float positions[kMaxGradientStops];
    float midpoints[kMaxGradientStops];
};

void sanitizeStops(const CVaryColor& g, Stops& s)
{
    // A count of 0 becomes 1, so that callers can index stop count - 1 without a test of their
    // own.
    s.count = std::clamp<int>(g.m_count, 1, kMaxGradientStops);
    float previous = 0.0f;
    for (int i = 0; i < s.count; ++i) {
        // The running maximum keeps the order: positions 0.5, 0.3, 0.8 become 0.5, 0.5, 0.8. A NaN
        // becomes 0 first and so takes the position of its predecessor.
        previous = std::max(previous, clamp01(g.m_positions[i]));
        s.positions[i] = previous;
        // The last stop has no stored midpoint, and with 256 stops reading one would run past the
        // 255-entry array. The default put there is what the angle renderer uses to ramp from the
        // last stop back to the first.
        s.midpoints[i] = i < s.count - 1 ? clamp01(g.m_midpoints[i]) : kDefaultMidpoint;
    }
}

// Zero and negative frequencies become 1, and a length of 0 still allows one repeat, so the result
// can be used as a divisor.
int clampFrequency(int frequency, int length)
{
    // More repeats than table entries all look the same (one entry per
    // repeat), and capping them keeps a stored absurd value from sizing the
    // table.
    return std::clamp(frequency, 1, std::max(1, length));
}

// Halves each channel sum with truncation, so 255 and 0 give 127. Channels are summed apart from
// each other, so no carry spills into the next one.
inline uint32_t averageColor(uint32_t a, uint32_t b)
{
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8)
        r |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) >> 1) << shift;
    return r;
}

// The two-part ramp between two stops over m entries starting at dst: from
// c0 to mid over split entries, from mid to c1 over the rest.
void rampPair(uint32_t* dst, uint32_t c0, uint32_t c1, uint32_t mid, int m, float midpoint)
{
    // With m = 8 and a midpoint of 0.25, two entries run from c0 to mid and six from mid to c1. At
    // midpoint 0 the first part is empty and the ramp starts on mid; at midpoint 1 the second part
    // is empty and it ends on mid.
    const int split = std::clamp(static_cast<int>(static_cast<float>(m) * midpoint), 0, m);
    Ramp(dst, c0, mid, split);
    Ramp(dst + split, mid, c1, m - split);
}

inline uint32_t lookUpTable(const uint32_t* table, int total, float v)
{
    if (!(v >= 0.0f))
        v = 0.0f; // NaN too
    // Capping at total + 1 before the cast keeps huge values within int range.
    v = std::min(v, static_cast<float>(total) + 1.0f);
    int i = static_cast<int>(v);
    float t = v - static_cast<float>(i);
    // Steps back one entry so that i + 1 stays inside the table. With total = 10, v = 50 is capped
    // to 11, then read as entry 10 with t = 1, which yields entry 11, the last spare.
    if (i > total) {
        i = total;
        t = 1.0f;
    }
    return qm::lerpColor(table[i], table[i + 1], t);
}

// One row of a linear gradient: offsets along x plus the row's y offset.
QM_SIMD_CLONES void linearRow(uint32_t* dst, const float* xOffsets, float yOffset, int width, const uint32_t* table,
                              int total)
{
    // The loop repeats the clamping of lookUpTable inline; a change to the end handling there has
    // to be made here and in radialRow too, or rows and single pixels will disagree.
    const float last = static_cast<float>(total);
    for (int x = 0; x < width; ++x) {
        float v = xOffsets[x] + yOffset;
        // Within 0..total the clamped lookup is the plain one; positions just
        // past the end read the spare entries.
        v = std::min(std::max(v, 0.0f), last + 1.0f);
        int i = static_cast<int>(v);
        float t = v - static_cast<float>(i);
        if (i > total) {
            i = total;
            t = 1.0f;
        }
        dst[x] = qm::lerpColor(table[i], table[i + 1], t);
    }
}

// One row of a radial gradient: distance from the centre, then the lookup.
QM_SIMD_CLONES void radialRow(uint32_t* dst, int width, int dx0, int dy, const uint32_t* table, int total)
{
    // Squares are taken in 64 bits: an offset of 50000 squares to 2.5 billion, which a 32-bit int
    // can't hold.
    const int64_t dy2 = static_cast<int64_t>(dy) * dy;
    const float last = static_cast<float>(total);
    for (int x = 0; x < width; ++x) {
        const int64_t dx = dx0 + x;
        float v = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy2)));
        // A distance can't be negative, so the upper end is the one that needs a clamp.
        v = std::min(v, last + 1.0f);
        int i = static_cast<int>(v);
        float t = v - static_cast<float>(i);
        if (i > total) {
            i = total;
            t = 1.0f;
        }
        dst[x] = qm::lerpColor(table[i], table[i + 1], t);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// CVaryColor

CVaryColor::CVaryColor()
    : m_count(kDefaultStopCount), m_frequency(1), m_angle(kDefaultAngle), m_straightRepeat(0), m_type(kGradientLine),
      m_extra(0)
{
    // Slots past the default count are filled as well, because operator== compares whole arrays
    // and would otherwise read indeterminate values.
    for (int i = 0; i < kMaxGradientStops; ++i) {
        m_colors[i] = i < kDefaultStopCount ? kDefaultColors[i] : 0u;
        m_positions[i] = i < kDefaultStopCount ? kDefaultPositions[i]
                                               : kDefaultPositions[kDefaultStopCount - 1] + i * kUnusedStopStep;
    }
    std::fill(std::begin(m_midpoints), std::end(m_midpoints), kDefaultMidpoint);
    for (auto& p : m_points)
        p = CPointF(0.0f, 0.0f);
}

bool CVaryColor::operator==(const CVaryColor& o) const
{
    // Whole arrays are compared, not just the first m_count stops, so gradients that draw alike
    // can differ in a slot neither uses. Floats compare by value: a NaN anywhere makes a gradient
    // unequal even to itself.
    return std::equal(std::begin(m_colors), std::end(m_colors), std::begin(o.m_colors)) &&
           std::equal(std::begin(m_positions), std::end(m_positions), std::begin(o.m_positions)) &&
           std::equal(std::begin(m_midpoints), std::end(m_midpoints), std::begin(o.m_midpoints)) &&
           m_count == o.m_count && m_frequency == o.m_frequency && m_angle == o.m_angle &&
           m_straightRepeat == o.m_straightRepeat && m_type == o.m_type && m_extra == o.m_extra &&
           std::equal(std::begin(m_points), std::end(m_points), std::begin(o.m_points));
}

void CVaryColor::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        // Clamped to the range the reading branch accepts. A gradient with a count of 1 is
        // therefore written with two stops, the second taken from slot 1.
        const int n = std::clamp<int>(m_count, kMinGradientStops, kMaxGradientStops);
        ar.writeWord(static_cast<uint16_t>(n));
        for (int i = 0; i < n; ++i) {
            ar.writeUInt32(m_colors[i]);
            ar.writeFloat(m_positions[i]);
            if (i < n - 1)
                ar.writeFloat(m_midpoints[i]);
        }
        ar.writeInt32(m_frequency);
        ar.writeFloat(m_angle);
        ar.writeUInt32(static_cast<uint32_t>(m_straightRepeat));
        ar.writeUInt32(static_cast<uint32_t>(m_type));
        for (const auto& p : m_points)
            WritePointF(ar, p);
        ar.writeInt32(m_extra);
        return;
    }
    // Reading fills a copy that replaces *this at the very end, so an exception on the way leaves
    // the gradient untouched. Slots past the count read keep the values they had before.
    CVaryColor g(*this);
    const int n = ar.readWord();
    if (n < kMinGradientStops || n > kMaxGradientStops)
        throw qm::ArchiveError("gradient stop count out of range");
    for (int i = 0; i < n; ++i) {
        g.m_colors[i] = ar.readUInt32();
        g.m_positions[i] = ar.readFloat();
        if (i < n - 1)
            g.m_midpoints[i] = ar.readFloat();
    }
    g.m_count = static_cast<uint16_t>(n);
    // Frequency, angle, positions and midpoints are taken as stored, without a range check; the
    // renderers' Prepare methods limit them when they build their tables.
    g.m_frequency = ar.readInt32();
    g.m_angle = ar.readFloat();
    g.m_straightRepeat = static_cast<int32_t>(ar.readUInt32());
    g.m_type = static_cast<int32_t>(ar.readUInt32());
    for (auto& p : g.m_points)
        ReadPointF(ar, p);
    g.m_extra = ar.readInt32();
    *this = g;
}

void CVaryColor::Interpolate(const CVaryColor& a, const CVaryColor& b, float t, CVaryColor& out)
{
    // With 5 stops in a and 3 in b, the result has 3; the surplus stops of the longer gradient are
    // dropped, not blended.
    const int n = std::min<int>(std::min<int>(a.m_count, b.m_count), kMaxGradientStops);
    // out may be a or b: every stop reads its inputs before it is written.
    const int aCount = a.m_count;
    for (int i = 0; i < n; ++i) {
        LerpColor(a.m_colors[i], b.m_colors[i], out.m_colors[i], t);
        out.m_positions[i] = (1.0f - t) * a.m_positions[i] + t * b.m_positions[i];
        // The second test guards the midpoint array, which is one shorter than the stop arrays.
        // When a has more stops than b, the midpoint after the last blended stop is written too;
        // sanitizeStops ignores that slot.
        if (i < aCount - 1 && i < kMaxGradientStops - 1)
            out.m_midpoints[i] = (1.0f - t) * a.m_midpoints[i] + t * b.m_midpoints[i];
    }
    // Written after the loop along with nothing else: type, angle, frequency and points of out are
    // the caller's to set.
    out.m_count = static_cast<uint16_t>(n);
}

void Ramp(uint32_t* dst, uint32_t a, uint32_t b, int n)
{
    // Empty parts are normal here, since rampPair passes 0 when a midpoint sits at either end.
    if (n <= 0)
        return;
    if (n == 1) {
        dst[0] = averageColor(a, b);
        return;
    }
    dst[0] = a;
    dst[n - 1] = b;
    // At least 1 from here on, so the division below is defined; with n = 2 the loop doesn't run.
    const int steps = n - 1;
    for (int k = 1; k < steps; ++k) {
        uint32_t r = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int ca = static_cast<int>((a >> shift) & 0xFF);
            const int cb = static_cast<int>((b >> shift) & 0xFF);
            // Computed from the ends for each entry, so rounding doesn't build up. Division
            // truncates toward zero, which leans toward a: from 10 to 0 over 4 entries gives 10,
            // 7, 4, 0.
            r |= (static_cast<uint32_t>(ca + (cb - ca) * k / steps) & 0xFF) << shift;
        }
        dst[k] = r;
    }
}

// ---------------------------------------------------------------------------
// CGradientRenderer

int CGradientRenderer::GetLength(const CVaryColor&, int, int) const
{
    // A length of 0 still makes the base Prepare build a one-entry segment plus its two spare
    // entries.
    return 0;
}

void CGradientRenderer::Prepare(const CVaryColor& gradient, int width, int height)
{
    // A virtual call: the derived class decides how many pixels the gradient spans for this size.
    const int length = std::max(0, GetLength(gradient, width, height));
    m_width = width;
    m_height = height;
    m_gradient = gradient;

    Stops s;
    sanitizeStops(gradient, s);
    const int frequency = clampFrequency(gradient.m_frequency, length);
    // Rounded up so the repeats cover the full length: 100 pixels at frequency 3 give segments of
    // 34 and a table of 102 entries.
    const int segment = std::max(1, (length + frequency - 1) / frequency);
    m_segmentLength = segment;
    m_totalLength = segment * frequency;
    // Two spare entries: the last stop writes one entry past the segment,
    // and the lookup at the far end reads one more.
    m_table.assign(static_cast<size_t>(m_totalLength) + 2, gradient.m_colors[s.count - 1]);
    m_tableBytes = static_cast<int32_t>(m_table.size() * sizeof(uint32_t));
    uint32_t* t = m_table.data();

    // Table index of each stop. A stop at position 1 lands on index segment, one past the
    // segment's last entry, which the spare entries make room for.
    int p[kMaxGradientStops] = {};
    for (int i = 0; i < s.count; ++i)
        p[i] = std::min(static_cast<int>(static_cast<float>(segment) * s.positions[i]), segment);

    // Entries ahead of the first stop hold its colour; with the first stop at 0 this fills
    // nothing.
    std::fill(t, t + p[0], gradient.m_colors[0]);
    for (int i = 0; i + 1 < s.count; ++i) {
        uint32_t mid = 0;
        LerpColor(gradient.m_colors[i], gradient.m_colors[i + 1], mid, 0.5f);
        // The + 1 makes a ramp include both of its stops, so neighbouring ramps overlap on one
        // entry and the later one overwrites it. Stops on the same index still give a ramp of one
        // entry.
        rampPair(t + p[i], gradient.m_colors[i], gradient.m_colors[i + 1], mid, p[i + 1] - p[i] + 1, s.midpoints[i]);
    }
    const int pLast = p[s.count - 1];
    if (pLast < segment - 1)
        std::fill(t + pLast, t + segment + 1, gradient.m_colors[s.count - 1]);

    // Has to be saved before the loop: the first repeat starts at this very entry and overwrites
    // it.
    const uint32_t pastSegment = t[segment];
    bool lastReversed = false;
    for (int k = 1; k < frequency; ++k) {
        uint32_t* seg = t + static_cast<size_t>(k) * segment;
        // Odd repeats are mirrored so that colours meet without a jump. A segment A B C at
        // frequency 3 becomes A B C, C B A, A B C; with straight repeat set it is A B C three
        // times.
        lastReversed = gradient.m_straightRepeat == 0 && (k & 1) != 0;
        if (lastReversed)
            std::reverse_copy(t, t + segment, seg);
        else
            std::copy(t, t + segment, seg);
    }
    // A straight run continues into the colour past its segment; a mirrored
    // one ends on the first stop and stays there.
    t[m_totalLength] = lastReversed ? t[m_totalLength - 1] : pastSegment;
    // The lookup blends entry i with i + 1, so i = m_totalLength needs this second spare entry.
    t[m_totalLength + 1] = t[m_totalLength];
}

uint32_t CGradientRenderer::LookUp(float v) const
{
    // The table is empty before Prepare, and stays so in the angle renderer.
    if (m_table.empty())
        return 0;
    return lookUpTable(m_table.data(), m_totalLength, v);
}

// ---------------------------------------------------------------------------
// Linear

namespace {

// The direction in degrees as the linear renderer uses it: a full turn or
// more (and NaN) counts as 0.
float linearAngle(float a)
{
    // Negative angles pass through unchanged. They match none of the exact quarter turns in
    // Prepare and take its general sine and cosine branch.
    return (a < kFullTurnDegrees) ? a : 0.0f;
}

} // namespace

int CLinearGradientRenderer::GetLength(const CVaryColor& gradient, int width, int height) const
{
    // Folds the angle into the first quarter turn, as the span is the same for mirrored
    // directions: 300 becomes 60, and 200 becomes 160, then 20.
    float a = linearAngle(gradient.m_angle);
    if (a > qm::kDegreesPerHalfTurn)
        a = kFullTurnDegrees - a;
    if (a > qm::kDegreesPerHalfTurn / 2)
        a = qm::kDegreesPerHalfTurn - a;
    const float r = a * qm::kPi / qm::kDegreesPerHalfTurn;
    // The extent of the rectangle along the gradient direction, rounded to the nearest pixel. For
    // 100 x 50 at 30 degrees that is 86.6 + 25 = 111.6, so 112.
    return qm::truncToInt(static_cast<float>(width) * std::fabs(std::cos(r)) +
                          static_cast<float>(height) * std::fabs(std::sin(r)) + 0.5f);
}

void CLinearGradientRenderer::Prepare(const CVaryColor& gradient, int width, int height)
{
    CGradientRenderer::Prepare(gradient, width, height);
    const int w = std::max(0, width);
    const int h = std::max(0, height);
    m_xOffsets.assign(static_cast<size_t>(w), 0.0f);
    m_yOffsets.assign(static_cast<size_t>(h), 0.0f);
    const float a = linearAngle(gradient.m_angle);
    // Quarter turns get whole-number offsets without going through sine and cosine, whose rounding
    // would leave small fractions. At 0 and 180 degrees the y offsets stay exactly zero, which
    // renderGradient relies on to copy rows.
    if (a == 0.0f) {
        for (int x = 0; x < w; ++x)
            m_xOffsets[x] = static_cast<float>(x);
    } else if (a == qm::kDegreesPerHalfTurn) {
        for (int x = 0; x < w; ++x)
            m_xOffsets[x] = static_cast<float>(w - 1 - x);
    } else if (a == qm::kDegreesPerHalfTurn / 2) {
        // Angles count with y up while rows run top-down, so at 90 degrees the bottom row is the
        // start of the gradient.
        for (int y = 0; y < h; ++y)
            m_yOffsets[y] = static_cast<float>(h - 1 - y);
    } else if (a == qm::kDegreesPerHalfTurn * 3 / 2) {
        for (int y = 0; y < h; ++y)
            m_yOffsets[y] = static_cast<float>(y);
    } else {
        const float r = a * qm::kPi / qm::kDegreesPerHalfTurn;
        const float s = std::sin(r);
        const float c = std::cos(r);
        // The side to measure from depends on the sign, so that both offsets stay at or above zero
        // and a pixel's sum starts near the beginning of the table. The sum can pass the rounded
        // length by less than one entry, which the spare entries absorb.
        for (int y = 0; y < h; ++y)
            m_yOffsets[y] = s > 0.0f ? s * static_cast<float>(h - 1 - y) : -s * static_cast<float>(y + 1);
        for (int x = 0; x < w; ++x)
            m_xOffsets[x] = c > 0.0f ? c * static_cast<float>(x) : -c * static_cast<float>(w - x);
    }
}

uint32_t CLinearGradientRenderer::ColourAt(int x, int y) const
{
    // A coordinate outside the prepared size adds 0 on its axis instead of reading past the
    // offsets.
    const float xo = (x >= 0 && x < static_cast<int>(m_xOffsets.size())) ? m_xOffsets[x] : 0.0f;
    const float yo = (y >= 0 && y < static_cast<int>(m_yOffsets.size())) ? m_yOffsets[y] : 0.0f;
    return LookUp(xo + yo);
}

// ---------------------------------------------------------------------------
// Radial

int CRadialGradientRenderer::GetLength(const CVaryColor&, int width, int height) const
{
    const int64_t w = width;
    const int64_t h = height;
    int64_t c = static_cast<int64_t>(std::hypot(static_cast<double>(w), static_cast<double>(h)));
    // Corrects the truncated root upward, so c is the diagonal rounded up. For 100 x 50 the
    // diagonal 111.8 becomes 112 and the length 56, enough for the farthest corner at 55.9.
    if (c * c < w * w + h * h)
        ++c;
    return static_cast<int>((c + 1) / 2);
}

void CRadialGradientRenderer::Prepare(const CVaryColor& gradient, int width, int height)
{
    // Integer halves: a width of 5 puts the centre on column 2. renderGradient passes the same
    // centre to radialRow, so both paths measure equal distances.
    m_centreX = width / 2;
    m_centreY = height / 2;
    CGradientRenderer::Prepare(gradient, width, height);
}

uint32_t CRadialGradientRenderer::ColourAt(int x, int y) const
{
    const int64_t dx = static_cast<int64_t>(x) - m_centreX;
    const int64_t dy = static_cast<int64_t>(y) - m_centreY;
    return LookUp(static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
}

// ---------------------------------------------------------------------------
// Angle

void CAngleGradientRenderer::Prepare(const CVaryColor& gradient, int width, int height)
{
    m_width = width;
    m_height = height;
    m_gradient = gradient;
    // The base Prepare isn't called, so a table left from earlier has to be dropped here along
    // with its lengths.
    m_table.clear();
    m_totalLength = 0;
    m_segmentLength = 0;
    m_centreX = width / 2;
    m_centreY = height / 2;

    const double w = std::max(0, width);
    const double h = std::max(0, height);
    // Enough rings for the farthest corner after rounding its distance. For 100 x 50 the half
    // diagonal is 55.9, giving 57 rings, and the corner rounds to ring 56, the last one.
    const int rings = static_cast<int>(std::sqrt((w * w + h * h) * 0.25)) + 2;
    const int needed = 1 + static_cast<int>(2.0f * qm::kPi * static_cast<float>(rings));
    int finest = 1;
    int finestLevel = 0;
    // The finest circle is the first power of two with at least one entry per pixel of the
    // outermost circumference: 57 rings need 359 entries, so 512 at level 9, with ten levels in
    // all.
    while (finest < needed) {
        finest *= 2;
        ++finestLevel;
    }
    m_levelCount = finestLevel + 1;

    m_rings.resize(static_cast<size_t>(rings));
    for (int r = 0; r < rings; ++r) {
        const float m = static_cast<float>(r) * qm::kTwoPi;
        int o = 1;
        int n = 0;
        // Finds the two levels that bracket the ring's circumference m. Ring 10 has m = 62.8, so o
        // = 32 at level 5 and a fraction of 0.96: its pixels come almost wholly from the 64-entry
        // level.
        while (static_cast<float>(o) * 2.0f < m) {
            o *= 2;
            ++n;
        }
        // The centre ring (m = 0) would get a negative fraction: it simply
        // takes the coarser level.
        m_rings[r] = Ring{n, clamp01((m - static_cast<float>(o)) / static_cast<float>(o)), o};
    }

    m_levels.assign(static_cast<size_t>(m_levelCount), {});
    for (int n = 0; n < m_levelCount; ++n)
        m_levels[n].assign(static_cast<size_t>(1) << n, 0u);
    std::vector<uint32_t>& top = m_levels[finestLevel];

    Stops s;
    sanitizeStops(gradient, s);
    // Repeats all run in the same direction here: the straight-repeat setting isn't read, and the
    // last colour of one repeat ramps into the first colour of the next.
    const int frequency = clampFrequency(gradient.m_frequency, finest);
    const int stopCount = s.count * frequency;
    std::vector<int> index(static_cast<size_t>(stopCount));
    // Spreads the stops of all repeats over the circle. With 512 entries and frequency 2, position
    // 0.5 in the second repeat gives 511 * 1.5 / 2, so index 383. Sanitized positions keep the
    // indices from decreasing, which the ramps below depend on.
    for (int j = 0, k = 0; j < frequency; ++j)
        for (int i = 0; i < s.count; ++i, ++k)
            index[k] =
                std::clamp(static_cast<int>(static_cast<float>(finest - 1) * (static_cast<float>(j) + s.positions[i]) /
                                            static_cast<float>(frequency)),
                           0, finest - 1);
    auto stopColour = [&](int k) { return gradient.m_colors[k % s.count]; };
    // From the last stop of one repeat to the first of the next there is no
    // stored midpoint; the ramp splits halfway.
    auto stopMidpoint = [&](int k) { return s.midpoints[k % s.count]; };
    for (int k = 0; k + 1 < stopCount; ++k) {
        const uint32_t c0 = stopColour(k);
        const uint32_t c1 = stopColour(k + 1);
        const float mp = stopMidpoint(k);
        uint32_t mid = 0;
        LerpColor(c0, c1, mid, mp);
        rampPair(top.data() + index[k], c0, c1, mid, std::max(1, index[k + 1] - index[k] + 1), mp);
    }
    {
        // Back from the last colour to the first round the end of the circle.
        const int from = index[stopCount - 1];
        // Counts both ends, the last one being the first stop a full turn on. With the last stop
        // at 459 and the first at 0 in a 512-entry circle, m is 54.
        const int m = finest + index[0] - from + 1;
        const uint32_t c0 = stopColour(stopCount - 1);
        const uint32_t c1 = gradient.m_colors[0];
        const float mp = s.midpoints[s.count - 1];
        uint32_t mid = 0;
        LerpColor(c0, c1, mid, mp);
        // rampPair needs contiguous entries, while this stretch crosses the end of the circle; it
        // is built aside and copied with wrapped indices.
        std::vector<uint32_t> wrap(static_cast<size_t>(m));
        rampPair(wrap.data(), c0, c1, mid, m, mp);
        for (int k = 0; k < m; ++k)
            top[(from + k) % finest] = wrap[k];
    }
    // Runs from fine to coarse, because a level is averaged from pairs of the level above it,
    // which has to be complete by then.
    for (int n = finestLevel - 1; n >= 0; --n) {
        const std::vector<uint32_t>& fine = m_levels[n + 1];
        std::vector<uint32_t>& coarse = m_levels[n];
        for (size_t j = 0; j < coarse.size(); ++j)
            coarse[j] = averageColor(fine[2 * j], fine[2 * j + 1]);
    }
}

uint32_t CAngleGradientRenderer::levelColour(int level, float position, int limit) const
{
    const std::vector<uint32_t>& e = m_levels[level];
    // Level 0 has a single colour and no neighbour to blend with.
    if (e.size() < 2)
        return e.empty() ? 0u : e[0];
    // The limit is the level's size minus 2, so i + 1 is valid. Positions past the last entry get
    // a fraction clamped to 1 and hold that entry's colour; they don't blend round to entry 0.
    const int i = std::clamp(static_cast<int>(position), 0, std::max(0, limit));
    return qm::lerpColor(e[i], e[i + 1], clamp01(position - static_cast<float>(i)));
}

uint32_t CAngleGradientRenderer::ColourAt(int x, int y) const
{
    if (m_rings.empty())
        return 0;
    const float dx = static_cast<float>(x - m_centreX);
    float dy = static_cast<float>(y - m_centreY);
    const float d = std::sqrt(dx * dx + dy * dy);
    dy = std::clamp(dy, -d, d);
    float angle = std::atan2(dy, dx);
    // atan2 returns -pi to pi; the upper half is shifted so angles run from 0 to a full turn. As y
    // grows downward, they start at the right and increase clockwise on screen.
    if (dy < 0.0f)
        angle += qm::kTwoPi;
    // The nearest ring, with pixels beyond the prepared size sharing the outermost one.
    const int r = std::min(static_cast<int>(d + 0.5f), static_cast<int>(m_rings.size()) - 1);
    const Ring& ring = m_rings[r];
    const float o = static_cast<float>(ring.size);
    const int coarserLevel = std::min(ring.level, m_levelCount - 1);
    const int finerLevel = std::min(ring.level + 1, m_levelCount - 1);
    const uint32_t c1 = levelColour(coarserLevel, angle * o / qm::kTwoPi, ring.size - 2);
    // The finer level has twice the entries, hence pi in place of two pi: half a turn at ring size
    // 32 is position 16 in the coarser level and 32 in the finer one.
    const uint32_t c2 = levelColour(finerLevel, angle * o / qm::kPi, 2 * ring.size - 2);
    return qm::lerpColor(c1, c2, ring.fraction);
}

// ---------------------------------------------------------------------------

namespace qm {

// The renderer comes back unprepared; until Prepare has run, its ColourAt yields 0. Callers have
// to handle null for the other types.
std::unique_ptr<CGradientRenderer> createGradientRenderer(int type)
{
    switch (type) {
    case kGradientLine:
        return std::make_unique<CLinearGradientRenderer>();
    case kGradientCircle:
        return std::make_unique<CRadialGradientRenderer>();
    case kGradientAngle:
        return std::make_unique<CAngleGradientRenderer>();
    default:
        return nullptr;
    }
}

void renderGradient(const CVaryColor& gradient, int width, int height, uint32_t* dst)
{
    if (width <= 0 || height <= 0)
        return;
    // Widened so that row offsets and the total pixel count are computed in size_t and don't
    // overflow int on large targets.
    const size_t w = static_cast<size_t>(width);
    switch (gradient.m_type) {
    case kGradientLine: {
        CLinearGradientRenderer r;
        r.Prepare(gradient, width, height);
        const float* xo = r.XOffsets().data();
        const float* yo = r.YOffsets().data();
        // With all y offsets zero, the rows are identical and the first one is copied down instead
        // of being computed again.
        const bool rowsAlike = std::all_of(r.YOffsets().begin(), r.YOffsets().end(), [](float v) { return v == 0; });
        for (int y = 0; y < height; ++y) {
            uint32_t* row = dst + y * w;
            if (rowsAlike && y > 0)
                std::memcpy(row, dst, w * sizeof(uint32_t));
            else
                linearRow(row, xo, yo[y], width, r.Table().data(), r.TotalLength());
        }
        return;
    }
    case kGradientCircle: {
        CRadialGradientRenderer r;
        r.Prepare(gradient, width, height);
        // The row starts at -CentreX, the x distance of column 0 from the centre, matching the dx
        // that ColourAt computes.
        for (int y = 0; y < height; ++y)
            radialRow(dst + y * w, width, -r.CentreX(), y - r.CentreY(), r.Table().data(), r.TotalLength());
        return;
    }
    case kGradientAngle: {
        CAngleGradientRenderer r;
        r.Prepare(gradient, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                dst[y * w + x] = r.ColourAt(x, y);
        return;
    }
    default:
        // The buffer is still written for types drawn elsewhere, so the caller doesn't see its
        // earlier contents.
        std::fill(dst, dst + w * static_cast<size_t>(height), 0u);
        return;
    }
}

} // namespace qm
