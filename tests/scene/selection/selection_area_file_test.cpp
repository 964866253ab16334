/*
 * Checks how a selection area travels to and from its file: the bytes of the record, the round
 * trip, and the refusal of bad input. Expected bytes are put together by hand from integers and
 * floats, so the layout is tested apart from the code that writes it. Snapshots of polygons,
 * active flag and mask are taken before a load and compared afterwards, because a failed load must
 * change none of them. The file functions report failure by returning false with an error text,
 * while Serialize on a loading archive throws, and the malformed inputs go through both ways.
 */
#include "scene/selection/selection_area_file.h"

#include "platform/archive.h"
#include "scene/selection/selection_area.h"
#include "tests/scene/selection/test_area_host.h"
#include "tests/support/byte_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using qm::test::rectPolygon;
using qm::test::TestAreaHost;

namespace {

using Fixture = qm::test::AreaFixture;

// Lowest byte first: 62 becomes 3E 00 00 00. The cast to unsigned makes the shifts work on the bit
// pattern, so -1 gives four FF bytes.
void appendInt(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

void appendFloats(std::vector<uint8_t>& out, std::initializer_list<float> values)
{
    const std::vector<uint8_t> bytes = qm::test::floatBytes(values);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Polygon count, then per polygon its point count and points.
std::vector<uint8_t> record(const std::vector<std::vector<float>>& polygons)
{
    std::vector<uint8_t> out;
    appendInt(out, static_cast<int32_t>(polygons.size()));
    for (const auto& coords : polygons) {
        // The coordinates are a flat x, y, x, y list, so six values make three points. An odd
        // number of values would store a count that does not match the floats after it.
        appendInt(out, static_cast<int32_t>(coords.size() / 2));
        for (float c : coords)
            appendFloats(out, {c});
    }
    return out;
}

std::vector<std::vector<CPointF>> pointsOf(const CSelectionArea& area)
{
    std::vector<std::vector<CPointF>> out;
    for (const CPointFArray& poly : area.GetPolygons())
        out.emplace_back(poly.begin(), poly.end());
    return out;
}

// What a load must not touch.
struct AreaState
{
    std::vector<std::vector<CPointF>> polygons;
    int active;
    // Compared by address and not owned: a mask rebuilt elsewhere counts as a change even when its
    // bytes are equal.
    const CMaskBuffer* mask;
    // A copy, because a mask rewritten in place would keep its address and go unnoticed.
    std::vector<uint8_t> maskBytes;

    static AreaState of(CSelectionArea& area)
    {
        AreaState s{pointsOf(area), area.IsActive(), area.GetMask(), {}};
        if (s.mask)
            s.maskBytes.assign(s.mask->Data(), s.mask->Data() + s.mask->ByteCount());
        return s;
    }
    bool operator==(const AreaState&) const = default;
};

} // namespace

TEST(SelectionAreaFile, RecordIsCountsAndLittleEndianFloats)
{
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(1.5f, 2, 3, -4), qm::test::points({{7, 8}})});
    qm::MemoryStream stream;
    {
        // The archive is closed by the end of this block, before the stream's bytes are looked at.
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        f.area.Serialize(ar);
    }
    const std::vector<uint8_t> expected = record({{1.5f, 2, 1.5f, -4, 3, -4, 3, 2}, {7, 8}});
    EXPECT_EQ(stream.bytes(), expected);
    // The polygon count takes 4 bytes, the rectangle 4 + 4 * 8 = 36 and the single point 4 + 8 =
    // 12, together 52.
    EXPECT_EQ(stream.bytes().size(), 4u + 4 + 32 + 4 + 8);
}

