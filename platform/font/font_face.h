#pragma once
// The font engine: outline faces found through fontconfig and read with
// FreeType, sized and styled with the meanings the program's font requests
// carry (a negative height is the em height in pixels, a positive one the
// cell height; a non-zero width is the average character width), with bold
// and italic made up when the family lacks them. Glyphs come out as closed
// contours of straight runs and quadratic B-spline runs in 16.16 fixed
// pixels with y pointing up; cubic (CFF) outlines are split into quadratics
// so that every outline font serves.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qm {

// Weights of font requests (the OpenType scale).
constexpr int kFontWeightNormal = 400;
// From this weight on a request asks for bold; a face lighter than it is
// emboldened.
constexpr int kFontWeightBoldFrom = 600;
// The cell height of a request with height 0.
constexpr int kDefaultCellHeight = 16;
// Em sizes are clamped to this many pixels so that 16.16 outline
// coordinates stay inside 32 bits.
constexpr double kMaxEmPixels = 8192.0;
// x += kItalicShear * y for a made-up italic.
constexpr double kItalicShear = 0.2;
// A made-up bold widens strokes by em / kBoldStrengthDivisor.
constexpr int kBoldStrengthDivisor = 24;
// Largest distance, in pixels, between a cubic and the quadratics that
// replace it.
constexpr double kCubicTolerance = 0.02;
constexpr int kMaxQuadsPerCubic = 32;

// Native outline record types.
constexpr int kNativeLine = 1;
constexpr int kNativeQSpline = 2;

struct FontRequest
{
    // Family name; an unknown name gets fontconfig's nearest family.
    std::string face;
    int height = 0;
    int width = 0;
    int weight = kFontWeightNormal;
    bool italic = false;

    bool operator==(const FontRequest&) const = default;
};

// A 16.16 fixed point and the engine's 2 x 2 glyph matrix (x' = eM11 x +
// eM21 y, y' = eM12 x + eM22 y, y up), all 16.16.
struct FixedPoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const FixedPoint&) const = default;
};
struct FixedMatrix
{
    int32_t eM11 = 0x10000;
    int32_t eM12 = 0;
    int32_t eM21 = 0;
    int32_t eM22 = 0x10000;
};

// One run of a contour: a line record's points are joined by straight
// pieces; a quadratic B-spline record holds control points with an implied
// on-curve point between each two, and ends on the curve.
struct NativeCurve
{
    int type = kNativeLine;
    std::vector<FixedPoint> points;
};
// The last point of the last record is the start point: contours come closed.
struct NativeContour
{
    FixedPoint start;
    std::vector<NativeCurve> curves;
};
struct NativeGlyph
{
    std::vector<NativeContour> contours;
    // The pen's move to the next character, whole pixels, y up.
    int cellIncX = 0;
    int cellIncY = 0;
};

struct GlyphOutlineView;

// The same outline in three flat lists, for callers that fetch glyph after
// glyph into buffers they keep: a record is a run of points, a contour a
// run of records.
struct NativeRecord
{
    int type = kNativeLine;
    uint32_t first = 0;
    uint32_t count = 0;
};
struct NativeContourRun
{
    FixedPoint start;
    uint32_t firstRecord = 0;
    uint32_t recordCount = 0;
};
struct NativeOutline
{
    std::vector<NativeContourRun> contours;
    std::vector<NativeRecord> records;
    std::vector<FixedPoint> points;
    int cellIncX = 0;
    int cellIncY = 0;
    // The glyph loaded without a single point: its advance (pixels, through
    // the matrix), so that its widths need no second load.
    bool blank = false;
    double blankAdvance = 0.0;

    // Empties the lists, keeping their room.
    void clear();
    void addContour(const NativeContour& contour);
    // Appends the outline's contours: each starts on its first on-curve
    // point (between its last and first control when it has none) and runs
    // around to it; quadratic controls make spline records, a pair of cubic
    // controls the quadratic pieces that replace their cubic.
    void addOutline(const GlyphOutlineView& outline);
    NativeGlyph toGlyph() const;
};

// 26.6 fixed to 16.16, saturating.
inline int32_t fixedFrom26_6(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v * 1024, INT32_MIN, INT32_MAX));
}

