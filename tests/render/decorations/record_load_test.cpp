// Loading every record kind of an object from damaged data: a record cut
// short at any byte, or one that holds coordinates no picture can have, is
// refused, and the object it was read into stays exactly as it was (the
// scene's undo records read into live objects).
#include "geometry/contour_list.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/object_transform.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/sub_path.h"
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "render/decorations/styled_shape.h"
#include "render/effects/texture_effects.h"
#include "render/material/material.h"
#include "render/material/texture_ref.h"
#include "render/shading/effect_params.h"
#include "render/shading/vary_color.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using qm::test::storeRecord;

// --- every record kind filled two ways (k = 1 stored, k = 2 live) ---

void fill(CObjectTransform& t, int k)
{
    // Each value depends on k, so a field that a failed load has already copied shows up: k = 1
    // gives position (10, -5.5) and scale (1.1, 1.9), k = 2 gives (20, -11) and (1.2, 1.8).
    t.m_position = CPointF(10.0f * k, -5.5f * k);
    t.m_offset = CPointF(1.25f * k, 2.0f * k);
    t.m_rotation = 15.0f * k;
    t.m_scale = CPointF(1.0f + 0.1f * k, 2.0f - 0.1f * k);
    t.m_reservedA = CPointF(0.5f * k, 0.25f * k);
    t.m_reservedB = CPointF(-0.5f * k, 3.0f * k);
}

// k = 1 gives a closed path with node 0 selected and node 1 current, k = 2 an open one with node 1
// selected and node 2 current. The middle node passes no control points, the outer two do.
void fill(CPathFrame& p, int k)
{
    const CPointF controls[2] = {{1.0f * k, 2.0f}, {3.0f, 4.0f * k}};
    p.AddNode(10.0f * k, 20.0f, controls);
    p.AddNode(40.0f, 25.0f * k, nullptr);
    p.AddNode(30.0f + k, 60.0f, controls);
    p.SetClosed(k % 2);
    p.SetOrigin(qm::Point{k, -3 * k});
    p.SelectNode(k - 1);
    p.SetCurrentNode(k);
}

// The node count is k + 1: two nodes stored, three live. A load that clears or resizes the list
// before it has read the whole record therefore changes the live object visibly.
void fill(CSubPath& s, int k)
{
    s.m_closed = k % 2;
    s.m_weight = 1.5f * k;
    for (int i = 0; i <= k; ++i) {
        CPathNode n;
        n.m_smooth = i % 2;
        n.m_anchor = CPointF(10.0f * i + k, 5.0f * k);
        n.m_inControl = CPointF(9.0f * i, 4.0f * k);
        n.m_outControl = CPointF(11.0f * i, 6.0f * k);
        n.m_selected = (i + k) % 2;
        s.EnsureNodes().Add(n);
    }
}

void fill(CCompoundShape& shape, int k)
{
    for (int i = 0; i < k + 1; ++i) {
        CPathFrame p;
        // Paths of one shape are filled with k + i rather than k, so that they differ from each
        // other and not just from the other object's.
        fill(p, k + i);
        shape.AddPath(p, 1);
    }
    fill(shape.GetTransform(), k);
}

void fill(CContour& c, int k)
{
    for (int i = 0; i < 2 + k; ++i)
        c.Add(CContourPoint(i % 2, (i + k) % 2, CPointF(3.0f * i, 7.0f * k)));
}

void fill(CMaskBuffer& m, int k)
{
    m = CMaskBuffer(5 * k, -2 * k, 5 * k + 3 + k, 2);
    // The cast keeps the low eight bits: for k = 1 the bytes run 1, 38, 75 and so on, and byte 7
    // is 260 - 256 = 4.
    for (size_t i = 0; i < m.ByteCount(); ++i)
        m.Data()[i] = static_cast<uint8_t>(i * 37 + k);
}

void fill(CPixelBuffer& b, int k)
{
    // k = 1 gives 4 by 2 pixels, k = 2 gives 6 by 2, so both the place and the size differ. The
    // negative left edge is a valid position that a load must accept.
    b = CPixelBuffer(qm::Rect{-k, 4 * k, 2 + k, 4 * k + 2});
    for (size_t i = 0; i < b.PixelCount(); ++i)
        b.Data()[i] = 0x80402010u * static_cast<uint32_t>(i + k);
}

