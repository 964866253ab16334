/*
 * Turns a font request into a scalable FreeType face found through fontconfig, and answers
 * questions about its glyphs. A request is looked up in one process-wide cache; on a miss it is
 * matched to a file, opened, sized and given its metrics and made-up styles, all under the cache's
 * lock. Glyph calls then take the face's own lock, load the character into FreeType's single glyph
 * slot and read the result before unlocking. Outlines leave either as a view into FreeType's
 * memory or as flat native records, where cubic curves are replaced by quadratic ones.
 */
#include "platform/font/font_face.h"

#include "platform/font/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <unordered_set>

namespace qm {
namespace {

// Faces kept for reuse; past this many the cache starts over.
constexpr size_t kMaxCachedFaces = 64;

// The deleters let unique_ptr release fontconfig objects with the library's own destroy calls, so
// early returns need no cleanup code.
struct PatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter
{
    void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct CharSetDeleter
{
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The string read here belongs to the pattern and must not be freed. A font without a format entry
// is refused.
bool isOutlineFormat(const FcPattern* font)
{
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format)
        return false;
    const char* name = reinterpret_cast<const char*>(format);
    return std::strcmp(name, "TrueType") == 0 || std::strcmp(name, "CFF") == 0;
}

// The FreeType library outlives every face made from it: each face holds a
// reference.
using LibraryPtr = std::shared_ptr<std::remove_pointer_t<FT_Library>>;

// The custom deleter shuts FreeType down when the last holder lets go. Null on failure, which
// leaves the engine's library empty, so the next open tries again.
LibraryPtr makeLibrary()
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return nullptr;
    return LibraryPtr(lib, [](FT_Library l) { FT_Done_FreeType(l); });
}

// Faces are sized when opened, so the size is part of the key: heights 16 and -16 mean different
// sizes and get separate entries.
struct RequestKey
{
    std::string face;
    int height, width, weight;
    bool italic;
    bool operator<(const RequestKey& o) const
    {
        return std::tie(face, height, width, weight, italic) < std::tie(o.face, o.height, o.width, o.weight, o.italic);
    }
};

struct Resolved
{
    std::string file;
    int index = 0;
    std::string family;
    bool cff = false;
};

// fontconfig's nearest outline font to the request (and, when given, with
// the characters of the set); null when it has none.
PatternPtr matchRequest(const FontRequest& request, FcCharSet* characters)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    // Without a family name the choice is left to fontconfig's configured defaults.
    if (!request.face.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
    if (characters)
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters);
    // fontconfig has its own weight scale, so the request's weight must be converted: 400 becomes
    // 80 and 700 becomes 200.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must run before the match: the first applies the configuration's rules,
    // such as family aliases, and the second fills in the values still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // The match is a nearest fit, so a family that is not installed usually still yields some
    // other font.
    return PatternPtr(FcFontMatch(nullptr, pattern.get(), &result));
}

bool resolve(const FontRequest& request, Resolved& out)
{
    PatternPtr match = matchRequest(request, nullptr);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return false;
    // The strings belong to the match, which is destroyed on return, hence the copies.
    out.file = reinterpret_cast<const char*>(file);
    // A pattern without an index leaves the default 0, the first face in the file.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &out.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch && family)
        out.family = reinterpret_cast<const char*>(family);
    FcChar8* format = nullptr;
    out.cff = FcPatternGetString(match.get(), FC_FONTFORMAT, 0, &format) == FcResultMatch && format &&
              std::strcmp(reinterpret_cast<const char*>(format), "CFF") == 0;
    return true;
}

// A 26.6 value in whole pixels, halves rounded away from zero (as
// std::lround(v / 64.0) would).
FT_Pos roundedPixels(FT_Pos v)
{
    // Shifting a negative value right rounds down, so negatives are mirrored first: 96 (1.5
    // pixels) gives 128 >> 6 = 2 and -96 gives -2, where (-96 + 32) >> 6 would give -1.
    return v >= 0 ? (v + 32) >> 6 : -((32 - v) >> 6);
}

// Expects a value already in 16.16 units and only rounds it. NaN becomes 0 and large values stop
// at the int32 limits, because converting an out-of-range double to an integer is undefined.
int32_t fixedFromDouble(double v)
{
    v = std::round(v);
    if (!(v == v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

FT_Matrix toFtMatrix(const FixedMatrix& m)
{
    // The engine matrix maps row vectors; FreeType's maps column vectors.
    FT_Matrix r;
    r.xx = m.eM11;
    // For row vectors x' = x * eM11 + y * eM21, while FreeType computes x' = xx * x + xy * y, so
    // the off-diagonal entries change places.
    r.xy = m.eM21;
    r.yx = m.eM12;
    r.yy = m.eM22;
    return r;
}

} // namespace

// Cuts the cubic into n equal parameter steps and replaces each by one quadratic. Writes n pairs
// of control point and end point into pieces and returns n, between 1 and kMaxQuadsPerCubic; the
// start point is not written.
int cubicToQuadratics(FixedPoint p0, FixedPoint c1, FixedPoint c2, FixedPoint end,
                      FixedPoint pieces[2 * kMaxQuadsPerCubic])
{
    const double p0x = p0.x, p0y = p0.y;
    const double p1x = c1.x, p1y = c1.y, p2x = c2.x, p2y = c2.y, p3x = end.x, p3y = end.y;
    // The quadratic that best replaces a cubic misses it by at most
    // sqrt(3) / 36 |p3 - 3 p2 + 3 p1 - p0|; n pieces cut that by n^3.
    const double dx = p3x - 3.0 * p2x + 3.0 * p1x - p0x;
    const double dy = p3y - 3.0 * p2y + 3.0 * p1y - p0y;
    const double err = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
    const double tol = kCubicTolerance * 65536.0;
    // An error of 8 tolerances gives a cube root of 2 and so 2 pieces; 9 tolerances give 2.08 and
    // so 3. A cubic that is really a quadratic has error 0 and is raised to 1 piece. Where the
    // upper limit cuts n down, the tolerance may be exceeded.
    int n = static_cast<int>(std::ceil(std::cbrt(err / tol)));
    n = std::clamp(n, 1, kMaxQuadsPerCubic);
    auto point = [&](double t, double& x, double& y) {
        const double u = 1.0 - t;
        x = u * u * u * p0x + 3.0 * u * u * t * p1x + 3.0 * u * t * t * p2x + t * t * t * p3x;
        y = u * u * u * p0y + 3.0 * u * u * t * p1y + 3.0 * u * t * t * p2y + t * t * t * p3y;
    };
    // The derivative of the cubic with respect to t, needed for the tangents at the ends of each
    // piece.
    auto slope = [&](double t, double& x, double& y) {
        const double u = 1.0 - t;
        x = 3.0 * (u * u * (p1x - p0x) + 2.0 * u * t * (p2x - p1x) + t * t * (p3x - p2x));
        y = 3.0 * (u * u * (p1y - p0y) + 2.0 * u * t * (p2y - p1y) + t * t * (p3y - p2y));
    };
    for (int i = 0; i < n; ++i) {
        // A cubic's inner controls lie a third of the parameter length along the end tangents,
        // hence h; with n = 2 each piece spans 0.5 and h is 1/6.
        const double t0 = static_cast<double>(i) / n, t1 = static_cast<double>(i + 1) / n, h = (t1 - t0) / 3.0;
        double ax, ay, bx, by, dax, day, dbx, dby;
        point(t0, ax, ay);
        point(t1, bx, by);
        slope(t0, dax, day);
        slope(t1, dbx, dby);
        // The piece's cubic controls, then the quadratic control between them.
        const double q1x = ax + h * dax, q1y = ay + h * day, q2x = bx - h * dbx, q2y = by - h * dby;
        // The mean of the two controls the end tangents suggest, (3 q1 - a) / 2 and (3 q2 - b) /
        // 2. In one coordinate, a = 0, q1 = 4, q2 = 6, b = 6 gives (30 - 6) / 4 = 6, exactly the
        // control of the quadratic behind that cubic.
        pieces[2 * i] = FixedPoint{fixedFromDouble((3.0 * (q1x + q2x) - ax - bx) / 4.0),
                                   fixedFromDouble((3.0 * (q1y + q2y) - ay - by) / 4.0)};
        // The last piece takes the given end itself, not a computed one, so that rounding cannot
        // open a gap to the next segment or upset the closing test against the start point.
        pieces[2 * i + 1] = i + 1 == n ? end : FixedPoint{fixedFromDouble(bx), fixedFromDouble(by)};
    }
    return n;
}

namespace {

// Collects the records of one contour in the native form.
class NativeContourWriter
{
public:
    // Opens the contour at the current end of the record list. The writer then grows only the last
    // contour and the last record, so nothing else may append to the outline until the contour is
    // closed.
    NativeContourWriter(NativeOutline& out, FixedPoint start) : m_out(out), m_cur(start), m_start(start)
    {
        m_out.contours.push_back({start, static_cast<uint32_t>(m_out.records.size()), 0});
    }

    void lineTo(FixedPoint p)
    {
        // Successive straight pieces share one record. hasRecord must be tested first: without it
        // the first line of a second contour could join the last record of the contour before it,
        // or read an empty list.
        if (!hasRecord() || m_out.records.back().type != kNativeLine || m_openSpline)
            startRecord(kNativeLine);
        addPoint(p);
        m_openSpline = false;
        m_cur = p;
    }
    void control(FixedPoint p)
    {
        // Neighbouring controls gather in one record, with the on-curve points between them left
        // implied at their midpoints. Two controls followed by an on-curve point make one record
        // of three points.
        if (!m_openSpline)
            startRecord(kNativeQSpline);
        addPoint(p);
        m_openSpline = true;
    }
    // Ends an open spline run on p, or draws a straight piece to it.
    void onCurve(FixedPoint p)
    {
        if (m_openSpline) {
            addPoint(p);
            m_openSpline = false;
            m_cur = p;
        } else {
            lineTo(p);
        }
    }
    // Contours come out closed: the last point is the start point.
    void close()
    {
        // Adds nothing when the contour has already returned to its start. A contour of a single
        // point has no record yet and gets a line onto itself, so it still ends up with one.
        if (m_openSpline || !hasRecord() || !(m_cur == m_start))
            onCurve(m_start);
    }
    void cubicTo(FixedPoint c1, FixedPoint c2, FixedPoint end)
    {
        if (m_openSpline) // a malformed mix: end the spline run where the cubic starts
            onCurve(m_cur);
        FixedPoint pieces[2 * kMaxQuadsPerCubic];
        const int n = cubicToQuadratics(m_cur, c1, c2, end, pieces);
        for (int i = 0; i < n; ++i) {
            // Each piece is its own record: its ends are not the midpoints
            // of neighbouring controls.
            startRecord(kNativeQSpline);
            addPoint(pieces[2 * i]);
            addPoint(pieces[2 * i + 1]);
            m_openSpline = false;
            m_cur = pieces[2 * i + 1];
        }
    }

private:
    bool hasRecord() const { return m_out.contours.back().recordCount != 0; }
    // A record notes where its points begin, and addPoint raises the count of the last record; a
    // record must therefore be started before its points are added.
    void startRecord(int type)
    {
        m_out.records.push_back({type, static_cast<uint32_t>(m_out.points.size()), 0});
        ++m_out.contours.back().recordCount;
    }
    void addPoint(FixedPoint p)
    {
        m_out.points.push_back(p);
        ++m_out.records.back().count;
    }

    NativeOutline& m_out;
    FixedPoint m_cur;
    FixedPoint m_start;
    bool m_openSpline = false;
};

} // namespace

// Appends to what the outline already holds and leaves clearing to the caller. contourEnds holds
// the index of each contour's last point: ends of 3 and 7 mean points 0 to 3 and 4 to 7.
void NativeOutline::addOutline(const GlyphOutlineView& outline)
{
    NativeOutline& out = *this;
    int first = 0;
    for (int c = 0; c < outline.contourCount; ++c) {
        const int last = outline.contourEnds[c];
        const int n = last - first + 1;
        // Empty contours and those reaching past the point array are skipped, yet first still
        // moves on so that the next contour starts at its own points.
        if (n <= 0 || last >= outline.pointCount) {
            first = last + 1;
            continue;
        }
        // Wraps around the end of the contour. One subtraction is enough, since the walk below
        // keeps k under 2n.
        auto at = [&](int k) { return first + (k < n ? k : k - n); };
        auto fixed = [&](int i) { return FixedPoint{fixedFrom26_6(outline.x(i)), fixedFrom26_6(outline.y(i))}; };
        auto tag = [&](int i) { return outline.tag(i); };

        // Start on the first on-curve point; a contour of control points only
        // starts between its last and first control.
        int s = -1;
        for (int k = 0; k < n && s < 0; ++k)
            if (tag(first + k) == kOutlineTagOn)
                s = k;
        FixedPoint start;
        int from, count;
        if (s >= 0) {
            // The start point is left out of the walk because close returns to it: with n = 4 and
            // s = 2 the points visited are 3, 0 and 1.
            start = fixed(first + s);
            from = s + 1;
            count = n - 1;
        } else {
            const FixedPoint a = fixed(last), b = fixed(first);
            // The sum is taken in 64 bits because two large int32 coordinates could overflow. The
            // start is the implied midpoint, not a stored point, so all n controls are still
            // visited.
            start = FixedPoint{static_cast<int32_t>((int64_t{a.x} + b.x) / 2),
                               static_cast<int32_t>((int64_t{a.y} + b.y) / 2)};
            from = 0;
            count = n;
        }
        NativeContourWriter writer(out, start);
        for (int k = 0; k < count; ++k) {
            const int i = at(from + k);
            const unsigned t = tag(i);
            if (t == kOutlineTagOn) {
                writer.onCurve(fixed(i));
            } else if (t == kOutlineTagCubic && k + 1 < count && tag(at(from + k + 1)) == kOutlineTagCubic) {
                // Two cubic controls and the on-curve end (the start after the last point).
                const int j = at(from + k + 1);
                // When the two controls are the last points of the walk, the curve ends on the
                // contour's start.
                const FixedPoint end = k + 2 < count ? fixed(at(from + k + 2)) : start;
                writer.cubicTo(fixed(i), fixed(j), end);
                // Together with the loop's own step this passes both controls and the end point.
                k += 2;
            } else {
                // A cubic control without a second one after it also comes here and is taken as a
                // quadratic control.
                writer.control(fixed(i));
            }
        }
        writer.close();
        first = last + 1;
    }
}

// The mutex guards the FreeType face and its one glyph slot, which each load overwrites. The other
// members are set in open before the face is shared and only read afterwards, so they need no
// lock.
struct FontFace::Impl
{
    LibraryPtr library;
    FT_Face face = nullptr;
    std::mutex mutex;
    Resolved resolved;
    FontMetrics metrics;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    // Embolden strength, 26.6.
    FT_Pos boldStrength = 0;
    // The face maps its glyphs through a symbol character map only: codes
    // 0 to 255 are looked up at U+F000 + code, where such maps keep them.
    bool symbolMap = false;

    // Returns 0 when the face has no glyph for the character. The caller holds the mutex.
    FT_UInt glyphIndex(char32_t ch) const
    {
        if (symbolMap && ch < 0x100) {
            if (const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(0xF000 + ch)))
                return index;
        }
        return FT_Get_Char_Index(face, static_cast<FT_ULong>(ch));
    }

    // The face is closed here, before the members go, so the library reference is still held at
    // that point.
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
    }

    // Loads the glyph through the matrix with the made-up styles; the slot
    // then holds the outline.
    bool load(char32_t ch, const FixedMatrix& m, FT_Vector& advance)
    {
        FT_Matrix user = toFtMatrix(m);
        FT_Matrix combined = user;
        if (syntheticItalic) {
            // Moves x in proportion to y, so points on the baseline stay put. It acts on the
            // upright glyph before the caller's matrix does.
            FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kItalicShear * 65536.0), 0, 0x10000};
            combined = shear;
            FT_Matrix_Multiply(&user, &combined); // combined = user * shear
        }
        // The face is left without a transform between loads: an identity
        // needs no setting.
        const bool identity = combined.xx == 0x10000 && combined.xy == 0 && combined.yx == 0 && combined.yy == 0x10000;
        // FreeType keeps a transform on the face until it is replaced. It is reset below before
        // the error is examined, so a failed load cannot leave it behind for the next glyph.
        if (!identity)
            FT_Set_Transform(face, &combined, nullptr);
        const FT_UInt index = glyphIndex(ch);
        // Hinting would shift the points and an embedded bitmap would carry no outline, so both
        // are turned off. A character the face lacks has index 0, which loads the font's
        // missing-glyph shape and is not a failure.
        const FT_Error err = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        if (!identity)
            FT_Set_Transform(face, nullptr, nullptr);
        if (err != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        if (syntheticBold && face->glyph->outline.n_points > 0)
            FT_Outline_Embolden(&face->glyph->outline, boldStrength);
        // linearHoriAdvance is in 16.16 pixels and is not touched by the transform; the shift
        // makes it 26.6: 10 pixels are 655360, and 655360 >> 10 = 640 = 10 * 64. Only the caller's
        // matrix is applied next, as the shear leaves a vector with y = 0 unchanged.
        advance.x = (face->glyph->linearHoriAdvance >> 10) + (syntheticBold ? boldStrength : 0);
        advance.y = 0;
        // The identity leaves the vector as it is.
        if (user.xx != 0x10000 || user.xy != 0 || user.yx != 0 || user.yy != 0x10000)
            FT_Vector_Transform(&advance, &user);
        return true;
    }
};

