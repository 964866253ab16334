// The text and figure-text kinds: the text object's style, label, outline,
// arrangement path and record; the figure text's contours, record and edit
// frame copy; the conversion of text into figure text in the scene with one
// undo step, and how the figure-edit tool gets its object.
#include "scene/objects/figure_text_object.h"
#include "scene/objects/text_object.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "render/brushes/paint_brush.h"
#include "scene/figure_text_conversion.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_factory.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/tree_item.h"
#include "scene/text/art_text_shape.h"
#include "scene/text/text_ids.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using qm::test::TestScene;

CTextStyle style(const std::string& text, int mode = qm::kArrangeStraight, int height = 40)
{
    CTextStyle s;
    s.m_text = text;
    s.m_font.m_width = height;
    s.m_font.m_height = height;
    s.m_arrangeMode = mode;
    return s;
}

std::unique_ptr<CTextObject> textObject(const CTextStyle& s, float x = 100.0f, float y = 80.0f)
{
    auto t = std::make_unique<CTextObject>();
    t->SetTextStyle(s);
    t->m_transform.m_position = CPointF(x, y);
    return t;
}

// Sends an object through its saved record: the bytes are loaded into a fresh object that the
// factory builds from m_kind. The result is null when that object is not a T.
template <class T> std::unique_ptr<T> reloaded(const CGraphObject& object)
{
    std::unique_ptr<CGraphObject> made = CreateObjectByKind(object.m_kind);
    qm::MemoryStream stream(qm::ObjectRecordBytes(object));
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    made->Serialize(ar);
    return std::unique_ptr<T>(dynamic_cast<T*>(made.release()));
}

int pointCount(const CContourList& list)
{
    int n = 0;
    for (const CContour& c : list.m_contours)
        n += c.GetSize();
    return n;
}

// Position of the object's row among the root's direct children, matched by m_owner; -1 without a
// root or a matching row. Tests compare it with the scene index, since the two orders must agree.
int rowIndexOf(const CScene& scene, const CGraphObject* object)
{
    const CTCItem* root = scene.GetTreeRoot();
    for (int i = 0; root && i < root->GetChildCount(); ++i)
        if (root->GetChildAt(i)->m_owner == object)
            return i;
    return -1;
}

TEST(TextObject, StyleLaysOutCentredAndLabelsTheRow)
{
    CTextObject text;
    EXPECT_EQ(text.m_kind, "Text");
    EXPECT_EQ(text.m_outline, nullptr) << "no shape before a style is set";
    text.Refresh();
    EXPECT_EQ(text.GetTreeItemIfAny()->m_label, "Text ( Motion )");

    text.SetTextStyle(style("ab"));
    EXPECT_EQ(text.GetTreeItemIfAny()->m_label, "Text ( ab )");
    ASSERT_NE(dynamic_cast<CArtTextShape*>(text.m_outline.get()), nullptr);
    const qm::Rect b = text.m_outline->GetBounds();
    EXPECT_GT(b.right - b.left, 20);
    // The text is laid out around the object's own origin, so the middle of the bounds is near 0;
    // the 1 pixel allows for whole-number bounds and halving.
    EXPECT_LE(std::abs((b.left + b.right) / 2), 1);
    EXPECT_LE(std::abs((b.top + b.bottom) / 2), 1);
    CTextStyle back;
    text.GetTextStyle(back);
    EXPECT_EQ(back.m_text, "ab");

    text.SetPosition(qm::Point{-7, 12});
    EXPECT_EQ(text.m_transform.m_position, CPointF(-7.0f, 12.0f));
}

