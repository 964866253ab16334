/*
 * Checks the brush settings as data: defaults, the stored record and its versions, curve editing,
 * copying, tweening, spacing and brush list files. One helper builds a brush with unusual values
 * and another compares the stored fields, and the storage and copy tests share both. Records
 * depend on the current format version, so a scoped version must be in force while they are
 * written and read. Broken input is expected to throw from the record loaders, but to give a
 * return value of 0 from the list loader.
 */
#include "render/brushes/paint_brush.h"

#include "platform/archive.h"
#include "platform/version_record.h"
#include "tests/support/archive_round_trip.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using qm::test::loadRecord;
using qm::test::storeRecord;

// A brush with every stored field away from its default.
CPaintBrush makeOddBrush()
{
    CPaintBrush b;
    b.m_tipShape = kTipRectangular;
    b.m_size = 42.5f;
    b.m_aspect = 0.25f;
    b.m_angle = 33.0f;
    b.m_spacing = 77.0f;
    b.m_endDecrease = 12.0f;
    b.m_startIncrease = 14.0f;
    b.m_transparencyPoints[0] = CPointF(0.0f, 200.0f);
    b.m_transparencyPoints[1] = CPointF(100.0f, 150.0f);
    b.m_transparencyPoints[2] = CPointF(255.0f, 5.0f);
    // The count must agree with the points set above, since storing and comparing stop at it.
    b.m_transparencyCount = 3;
    b.m_tipBitmapId = 7;
    b.m_transparencyLinear = 1;
    b.m_trackDirection = 1;
    b.m_shapeTexture.m_path = "tips/leaf.png";
    b.m_shapeTexture.m_contrast = 0.75f;
    b.m_texture.m_path = "canvas.bmp";
    b.m_texture.m_scale = 150.0f;
    b.m_tone.m_path = "dots.tga";
    b.m_tone.m_enabled = 0;
    b.m_shapeTextureScale = 0;
    b.m_style = kBrushStyleChineseBrush;
    b.m_distribute = 0.3f;
    b.m_density = 0.6f;
    b.m_name = "Wet Ink";
    b.m_alphaCurve.m_points[1] = CPointF(128.0f, 200.0f);
    b.m_alphaCurve.m_points[2] = CPointF(255.0f, 255.0f);
    b.m_alphaCurve.m_count = 3;
    b.m_alphaCurve.m_linear = 1;
    // Only the first point changes here, so the size curve keeps its default count while the alpha
    // curve has three points. The record thus holds curves of different lengths.
    b.m_sizeCurve.m_points[0] = CPointF(0.0f, 60.0f);
    b.m_material.m_color = 0x80123456;
    return b;
}

bool sameTextureRef(const CTextureRef& a, const CTextureRef& b)
{
    return a.m_enabled == b.m_enabled && a.m_contrast == b.m_contrast && a.m_scale == b.m_scale && a.m_path == b.m_path;
}

bool sameCurve(const CSensitivityCurve& a, const CSensitivityCurve& b)
{
    if (a.m_count != b.m_count || a.m_linear != b.m_linear)
        return false;
    // Points past the count are not compared, as they are not part of the curve.
    for (int i = 0; i < a.m_count; ++i)
        if (!(a.m_points[i] == b.m_points[i]))
            return false;
    return true;
}