namespace {

// The mutex covers both the library and the cache. open holds it from lookup to insertion, so two
// threads asking for the same font get one face, and faces are created one at a time.
struct Engine
{
    std::mutex mutex;
    LibraryPtr library;
    std::map<RequestKey, std::shared_ptr<FontFace>> cache;
};

Engine& engine()
{
    static Engine e;
    return e;
}

} // namespace

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
FontFace::~FontFace() = default;

// Returns null when the library, the match, the file or the size setting fails. Failures are not
// cached, so the same request is tried afresh next time. The returned face may be shared with
// other holders of an equal request.
std::shared_ptr<FontFace> FontFace::open(const FontRequest& request)
{
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    const RequestKey key{request.face, request.height, request.width, request.weight, request.italic};
    if (auto it = e.cache.find(key); it != e.cache.end())
        return it->second;

    if (!e.library)
        e.library = makeLibrary();
    if (!e.library)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    // From here on the early returns clean up through Impl's destructor, which closes the face if
    // it was opened.
    impl->library = e.library;
    if (!resolve(request, impl->resolved))
        return nullptr;
    if (FT_New_Face(e.library.get(), impl->resolved.file.c_str(), impl->resolved.index, &impl->face) != 0)
        return nullptr;
    FT_Face face = impl->face;
    // units_per_EM is a divisor below and must not be 0.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;
    // FreeType selects a Unicode character map by itself when it opens a face that has one, so the
    // symbol map is tried only when that did not happen.
    if ((!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE) &&
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0)
        impl->symbolMap = true;

    const double upem = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double ascentUnits = face->ascender, descentUnits = -static_cast<double>(face->descender);
    // FreeType marks a missing OS/2 table with version 0xFFFF. Without usable Windows values the
    // face's general ascender and descender are kept; the descender is normally negative, hence
    // the sign change above.
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    const double cellUnits = std::max(ascentUnits + descentUnits, 1.0);
    // A negative height is the em; a positive one the cell (ascent + descent).
    double em;
    // With 1000 units per em, ascent 900 and descent 300 the cell is 1200 units: height 24 gives
    // an em of 24 * 1000 / 1200 = 20 pixels, while height -24 gives 24. Height 0 takes the default
    // cell height.
    if (request.height < 0)
        em = -static_cast<double>(request.height);
    else
        em = (request.height > 0 ? request.height : kDefaultCellHeight) * upem / cellUnits;
    // The lower limit is the smallest step of the 26.6 sizes passed to FreeType, so the size
    // cannot round to 0.
    em = std::clamp(em, 1.0 / 64.0, kMaxEmPixels);
    const double avgUnits = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2.0;
    const double avgPx = avgUnits * em / upem;
    // A width stretches x so that the average character gets that width.
    double emX = em;
    // With an em of 20 and an average character of 10 pixels, a width of 15 gives emX = 30, half
    // as wide again with the height unchanged. The sign of the width is ignored.
    if (request.width != 0 && avgPx > 0.0)
        emX = std::clamp(em * std::abs(static_cast<double>(request.width)) / avgPx, 1.0 / 64.0, kMaxEmPixels);
    // At 72 dpi one point is one pixel, so the em sizes can be passed as they are.
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64.0)),
                         static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) != 0)
        return nullptr;

    impl->metrics.emPixels = em;
    impl->metrics.ascent = static_cast<int>(std::lround(ascentUnits * em / upem));
    impl->metrics.descent = static_cast<int>(std::lround(descentUnits * em / upem));
    impl->metrics.avgCharWidth =
        static_cast<int>(std::lround(request.width != 0 ? std::abs(static_cast<double>(request.width)) : avgPx));
    // The face's own style, not fontconfig's answer: its configuration may
    // already mark a regular face as emboldened or slanted.
    const int faceWeight = os2 && os2->version != 0xFFFF && os2->usWeightClass > 0
                               ? os2->usWeightClass
                               : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : kFontWeightNormal);
    // Styles are made up only where the face lacks them; a face that is already bold or italic is
    // not thickened or slanted twice.
    impl->syntheticBold = request.weight >= kFontWeightBoldFrom && faceWeight < kFontWeightBoldFrom;
    impl->syntheticItalic = request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    impl->boldStrength = static_cast<FT_Pos>(std::lround(em * 64.0 / kBoldStrengthDivisor));

    std::shared_ptr<FontFace> made(new FontFace(std::move(impl)));
    // Emptying the cache drops only its own references: faces still held elsewhere live on. It
    // happens before the insertion, so the new face stays cached.
    if (e.cache.size() >= kMaxCachedFaces)
        e.cache.clear();
    e.cache.emplace(key, made);
    return made;
}