TEST(TextObject, ArrangementPathGoesThroughTheEditFrame)
{
    // An arc without a path gets three nodes over the straight text; the
    // frame's text tracker shows them (type 8) and a moved node comes back
    // as the arc the text is laid on.
    CTextObject text;
    text.SetTextStyle(style("Motion", qm::kArrangeArc));
    EXPECT_EQ(text.TextStyle().m_arrangePath.GetSize(), 3);
    EXPECT_EQ(text.UsesArrangePath(), 1);
    text.SetSelected(1);
    CObjectEditFrame& frame = text.GetEditFrame();
    ASSERT_EQ(frame.m_textTracker.GetNodeCount(), 3);
    EXPECT_EQ(frame.m_textTracker.GetType(), qm::kTextPathTypeAlong);
    const qm::Rect before = text.m_outline->GetBounds();
    const float topY = text.TextStyle().m_arrangePath[1].m_anchor.y;

    CPathNodeArray nodes = frame.m_textTracker.Nodes();
    CPathNode top = nodes[1];
    top.m_anchor.y -= 60.0f;
    // Both control points are put on the anchor, as they would otherwise stay 60 lower and pull
    // the curve back down.
    top.m_inControl = top.m_outControl = top.m_anchor;
    nodes[1] = top;
    frame.m_textTracker.SetNodes(nodes);
    // SetNodes changes the tracker's nodes; this call carries them into the style's path and lays
    // the text out again.
    frame.ApplyTextPath();
    const CPathNodeArray& path = text.TextStyle().m_arrangePath;
    ASSERT_EQ(path.GetSize(), 3);
    // The node moved by 60 in the frame; half of that is asked for, so the check does not hang on
    // the exact conversion to object space.
    EXPECT_LT(path[1].m_anchor.y, topY - 30.0f) << "the node moved up in object space";
    const qm::Rect after = text.m_outline->GetBounds();
    EXPECT_LT(after.top, before.top) << "a higher arc lifts the text";

    // Mode 6 with one node: two nodes through the middle of the text.
    CTextStyle standing = style("Motion", qm::kArrangeStanding);
    standing.m_arrangePath.Add(nodes[0]);
    text.SetTextStyle(standing);
    EXPECT_EQ(text.TextStyle().m_arrangePath.GetSize(), 2);
    // The new style was set on the text directly, so the frame's tracker is brought up to date
    // before its type is read.
    text.GetEditFrame().SyncTextPath(0);
    EXPECT_EQ(text.GetEditFrame().m_textTracker.GetType(), qm::kTextPathTypeOther);
}

TEST(TextObject, RecordRoundTripsNonLatinTextAndRefusesDamage)
{
    // Accents, Chinese characters and a line break make byte count, character count and line count
    // all differ, so a record that confused them would not load back equal.
    CTextStyle s = style("Zoë 漢字\nÅngström", qm::kArrangeStraight, 36);
    s.m_alignment = qm::kTextAlignCentre;
    auto text = textObject(s);
    text->Refresh();
    // Guards the later comparison: with an empty outline on both sides the equal counts below
    // would prove nothing.
    ASSERT_GT(text->m_outline->GetSubPaths().GetSize(), 10);

    auto back = reloaded<CTextObject>(*text);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->TextStyle() == text->TextStyle());
    EXPECT_EQ(qm::ObjectRecordBytes(*back), qm::ObjectRecordBytes(*text));
    EXPECT_EQ(back->m_outline->GetSubPaths().GetSize(), text->m_outline->GetSubPaths().GetSize());
    back->Refresh();
    EXPECT_EQ(back->GetTreeItemIfAny()->m_label, "Text ( Zoë 漢字\nÅngström )");

    // A record cut short anywhere throws and leaves the object as it was.
    const std::vector<uint8_t> full = qm::ObjectRecordBytes(*text);
    CTextObject target;
    // The target holds a different text than the damaged record, so anything taken over from it
    // would show in the bytes.
    target.SetTextStyle(style("keep"));
    const std::vector<uint8_t> kept = qm::ObjectRecordBytes(target);
    // The cuts fall near the start, further in, halfway and one byte before the end. One target
    // serves them all, so a trace left by one failed load would also spoil the next check.
    for (size_t cut : {size_t{3}, size_t{40}, full.size() / 2, full.size() - 1}) {
        std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        qm::MemoryStream stream(part);
        qm::Archive ar(stream, qm::Archive::Mode::Load);
        EXPECT_THROW(target.Serialize(ar), qm::ArchiveError) << "cut at " << cut;
        EXPECT_EQ(qm::ObjectRecordBytes(target), kept) << "cut at " << cut;
    }
}

