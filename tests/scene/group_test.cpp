// Grouping, ungrouping and alignment on a scene of fixed-pixel objects:
// the list and the object tree after each, and one undo step giving back
// the former scene byte for byte (order included).
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/tree_item.h"
#include "scene/scene.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using qm::test::FixedPixelsObject;
using qm::test::TestScene;

// Indices refer to the list as it stands at the call, so they must be worked out again after
// grouping or moving. Clearing first matters because Group leaves the new group selected.
void selectOnly(CScene& s, std::initializer_list<int> indices)
{
    s.ClearSelection();
    for (int i : indices)
        s.GetObjectAt(i)->SetSelected(1);
}

// Five blocks of different sizes along a row.
void fill(TestScene& t)
{
    // Sizes run from 10 x 8 to 18 x 12 and the low colour byte from 0x00 to 0xC0, so no two blocks
    // have the same record and a swapped order shows up in the byte comparison.
    for (int i = 0; i < 5; ++i)
        t.addFixed(20.0f + 30.0f * static_cast<float>(i), 30.0f + 5.0f * static_cast<float>(i), 10 + 2 * i, 8 + i,
                   0xFF000000u | static_cast<uint32_t>(0x30 * i));
}

// Every object's row sits under the root at the object's index.
void expectRowsFollowTheList(CScene& s)
{
    ASSERT_NE(s.GetTreeRoot(), nullptr);
    // The counts must agree before the loop indexes both sides. A failed assertion leaves this
    // helper but not the test that called it.
    ASSERT_EQ(s.GetTreeRoot()->GetChildCount(), s.GetObjectCount());
    for (int i = 0; i < s.GetObjectCount(); ++i)
        EXPECT_EQ(s.GetTreeRoot()->GetChildAt(i), s.GetObjectAt(i)->GetTreeItem()) << i;
}

TEST(SceneGroup, GroupUndoRedoUndoRestoresTheListAndItsOrder)
{
    TestScene t;
    fill(t);
    CScene& s = t.scene();
    // The middle and the last of the first three, with objects in front.
    selectOnly(s, {1, 2});
    CGraphObject* middle = s.GetObjectAt(1);
    CGraphObject* last = s.GetObjectAt(2);
    // Taken after selecting, because the selection flag is part of each object's record and undo
    // has to give it back too.
    const auto before = t.bytes();

    s.Group(1);
    // Two of five objects become one: 5 - 2 + 1 = 4. The group goes to the end of the list, not to
    // the index of its first member.
    ASSERT_EQ(s.GetObjectCount(), 4);
    EXPECT_EQ(t.kinds(), (std::vector<std::string>{"Fixed", "Fixed", "Fixed", "Compound"}));
    auto* group = static_cast<CCompoundObject*>(s.GetObjectAt(3));
    EXPECT_EQ(s.GetSelectedObject(), group);
    EXPECT_EQ(s.CountSelectedObjects(), 1);
    std::vector<CGraphObject*> members;
    group->GetChildren(members);
    // Comparing pointers shows that the group holds the very same objects, in their list order,
    // and not copies.
    EXPECT_EQ(members, (std::vector<CGraphObject*>{middle, last}));
    EXPECT_EQ(group->GetTreeItem()->GetChildCount(), 2);
    expectRowsFollowTheList(s);
    const auto after = t.bytes();

    // The second round shows that redo leaves a step that can be undone again, and that undo
    // leaves one that can be redone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(t.undo().Undo(), 1);
        EXPECT_EQ(t.bytes(), before);
        expectRowsFollowTheList(s);
        ASSERT_EQ(t.undo().Redo(), 1);
        EXPECT_EQ(t.bytes(), after);
        expectRowsFollowTheList(s);
    }
    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.bytes(), before);
}

