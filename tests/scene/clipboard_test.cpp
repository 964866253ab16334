// The scene's clipboard records and edit operations over a clipboard in
// memory: the record layouts, copy/cut/paste with their undo steps, paint
// pieces and the size probe, bitmaps, and damaged records from elsewhere
// refused with the picture untouched.
#include "scene/clipboard.h"

#include "platform/archive.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"

#include "tests/support/memory_clipboard.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using qm::Rect;
using qm::test::ReportCapture;
using qm::test::TestScene;

using qm::test::MemoryClipboard;

// Each pixel's colour is worked out from its index and its alpha is forced to 0xFF. A crop taken
// from the wrong row or column therefore shows up as a colour mismatch, and a cleared pixel (0)
// can't be confused with a painted one.
CPainterObject* addPainter(TestScene& t, int w, int h)
{
    CPixelBuffer px(Rect{0, 0, w, h});
    for (size_t i = 0; i < px.PixelCount(); ++i)
        px.Data()[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    auto p = std::make_unique<CPainterObject>();
    // The buffer is moved into the object, so px must not be read after this. Tests that need the
    // original pixels take them from the object through pixelsOf.
    p->CreateFromPixels(std::move(px));
    return static_cast<CPainterObject*>(t.add(std::move(p)));
}

// A 40 x 30 paint object at the canvas's corner, selected, with the canvas
// pixels (10, 10) to (20, 16) in the selection area.
CPainterObject* selectedPiece(TestScene& t)
{
    CPainterObject* p = addPainter(t, 40, 30);
    // The object is selected before the area is set, so the rectangle is made while this object is
    // the selection.
    p->SetSelected(1);
    qm::test::selectCanvasRect(t.scene(), 10, 10, 20, 16);
    return p;
}

// The area's points, to compare areas.
std::vector<std::pair<float, float>> pointsOf(const CSelectionArea& area)
{
    std::vector<std::pair<float, float>> out;
    for (const CPointFArray& polygon : area.GetPolygons())
        for (const CPointF& p : polygon)
            out.emplace_back(p.x, p.y);
    // The closing entry holds the number of polygons, so areas with the same points but a
    // different polygon count compare unequal. A single triangle gives four entries ending in (-1,
    // 1); an empty area gives just (-1, 0).
    out.emplace_back(-1.0f, static_cast<float>(area.GetPolygons().size()));
    return out;
}

// Returns a copy in row order, so a snapshot taken before a cut or delete stays as it was. Pixel
// (x, y) sits at y * width + x.
std::vector<uint32_t> pixelsOf(const CPainterObject& p)
{
    return std::vector<uint32_t>(p.GetPixels().Data(), p.GetPixels().Data() + p.GetPixels().PixelCount());
}

std::unique_ptr<CStarObject> star(float x, float y)
{
    auto s = std::make_unique<CStarObject>();
    s->SetSize(12.0f);
    s->SetParameters(0.5f, 5, 0.0f, 0.0f, 1);
    s->m_transform.m_position = CPointF(x, y);
    return s;
}

// Three objects of three kinds, all selected.
void addThree(TestScene& t)
{
    // The order matters to the tests: in an empty scene the fixed object gets index 0, the star 1
    // and the ellipse 2. The 10 x 8 size is what the size probe is later expected to report.
    t.addFixed(20, 20, 10, 8, 0xFF102030u);
    t.add(star(60, 40));
    auto e = std::make_unique<CElipseObject>();
    e->m_transform.m_position = CPointF(90, 70);
    t.add(std::move(e));
    t.scene().SelectAll();
}

// Runs the given writer against a storing archive and returns the raw bytes, which lets a test
// build a record by hand, including ones the encoder would not produce.
std::vector<uint8_t> bytesOf(const std::function<void(qm::Archive&)>& write)
{
    qm::MemoryStream stream;
    {
        // The archive lives in its own block and is flushed at the end of it, so everything
        // written has reached the stream, and the archive is gone, before the bytes are taken.
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        write(ar);
        ar.flush();
    }
    return stream.takeBytes();
}

} // namespace