void fill(CVaryColor& g, int k)
{
    // Three stops for k = 1, at 0, 0.5 and 1, and four for k = 2. There must be at least two, as
    // the positions are divided by the count less one.
    g.m_count = static_cast<uint16_t>(2 + k);
    for (int i = 0; i < g.m_count; ++i) {
        g.m_colors[i] = 0xff102030u + static_cast<uint32_t>(i * k);
        g.m_positions[i] = static_cast<float>(i) / static_cast<float>(g.m_count - 1);
        g.m_midpoints[i] = 0.25f * k;
    }
    g.m_frequency = k;
    g.m_angle = 30.0f * k;
    g.m_type = k;
    g.m_points[1] = CPointF(0.5f * k, 0.25f);
    g.m_extra = 7 * k;
}

void fill(CTextureRef& r, int k)
{
    r.m_contrast = 0.25f * k;
    r.m_path = k == 1 ? "/textures/a.png" : "";
    r.m_scale = 50.0f * k;
    r.m_enabled = k % 2;
}

// The two objects hold different types of effect, so a failed load that has already swapped the
// held type is noticed even if it read no values.
void fill(CTextureEffectHolder& h, int k)
{
    if (k == 1) {
        CCellularEffect cells;
        cells.m_scale = 3.5f;
        cells.m_shape = 2;
        h = CTextureEffectHolder(cells);
    } else {
        CWoodEffect wood;
        wood.m_rings = 9.0f;
        h = CTextureEffectHolder(wood);
    }
}

// The stored material is a gradient with a pattern part, the live one an image. The optional parts
// differ as well as the values, so a refused load must neither drop a part of the live material
// nor leave a new one in it.
void fill(CMaterial& m, int k)
{
    m.m_kind = k == 1 ? kMaterialGradient : kMaterialImage;
    m.m_color = 0xff000000u + static_cast<uint32_t>(k);
    m.m_texturePart = std::make_unique<CTexturePart>();
    m.m_texturePart->m_scale = 2.0f * k;
    if (k == 1) {
        m.m_patternPart = std::make_unique<CPatternPart>();
        fill(m.m_patternPart->m_placement, k);
        CVaryColor g;
        fill(g, k);
        m.SetVaryColor(g);
        // The part is used without a null check, so it has to exist once the gradient is set.
        // Filling with k + 1 keeps these values apart from those of the gradient just set.
        fill(m.GradientPart()->m_second, k + 1);
    } else {
        m.SetImagePath("/pictures/b.jpg");
        m.ImagePart()->m_adjustment.hue = 12.0f;
    }
    fill(m.m_effect, k);
}

void fill(CBevelParams& p, int k)
{
    p.m_kind = k == 1 ? kEffectConcaveConvex : kEffectBevel6;
    p.m_height = 4 * k;
    p.m_direction = 45 * k;
    p.m_softness = k;
    p.m_color = 0xff336699u + static_cast<uint32_t>(k);
    p.m_bright = k % 2;
}

void fill(CLightSetup& p, int k)
{
    p.m_kind = k == 1 ? kEffect3DStyle : kEffectEmboss;
    p.m_depth = 20.0f * k;
    p.m_eye = CVector3(0.5f, 0.25f * k, 3.0f);
    // k picks the light as well as its values: light 1 is changed in the stored setup, light 2 in
    // the live one, so the array needs at least three entries.
    p.m_lights[k].m_enabled = 1;
    p.m_lights[k].m_intensityGreen = 0.5f * k;
}

void fill(CEffectParams5& p, int k)
{
    p.m_profile = k;
    p.m_spare = 0.5f * k;
    fill(p.m_gradient, k);
}

void fill(CEffectParams7& p, int k)
{
    p.m_values[1] = 3 * k;
    p.m_reach = 6.0f * k;
}

void fill(CSensitivityCurve& c, int k)
{
    // k = 1 gives (0, 255), (50, 215), (100, 175); k = 2 gives four points falling by 80 each,
    // down to (150, 15). A larger k would take the last points below zero.
    c.m_count = 2 + k;
    for (int i = 0; i < c.m_count; ++i)
        c.m_points[i] = CPointF(50.0f * i, 255.0f - 40.0f * i * k);
    c.m_linear = k % 2;
}

