// The object tree without a window: hit tests over the shown rows, the
// stripes, what clicks do to the scene and the scroll arithmetic.
#include "ui/object_list/object_tree.h"

#include "scene/objects/object_ids.h"
#include "scene/objects/tree_item.h"
#include "tests/support/scene_fixture.h"
#include "ui/object_list/object_list_ids.h"

#include <gtest/gtest.h>

namespace {

class Metrics : public qm::TreeTextMetrics
{
public:
    int textWidth(const std::string& text) const override { return 6 * static_cast<int>(text.size()); }
};

// Objects A, B, C (fixed blocks) in a scene, rows laid out from (8, 8).
struct ThreeObjects
{
    ThreeObjects()
    {
        for (int i = 0; i < 3; ++i)
            objects.push_back(t.addFixed(10.0f * i, 0));
        scene().LayoutObjectTree({8, 8});
    }
    CScene& scene() { return t.scene(); }
    CTCItem* row(int i) { return objects[i]->GetTreeItem(); }
    std::vector<int> selected() const { return t_selected(); }
    std::vector<int> t_selected() const
    {
        std::vector<int> s;
        for (int i = 0; i < 3; ++i)
            if (objects[i]->m_selected)
                s.push_back(i);
        return s;
    }
    qm::TreeHit label(int i) { return {row(i), qm::kTreeHitLabel, -1}; }

    qm::test::TestScene t;
    std::vector<CGraphObject*> objects;
};

TEST(ObjectTree, HitTestFindsRowsAndKinds)
{
    ThreeObjects s;
    Metrics m;
    CTCItem* root = s.scene().GetTreeRoot();
    // Root at y 8 (its label starts at x 0), objects at 24, 40, 56.
    struct Case
    {
        qm::Point pt;
        CTCItem* item;
        int kind;
    };
    const Case cases[] = {
        {{4, 8}, root, qm::kTreeHitLabel},           {{20, 8}, root, qm::kTreeHitLabel},
        {{8, 24}, s.row(0), qm::kTreeItemButtonEye}, {{20, 40}, s.row(1), qm::kTreeHitLabel},
        {{8, 56}, s.row(2), qm::kTreeItemButtonEye}, {{300, 40}, nullptr, qm::kTreeHitNothing},
        {{8, 80}, nullptr, qm::kTreeHitNothing},
    };
    for (const Case& k : cases) {
        const qm::TreeHit hit = qm::HitTestTree(root, k.pt, m);
        EXPECT_EQ(hit.item, k.item) << k.pt.x << "," << k.pt.y;
        EXPECT_EQ(hit.kind, k.kind) << k.pt.x << "," << k.pt.y;
    }
    // Rows of a collapsed root are neither hit nor measured.
    EXPECT_EQ(qm::MeasureTree(root, m).height(), 4 * qm::kTreeRowHeight);
    root->m_expanded = 0;
    EXPECT_EQ(qm::HitTestTree(root, {8, 24}, m).item, nullptr);
    EXPECT_EQ(qm::MeasureTree(root, m).height(), qm::kTreeRowHeight);
}

TEST(ObjectTree, StripesAlternateWithTheScrollAndClampTheLightColour)
{
    struct Case
    {
        uint32_t base;
        uint32_t light;
    };
    const Case cases[] = {
        {0x00D4D0C8, 0x00E6E2DA}, // every channel + 18
        {0x00F0F0F0, 0x00F5EEF5}, // red and blue stop at 245, green at 238
        {0x00E0E8E0, 0x00F2EEF2}, // green alone over its cap
        {0x00000000, 0x00121212},
    };
    for (const Case& k : cases)
        EXPECT_EQ(qm::StripeLightColor(k.base), k.light) << std::hex << k.base;

    // Content row k is light when odd; with an offset of 20 the window's
    // row 0 is content row 1 and starts 4 pixels above the window.
    const auto rows = qm::StripeRows({0, 0, 100, 40}, 20);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].top, -4);
    EXPECT_TRUE(rows[0].light);
    EXPECT_EQ(rows[1].top, 12);
    EXPECT_FALSE(rows[1].light);
    EXPECT_EQ(rows[2].top, 28);
    EXPECT_EQ(qm::StripeColorAt(13, 20, 0x00D4D0C8), 0x00D4D0C8u);
    EXPECT_EQ(qm::StripeColorAt(11, 20, 0x00D4D0C8), 0x00E6E2DAu);
    EXPECT_TRUE(qm::StripeRows({0, 5, 10, 5}, 0).empty());
}