TEST(FigureText, ConversionKeepsLookAndContoursOfEveryGlyph)
{
    CTextStyle s = style("Motion", qm::kArrangeArc);
    auto text = textObject(s, 50.0f, 60.0f);
    text->m_transform.m_rotation = 15.0f;
    text->m_opacity = 0.5f;
    // As read from a file: only the outline the record carried.
    auto loaded = reloaded<CTextObject>(*text);
    // The figure is made from the reloaded text, while the expected contours below come from the
    // original, so the comparison also covers what saving and loading does to the outline.
    std::unique_ptr<CFigureTextObject> figure = loaded->ToFigureText();
    EXPECT_EQ(figure->m_kind, "Figure Text");
    EXPECT_EQ(figure->m_transform.m_position, CPointF(50.0f, 60.0f));
    EXPECT_EQ(figure->m_transform.m_rotation, 15.0f);
    EXPECT_EQ(figure->m_opacity, 0.5f);
    EXPECT_NE(figure->GetTreeItemIfAny(), nullptr) << "refreshed";

    CContourList expected;
    dynamic_cast<CArtTextShape&>(*text->m_outline).GetContours(expected);
    // Motion has six letters; more than six contours shows that parts such as the hole of an o or
    // the dot of an i count as contours of their own.
    ASSERT_GT(expected.GetSize(), 6);
    EXPECT_EQ(figure->Contours().GetSize(), expected.GetSize());
    EXPECT_EQ(pointCount(figure->Contours()), pointCount(expected));
    EXPECT_EQ(figure->m_outline->GetSubPaths().GetSize(), expected.GetSize());
    // The outline stays where the text was.
    const qm::Rect a = text->m_outline->GetBounds();
    const qm::Rect b = figure->m_outline->GetBounds();
    EXPECT_NEAR(a.left, b.left, 2);
    EXPECT_NEAR(a.top, b.top, 2);
    EXPECT_NEAR(a.right, b.right, 2);
    EXPECT_NEAR(a.bottom, b.bottom, 2);
    // The edit frame has its own copy of the contours, which must be filled here even though the
    // figure was never selected.
    EXPECT_EQ(pointCount(figure->GetEditFrame().m_contours.Contours()), pointCount(expected));
}

TEST(FigureText, RecordRoundTripsZeroContoursAndRefusesDamage)
{
    CFigureTextObject empty;
    auto emptyBack = reloaded<CFigureTextObject>(empty);
    ASSERT_NE(emptyBack, nullptr);
    EXPECT_EQ(emptyBack->Contours().GetSize(), 0);
    // A figure text without contours still has a shape, one with no sub-paths. This differs from a
    // text object without a style, whose outline is null.
    ASSERT_NE(emptyBack->m_outline, nullptr);
    EXPECT_TRUE(emptyBack->m_outline->GetSubPaths().IsEmpty());
    EXPECT_EQ(emptyBack->Refresh(), 1);

    auto figure = textObject(style("Qi"))->ToFigureText();
    figure->GetEditFrame().m_contours.Contours()[0][1].m_selected = 1;
    auto back = reloaded<CFigureTextObject>(*figure);
    EXPECT_EQ(qm::ObjectRecordBytes(*back), qm::ObjectRecordBytes(*figure));
    EXPECT_EQ(pointCount(back->GetEditFrame().m_contours.Contours()), pointCount(figure->Contours()));

    const std::vector<uint8_t> full = qm::ObjectRecordBytes(*figure);
    CFigureTextObject target;
    // Contours are set first so that a failed load has something to destroy; an empty target could
    // not show a loss.
    target.SetContours(back->Contours());
    const std::vector<uint8_t> kept = qm::ObjectRecordBytes(target);
    for (size_t cut : {size_t{10}, full.size() - 20, full.size() - 1}) {
        std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        qm::MemoryStream stream(part);
        qm::Archive ar(stream, qm::Archive::Mode::Load);
        EXPECT_THROW(target.Serialize(ar), qm::ArchiveError) << "cut at " << cut;
        EXPECT_EQ(qm::ObjectRecordBytes(target), kept) << "cut at " << cut;
        // The edit frame's copy is checked apart from the record bytes: clearing it before the
        // load had succeeded would leave the frame out of step with the object.
        EXPECT_EQ(pointCount(target.GetEditFrame().m_contours.Contours()), pointCount(back->Contours()));
    }
}