TEST(ClipboardRecord, ObjectsRoundTripInOrder)
{
    TestScene t;
    addThree(t);
    std::vector<CGraphObject*> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(t.scene().GetObjectAt(i));
    const std::vector<uint8_t> bytes = qm::EncodeObjectRecords(objects);
    // The count first, then the first kind name.
    ASSERT_GE(bytes.size(), 5u);
    // The count is a 32-bit integer with its low byte first: three objects give 3, 0, 0, 0. The
    // size check above keeps these reads inside the vector.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    // A kind name is preceded by its length, here one byte.
    EXPECT_EQ(bytes[4], 5); // "Fixed"

    qm::ClipboardContent content = qm::DecodeClipboardRecord(bytes, t.scene().GetObjectFactory());
    EXPECT_FALSE(content.paintPiece);
    ASSERT_EQ(content.objects.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(qm::SameRecord(*content.objects[i], *objects[i])) << i;
    // Encoding the decoded objects again must give the same bytes, which checks the order and the
    // framing between records as well as the objects themselves.
    EXPECT_EQ(qm::EncodeObjectRecords({content.objects[0].get(), content.objects[1].get(), content.objects[2].get()}),
              bytes);
}

TEST(ClipboardRecord, DamagedRecordsAreRefusedAndThePictureStays)
{
    TestScene t;
    CScene& s = t.scene();
    addThree(t);
    // The paint object comes fourth, at index 3. It supplies the paint piece record and is left
    // out of the object list built from indices 0 to 2.
    CPainterObject* painter = addPainter(t, 8, 6);
    s.ClearSelection();
    // One selected object and a non-empty area give the refused pastes something to disturb. With
    // nothing selected, a paste that cleared the selection before failing would go unnoticed.
    s.GetObjectAt(1)->SetSelected(1);
    qm::test::selectCanvasRect(s, 1, 1, 4, 4);

    std::vector<CGraphObject*> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(s.GetObjectAt(i));
    const std::vector<uint8_t> good = qm::EncodeObjectRecords(objects);
    const std::vector<uint8_t> piece = qm::EncodePaintPiece(*painter, {});

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"three bytes", {1, 0, 0}},
        {"count 0", bytesOf([](qm::Archive& ar) { ar.writeInt32(0); })},
        {"count -5", bytesOf([](qm::Archive& ar) { ar.writeInt32(-5); })},
        {"count beyond the bytes", bytesOf([](qm::Archive& ar) {
             // A billion objects are announced with a single name behind the count. The decoder
             // has to answer with ArchiveError; an allocation failure from trusting the count
             // would be another exception type and fail the test.
             ar.writeInt32(1000000000);
             ar.writeString("Fixed");
         })},
        {"unknown kind", bytesOf([](qm::Archive& ar) {
             ar.writeInt32(1);
             ar.writeString("Teapot");
             ar.writeInt32(0);
         })},
        {"string longer than the record", bytesOf([](qm::Archive& ar) {
             ar.writeInt32(1);
             // The length byte 0xFF is followed by the word 0xF000, which is 61440, and then the
             // record ends, so reading the name must run out of bytes.
             ar.writeByte(0xFF);
             ar.writeWord(0xF000);
         })},
        {"paint piece of another kind", bytesOf([&](qm::Archive& ar) {
             // A paint piece is laid out as marker, kind name, object record and area polygons.
             // This one is well formed throughout, so the ellipse kind is the one thing left to
             // refuse.
             ar.writeInt32(qm::kPaintPieceMarker);
             ar.writeString(qm::kKindElipse);
             CElipseObject e;
             e.Serialize(ar);
             qm::writeAreaPolygons(ar, {});
         })},
        {"paint object of absurd size", bytesOf([](qm::Archive& ar) {
             ar.writeInt32(qm::kPaintPieceMarker);
             ar.writeString(qm::kKindPainter);
             CPainterObject p;
             // The qualified call writes just the base class part, so the painter's own fields can
             // be written by hand below. A rectangle of 200000 by 200000 has 40,000,000,000
             // pixels, more than a 32-bit count can hold.
             p.CGraphObject::Serialize(ar);
             ar.writeInt32(0);
             ar.writeInt32(0);
             ar.writeInt32(200000);
             ar.writeInt32(200000);
             ar.writeInt32(0);
         })},
    };
    // Cut short anywhere: in the count, a kind name, a record, the area.
    for (size_t cut : {size_t(2), size_t(6), good.size() / 3, good.size() / 2, good.size() - 1})
        cases.push_back({"objects cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(cut))});
    // Nine bytes cover the four-byte marker, the name's length byte and four bytes more. The last
    // cut drops a single byte from the end.
    for (size_t cut : {size_t(9), piece.size() / 2, piece.size() - 1})
        cases.push_back({"paint piece cut short", std::vector<uint8_t>(piece.begin(), piece.begin() + long(cut))});

    // The reference state is taken once, before the loop, so a change made by one case also fails
    // the cases after it.
    const std::vector<uint8_t> before = t.bytes();
    const int undoBlobs = t.undo().GetUndoRing().GetCount();
    const auto area = pointsOf(s.GetSelectionArea());
    for (const Case& c : cases) {
        EXPECT_THROW(qm::DecodeClipboardRecord(c.bytes, s.GetObjectFactory()), qm::ArchiveError) << c.what;
        MemoryClipboard clipboard;
        clipboard.data = c.bytes;
        // A fresh capture per case starts the count at zero. The count is checked before the size
        // probe runs, so the one report expected is the paste's own.
        ReportCapture reports;
        EXPECT_EQ(s.PasteFromClipboard(clipboard), 0) << c.what;
        EXPECT_EQ(reports.m_reports.size(), 1u) << c.what;
        EXPECT_EQ(s.GetClipboardContentSize(clipboard), qm::ClipboardSize{}) << c.what;
        // Paste and probe must both close the clipboard again even though decoding threw.
        EXPECT_FALSE(clipboard.open) << c.what;
        EXPECT_EQ(t.bytes(), before) << c.what;
        EXPECT_EQ(t.undo().GetUndoRing().GetCount(), undoBlobs) << c.what;
        EXPECT_TRUE(s.GetObjectAt(1)->m_selected) << c.what;
        EXPECT_EQ(pointsOf(s.GetSelectionArea()), area) << c.what;
    }
}

TEST(SceneClipboard, CopyAndPasteThreeObjectsOneUndoStepEach)
{
    TestScene t;
    CScene& s = t.scene();
    addThree(t);
    MemoryClipboard clipboard;
    // The three flags after the clipboard are cut, as bitmap, and objects only. With all of them 0
    // this is a plain copy, which leaves the scene's objects in place.
    EXPECT_EQ(s.CopySelection(clipboard, 0, 0, 0), 1);
    ASSERT_TRUE(clipboard.data);
    EXPECT_EQ(s.GetObjectCount(), 3);

    EXPECT_EQ(s.PasteFromClipboard(clipboard), 3);
    ASSERT_EQ(s.GetObjectCount(), 6);
    // What the paste added is selected, all of it and nothing else.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.GetObjectAt(i + 3)->m_selected, 1) << i;
        EXPECT_EQ(s.GetObjectAt(i)->m_selected, 0) << i;
    }
    // Pasted objects keep their positions and records.
    for (int i = 0; i < 3; ++i)
        s.GetObjectAt(i)->SetSelected(1);
    // The originals were selected again just above because the pasted objects are selected too; a
    // difference in selection can then not make the records differ.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(qm::SameRecord(*s.GetObjectAt(i), *s.GetObjectAt(i + 3))) << i;
    for (int i = 0; i < 3; ++i)
        s.GetObjectAt(i)->SetSelected(0);
    // Each pasted object is its own undo step, the last one first.
    const std::vector<std::string> kinds = t.kinds();
    // Three pastes on top of three objects make six, so the counts after the undo steps run 5, 4,
    // 3.
    for (int left = 5; left >= 3; --left) {
        ASSERT_TRUE(t.undo().Undo());
        EXPECT_EQ(s.GetObjectCount(), left);
    }
    EXPECT_EQ(t.kinds(), std::vector<std::string>(kinds.begin(), kinds.begin() + 3));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.undo().Redo());
    EXPECT_EQ(t.kinds(), kinds);
}