// Compares floats exactly, since a stored value must come back unchanged. m_pressureActive is left
// out, so tests that care about it check it themselves.
void expectSameStored(const CPaintBrush& a, const CPaintBrush& b)
{
    EXPECT_EQ(a.m_tipShape, b.m_tipShape);
    EXPECT_EQ(a.m_size, b.m_size);
    EXPECT_EQ(a.m_aspect, b.m_aspect);
    EXPECT_EQ(a.m_angle, b.m_angle);
    EXPECT_EQ(a.m_spacing, b.m_spacing);
    EXPECT_EQ(a.m_endDecrease, b.m_endDecrease);
    EXPECT_EQ(a.m_startIncrease, b.m_startIncrease);
    // A different count returns from this helper before the points are compared. It does not end
    // the calling test, which goes on after the failure.
    ASSERT_EQ(a.m_transparencyCount, b.m_transparencyCount);
    for (int i = 0; i < a.m_transparencyCount; ++i)
        EXPECT_TRUE(a.m_transparencyPoints[i] == b.m_transparencyPoints[i]) << i;
    EXPECT_EQ(a.m_tipBitmapId, b.m_tipBitmapId);
    EXPECT_EQ(a.m_transparencyLinear, b.m_transparencyLinear);
    EXPECT_EQ(a.m_trackDirection, b.m_trackDirection);
    EXPECT_TRUE(sameTextureRef(a.m_shapeTexture, b.m_shapeTexture));
    EXPECT_TRUE(sameTextureRef(a.m_texture, b.m_texture));
    EXPECT_TRUE(sameTextureRef(a.m_tone, b.m_tone));
    EXPECT_EQ(a.m_shapeTextureScale, b.m_shapeTextureScale);
    EXPECT_EQ(a.m_style, b.m_style);
    EXPECT_EQ(a.m_distribute, b.m_distribute);
    EXPECT_EQ(a.m_density, b.m_density);
    EXPECT_EQ(a.m_name, b.m_name);
    EXPECT_TRUE(sameCurve(a.m_alphaCurve, b.m_alphaCurve));
    EXPECT_TRUE(sameCurve(a.m_sizeCurve, b.m_sizeCurve));
    EXPECT_EQ(a.m_material.IsEqual(b.m_material), 1);
}

} // namespace

TEST(PaintBrush, DefaultsAsTheEditorShowsThem)
{
    CPaintBrush b;
    EXPECT_EQ(b.m_size, 16.0f);
    EXPECT_EQ(b.m_spacing, 30.0f);
    EXPECT_EQ(b.m_transparencyCount, 2);
    EXPECT_TRUE(b.m_transparencyPoints[0] == CPointF(0.0f, 255.0f));
    EXPECT_TRUE(b.m_transparencyPoints[1] == CPointF(255.0f, 0.0f));
    // Slots beyond the two used points hold (1, 1). CurveButtons relies on that when it expects
    // 254 in slot 200 after inverting.
    EXPECT_TRUE(b.m_transparencyPoints[255] == CPointF(1.0f, 1.0f));
    EXPECT_EQ(b.m_texture.m_contrast, 50.0f);
    EXPECT_EQ(b.m_tone.m_contrast, 50.0f);
    EXPECT_EQ(b.m_shapeTexture.m_contrast, 0.5f);
    EXPECT_EQ(b.m_tone.m_enabled, 1);
    EXPECT_EQ(b.m_material.m_color, 0xff0000ffu);
    EXPECT_EQ(b.m_tipBitmapId, -1);
}

TEST(PaintBrush, RoundTripKeepsEveryStoredField)
{
    // One version covers both the store and the load, because the record layout depends on it.
    qm::ScopedFormatVersion version(62);
    CPaintBrush original = makeOddBrush();
    CPaintBrush copy;
    loadRecord(copy, storeRecord(original));
    expectSameStored(original, copy);
    EXPECT_EQ(copy.m_pressureActive, 0);
}