TEST(SelectionAreaFile, SaveThenLoadGivesTheSameArea)
{
    qm::test::TempDir dir;
    const std::string path = dir.file("area.are");
    Fixture source;
    source.host.feather = 3;
    const qm::PolygonArray polygons = {rectPolygon(10.25f, 20.5f, 80.125f, 60),
                                       qm::test::points({{100, 100}, {150, 110}, {120, 170}, {101.3f, 140.7f}})};
    source.area.SetFromPathArray(polygons);
    ASSERT_EQ(source.area.Rebuild(0), 1);
    std::string error;
    ASSERT_TRUE(qm::saveSelectionAreaFile(source.area, path, &error)) << error;
    // Two polygons of four points give 76 bytes, which leaves no room for the mask or the feather.
    // That is why the loading host below gets the same feather before the masks are compared.
    EXPECT_EQ(qm::test::readFileBytes(path).size(), 4u + 2 * 4 + 8 * 8);

    Fixture loaded;
    loaded.host.feather = 3;
    ASSERT_TRUE(qm::loadSelectionAreaFile(loaded.area, path, &error)) << error;
    EXPECT_EQ(pointsOf(loaded.area), pointsOf(source.area));
    EXPECT_TRUE(loaded.area.IsActive());
    EXPECT_FALSE(loaded.area.IsEmpty()) << "the mask is rebuilt on load";
    const CMaskBuffer& a = *source.area.GetMask();
    const CMaskBuffer& b = *loaded.area.GetMask();
    // The sizes must agree before the memcmp, which reads a.ByteCount() bytes from both buffers.
    ASSERT_EQ(a.ByteCount(), b.ByteCount());
    EXPECT_EQ(std::memcmp(a.Data(), b.Data(), a.ByteCount()), 0);
    // Equal bytes do not prove an equal place, so the mask's position is compared separately.
    EXPECT_EQ(a.m_x, b.m_x);

    // Saving again replaces the file and leaves no temporary file behind.
    ASSERT_TRUE(qm::saveSelectionAreaFile(loaded.area, path, &error)) << error;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(SelectionAreaFile, InactiveAreaIsStoredAndEmptyFileLoadsAsActiveEmptyArea)
{
    qm::test::TempDir dir;
    Fixture f;
    // Polygons handed over without a set operation: the area stays inactive.
    f.area.SetPolygonsFromPaths(PolygonsToPaths({rectPolygon(1, 1, 5, 5)}));
    ASSERT_FALSE(f.area.IsActive());
    ASSERT_TRUE(qm::saveSelectionAreaFile(f.area, dir.file("a.are")));
    EXPECT_EQ(qm::test::readFileBytes(dir.file("a.are")), record({{1, 1, 1, 5, 5, 5, 5, 1}}));

    // A record with no polygons is four zero bytes, which is valid, unlike a file of no bytes at
    // all. The area still holds the rectangle from above, so this also shows that a load replaces
    // the polygons and does not add to them.
    qm::test::writeFileBytes(dir.file("none.are"), record({}));
    ASSERT_TRUE(qm::loadSelectionAreaFile(f.area, dir.file("none.are")));
    EXPECT_TRUE(f.area.IsActive());
    EXPECT_TRUE(f.area.IsEmpty());
    EXPECT_EQ(f.area.GetMask(), nullptr);
}

TEST(SelectionAreaFile, MalformedFilesAreRefusedAndLeaveTheAreaUnchanged)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto bytes = [](std::initializer_list<int32_t> ints) {
        std::vector<uint8_t> out;
        for (int32_t v : ints)
            appendInt(out, v);
        return out;
    };
    auto withFloats = [](std::vector<uint8_t> head, std::initializer_list<float> values) {
        appendFloats(head, values);
        return head;
    };
    const std::vector<uint8_t> good = record({{0, 0, 0, 10, 10, 10}});
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    // The leading 62 is read as the polygon count. Only 32 bytes follow it, too few even for 62
    // point counts of 4 bytes each.
    std::vector<uint8_t> versioned = bytes({62});
    versioned.insert(versioned.end(), good.begin(), good.end());
    const std::string text = "This is a note, not a selection area.\n";

    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
        // A fragment searched for in the error text, not the whole message.
        const char* reason;
    };
    // Counts have to be checked against the bytes left before they are relied on: 268435456 points
    // of 8 bytes are 2147483648 bytes, one more than a signed 32-bit integer holds. Cutting 3
    // bytes off the good record leaves 21 where three points need 24. Messages number polygons and
    // points from 1. The image and the text have no header check to fail; their first four bytes
    // simply read as a huge count, 0x474E5089 for the image.
    const Case cases[] = {
        {"empty file", {}, "ends before its polygon count"},
        {"truncated count", {1, 0}, "ends before its polygon count"},
        {"truncated before point count", bytes({1}), "announces 1 polygon but holds only 0 more bytes"},
        {"truncated inside points", std::vector<uint8_t>(good.begin(), good.end() - 3), "announces 3 points"},
        {"truncated before second polygon", bytes({2, 1, 0, 0}), "ends before the point count of polygon 2 of 2"},
        {"negative polygon count", bytes({-1}), "polygon count -1 is negative"},
        {"most negative polygon count", bytes({INT32_MIN}), "is negative"},
        {"negative point count", bytes({1, -5}), "polygon 1 of 1 has the negative point count -5"},
        {"huge polygon count", bytes({INT32_MAX, 0, 0}), "announces 2147483647 polygons"},
        {"huge point count", bytes({1, 0x10000000, 0, 0}), "announces 268435456 points"},
        {"not a number", withFloats(bytes({1, 1}), {nan, 1}), "no position on a canvas"},
        {"infinite coordinate", withFloats(bytes({1, 2}), {1, 2, 3, -inf}), "point 2 of polygon 1 of 1"},
        {"coordinate out of reach", withFloats(bytes({1, 1}), {1, 3.0e9f}), "no position on a canvas"},
        {"trailing bytes", trailing, "goes on for 1 byte after the area's record"},
        {"other version with a header word", versioned, "announces 62 polygons"},
        {"PNG image", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}, "polygons"},
        {"text file", std::vector<uint8_t>(text.begin(), text.end()), "polygons"},
    };

    qm::test::TempDir dir;
    for (const Case& c : cases) {
        Fixture f;
        f.area.SetFromPathArray({rectPolygon(3, 4, 30, 40)});
        // The backup gives the load one more thing it could disturb; AreaState does not cover it,
        // so it is checked separately below.
        f.area.SaveBackup();
        const AreaState before = AreaState::of(f.area);
        const std::string path = dir.file("bad.are");
        qm::test::writeFileBytes(path, c.data);

        std::string error;
        EXPECT_FALSE(qm::loadSelectionAreaFile(f.area, path, &error)) << c.name;
        EXPECT_NE(error.find("\"bad.are\" is not a selection area file that can be loaded"), std::string::npos)
            << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(AreaState::of(f.area), before) << c.name;
        EXPECT_EQ(f.area.GetBackupPolygons().size(), 1u) << c.name;

        // The record read inside another stream fails the same way.
        if (std::string(c.name) == "trailing bytes" || std::string(c.name) == "other version with a header word")
            continue;
        // Here the failure is an exception, and the area must still be as before. Polygons read
        // ahead of the bad spot may therefore not reach the area until the whole record has
        // passed.
        qm::MemoryStream stream(c.data);
        qm::Archive ar(stream, qm::Archive::Mode::Load);
        EXPECT_THROW(f.area.Serialize(ar), qm::ArchiveError) << c.name;
        EXPECT_EQ(AreaState::of(f.area), before) << c.name;
    }
}