TEST(SceneClipboard, CutWithNothingSelectedSaysSoAndChangesNothing)
{
    TestScene t;
    t.addFixed(10, 10);
    MemoryClipboard clipboard;
    const std::vector<uint8_t> before = t.bytes();
    // Object and bitmap mode must refuse alike: one message, a return value of 0 and nothing
    // placed on the clipboard.
    for (int asBitmap : {0, 1}) {
        ReportCapture reports;
        EXPECT_EQ(t.scene().CopySelection(clipboard, 1, asBitmap, 0), 0);
        ASSERT_EQ(reports.m_reports.size(), 1u);
        EXPECT_EQ(reports.m_reports[0], "Please at least select one object!");
    }
    EXPECT_FALSE(clipboard.data);
    EXPECT_FALSE(clipboard.bitmap);
    EXPECT_EQ(t.bytes(), before);
    // Adding an object through the fixture records no undo step, so a step found here could only
    // come from the refused cut.
    EXPECT_FALSE(t.undo().CanUndo());
}

TEST(SceneClipboard, CutObjectsIsOneUndoStepAndABusyClipboardCutsNothing)
{
    TestScene t;
    CScene& s = t.scene();
    addThree(t);
    // The star in the middle stays unselected, so the cut removes objects on both sides of it and
    // undo has to restore the order as well as the objects.
    s.GetObjectAt(1)->SetSelected(0);
    const std::vector<uint8_t> whole = t.bytes();

    MemoryClipboard busy;
    busy.busy = true;
    // The objects may go only once the clipboard has accepted them. If they were removed first, a
    // busy clipboard would lose them from the scene without a copy anywhere.
    EXPECT_EQ(s.CopySelection(busy, 1, 0, 0), 0);
    EXPECT_EQ(t.bytes(), whole);

    MemoryClipboard clipboard;
    EXPECT_EQ(s.CopySelection(clipboard, 1, 0, 0), 1);
    EXPECT_EQ(t.kinds(), std::vector<std::string>{qm::kKindStar});
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(t.bytes(), whole);
    // Pasting the cut puts both back in front.
    EXPECT_EQ(s.PasteFromClipboard(clipboard), 2);
    // The undone cut left three objects and the paste adds two. The ellipse is on the clipboard as
    // well, but the probe below answers with the 10 x 8 of the fixed object.
    EXPECT_EQ(s.GetObjectCount(), 5);
    // The probe measures the first object only.
    EXPECT_EQ(s.GetClipboardContentSize(clipboard), (qm::ClipboardSize{10, 8}));
}