// The library is kept. Faces in use stay valid, but a later open with the same request makes a
// second, separate face.
void FontFace::clearCache()
{
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    e.cache.clear();
}

// The references this and the next accessors return are valid only as long as the face itself.
const FontMetrics& FontFace::metrics() const
{
    return m_impl->metrics;
}
const std::string& FontFace::family() const
{
    return m_impl->resolved.family;
}
const std::string& FontFace::file() const
{
    return m_impl->resolved.file;
}
bool FontFace::isCff() const
{
    return m_impl->resolved.cff;
}
bool FontFace::syntheticBold() const
{
    return m_impl->syntheticBold;
}
bool FontFace::syntheticItalic() const
{
    return m_impl->syntheticItalic;
}

// Returns false for a blank glyph such as a space as well as for a failed load. The two differ in
// out: a blank glyph has blank set, with its advance filled in.
bool FontFace::glyphOutline(char32_t ch, const FixedMatrix& matrix, NativeOutline& out)
{
    class Copy final : public GlyphOutlineReader
    {
    public:
        explicit Copy(NativeOutline& to) : m_to(to) {}
        void read(const GlyphOutlineView& outline) override
        {
            m_to.cellIncX = outline.cellIncX;
            m_to.cellIncY = outline.cellIncY;
            if (outline.pointCount == 0) {
                m_to.blank = true;
                m_to.blankAdvance = outline.advanceX;
            } else {
                m_to.addOutline(outline);
            }
        }

    private:
        NativeOutline& m_to;
    };
    out.clear();
    Copy copy(out);
    return readGlyphOutline(ch, matrix, copy) && !out.contours.empty();
}