TEST(PaintBrush, VersionGatesSkipLaterFields)
{
    struct Case
    {
        int version;
        bool pressure, linear, textures, curves;
    };
    // The versions sit on both sides of each step: the linear flag starts at 43, the two pressure
    // fields at 45, track direction and the two extra textures at 50, and the curves at 51.
    const Case cases[] = {
        {42, false, false, false, false}, {43, false, true, false, false}, {44, false, true, false, false},
        {45, true, true, false, false},   {49, true, true, false, false},  {50, true, true, true, false},
        {51, true, true, true, true},
    };
    CPaintBrush odd = makeOddBrush();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The record as a writer of that version made it.
        qm::MemoryStream stream;
        {
            qm::Archive ar(stream, qm::Archive::Mode::Store);
            ar.writeInt32(odd.m_tipShape);
            ar.writeFloat(odd.m_size);
            ar.writeFloat(odd.m_aspect);
            // Spacing comes before angle in the record, unlike the order in which the other
            // helpers list them. Both are floats, so swapping them would still load, only with
            // wrong values.
            ar.writeFloat(odd.m_spacing);
            ar.writeFloat(odd.m_angle);
            if (c.pressure) {
                ar.writeFloat(odd.m_endDecrease);
                ar.writeFloat(odd.m_startIncrease);
            }
            ar.writeInt32(odd.m_transparencyCount);
            ar.writeInt32(odd.m_tipBitmapId);
            for (int i = 0; i < odd.m_transparencyCount; ++i) {
                ar.writeFloat(odd.m_transparencyPoints[i].x);
                ar.writeFloat(odd.m_transparencyPoints[i].y);
            }
            if (c.linear)
                ar.writeInt32(odd.m_transparencyLinear);
            if (c.textures)
                ar.writeInt32(odd.m_trackDirection);
            // The shape texture has no gate and is written for each of the versions tested,
            // between the gated fields.
            odd.m_shapeTexture.Serialize(ar);
            if (c.textures) {
                odd.m_texture.Serialize(ar);
                odd.m_tone.Serialize(ar);
            }
            ar.writeInt32(odd.m_style);
            ar.writeInt32(odd.m_shapeTextureScale);
            ar.writeFloat(odd.m_distribute);
            ar.writeFloat(odd.m_density);
            ar.writeString(odd.m_name);
            if (c.curves) {
                odd.m_alphaCurve.Serialize(ar);
                odd.m_sizeCurve.Serialize(ar);
            }
            // The material is written by its own Serialize under this version, so that its part of
            // the record matches the version the reader is told.
            qm::ScopedFormatVersion materialVersion(c.version);
            odd.m_material.Serialize(ar);
        }
        qm::ScopedFormatVersion readVersion(c.version);
        CPaintBrush b;
        loadRecord(b, stream.takeBytes());
        const CPaintBrush fresh;
        // A field that the version lacks must keep the value of a fresh brush.
        EXPECT_EQ(b.m_endDecrease, c.pressure ? odd.m_endDecrease : fresh.m_endDecrease);
        EXPECT_EQ(b.m_transparencyLinear, c.linear ? 1 : 0);
        EXPECT_EQ(b.m_trackDirection, c.textures ? 1 : 0);
        EXPECT_EQ(b.m_texture.m_path, c.textures ? odd.m_texture.m_path : "");
        EXPECT_EQ(b.m_alphaCurve.m_count, c.curves ? 3 : 2);
        // The name and the colour come after gated fields. If the reader took one field too many
        // or too few, it would be out of step by here and these would not match.
        EXPECT_EQ(b.m_name, odd.m_name);
        EXPECT_EQ(b.m_material.m_color, odd.m_material.m_color);
    }
}

TEST(PaintBrush, CurveCountsOutsideTheRecordAreFormatErrors)
{
    qm::ScopedFormatVersion version(62);
    // The accepted range is 2 to 256 points, so 1 and 257 lie just outside it.
    for (int count : {0, 1, 257, 100000}) {
        SCOPED_TRACE(count);
        CPaintBrush odd = makeOddBrush();
        std::vector<uint8_t> bytes = storeRecord(odd);
        // The transparency count follows tip shape and five floats.
        const int32_t stored = count;
        // At version 62 the count is at byte 28, after the four-byte tip shape and the size,
        // aspect, spacing, angle, end decrease and start increase floats. A new field ahead of it
        // would move this offset.
        std::memcpy(bytes.data() + 4 + 6 * 4, &stored, 4);
        CPaintBrush b;
        EXPECT_THROW(loadRecord(b, bytes), qm::ArchiveError);

        CSensitivityCurve curve;
        qm::MemoryStream stream;
        {
            qm::Archive ar(stream, qm::Archive::Mode::Store);
            ar.writeInt32(count);
            // 300 points are more than 257, so that count has to be refused for its value and not
            // because the bytes run out.
            for (int i = 0; i < 300; ++i) {
                ar.writeFloat(1.0f);
                ar.writeFloat(2.0f);
            }
            ar.writeInt32(0);
        }
        qm::Archive ar(stream, qm::Archive::Mode::Load);
        EXPECT_THROW(curve.Serialize(ar), qm::ArchiveError);
        // The failed load must leave the default count of 2 in place, so that the curve remains
        // usable after the exception.
        EXPECT_EQ(curve.m_count, 2);
    }
}