TEST(SceneClipboard, CopyAsBitmapOfVectorObjectsPlacesObjectData)
{
    TestScene t;
    addThree(t);
    MemoryClipboard clipboard;
    EXPECT_EQ(t.scene().CopySelection(clipboard, 0, 1, 0), 1);
    // Asking for a bitmap has no effect on the format here: vector objects still go out as object
    // data.
    EXPECT_TRUE(clipboard.data);
    EXPECT_FALSE(clipboard.bitmap);
}

TEST(SceneClipboard, PaintPieceCopyPasteProbeAndCut)
{
    TestScene t;
    CScene& s = t.scene();
    t.addFixed(200, 200); // not alone: the piece stays where it was cut from
    CPainterObject* p = selectedPiece(t);
    // Taken before the copy and cut, as the reference for the pasted colours, the cleared pixels
    // and the undo.
    const std::vector<uint32_t> original = pixelsOf(*p);

    MemoryClipboard clipboard;
    ASSERT_EQ(s.CopySelection(clipboard, 0, 0, 0), 1);
    ASSERT_TRUE(clipboard.data);
    // The probe reports the selected pixels and leaves the area alone.
    CPointFArray other;
    for (const CPointF& c : {CPointF(0, 0), CPointF(3, 0), CPointF(3, 3)})
        other.Add(c);
    // A triangle replaces the copied rectangle in the scene. The stored piece carries an area of
    // its own, so a probe that loaded it into the scene would show up as a changed area.
    s.GetSelectionArea().SetFromPathArray({other});
    const auto area = pointsOf(s.GetSelectionArea());
    EXPECT_EQ(s.GetClipboardContentSize(clipboard), (qm::ClipboardSize{10, 6}));
    EXPECT_EQ(pointsOf(s.GetSelectionArea()), area);

    ASSERT_EQ(s.PasteFromClipboard(clipboard), 1);
    ASSERT_EQ(s.GetObjectCount(), 3);
    auto* pasted = dynamic_cast<CPainterObject*>(s.GetObjectAt(2));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetPixels().Width(), 10);
    EXPECT_EQ(pasted->GetPixels().Height(), 6);
    // The position is the centre of the copied rectangle: 10 + 10 / 2 = 15 across and 10 + 6 / 2 =
    // 13 down, so the piece lands exactly over its source.
    EXPECT_EQ(pasted->m_transform.m_position.x, 15.0f);
    EXPECT_EQ(pasted->m_transform.m_position.y, 13.0f);
    // Canvas (12, 12) is the source's pixel (12, 12) (the crop scales alpha
    // by mask / 256).
    EXPECT_EQ(pasted->GetPixels().Data()[2 * 10 + 2] & 0xFFFFFFu, original[12 * 40 + 12] & 0xFFFFFFu);
    EXPECT_EQ(pasted->m_selected, 1);
    EXPECT_EQ(p->m_selected, 0);
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(s.GetObjectCount(), 2);

    // Cut clears the selected pixels as one undo step and drops the area.
    p->SetSelected(1);
    // The rectangle has to be selected again because the triangle took its place before the probe.
    qm::test::selectCanvasRect(s, 10, 10, 20, 16);
    ASSERT_EQ(s.CopySelection(clipboard, 1, 0, 0), 1);
    EXPECT_EQ(p->GetPixels().Data()[12 * 40 + 12], 0u);
    // Row 9 lies directly above the rectangle's top edge at 10, so this pixel must keep its colour
    // while (12, 12) inside is cleared.
    EXPECT_EQ(p->GetPixels().Data()[9 * 40 + 12], original[9 * 40 + 12]);
    EXPECT_TRUE(s.GetSelectionArea().IsEmpty());
    ASSERT_TRUE(t.undo().Undo());
    // The object is fetched from the scene again instead of through p, so the check doesn't depend
    // on undo keeping the same instance.
    EXPECT_EQ(pixelsOf(*dynamic_cast<CPainterObject*>(s.GetObjectAt(1))), original);
}