TEST(ObjectTree, ClicksSelectLikeAList)
{
    ThreeObjects s;
    CScene& scene = s.scene();
    // A plain click selects the row's object alone.
    s.objects[1]->SetSelected(1);
    auto out = qm::TreeLeftClick(scene, s.label(0), false, false);
    EXPECT_EQ(out.code, qm::kNotifyObjects);
    EXPECT_TRUE(out.takeFocus);
    EXPECT_EQ(s.selected(), (std::vector<int>{0}));
    // Shift selects the range to the nearest selected end.
    qm::TreeLeftClick(scene, s.label(2), true, false);
    EXPECT_EQ(s.selected(), (std::vector<int>{0, 1, 2}));
    // Ctrl adds without clearing; a Ctrl-click on a selected row keeps it.
    qm::TreeLeftClick(scene, s.label(0), false, false);
    qm::TreeLeftClick(scene, s.label(2), false, true);
    EXPECT_EQ(s.selected(), (std::vector<int>{0, 2}));
    qm::TreeLeftClick(scene, s.label(2), false, true);
    EXPECT_EQ(s.selected(), (std::vector<int>{0, 2}));
    // The root's label clears the selection and selects nothing.
    out = qm::TreeLeftClick(scene, {scene.GetTreeRoot(), qm::kTreeHitLabel, -1}, false, false);
    EXPECT_TRUE(s.selected().empty());
    EXPECT_EQ(out.code, 0);
    // Empty space does nothing.
    out = qm::TreeLeftClick(scene, {}, false, false);
    EXPECT_EQ(out.code, 0);
    EXPECT_FALSE(out.takeFocus);
}

TEST(ObjectTree, TheEyeHidesWithoutAnUndoStep)
{
    ThreeObjects s;
    CScene& scene = s.scene();
    const int steps = s.t.undo().GetUndoRing().GetCount();
    const qm::TreeHit eye{s.row(1), qm::kTreeItemButtonEye, 0};
    qm::HitRecord hit;
    EXPECT_EQ(scene.HitTestObjects({10, 0}, hit), s.objects[1]);
    auto out = qm::TreeLeftClick(scene, eye, false, false);
    EXPECT_EQ(out.code, qm::kNotifyPixels);
    EXPECT_EQ(s.objects[1]->IsVisible(), 0);
    // Hidden objects are left out of the canvas's hit tests and selections.
    EXPECT_NE(scene.HitTestObjects({10, 0}, hit), s.objects[1]);
    EXPECT_EQ(s.t.undo().GetUndoRing().GetCount(), steps);
    EXPECT_TRUE(s.selected().empty());
    qm::TreeLeftClick(scene, eye, false, false);
    EXPECT_EQ(s.objects[1]->IsVisible(), 1);
    EXPECT_EQ(s.t.undo().GetUndoRing().GetCount(), steps);
}

TEST(ObjectTree, ExpandFoldsEveryRowBelow)
{
    CTCItem root("root", 0, qm::kTreeItemRootType);
    CTCItem group, member, inner;
    root.AppendChild(&group);
    group.AppendChild(&member);
    member.AppendChild(&inner);
    group.m_expanded = member.m_expanded = 1;
    qm::test::TestScene t;
    auto out = qm::TreeLeftClick(t.scene(), {&group, qm::kTreeHitExpand, 0}, false, false);
    EXPECT_EQ(group.m_expanded, 0);
    EXPECT_EQ(member.m_expanded, 0);
    EXPECT_TRUE(out.heightMayChange);
    EXPECT_EQ(out.code, qm::kNotifyPixels);
}

TEST(ObjectTree, ContextMenuStatesFollowTheSelection)
{
    ThreeObjects s;
    EXPECT_FALSE(qm::CanConvertToPaint(s.scene()));
    EXPECT_FALSE(qm::CanConvertTextToFigure(s.scene()));
    s.objects[0]->SetSelected(1);
    EXPECT_TRUE(qm::CanConvertToPaint(s.scene()));
    EXPECT_FALSE(qm::CanConvertTextToFigure(s.scene()));
    s.objects[0]->m_kind = qm::kKindText;
    EXPECT_TRUE(qm::CanConvertTextToFigure(s.scene()));
    for (const char* kind : {qm::kKindPainter, qm::kKindMovie}) {
        s.objects[0]->m_kind = kind;
        EXPECT_FALSE(qm::CanConvertToPaint(s.scene())) << kind;
    }
}

TEST(ObjectTree, ScrollStaysWithinTheLastPage)
{
    qm::TreeScroll s;
    // Everything fits: position 0, bar hidden.
    s.pos = 30;
    qm::UpdateTreeScroll(s, 100, 200);
    EXPECT_EQ(s.pos, 0);
    EXPECT_FALSE(s.shown);
    EXPECT_EQ(qm::WheelTreeScroll(s, -120), 0);
    // 500 pixels of rows in a 200-pixel window.
    qm::UpdateTreeScroll(s, 500, 200);
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.max, 500);
    EXPECT_EQ(qm::WheelTreeScroll(s, -120), 16);
    EXPECT_EQ(qm::WheelTreeScroll(s, 120), 0);
    s.pos = 296;
    EXPECT_EQ(qm::WheelTreeScroll(s, -120), 300);
    s.pos = 300;
    EXPECT_EQ(qm::WheelTreeScroll(s, -120), 300);
    EXPECT_EQ(qm::ClampTreeScroll(s, -5), 0);
    EXPECT_EQ(qm::ClampTreeScroll(s, 9999), 300);
    // Rows deleted: the position comes back onto the last page.
    qm::UpdateTreeScroll(s, 250, 200);
    EXPECT_EQ(s.pos, 50);
}

} // namespace