TEST(PaintBrush, EditedCurveKeepsAtMost256Points)
{
    CCurvePoints edited;
    std::vector<CPointF> points;
    for (int i = 0; i < 300; ++i)
        points.emplace_back(static_cast<float>(i) * 0.5f, static_cast<float>(i % 256));
    edited.SetPoints(points.data(), static_cast<int>(points.size()));
    CPaintBrush b;
    b.SetTransparencyCurve(edited);
    EXPECT_EQ(b.m_transparencyCount, 256);
    // The first 256 points are kept and the rest dropped, without resampling: the last slot holds
    // input point 255, which is (127.5, 255).
    EXPECT_TRUE(b.m_transparencyPoints[255] == points[255]);
    b.m_sizeCurve.SetFromCurvePoints(edited);
    EXPECT_EQ(b.m_sizeCurve.m_count, 256);
}

TEST(PaintBrush, CurveButtons)
{
    CPaintBrush b;
    b.m_transparencyPoints[1] = CPointF(100.0f, 90.0f);
    b.m_transparencyPoints[2] = CPointF(255.0f, 10.0f);
    b.m_transparencyCount = 3;
    // Reversing hands the y values over in opposite order while each x stays put. The values 255,
    // 90, 10 become 10, 90, 255, and the middle point remains at x = 100.
    b.ReverseTransparencyCurve();
    EXPECT_TRUE(b.m_transparencyPoints[0] == CPointF(0.0f, 10.0f));
    EXPECT_TRUE(b.m_transparencyPoints[1] == CPointF(100.0f, 90.0f));
    EXPECT_TRUE(b.m_transparencyPoints[2] == CPointF(255.0f, 255.0f));
    b.InvertTransparencyCurve();
    // Inverting takes each y from 255, so the 10 left by the reversal becomes 245.
    EXPECT_EQ(b.m_transparencyPoints[0].y, 245.0f);
    EXPECT_EQ(b.m_transparencyPoints[200].y, 254.0f); // every slot turns
    b.ResetTransparencyCurve();
    EXPECT_EQ(b.m_transparencyCount, 2);
    EXPECT_TRUE(b.m_transparencyPoints[0] == CPointF(0.0f, 255.0f));

    CSensitivityCurve c;
    // A new sensitivity curve starts at y = 0, so inverting lifts its first point to 255 and Reset
    // brings it back.
    c.Invert();
    EXPECT_EQ(c.m_points[0].y, 255.0f);
    c.Reset();
    EXPECT_EQ(c.m_points[0].y, 0.0f);
}

TEST(PaintBrush, CopiesDropTheCacheAndShapeCopyKeepsMaterial)
{
    CPaintBrush odd = makeOddBrush();
    // The helper does not set this flag, so it is set here to show that the shape copy carries it
    // across.
    odd.m_pressureActive = 1;
    CPaintBrush b;
    b.m_material.m_color = 0xff00ff00;
    // The mask has to exist first, or finding it gone after the copy would prove nothing.
    b.BuildTipMask();
    ASSERT_NE(b.GetTipMask(), nullptr);
    b.CopyShapeSettings(odd);
    EXPECT_EQ(b.GetTipMask(), nullptr);
    EXPECT_EQ(b.m_material.m_color, 0xff00ff00u);
    EXPECT_EQ(b.m_pressureActive, 1);
    EXPECT_EQ(b.m_name, odd.m_name);
    // Plain assignment takes the material as well, which the comparison below includes.
    b = odd;
    expectSameStored(odd, b);
}

TEST(PaintBrush, InterpolateTweensShapeAndOnlyEqualCurves)
{
    CPaintBrush from, to, out;
    to.m_size = 32.0f;
    to.m_density = 0.1f;
    to.m_transparencyPoints[0].y = 100.0f;
    out.m_name = "kept";
    out.Interpolate(from, to, 0.5f);
    EXPECT_FLOAT_EQ(out.m_size, 24.0f);
    // The default density is 0.9, so halfway to 0.1 is 0.5. The first curve point goes from 255 to
    // 100 and passes 177.5.
    EXPECT_FLOAT_EQ(out.m_density, 0.5f);
    EXPECT_FLOAT_EQ(out.m_transparencyPoints[0].y, 177.5f);
    EXPECT_EQ(out.m_name, "kept");

    // With 2 points against 3 there is no pairing between the curves, so the target keeps its own
    // value of 1 while the size is still tweened.
    to.m_transparencyCount = 3;
    CPaintBrush target;
    target.m_transparencyPoints[0].y = 1.0f;
    target.Interpolate(from, to, 0.5f);
    EXPECT_EQ(target.m_transparencyPoints[0].y, 1.0f);
    EXPECT_FLOAT_EQ(target.m_size, 24.0f);

    // The target may be one of the ends.
    from.Interpolate(from, to, 1.0f);
    EXPECT_FLOAT_EQ(from.m_size, 32.0f);
}