TEST(SceneClipboard, APaintPiecePastedLeavesTheAreasOfThePictureAsTheyWere)
{
    TestScene t;
    CScene& s = t.scene();
    CPainterObject* p = selectedPiece(t);
    MemoryClipboard clipboard;
    ASSERT_EQ(s.CopySelection(clipboard, 0, 0, 0), 1);
    // Another area on P now; the piece is pasted over it.
    qm::test::selectCanvasRect(s, 2, 3, 8, 9);
    const auto ofP = pointsOf(s.GetSelectionArea());
    ASSERT_EQ(s.PasteFromClipboard(clipboard), 1);
    EXPECT_EQ(s.SelectedIndices(false), std::vector<int>{1});
    // The areas are compared with P selected alone, the same selection as when ofP was taken;
    // right after the paste the new object is the selected one.
    p->SetSelected(1);
    s.GetObjectAt(1)->SetSelected(0);
    EXPECT_EQ(pointsOf(s.GetSelectionArea()), ofP) << "P's own area, not the one stored with the piece";
}

TEST(SceneClipboard, APaintPiecePastedAloneGoesToTheTopLeftCorner)
{
    TestScene t;
    CScene& s = t.scene();
    selectedPiece(t);
    MemoryClipboard clipboard;
    ASSERT_EQ(s.CopySelection(clipboard, 0, 0, 0), 1);
    // Removing the source leaves the scene empty. With another object present, the piece would
    // return to the place it was copied from, at (10, 10).
    s.DeleteObjectAt(0);
    ASSERT_EQ(s.PasteFromClipboard(clipboard), 1);
    ASSERT_EQ(s.GetObjectCount(), 1);
    qm::Rect bounds;
    s.GetObjectAt(0)->GetBoundingRect(bounds, s.GetObjectAt(0)->m_transform, s.GetObjectViews());
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    // The area stored with the piece must not turn into the scene's selection.
    EXPECT_TRUE(s.GetSelectionArea().IsEmpty());
}

TEST(SceneClipboard, CutObjectsTakesTheWholePaintObjectDespiteAnArea)
{
    TestScene t;
    CScene& s = t.scene();
    selectedPiece(t);
    MemoryClipboard clipboard;
    // The last flag makes the cut ignore the 10 x 6 area: the object leaves the scene, and the
    // probe reports its full 40 x 30.
    ASSERT_EQ(s.CopySelection(clipboard, 1, 0, 1), 1);
    EXPECT_EQ(s.GetObjectCount(), 0);
    EXPECT_EQ(s.GetClipboardContentSize(clipboard), (qm::ClipboardSize{40, 30}));
}

TEST(SceneClipboard, DeleteOfSelectedPixelsIsOneUndoStep)
{
    TestScene t;
    CScene& s = t.scene();
    CPainterObject* p = selectedPiece(t);
    const std::vector<uint32_t> original = pixelsOf(*p);
    // With the flag at 0 and an area present, the selected pixels are cleared and the object
    // itself stays.
    s.DeleteSelection(0);
    EXPECT_EQ(s.GetObjectCount(), 1);
    EXPECT_EQ(p->GetPixels().Data()[12 * 40 + 12], 0u);
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(pixelsOf(*dynamic_cast<CPainterObject*>(s.GetObjectAt(0))), original);
    // One undo has emptied the history, so clearing the pixels was recorded as a single step.
    EXPECT_FALSE(t.undo().CanUndo());
    // With objectsOnly the object itself goes.
    s.GetObjectAt(0)->SetSelected(1);
    s.DeleteSelection(1);
    EXPECT_EQ(s.GetObjectCount(), 0);
}