TEST(SceneGroup, UngroupPutsTheMembersAtTheGroupsPlaceAndUndoesExactly)
{
    TestScene t;
    fill(t);
    CScene& s = t.scene();
    selectOnly(s, {0, 2, 4});
    // Taking 0, 2 and 4 leaves two blocks, so the group lands at index 2.
    s.Group(0);
    // Group, then move the group to index 1: Fixed, Group, Fixed.
    s.MoveObjectTo(s.GetObjectAt(2), 1);
    ASSERT_EQ(t.kinds(), (std::vector<std::string>{"Fixed", "Compound", "Fixed"}));
    // Set directly on the object before the snapshot, so the rotation belongs to the state that
    // undoing the ungroup must restore.
    s.GetObjectAt(1)->m_transform.m_rotation = 30.0f;
    selectOnly(s, {1});
    std::vector<CGraphObject*> members;
    // The member pointers are collected while the group is still in the list, for comparison once
    // it has been dissolved.
    static_cast<CCompoundObject*>(s.GetObjectAt(1))->GetChildren(members);
    const auto before = t.bytes();

    s.Ungroup(1);
    // One group of three gives way to its members: 3 - 1 + 3 = 5. They take indices 1 to 3, and
    // the block that followed the group moves from 2 to 4.
    ASSERT_EQ(s.GetObjectCount(), 5);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(s.GetObjectAt(1 + j), members[static_cast<size_t>(j)]) << j;
        EXPECT_EQ(s.GetObjectAt(1 + j)->m_selected, 1) << "members come back selected";
    }
    expectRowsFollowTheList(s);
    const auto after = t.bytes();

    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.bytes(), before) << "the group is back at its index with its own rotation";
    expectRowsFollowTheList(s);
    ASSERT_EQ(t.undo().Redo(), 1);
    EXPECT_EQ(t.bytes(), after);
    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.bytes(), before);
}

TEST(SceneGroup, FewerThanTwoVisibleSelectedObjectsAndNonGroupsChangeNothing)
{
    TestScene t;
    fill(t);
    CScene& s = t.scene();
    // Object 3 is hidden but still gets selected below, which leaves one visible object in a
    // selection of two.
    s.GetObjectAt(3)->SetVisible(0);
    selectOnly(s, {1, 3});
    const auto before = t.bytes();
    s.Group(1);
    EXPECT_EQ(t.bytes(), before) << "the hidden object does not count";
    s.Ungroup(1);
    EXPECT_EQ(t.bytes(), before);
    // Calls that change nothing must not leave an empty step in the history either.
    EXPECT_EQ(t.undo().CanUndo(), 0);
}

TEST(SceneGroup, OutlineIsTheMembersBoundsLessTwoCentredOnThePosition)
{
    TestScene t;
    CScene& s = t.scene();
    t.addFixed(20, 20, 10, 10); // 15..25 x 15..25
    t.addFixed(60, 40, 20, 20); // 50..70 x 30..50
    selectOnly(s, {0, 1});
    s.Group(0);
    auto* group = static_cast<CCompoundObject*>(s.GetObjectAt(0));
    // 17..68 x 17..48 (bounds with the outline's margin 15..70 x 15..50):
    // centre (42, 32).
    EXPECT_EQ(group->m_centre.x, 42);
    // The middle of 17..48 is 32.5 and that of 17..68 is 42.5; both lose their half.
    EXPECT_EQ(group->m_centre.y, 32);
    // The outline is stored relative to this position, so its bounds are the members' bounds less
    // the centre: 15 - 42 = -27, 15 - 32 = -17, 70 - 42 = 28 and 50 - 32 = 18.
    EXPECT_EQ(group->m_transform.m_position, CPointF(42, 32));
    // The outline's integer bounds hold its 2-pixel margin again.
    EXPECT_EQ(group->m_outline->GetBounds(), (qm::Rect{-27, -17, 28, 18}));
}

TEST(SceneGroup, MovingTheGroupLeavesTheMembersWhereTheyWere)
{
    TestScene t;
    fill(t);
    CScene& s = t.scene();
    std::vector<CPointF> positions;
    for (int i = 0; i < 5; ++i)
        positions.push_back(s.GetObjectAt(i)->m_transform.m_position);
    s.SelectAll();
    s.Group(0);
    // Members keep their own canvas positions while grouped, so neither this shift nor the
    // rotation reaches them when the group is dissolved.
    s.GetObjectAt(0)->m_transform.m_position += CPointF(100, 50);
    s.GetObjectAt(0)->m_transform.m_rotation = 45.0f;
    s.Ungroup(0);
    // With every object grouped, the members return in their old order, so index i still matches
    // the saved position i.
    ASSERT_EQ(s.GetObjectCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.GetObjectAt(i)->m_transform.m_position, positions[static_cast<size_t>(i)]) << i;
}