// The view reads FreeType's outline arrays in place.
static_assert(sizeof(FT_Vector) == GlyphOutlineView::kPointStride && offsetof(FT_Vector, y) == sizeof(int64_t) &&
              sizeof(FT_Pos) == sizeof(int64_t));
// A FreeType whose contour array has another element type stops the build here instead of being
// misread through the view.
static_assert(std::is_same_v<decltype(FT_Outline::contours), short*>);
static_assert(kOutlineTagOn == FT_CURVE_TAG_ON && kOutlineTagConic == FT_CURVE_TAG_CONIC &&
              kOutlineTagCubic == FT_CURVE_TAG_CUBIC && FT_CURVE_TAG(0xFF) == kOutlineTagMask);

// The reader runs while the face's mutex is held, so it must not call back into a function of this
// face that locks it, or it would deadlock. The view's pointers are good only during read, because
// the next load reuses the slot.
bool FontFace::readGlyphOutline(char32_t ch, const FixedMatrix& matrix, GlyphOutlineReader& reader)
{
    std::lock_guard lock(m_impl->mutex);
    FT_Vector advance{};
    if (!m_impl->load(ch, matrix, advance))
        return false;
    const FT_Outline& outline = m_impl->face->glyph->outline;
    GlyphOutlineView view;
    view.points = reinterpret_cast<const unsigned char*>(outline.points);
    view.tags = reinterpret_cast<const unsigned char*>(outline.tags);
    view.contourEnds = outline.contours;
    view.pointCount = outline.n_points;
    view.contourCount = outline.n_contours;
    // The cell increments are whole pixels while advanceX keeps the fraction: an advance of 672
    // (10.5 pixels) gives cellIncX 11 and advanceX 10.5.
    view.cellIncX = static_cast<int>(roundedPixels(advance.x));
    view.cellIncY = static_cast<int>(roundedPixels(advance.y));
    view.advanceX = static_cast<double>(advance.x) / 64.0;
    reader.read(view);
    return true;
}