TEST(SceneClipboard, BitmapsBecomeOpaquePaintObjects)
{
    TestScene t;
    CScene& s = t.scene();
    // Selected beforehand so the test can see that the paste moves the selection to the new
    // object.
    t.addFixed(5, 5)->SetSelected(1);
    MemoryClipboard clipboard;
    // The alpha bytes differ on purpose (0x00, 0x80, 0xFF). The paste must set them to 0xFF and
    // keep the colour bits, so 0x80FFFFFF becomes 0xFFFFFFFF and 1 becomes 0xFF000001.
    clipboard.bitmap = qm::ClipboardBitmap{3, 2, {0x00112233u, 0x80FFFFFFu, 0xFF000000u, 1u, 2u, 3u}};
    EXPECT_EQ(s.GetClipboardContentSize(clipboard), (qm::ClipboardSize{3, 2}));
    ASSERT_EQ(s.PasteFromClipboard(clipboard), 1);
    auto* p = dynamic_cast<CPainterObject*>(s.GetObjectAt(1));
    ASSERT_NE(p, nullptr);
    // The pixels are placed around the object's origin with halves rounded down: width 3 starts at
    // -1 and ends at 2, height 2 runs from -1 to 1.
    EXPECT_EQ(p->GetPixelRect(), (Rect{-1, -1, 2, 1}));
    EXPECT_EQ(pixelsOf(*p),
              (std::vector<uint32_t>{0xFF112233u, 0xFFFFFFFFu, 0xFF000000u, 0xFF000001u, 0xFF000002u, 0xFF000003u}));
    EXPECT_EQ(p->m_selected, 1);
    EXPECT_EQ(s.GetObjectAt(0)->m_selected, 0);
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(s.GetObjectCount(), 1);

    // Copy as Bitmap of a paint piece: the selected pixels, nothing private.
    CPainterObject* source = addPainter(t, 40, 30);
    s.ClearSelection();
    source->SetSelected(1);
    qm::test::selectCanvasRect(s, 10, 10, 20, 16);
    // The cut flag is set too, yet the colour check below still reads the source's pixel, so a
    // bitmap copy has to leave the source's pixels in place.
    ASSERT_EQ(s.CopySelection(clipboard, 1, 1, 0), 1);
    ASSERT_TRUE(clipboard.bitmap);
    // Unlike vector objects, a paint piece copied as a bitmap places no object data beside it.
    EXPECT_FALSE(clipboard.data);
    EXPECT_EQ(clipboard.bitmap->width, 10);
    EXPECT_EQ(clipboard.bitmap->height, 6);
    EXPECT_EQ(clipboard.bitmap->pixels[2 * 10 + 2] & 0xFFFFFFu, source->GetPixels().Data()[12 * 40 + 12] & 0xFFFFFFu);

    // Sizes beyond the image bounds or inconsistent ones make nothing.
    EXPECT_EQ(s.AddPaintObjectFromBitmap(qm::ClipboardBitmap{2, 2, {1, 2, 3}}), nullptr);
    // A default-made bitmap gives null rather than an object, just like the one above that claims
    // 2 x 2 pixels but holds three.
    EXPECT_EQ(s.AddPaintObjectFromBitmap(qm::ClipboardBitmap{}), nullptr);
}

TEST(SceneClipboard, EmptyPaintObjectCoversAnOddCanvas)
{
    TestScene t;
    CScene& s = t.scene();
    const int size[2] = {257, 100};
    s.SetCanvasSize(size);
    CPainterObject* p = s.AddEmptyPaintObject();
    ASSERT_NE(p, nullptr);
    // Half of 257 rounds down to 128, so the right side takes the extra column: from -128 to 129
    // is 257 pixels.
    EXPECT_EQ(p->GetPixelRect(), (Rect{-128, -50, 129, 50}));
    // Placed at 128, the rectangle spans 128 - 128 = 0 to 128 + 129 = 257, which covers the canvas
    // without a gap at either edge.
    EXPECT_EQ(p->m_transform.m_position.x, 128.0f);
    EXPECT_EQ(p->m_transform.m_position.y, 50.0f);
    EXPECT_EQ(p->GetPixels().Data()[0], 0u);
    EXPECT_EQ(p->m_selected, 1);
    ASSERT_TRUE(t.undo().Undo());
    EXPECT_EQ(s.GetObjectCount(), 0);
}