// The quadratic pieces that replace the cubic from p0 through the controls
// c1 and c2 to end (each within kCubicTolerance of it): piece i's control is
// pieces[2 i], its end pieces[2 i + 1], the last end being end itself.
// Returns the number of pieces, 1 to kMaxQuadsPerCubic.
int cubicToQuadratics(FixedPoint p0, FixedPoint c1, FixedPoint c2, FixedPoint end,
                      FixedPoint pieces[2 * kMaxQuadsPerCubic]);

// The kinds of outline points (a tag's low two bits): on the curve, a
// quadratic control (two in a row imply an on-curve point midway), or one of
// the two controls of a cubic.
constexpr unsigned kOutlineTagMask = 3;
constexpr unsigned kOutlineTagConic = 0;
constexpr unsigned kOutlineTagOn = 1;
constexpr unsigned kOutlineTagCubic = 2;

// A loaded glyph read in place, as the engine holds it: points in 26.6 fixed
// pixels (y up) through the matrix and styles, a tag per point, and the
// index of each contour's last point. Valid only while the reader runs.
struct GlyphOutlineView
{
    // Each point is two int64 values, x then y.
    static constexpr size_t kPointStride = 2 * sizeof(int64_t);

    const unsigned char* points = nullptr;
    const unsigned char* tags = nullptr;
    const short* contourEnds = nullptr;
    int pointCount = 0;
    int contourCount = 0;
    // The pen's move to the next character, whole pixels, y up.
    int cellIncX = 0;
    int cellIncY = 0;
    // The advance in pixels through the matrix, for a glyph without points.
    double advanceX = 0.0;

    int64_t x(int i) const { return coordinate(i, 0); }
    int64_t y(int i) const { return coordinate(i, sizeof(int64_t)); }
    unsigned tag(int i) const { return tags[i] & kOutlineTagMask; }

private:
    int64_t coordinate(int i, size_t at) const
    {
        int64_t v;
        std::memcpy(&v, points + static_cast<size_t>(i) * kPointStride + at, sizeof v);
        return v;
    }
};

// Takes a glyph's outline while the face holds it.
class GlyphOutlineReader
{
public:
    virtual void read(const GlyphOutlineView& outline) = 0;

protected:
    ~GlyphOutlineReader() = default;
};

struct FontMetrics
{
    int ascent = 0;
    int descent = 0;
    // Average character width (pixels).
    int avgCharWidth = 0;
    double emPixels = 0.0;
};

// A character's width in three parts: the space before its ink (A), the ink
// (B) and the space after it (C), in pixels.
struct AbcWidths
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
};

class FontFace
{
public:
    // The face for a request, shared with earlier requests that asked the
    // same; null when fontconfig finds no outline font at all.
    static std::shared_ptr<FontFace> open(const FontRequest& request);
    // Forgets the shared faces (faces in use stay alive with their users).
    static void clearCache();

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontMetrics& metrics() const;
    const std::string& family() const;
    const std::string& file() const;
    bool isCff() const;
    bool syntheticBold() const;
    bool syntheticItalic() const;

    // The character's outline through the matrix. False when the face
    // cannot load the glyph or the glyph has no contours (out is then
    // empty apart from the advance).
    bool glyphOutline(char32_t ch, const FixedMatrix& matrix, NativeGlyph& out);
    bool glyphOutline(char32_t ch, const FixedMatrix& matrix, NativeOutline& out);
    // Loads the character through the matrix and hands the reader its
    // outline in place, without a copy (a glyph without points too). The
    // face stays locked meanwhile: the reader must not call the face. False,
    // without a call, when the face cannot load the glyph.
    bool readGlyphOutline(char32_t ch, const FixedMatrix& matrix, GlyphOutlineReader& reader);
    bool abcWidths(char32_t ch, AbcWidths& out);
    // Whether the face has a glyph of its own for the character (else the
    // engine would draw its missing-glyph box).
    bool hasChar(char32_t ch) const;

    struct Impl;

private:
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The family that fontconfig picks, nearest to the request, among the
// installed outline fonts that cover the character: the stand-in for a
// character that the requested face lacks. Empty when none covers it.
std::string fallbackFamilyFor(const FontRequest& request, char32_t ch);

// The first family names of the installed TrueType and CFF outline fonts,
// each once, in fontconfig's listing order.
std::vector<std::string> listOutlineFamilies();

} // namespace qm
