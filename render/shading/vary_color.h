#pragma once
// Gradients: the stop definition shared by fill styles, effect records and
// the gradient library, and the renderers that turn it into pixels.
//
// A renderer does its costly work once in Prepare (colour table, axis tables,
// ring levels); ColourAt is then a table lookup and one to three colour
// blends, so a caller can fill any number of pixels of the prepared size.

#include "geometry/point_f.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {
class Archive;
} // namespace qm

constexpr int kMaxGradientStops = 256;
constexpr int kMinGradientStops = 2;

// Gradient types.
constexpr int kGradientLine = 0;
constexpr int kGradientCircle = 1;
constexpr int kGradientAngle = 2;
// Types 3 to 6 follow a shape's outline and are drawn by the mask effects
// ("Radial ( Liner )", "( Circle Up )", "( Circle Down)", "( Smooth )").
constexpr int kGradientRadialLiner = 3;
constexpr int kGradientRadialCircleUp = 4;
constexpr int kGradientRadialCircleDown = 5;
constexpr int kGradientRadialSmooth = 6;

namespace qm {
// Whether the gradient type follows a shape (it needs the shape's mask).
inline bool followsOutline(int gradientType)
{
    return gradientType >= kGradientRadialLiner && gradientType <= kGradientRadialSmooth;
}
} // namespace qm

class CVaryColor
{
public:
    CVaryColor();
    CVaryColor(const CVaryColor&) = default;
    CVaryColor& operator=(const CVaryColor&) = default;
    bool operator==(const CVaryColor& o) const;

    // uint16 count n (2 to 256); per stop uint32 colour, float position and,
    // except after the last stop, float midpoint; int32 frequency; float
    // angle; uint32 straightRepeat; uint32 type; four points as float x, y;
    // int32 extra. A count outside 2..256 throws qm::ArchiveError and leaves
    // the gradient as it was.
    void Serialize(qm::Archive& ar);

    // out's stops blend a's and b's stops at t over the smaller stop count;
    // out's other settings stay as they are.
    static void Interpolate(const CVaryColor& a, const CVaryColor& b, float t, CVaryColor& out);

    uint32_t m_colors[kMaxGradientStops];
    float m_positions[kMaxGradientStops];
    // Midpoint i lies between stops i and i + 1, as a fraction of that interval.
    float m_midpoints[kMaxGradientStops - 1];
    uint16_t m_count;
    int32_t m_frequency;
    float m_angle; // degrees, counter-clockwise with y up (Line type)
    int32_t m_straightRepeat;
    int32_t m_type;
    int32_t m_extra;
    CPointF m_points[4];
};

// Fills n entries from a to b; the ends are exactly a and b, a single entry
// is their per-channel average.
void Ramp(uint32_t* dst, uint32_t a, uint32_t b, int n);

class CGradientRenderer
{
public:
    CGradientRenderer() = default;
    virtual ~CGradientRenderer() = default;
    CGradientRenderer(const CGradientRenderer&) = delete;
    CGradientRenderer& operator=(const CGradientRenderer&) = delete;

    virtual uint32_t ColourAt(int x, int y) const = 0;
    // Builds the colour table of one segment of GetLength pixels, repeated
    // frequency times (mirrored on odd repeats unless straightRepeat).
    virtual void Prepare(const CVaryColor& gradient, int width, int height);
    virtual int GetLength(const CVaryColor& gradient, int width, int height) const;

    // The table read at v: entries i and i + 1 blended by v - i. The table
    // holds two spare entries past its end and v is clamped to it.
    uint32_t LookUp(float v) const;

    const std::vector<uint32_t>& Table() const { return m_table; }
    int TotalLength() const { return m_totalLength; }
    int SegmentLength() const { return m_segmentLength; }

protected:
    int32_t m_width = 0;
    int32_t m_height = 0;
    CVaryColor m_gradient;
    int32_t m_tableBytes = 0;
    int32_t m_segmentLength = 0;
    std::vector<uint32_t> m_table; // m_totalLength + 2 entries
    int32_t m_totalLength = 0;
};

class CLinearGradientRenderer : public CGradientRenderer
{
public:
    uint32_t ColourAt(int x, int y) const override;
    void Prepare(const CVaryColor& gradient, int width, int height) override;
    int GetLength(const CVaryColor& gradient, int width, int height) const override;

    const std::vector<float>& XOffsets() const { return m_xOffsets; }
    const std::vector<float>& YOffsets() const { return m_yOffsets; }

private:
    std::vector<float> m_xOffsets;
    std::vector<float> m_yOffsets;
};

class CRadialGradientRenderer : public CGradientRenderer
{
public:
    uint32_t ColourAt(int x, int y) const override;
    void Prepare(const CVaryColor& gradient, int width, int height) override;
    int GetLength(const CVaryColor& gradient, int width, int height) const override;

    int CentreX() const { return m_centreX; }
    int CentreY() const { return m_centreY; }

private:
    int32_t m_centreX = 0;
    int32_t m_centreY = 0;
};

class CAngleGradientRenderer : public CGradientRenderer
{
public:
    uint32_t ColourAt(int x, int y) const override;
    // Builds its own ring levels; the base colour table stays empty.
    void Prepare(const CVaryColor& gradient, int width, int height) override;
    int GetLength(const CVaryColor&, int, int) const override { return 0; }

    struct Ring
    {
        int32_t level;  // log2 of o
        float fraction; // how far the circumference lies past o, 0..1
        int32_t size;   // o: the largest power of two below the circumference
    };
    // Level n holds 2^n colours round the circle; the finest one is last.
    const std::vector<std::vector<uint32_t>>& Levels() const { return m_levels; }
    const std::vector<Ring>& Rings() const { return m_rings; }

private:
    uint32_t levelColour(int level, float position, int limit) const;

    int32_t m_centreX = 0;
    int32_t m_centreY = 0;
    std::vector<Ring> m_rings;
    int32_t m_levelCount = 0;
    std::vector<std::vector<uint32_t>> m_levels;
};

namespace qm {

// The renderer of a gradient type 0, 1 or 2; null for the shape-following
// types and unknown values.
std::unique_ptr<CGradientRenderer> createGradientRenderer(int type);

// Draws a gradient of type 0, 1 or 2 into width * height packed pixels, rows
// top-down; other types give transparent black. Same colours as asking the
// prepared renderer for every pixel, with the row loops kept tight.
void renderGradient(const CVaryColor& gradient, int width, int height, uint32_t* dst);

// c = a + t * (b - a) per channel, truncated: LerpColor for t in 0..1.
inline uint32_t lerpColor(uint32_t a, uint32_t b, float t)
{
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        r |= (static_cast<uint32_t>(ca + static_cast<int>(t * static_cast<float>(cb - ca))) & 0xFF) << shift;
    }
    return r;
}

} // namespace qm