TEST(FigureText, EditFrameDeletesSelectedPointsAndSelectingRebuildsNothing)
{
    TestScene t;
    CGraphObject* added = t.add(textObject(style("O"))->ToFigureText());
    auto* figure = dynamic_cast<CFigureTextObject*>(added);
    ASSERT_NE(figure, nullptr);
    figure->SetSelected(1);
    // Cleared by hand so that only the second SetSelected could set it again.
    figure->m_changed = 0;
    figure->SetSelected(1);
    EXPECT_EQ(figure->m_changed, 0) << "selecting an unedited figure text renders nothing again";

    CObjectEditFrame& frame = figure->GetEditFrame();
    EXPECT_EQ(frame.HasFigureSelection(), 0);
    // This refers into the frame's own contours. DeleteFigurePoints changes them, so the contour
    // is fetched anew further down.
    CContour& first = frame.m_contours.Contours()[0];
    ASSERT_GT(first.GetSize(), 3);
    const int points = pointCount(figure->Contours());
    first[0].m_selected = 1; // the first point closes the contour: never deleted
    first[2].m_selected = 1;
    EXPECT_EQ(frame.HasFigureSelection(), 1);
    frame.DeleteFigurePoints();
    // Two points were marked and one goes: index 0 stays, index 2 is removed.
    EXPECT_EQ(pointCount(figure->Contours()), points - 1);
    EXPECT_EQ(figure->m_changed, 1);
    EXPECT_EQ(pointCount(frame.m_contours.Contours()), points - 1);

    // Another object selected first: the figure text's points are not its to edit.
    t.scene().ClearSelection();
    t.addFixed(5, 5)->SetSelected(1);
    // Moved to index 0, the fixed object comes ahead of the figure text in the scene, so with both
    // selected it is the first selected one.
    t.scene().MoveObjectTo(t.scene().GetObjectAt(1), 0);
    figure->SetSelected(1);
    frame.m_contours.Contours()[0][2].m_selected = 1;
    EXPECT_EQ(frame.HasFigureSelection(), 0);
    frame.DeleteFigurePoints();
    EXPECT_EQ(pointCount(figure->Contours()), points - 1);
}

TEST(FigureText, FactoryBuildsBothKinds)
{
    for (const char* kind : {"Text", "Figure Text"}) {
        std::unique_ptr<CGraphObject> o = CreateObjectByKind(kind);
        ASSERT_NE(o, nullptr) << kind;
        EXPECT_EQ(o->m_kind, kind);
        std::unique_ptr<CGraphObject> copy = o->Clone();
        EXPECT_EQ(copy->m_kind, kind);
    }
}