TEST(SceneGroup, RecordRoundTripsWithItsMembers)
{
    TestScene t;
    fill(t);
    CScene& s = t.scene();
    selectOnly(s, {0, 3});
    s.Group(0);
    const CGraphObject& group = *s.GetObjectAt(3);
    auto copy = qm::test::CreateTestObject(qm::kKindCompound);
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        // Serialize both stores and loads, so it is not const; the cast is needed even though the
        // archive is in store mode here.
        const_cast<CGraphObject&>(group).Serialize(ar);
        ar.flush();
    }
    // Loading has to start at the first byte written, not where storing stopped.
    stream.rewind();
    {
        qm::Archive ar(stream, qm::Archive::Mode::Load);
        copy->Serialize(ar);
    }
    copy->Refresh();
    EXPECT_TRUE(qm::SameRecord(*copy, group));
    EXPECT_EQ(static_cast<CCompoundObject&>(*copy).GetChildCount(), 2);
    EXPECT_EQ(copy->GetTreeItem()->GetChildCount(), 2);
}

TEST(SceneAlign, ModesTable)
{
    struct Case
    {
        const char* name;
        std::vector<int> selected;
        int mode;
        // Expected bounds (left, top) of objects 0 and 1 after aligning.
        qm::Point first;
        // Object 1 is listed even when it is not selected, to catch an alignment that moves
        // unselected objects.
        qm::Point second;
    };
    // Object 0: 20 x 10 at (50, 40) -> 40..60 x 35..45;
    // object 1: 10 x 30 at (100, 80) -> 95..105 x 65..95. Canvas 256 x 256.
    const Case cases[] = {
        {"one object left to the canvas", {0}, qm::kAlignLeft, {0, 35}, {95, 65}},
        {"one object centred on the canvas", {0}, qm::kAlignCentre, {118, 123}, {95, 65}},
        {"one object to the canvas bottom", {0}, qm::kAlignBottom, {40, 246}, {95, 65}},
        {"two left", {0, 1}, qm::kAlignLeft, {40, 35}, {40, 65}},
        {"two right", {0, 1}, qm::kAlignRight, {85, 35}, {95, 65}},
        {"two top: the lower one goes up", {0, 1}, qm::kAlignTop, {40, 35}, {95, 35}},
        {"two bottom", {0, 1}, qm::kAlignBottom, {40, 85}, {95, 65}},
        {"two centres", {0, 1}, qm::kAlignCentre, {62, 60}, {67, 50}},
        {"an unknown mode", {0, 1}, 9, {40, 35}, {95, 65}},
    };
    // A single object aligns to the canvas: centred, (256 - 20) / 2 = 118 and (256 - 10) / 2 =
    // 123. Two align to their joint bounds, 40..105 x 35..95: right gives 105 - 20 = 85 for object
    // 0, and centring about 72.5 gives 62.5 and 67.5, which become 62 and 67.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps positions and undo steps from carrying over.
        TestScene t;
        CScene& s = t.scene();
        t.addFixed(50, 40, 20, 10);
        t.addFixed(100, 80, 10, 30);
        s.ClearSelection();
        for (int i : c.selected)
            s.GetObjectAt(i)->SetSelected(1);
        const auto before = t.bytes();
        s.AlignSelected(c.mode);
        qm::Rect b0;
        qm::Rect b1;
        s.GetObjectAt(0)->GetBoundingRect(b0, s.GetObjectAt(0)->m_transform, s.GetObjectViews());
        s.GetObjectAt(1)->GetBoundingRect(b1, s.GetObjectAt(1)->m_transform, s.GetObjectViews());
        EXPECT_EQ(b0.left, c.first.x);
        EXPECT_EQ(b0.top, c.first.y);
        EXPECT_EQ(b1.left, c.second.x);
        EXPECT_EQ(b1.top, c.second.y);
        // One undo step gives back every selected object's transform; an
        // alignment that moves nothing records none.
        const bool moved = t.bytes() != before;
        // Undo returns 0 when there is no step to take back, as with the unknown mode 9.
        ASSERT_EQ(t.undo().Undo(), moved ? 1 : 0);
        EXPECT_EQ(t.bytes(), before);
    }
}

} // namespace