void fill(CPaintBrush& b, int k)
{
    b.m_tipShape = k;
    b.m_size = 12.0f * k;
    b.m_angle = 20.0f * k;
    b.m_transparencyCount = 2 + k;
    for (int i = 0; i < b.m_transparencyCount; ++i)
        b.m_transparencyPoints[i] = CPointF(60.0f * i, 200.0f - 30.0f * k);
    fill(b.m_texture, k);
    b.m_style = k;
    b.m_name = k == 1 ? "Chalk" : "Ink";
    fill(b.m_sizeCurve, k);
    fill(b.m_material, k);
}

// The part that the decoration kinds share. Each overload below calls it first and then sets the
// fields of its own kind.
void fillBase(CDecoration& d, int k)
{
    d.m_softness = 2 * k;
    d.m_enabled = k % 2;
    fill(d.m_material, k);
    auto setup = std::make_unique<CLightSetup>(kEffect3DStyle);
    // This overwrites the kind given to the constructor: it stays \"3D Style\" for k = 1 and
    // becomes the emboss kind for k = 2.
    fill(*setup, k);
    d.m_effect = std::move(setup);
}

void fill(CFaceDecoration& d, int k)
{
    fillBase(d, k);
}

void fill(CEdgeDecoration& d, int k)
{
    fillBase(d, k);
    d.m_edgeType = k;
    d.m_width = 2.5f * k;
}

void fill(CShadowDecoration& d, int k)
{
    fillBase(d, k);
    d.m_shadowType = k;
    d.m_distance = 7.0f * k;
    d.m_castPoint = CVector3(0.1f * k, 0.5f, 2.0f);
}

void fill(CFrameDecoration& d, int k)
{
    fillBase(d, k);
    d.m_width = 3 * k;
    d.m_marginBottom = k;
    d.m_clipToFrame = k % 2;
}

void fill(CBrushDecoration& d, int k)
{
    fillBase(d, k);
    d.m_brushMode = k;
    fill(d.m_brush, k);
}

void fill(CPipeDecoration& d, int k)
{
    fillBase(d, k);
    d.m_width = 4.0f * k;
}

void fill(CDecorationSet& set, int k)
{
    // Texture paths are resolved when read: the set's are left empty so that
    // the full record loads back byte for byte.
    auto face = std::make_unique<CFaceDecoration>();
    fill(*face, k);
    set.Add(std::move(face));
    auto brush = std::make_unique<CBrushDecoration>();
    fill(*brush, k);
    set.Add(std::move(brush));
    // Only the stored set gets a frame: three decorations against two in the live set, so a list
    // replaced or extended by a failed load differs in length too.
    if (k == 1) {
        auto frame = std::make_unique<CFrameDecoration>();
        fill(*frame, k);
        set.Add(std::move(frame));
    }
    fill(set.GetMaterial(), k);
    set.SetEdgeFlag(k % 2);
    set.GetMaskTexture().m_contrast = 0.1f * k;
}

void fill(CShapeMask& m, int k)
{
    m.m_softness = 5 * k;
    m.m_flag = k;
    // The name's length matters to the word test below: its offset for the mask's path counts 5
    // bytes for \"mask\", so another name here moves the word it damages.
    m.m_name = k == 1 ? "mask" : "";
    fill(m.m_path, k);
}

// What the record does not store but a failed load must not touch either.
template <class T> std::vector<uint8_t> stateOf(T& record)
{
    // For kinds without an overload of their own the stored bytes are the whole comparison; a
    // change to a field that the record leaves out would pass unseen.
    return storeRecord(record);
}

void appendWords(std::vector<uint8_t>& out, std::initializer_list<int32_t> words)
{
    // The bytes go out in the machine's own order. That is enough, because they are only compared
    // with bytes made by the same function.
    for (int32_t w : words) {
        uint8_t b[4];
        std::memcpy(b, &w, 4);
        out.insert(out.end(), b, b + 4);
    }
}

// Overload resolution prefers this plain function to the template for a path frame. It adds the
// bounds and the current node, 20 bytes after the record.
std::vector<uint8_t> stateOf(CPathFrame& p)
{
    std::vector<uint8_t> s = storeRecord(p);
    const qm::Rect& r = p.GetBounds();
    appendWords(s, {r.left, r.top, r.right, r.bottom, p.GetCurrentNode()});
    return s;
}

// The mask needs its own overload because its path is a member: storing the mask does not go
// through the path's overload above.
std::vector<uint8_t> stateOf(CShapeMask& m)
{
    std::vector<uint8_t> s = storeRecord(m);
    const qm::Rect& r = m.m_path.GetBounds();
    appendWords(s, {r.left, r.top, r.right, r.bottom, m.m_path.GetCurrentNode()});
    return s;
}