// out is replaced even when the result is false, so a blank glyph still delivers its cell
// increments.
bool FontFace::glyphOutline(char32_t ch, const FixedMatrix& matrix, NativeGlyph& out)
{
    NativeOutline flat;
    const bool ok = glyphOutline(ch, matrix, flat);
    out = flat.toGlyph();
    return ok;
}

// The blank mark has to be reset here, since reading a glyph only ever sets it. The vectors keep
// their memory, which makes reusing one outline for many glyphs cheap.
void NativeOutline::clear()
{
    contours.clear();
    records.clear();
    points.clear();
    cellIncX = cellIncY = 0;
    blank = false;
    blankAdvance = 0.0;
}

// The nested curves are flattened: each record stores the offset its points get in the shared
// array, so the offset must be taken before the points are appended.
void NativeOutline::addContour(const NativeContour& contour)
{
    contours.push_back({contour.start, static_cast<uint32_t>(records.size()), 0});
    for (const NativeCurve& curve : contour.curves) {
        records.push_back({curve.type, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(curve.points.size())});
        points.insert(points.end(), curve.points.begin(), curve.points.end());
        ++contours.back().recordCount;
    }
}

// Rebuilds the nested form by copying each record's points into a vector of its own. blank and
// blankAdvance are not carried over.
NativeGlyph NativeOutline::toGlyph() const
{
    NativeGlyph g;
    g.cellIncX = cellIncX;
    g.cellIncY = cellIncY;
    for (const NativeContourRun& c : contours) {
        NativeContour& nc = g.contours.emplace_back();
        nc.start = c.start;
        for (uint32_t r = c.firstRecord; r < c.firstRecord + c.recordCount; ++r) {
            const NativeRecord& rec = records[r];
            nc.curves.push_back({rec.type, std::vector<FixedPoint>(points.begin() + rec.first,
                                                                   points.begin() + rec.first + rec.count)});
        }
    }
    return g;
}