TEST(PaintBrush, SpacingPixels)
{
    struct Case
    {
        float size, spacing, pressure, expected;
    };
    // The spacing is a percentage of the size, scaled by pressure and held between 1 and 1000
    // pixels. 16 x 30 % is 4.8 and 16 x 1 % is 0.16, raised to 1, while 100 x 5000 % is 5000, cut
    // to 1000. Zero pressure also ends at 1, so a stroke keeps moving forward.
    const Case cases[] = {
        {16.0f, 30.0f, 1.0f, 4.8f},   {16.0f, 1.0f, 1.0f, 1.0f},  {100.0f, 50.0f, 1.0f, 50.0f},
        {100.0f, 50.0f, 0.5f, 25.0f}, {100.0f, 0.0f, 1.0f, 1.0f}, {100.0f, 5000.0f, 1.0f, 1000.0f},
        {16.0f, 30.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        CPaintBrush b;
        b.m_size = c.size;
        b.m_spacing = c.spacing;
        // A linear curve makes the size follow the pressure directly, so 0.5 turns 50 pixels into
        // 25.
        b.m_sizeCurve.m_linear = 1;
        EXPECT_NEAR(b.GetSpacingPixels(c.pressure), c.expected, 0.01f) << c.size << " " << c.spacing;
    }
}

TEST(BrushSet, FilesRoundTripAndRefuseBrokenCounts)
{
    qm::ScopedFormatVersion version(62);
    qm::test::TempDir dir;
    CBrushSet set;
    set.push_back(makeOddBrush());
    set.push_back(CPaintBrush());
    const std::string path = dir.file(kBrushSetFX);
    ASSERT_EQ(SaveBrushList(set, path), 1);

    CBrushSet read;
    ASSERT_EQ(LoadBrushList(read, path), 1);
    ASSERT_EQ(read.GetSize(), 2);
    expectSameStored(set[0], read[0]);

    // A file that ends inside the second brush leaves the list alone.
    {
        std::ifstream in(path, std::ios::binary);
        // The whole file must be in memory before the output stream opens, since that truncates
        // the same path.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 40));
    }
    // The first brush in the shortened file is still complete. A loader that filled the list in
    // place would bring its stored name back, so the new name shows that nothing was written
    // before the failure.
    read[0].m_name = "unchanged";
    EXPECT_EQ(LoadBrushList(read, path), 0);
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(read[0].m_name, "unchanged");

    // Replaces the file with a bare four-byte count and no brushes behind it.
    const auto writeCount = [&](int32_t count) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&count), 4);
    };
    writeCount(0x7fffffff);
    EXPECT_EQ(LoadBrushList(read, path), 0);
    EXPECT_EQ(read.GetSize(), 2);
    // A negative count must be refused too, before it could be taken for a huge unsigned size.
    writeCount(-1);
    EXPECT_EQ(LoadBrushList(read, path), 0);
    // A count the bytes could hold one byte each but not as brushes: the
    // records run out of bytes long before memory runs out for the count.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const int32_t count = 1 << 20;
        out.write(reinterpret_cast<const char*>(&count), 4);
        const std::vector<char> zeros(size_t(1) << 20, 0);
        out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    EXPECT_EQ(LoadBrushList(read, path), 0);
    EXPECT_EQ(read.GetSize(), 2);
    // Zero is a valid count: the load succeeds and empties the list, where the failed loads above
    // left its two brushes alone.
    writeCount(0);
    EXPECT_EQ(LoadBrushList(read, path), 1);
    EXPECT_EQ(read.GetSize(), 0);

    EXPECT_EQ(LoadBrushList(read, dir.file("missing.Sys")), 0);
}