// The live object must differ from the stored one, or a load that wrote half the record before
// failing would leave equal values and go unnoticed. A fill or stateOf overload for a new kind has
// to stand above this template: lookup by argument type searches the kind's own namespace, not
// this unnamed one.
template <class T> void checkTruncations(const char* name)
{
    T stored;
    fill(stored, 1);
    T live;
    fill(live, 2);
    // stateOf is an overload set and cannot be passed by name alone; the lambda lets the compiler
    // choose the right one for T.
    qm::test::expectEveryTruncationRefused<T>(name, live, storeRecord(stored), [](T& r) { return stateOf(r); });
}

TEST(RecordLoad, EveryTruncationLeavesTheObjectAsItWas)
{
    struct Case
    {
        const char* name;
        void (*check)(const char*);
    };
    // Each row instantiates the template for one kind, so a new record kind needs a fill overload
    // and a row here.
    const Case cases[] = {
        {"transform", checkTruncations<CObjectTransform>},
        {"path frame", checkTruncations<CPathFrame>},
        {"sub-path", checkTruncations<CSubPath>},
        {"compound shape", checkTruncations<CCompoundShape>},
        {"contour", checkTruncations<CContour>},
        {"mask buffer", checkTruncations<CMaskBuffer>},
        {"pixel buffer", checkTruncations<CPixelBuffer>},
        {"gradient", checkTruncations<CVaryColor>},
        {"texture reference", checkTruncations<CTextureRef>},
        {"texture effect", checkTruncations<CTextureEffectHolder>},
        {"material", checkTruncations<CMaterial>},
        {"bevel effect", checkTruncations<CBevelParams>},
        {"light setup effect", checkTruncations<CLightSetup>},
        {"profile effect", checkTruncations<CEffectParams5>},
        {"tube light effect", checkTruncations<CEffectParams7>},
        {"sensitivity curve", checkTruncations<CSensitivityCurve>},
        {"brush", checkTruncations<CPaintBrush>},
        {"face decoration", checkTruncations<CFaceDecoration>},
        {"edge decoration", checkTruncations<CEdgeDecoration>},
        {"shadow decoration", checkTruncations<CShadowDecoration>},
        {"frame decoration", checkTruncations<CFrameDecoration>},
        {"brush decoration", checkTruncations<CBrushDecoration>},
        {"pipe decoration", checkTruncations<CPipeDecoration>},
        {"decoration set", checkTruncations<CDecorationSet>},
        {"shape mask", checkTruncations<CShapeMask>},
    };
    for (const Case& c : cases)
        c.check(c.name);
}

// --- coordinates no picture can have ---

// Stores the record of kind T with the 32-bit word at byte `at` (counted
// from the end when negative) replaced, loads it into a live object and
// checks that the load is refused and the object unchanged.
template <class T> void expectWordRefused(const char* name, long at, uint32_t word)
{
    T stored;
    fill(stored, 1);
    T live;
    fill(live, 2);
    std::vector<uint8_t> bytes = storeRecord(stored);
    // An offset of -12 in a record of n bytes gives n - 12. Nothing checks the result: four bytes
    // must remain from there to the end.
    const size_t pos = at < 0 ? bytes.size() - static_cast<size_t>(-at) : static_cast<size_t>(at);
    SCOPED_TRACE(std::string(name) + " at byte " + std::to_string(pos) + " = 0x" + [&] {
        // Eight hex digits and the terminating zero; positive infinity, for example, prints as
        // 7f800000.
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", word);
        return std::string(hex);
    }());
    std::memcpy(bytes.data() + pos, &word, 4);
    const std::vector<uint8_t> before = stateOf(live);
    // A missing exception does not end the test here, so the comparison below still tells whether
    // the object was changed.
    EXPECT_THROW(qm::test::loadRecord(live, bytes), qm::ArchiveError);
    EXPECT_EQ(stateOf(live), before);
}

// One damaged word of one record kind.
struct WordCase
{
    const char* name;
    void (*check)(const char*, long, uint32_t);
    long at;
};