// Splits the advance into the space before the box, the box and the space after it: an advance of
// 10 with a box from 1 to 8 gives a = 1, b = 7, c = 2. The outer two can be negative when the
// shape overhangs. A failed load leaves the default values.
bool FontFace::abcWidths(char32_t ch, AbcWidths& out)
{
    out = AbcWidths{};
    std::lock_guard lock(m_impl->mutex);
    FT_Vector advance{};
    if (!m_impl->load(ch, FixedMatrix{}, advance))
        return false;
    const double adv = static_cast<double>(advance.x) / 64.0;
    const FT_Outline& outline = m_impl->face->glyph->outline;
    if (outline.n_points == 0) {
        // A glyph without points has no box, so its whole advance goes into c.
        out.c = static_cast<float>(adv);
        return true;
    }
    FT_BBox box;
    // This box encloses the control points too, so it can be somewhat larger than the visible
    // shape.
    FT_Outline_Get_CBox(&outline, &box);
    out.a = static_cast<float>(static_cast<double>(box.xMin) / 64.0);
    out.b = static_cast<float>(static_cast<double>(box.xMax - box.xMin) / 64.0);
    out.c = static_cast<float>(adv - out.a - out.b);
    return true;
}

bool FontFace::hasChar(char32_t ch) const
{
    // The lookup uses the same FreeType face as the loads, so it needs the lock although the
    // method is const.
    std::lock_guard lock(m_impl->mutex);
    return m_impl->glyphIndex(ch) != 0;
}