TEST(SelectionAreaFile, UnreadableAndUnwritablePathsAreReported)
{
    qm::test::TempDir dir;
    Fixture f;
    f.area.SetFromPathArray({rectPolygon(3, 4, 30, 40)});
    std::string error;
    EXPECT_FALSE(qm::loadSelectionAreaFile(f.area, dir.file("missing.are"), &error));
    EXPECT_NE(error.find("Cannot open the selection area file \"missing.are\""), std::string::npos) << error;
    EXPECT_FALSE(qm::loadSelectionAreaFile(f.area, dir.path(), &error)) << "a folder";
    EXPECT_EQ(f.area.GetPolygons().size(), 1u);

    // The message names only the last part of the path, here "a.are".
    EXPECT_FALSE(qm::saveSelectionAreaFile(f.area, dir.file("no/such/folder/a.are"), &error));
    EXPECT_NE(error.find("Cannot save the selection area as \"a.are\""), std::string::npos) << error;

    // A save that fails at the last step (the name is taken by a folder)
    // leaves what was there and no half-written file.
    const std::string taken = dir.file("taken.are");
    std::filesystem::create_directory(taken);
    // The file inside keeps the folder from being removed as an empty one would be, and its bytes
    // show afterwards that nothing was touched.
    qm::test::writeFileBytes(taken + "/inside", {1, 2, 3});
    EXPECT_FALSE(qm::saveSelectionAreaFile(f.area, taken, &error));
    EXPECT_NE(error.find("Cannot save the selection area as \"taken.are\""), std::string::npos) << error;
    EXPECT_EQ(qm::test::readFileBytes(taken + "/inside"), (std::vector<uint8_t>{1, 2, 3}));
    int files = 0;
    // The iterator does not descend, so the one entry is the folder "taken.are" itself. A leftover
    // temporary file beside it, or a "no" folder created by the earlier save, would raise the
    // count.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}