TEST(FigureTextConversion, OneUndoStepKeepsIndexAndRow)
{
    TestScene t;
    CScene& scene = t.scene();
    // The text goes between two fixed objects, at index 1, so a figure put at the front or the end
    // would be noticed.
    t.addFixed(10, 10);
    CGraphObject* text = t.add(textObject(style("ab", qm::kArrangeArc)));
    t.addFixed(30, 30);
    text->SetSelected(1);
    // Undo selects the text alone again.
    const std::vector<uint8_t> before = t.bytes();
    // The third object joins the selection after the bytes were taken. The conversion must leave
    // the figure alone selected, and undo must return to the text alone, not to this pair.
    scene.GetObjectAt(2)->SetSelected(1);

    CGraphObject* figure = scene.ConvertTextToFigureText(text);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(scene.IndexOfObject(figure), 1);
    EXPECT_EQ(rowIndexOf(scene, figure), 1);
    EXPECT_EQ(t.kinds(), (std::vector<std::string>{"Fixed", "Figure Text", "Fixed"}));
    EXPECT_EQ(scene.CountSelectedObjects(), 1);
    EXPECT_EQ(scene.GetSelectedObject(), figure);
    EXPECT_EQ(scene.IsModified(), 1);
    EXPECT_GT(pointCount(figure->GetEditFrame().m_contours.Contours()), 0);
    const std::vector<uint8_t> after = t.bytes();

    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.kinds(), (std::vector<std::string>{"Fixed", "Text", "Fixed"}));
    // Objects are looked up by index after an undo, not through the earlier pointers, which need
    // not name the object now in the scene.
    EXPECT_EQ(rowIndexOf(scene, scene.GetObjectAt(1)), 1);
    EXPECT_EQ(scene.GetTreeRoot()->GetChildAt(1)->m_label, "Text ( ab )");
    EXPECT_EQ(t.bytes(), before);
    // The fixture's adds leave no steps of their own, so an empty history after one undo shows
    // that replacing the object, its row and the selection made a single step.
    EXPECT_EQ(t.undo().CanUndo(), 0) << "one step";
    ASSERT_EQ(t.undo().Redo(), 1);
    EXPECT_EQ(t.bytes(), after);
    EXPECT_EQ(t.kinds(), (std::vector<std::string>{"Fixed", "Figure Text", "Fixed"}));
}

TEST(FigureTextConversion, SelectedFigureTextAsksBeforeConverting)
{
    TestScene t;
    CScene& scene = t.scene();
    EXPECT_EQ(GetSelectedFigureText(scene), nullptr) << "nothing selected";

    CPathFrame path;
    path.AddNode(0, 0, nullptr);
    path.AddNode(30, 10, nullptr);
    CGraphObject* curve = t.add(std::make_unique<CCurverObject>(path, 2, CPaintBrush()));
    curve->SetSelected(1);
    EXPECT_EQ(GetSelectedFigureText(scene), curve) << "other kinds come back unchanged";

    CGraphObject* text = t.add(textObject(style("ab")));
    scene.ClearSelection();
    text->SetSelected(1);
    std::vector<std::string> asked;
    bool answer = false;
    qm::SceneServices services;
    // The callback reads answer by reference, so changing the variable later changes the reply
    // without setting the services again.
    services.askOkCancel = [&](const std::string& q) {
        asked.push_back(q);
        return answer;
    };
    scene.SetServices(services);
    EXPECT_EQ(GetSelectedFigureText(scene), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "This object is not Figure Text Object, Click OK to Convert it  to Figure Text Object");
    EXPECT_EQ(scene.GetObjectAt(1), text) << "Cancel keeps the text";

    answer = true;
    // The call that converts still returns null; only the next one, which finds a figure text
    // selected, returns the object.
    EXPECT_EQ(GetSelectedFigureText(scene), nullptr) << "the asking click does nothing else";
    CGraphObject* figure = scene.GetObjectAt(1);
    EXPECT_EQ(figure->m_kind, "Figure Text");
    EXPECT_EQ(GetSelectedFigureText(scene), figure);
    // A figure text comes back as it is, while the curve, which is neither text nor figure text,
    // gives null.
    EXPECT_EQ(scene.ConvertTextToFigureText(figure), figure);
    EXPECT_EQ(scene.ConvertTextToFigureText(curve), nullptr);

    // Without anyone to ask, nothing is converted.
    scene.SetServices({});
    CGraphObject* other = t.add(textObject(style("cd")));
    scene.ClearSelection();
    other->SetSelected(1);
    // With no askOkCancel set the outcome is that of Cancel: null is returned and the text at
    // index 2 stays a text.
    EXPECT_EQ(GetSelectedFigureText(scene), nullptr);
    EXPECT_EQ(scene.GetObjectAt(2)->m_kind, "Text");
}

} // namespace