TEST(RecordLoad, NonFiniteAndOutOfRangeCoordinatesAreRefusedAlike)
{
    // NaN needs its own entry because every ordered comparison with it is false, so a test for
    // \"too large\" alone lets it through. 3.0e9 and -2.2e9 are finite but outside the int32
    // range, and the last value is finite but past the limit for records.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            3.0e9f,
                            -2.2e9f,
                            1.0e20f,
                            qm::kMaxStoredCoordinate * 1.5f};
    // Byte offsets of one coordinate of each record: a path node's anchor y
    // (type, count, smooth, x), a control x, a sub-path node's out-control,
    // a contour point's x, a transform's position and offset.
    const WordCase cases[] = {
        {"path anchor", expectWordRefused<CPathFrame>, 16},
        {"path control", expectWordRefused<CPathFrame>, 20},
        {"sub-path control", expectWordRefused<CSubPath>, 12 + 4 + 5 * 4},
        {"compound shape node", expectWordRefused<CCompoundShape>, 4 + 12 + 4},
        {"contour point", expectWordRefused<CContour>, 4 + 8},
        {"transform position", expectWordRefused<CObjectTransform>, 0},
        {"transform offset", expectWordRefused<CObjectTransform>, 40},
        {"shape mask path", expectWordRefused<CShapeMask>, 4 + 4 + 5 + 8 + 4},
    };
    // The bit pattern goes into the record, not a converted number: 3.0e9f is written as
    // 0x4f32d05e. The offsets follow the layout of the k = 1 records, so a change to a record's
    // layout moves the word that is hit.
    for (const WordCase& c : cases)
        for (float v : values)
            c.check(c.name, c.at, std::bit_cast<uint32_t>(v));

    // Within the range the same record loads.
    CPathFrame stored;
    fill(stored, 1);
    std::vector<uint8_t> bytes = storeRecord(stored);
    // Byte 16 is the anchor's y again, 20 in the stored path. The limit itself, with its sign,
    // must still load: the allowed range includes its ends.
    const uint32_t edge = std::bit_cast<uint32_t>(-qm::kMaxStoredCoordinate);
    std::memcpy(bytes.data() + 16, &edge, 4);
    CPathFrame live;
    EXPECT_NO_THROW(qm::test::loadRecord(live, bytes));
    EXPECT_EQ(live.Nodes()[0].m_anchor.y, -qm::kMaxStoredCoordinate);
}

TEST(RecordLoad, FarPositionsOfBuffersAndOriginsAreRefused)
{
    const WordCase cases[] = {
        {"mask left", expectWordRefused<CMaskBuffer>, 0},
        // The right edge far out: the size alone would overflow int32.
        {"pixel buffer right", expectWordRefused<CPixelBuffer>, 8},
        // The last three words are origin x, origin y, closed.
        {"path origin", expectWordRefused<CPathFrame>, -12},
    };
    // The last value fits easily in an int32 and must be refused all the same. In the pixel
    // buffer, whose left edge is -1, the largest right edge would give a width of 2147483648, and
    // the smallest puts right before left.
    const int32_t far[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 20000000};
    for (const WordCase& c : cases)
        for (int32_t v : far)
            c.check(c.name, c.at, static_cast<uint32_t>(v));
}

TEST(RecordLoad, BoundsOfFarNodesSaturateInsteadOfWrapping)
{
    // Nodes placed by editing (not by a record) at the ends of the int range
    // and beyond: the bounds and hit rectangle saturate.
    const float lowest = -3.0e9f;
    // Both values lie outside the int32 range, where a plain conversion from float to int is
    // undefined in C++; the bounds have to clamp before they convert.
    const float highest = 3.0e9f;
    CPathFrame p;
    p.AddNode(lowest, lowest, nullptr);
    p.AddNode(highest, highest, nullptr);
    EXPECT_EQ(p.GetBounds().left, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(p.GetBounds().top, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(p.GetBounds().right, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.GetBounds().bottom, std::numeric_limits<int32_t>::max());
    // The left edge already sits at the lowest int, so taking even one more from it in int
    // arithmetic would overflow.
    const qm::Rect hit = p.GetHitRect();
    EXPECT_EQ(hit.left, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(hit.right, std::numeric_limits<int32_t>::max());

    CPathFrame odd;
    // Only the infinite y is pinned down, by the bottom edge checked below. The left and right
    // edges that a NaN x leads to are not checked.
    odd.AddNode(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), nullptr);
    odd.AddNode(0.0f, 0.0f, nullptr);
    EXPECT_EQ(odd.GetBounds().bottom, std::numeric_limits<int32_t>::max());
}

} // namespace