// Returns the name of an outline family that has the character and otherwise fits the request as
// well as possible, or an empty string when the match does not qualify.
std::string fallbackFamilyFor(const FontRequest& request, char32_t ch)
{
    std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
    if (!wanted || !FcCharSetAddChar(wanted.get(), static_cast<FcChar32>(ch)))
        return std::string();
    PatternPtr match = matchRequest(request, wanted.get());
    // The best match need not cover the character: check that it does.
    FcCharSet* covered = nullptr;
    FcChar8* family = nullptr;
    if (!match || !isOutlineFormat(match.get()) ||
        FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &covered) != FcResultMatch || !covered ||
        !FcCharSetHasChar(covered, static_cast<FcChar32>(ch)) ||
        FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return std::string();
    // The name is copied into the result before the match that owns it is destroyed.
    return reinterpret_cast<const char*>(family);
}

// Names come in the order fontconfig gives them, not sorted. The list is empty when a query object
// cannot be made.
std::vector<std::string> listOutlineFamilies()
{
    std::vector<std::string> faces;
    // Bitmap faces are dropped by the query; Type 1 and other outline formats by the format test.
    PatternPtr query(FcPatternCreate());
    // The listed patterns carry just the fields named here, so the format must be among them for
    // the format test to work.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> fields(FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr));
    if (!query || !fields)
        return faces;
    FcPatternAddBool(query.get(), FC_OUTLINE, FcTrue);
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, query.get(), fields.get()));
    if (!fonts)
        return faces;

    // fontconfig lists one pattern per distinct (family names, format)
    // combination, so a family whose styles carry extra names ("DejaVu Sans"
    // and "DejaVu Sans Condensed" on the condensed faces) comes back several
    // times under the same first name: keep the first occurrence of each.
    std::unordered_set<std::string> seen;
    for (int i = 0; i < fonts->nfont; ++i) {
        const FcPattern* font = fonts->fonts[i];
        if (!isOutlineFormat(font))
            continue;
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        std::string name(reinterpret_cast<const char*>(family));
        // insert stores a copy, so the name can still be moved into the list afterwards.
        if (seen.insert(name).second)
            faces.push_back(std::move(name));
    }
    return faces;
}

} // namespace qm

// The request is stored even when no face is found, and a face held before is given up in either
// case.
bool CFont::CreateFont(const qm::FontRequest& request)
{
    m_request = request;
    m_face = qm::FontFace::open(request);
    return m_face != nullptr;
}

// Lets go of this object's reference only; the cache may keep the face for the next equal request.
// The stored request stays readable.
void CFont::DeleteObject()
{
    m_face.reset();
}
