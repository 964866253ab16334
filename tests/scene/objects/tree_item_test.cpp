// Object-tree rows: the link operations, ownership when rows are deleted
// through the tree, the row's cells and hit kinds, thumbnail sizes and
// what a row draws.
#include "scene/objects/tree_item.h"

#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/object_ids.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Labels of the children in order.
std::string order(const CTCItem& parent)
{
    std::string s;
    int n = 0;
    for (CTCItem* c = parent.GetFirstChild(); c; c = c->GetNext(), ++n) {
        s += c->m_label;
        // The back links agree with the forward ones.
        if (c->GetNext()) {
            EXPECT_EQ(c->GetNext()->GetPrevious(), c);
        }
        EXPECT_EQ(c->GetParent(), &parent);
        // Indexing (from either end) finds the same row.
        EXPECT_EQ(parent.GetChildAt(n), c) << n;
    }
    // The kept count and tail agree with the links: the last row ends the
    // list and the walk back from it reads the labels in reverse.
    EXPECT_EQ(parent.GetChildCount(), n);
    EXPECT_EQ(parent.GetChildAt(n), nullptr);
    std::string back;
    for (CTCItem* c = n > 0 ? parent.GetChildAt(n - 1) : nullptr; c; c = c->GetPrevious())
        back.insert(0, c->m_label);
    EXPECT_EQ(back, s);
    return s;
}

struct Rows
{
    Rows()
    {
        for (CTCItem* item : {&a, &b, &c})
            root.AppendChild(item);
        const char names[] = "ABCX";
        CTCItem* items[] = {&a, &b, &c, &x};
        for (int i = 0; i < 4; ++i)
            items[i]->m_label = std::string(1, names[i]);
    }
    CTCItem root{"root", 0, qm::kTreeItemRootType};
    CTCItem a, b, c, x;
};

TEST(TreeItemLinks, InsertAtEveryPlace)
{
    struct Case
    {
        int index;
        const char* order;
        const char* returned; // label of the item returned, "" for null
    };
    const Case cases[] = {
        {0, "XABC", "A"}, {1, "AXBC", "B"}, {2, "ABXC", "C"}, {-1, "ABCX", ""}, {3, "ABCX", ""}, {9, "ABCX", ""},
    };
    for (const Case& k : cases) {
        Rows r;
        CTCItem* returned = r.root.InsertChild(&r.x, k.index);
        EXPECT_EQ(order(r.root), k.order) << k.index;
        EXPECT_STREQ(returned ? returned->m_label.c_str() : "", k.returned) << k.index;
        EXPECT_EQ(r.root.GetFirstChild()->GetPrevious(), nullptr);
    }
    // Into an empty parent the item becomes the first child.
    CTCItem empty("e", 0, qm::kTreeItemRootType);
    CTCItem only;
    EXPECT_EQ(empty.InsertChild(&only, 5), nullptr);
    EXPECT_EQ(empty.GetFirstChild(), &only);
    // An item that moves to another parent leaves the first one.
    Rows r;
    empty.AppendChild(&r.b);
    EXPECT_EQ(order(r.root), "AC");
    EXPECT_EQ(empty.GetChildCount(), 2);
}

TEST(TreeItemLinks, RemoveDetachAndMove)
{
    struct Case
    {
        const char* name;
        void (*run)(Rows&);
        const char* order;
    };
    const Case cases[] = {
        {"remove first", [](Rows& r) { EXPECT_EQ(r.root.RemoveChildAt(0, 0), 1); }, "BC"},
        {"remove middle", [](Rows& r) { EXPECT_EQ(r.root.RemoveChildAt(1, 0), 1); }, "AC"},
        {"remove last by pointer", [](Rows& r) { EXPECT_EQ(r.root.RemoveChild(&r.c, 0), 1); }, "AB"},
        {"remove past the end", [](Rows& r) { EXPECT_EQ(r.root.RemoveChildAt(3, 0), 0); }, "ABC"},
        {"remove a stranger", [](Rows& r) { EXPECT_EQ(r.root.RemoveChild(&r.x, 0), 0); }, "ABC"},
        {"detach", [](Rows& r) { EXPECT_EQ(r.root.DetachChildAt(2), 1); }, "AB"},
        {"down", [](Rows& r) { r.root.MoveChildDown(&r.a); }, "BAC"},
        {"down the last", [](Rows& r) { r.root.MoveChildDown(&r.c); }, "ABC"},
        {"to first", [](Rows& r) { r.root.MoveChildToFirst(&r.c); }, "CAB"},
        {"first to first", [](Rows& r) { r.root.MoveChildToFirst(&r.a); }, "ABC"},
        {"to last", [](Rows& r) { r.root.MoveChildToLast(&r.a); }, "BCA"},
    };
    for (const Case& k : cases) {
        Rows r;
        k.run(r);
        EXPECT_EQ(order(r.root), k.order) << k.name;
    }
    // An unlinked row stays alive and whole.
    Rows r;
    r.b.AppendChild(&r.x);
    r.root.RemoveChildAt(1, 0);
    EXPECT_EQ(r.b.GetParent(), nullptr);
    EXPECT_EQ(r.b.GetFirstChild(), &r.x);
}

TEST(TreeItemLinks, RemoveWithDeleteFreesTheSubtreeAndObjectsKeepTheirFlags)
{
    // Free-standing rows are deleted with their children (the sanitizer
    // build sees a leak or a double delete).
    CTCItem root("root", 0, qm::kTreeItemRootType);
    auto* branch = new CTCItem;
    branch->AppendChild(new CTCItem);
    branch->GetFirstChild()->AppendChild(new CTCItem);
    root.AppendChild(branch);
    EXPECT_EQ(root.RemoveChildAt(0, 1), 1);
    EXPECT_EQ(root.GetChildCount(), 0);

    // An object's row deleted through the tree leaves the object, which
    // keeps its visibility and makes a new row when asked.
    qm::test::TestScene t;
    CGraphObject* o = t.addFixed(0, 0);
    CTCItem* row = o->GetTreeItem();
    row->m_visible = 0;
    CTCItem* treeRoot = t.scene().GetTreeRoot();
    EXPECT_EQ(treeRoot->RemoveChild(row, 1), 1);
    EXPECT_EQ(o->GetTreeItemIfAny(), nullptr);
    EXPECT_EQ(o->IsVisible(), 0);
    EXPECT_EQ(o->GetTreeItem()->m_visible, 0);
}

// Labels are 6 pixels a character.
class FixedMetrics : public qm::TreeItemCanvas
{
public:
    int textWidth(const std::string& text) const override { return 6 * static_cast<int>(text.size()); }
    void drawText(int x, int y, const std::string& text, uint32_t colorRef) override
    {
        texts.push_back({x, y, text, colorRef});
    }
    const CPixelBuffer* objectPixels(const CGraphObject& owner) override
    {
        const auto it = pixels.find(&owner);
        return it == pixels.end() ? nullptr : &it->second;
    }
    void drawThumbnail(const CGraphObject&, const CPixelBuffer&, const qm::Rect& cell) override
    {
        thumbnails.push_back(cell);
    }
    void fillButton(const qm::Rect& cell, bool on) override { buttons.push_back({cell, on}); }

    struct Text
    {
        int x, y;
        std::string text;
        uint32_t color;
    };
    std::vector<Text> texts;
    std::vector<qm::Rect> thumbnails;
    std::vector<std::pair<qm::Rect, bool>> buttons;
    std::map<const CGraphObject*, CPixelBuffer> pixels;
};

TEST(TreeItemRow, CellsBoundsAndHitKinds)
{
    FixedMetrics m;
    CTCItem row;
    row.m_label = "star"; // 24 pixels
    row.m_x = 8;
    row.m_y = 24;
    // One button: the label starts a half cell right of the anchor.
    EXPECT_EQ(row.GetLabelAnchor(), (qm::Point{16, 24}));
    EXPECT_EQ(row.GetButtonCell(0), (qm::Rect{0, 16, 16, 32}));
    EXPECT_EQ(row.GetLabelRect(m), (qm::Rect{16, 16, 40, 32}));
    EXPECT_EQ(row.GetBounds(m), (qm::Rect{0, 16, 48, 32}));
    CTCItem root("Objects Count [0]", 0, qm::kTreeItemRootType);
    root.m_x = 8;
    root.m_y = 8;
    EXPECT_EQ(root.GetLabelAnchor(), (qm::Point{0, 8}));
    CTCItem right("r", 0, qm::kTreeItemLabelRightType);
    right.m_x = 8;
    EXPECT_EQ(right.GetLabelAnchor().x, 16);

    struct Case
    {
        qm::Point pt;
        int kind;
        int button;
    };
    const Case cases[] = {
        {{8, 24}, qm::kTreeItemButtonEye, 0}, {{2, 18}, qm::kTreeItemButtonEye, 0},
        {{1, 24}, qm::kTreeHitNothing, -1},  // the cell's margin
        {{14, 24}, qm::kTreeHitNothing, -1}, // between the face and the label
        {{16, 24}, qm::kTreeHitLabel, -1},    {{39, 31}, qm::kTreeHitLabel, -1},
        {{40, 24}, qm::kTreeHitNothing, -1},  {{20, 32}, qm::kTreeHitNothing, -1},
    };
    for (const Case& k : cases) {
        const qm::TreeItemHit hit = row.HitTest(k.pt, m);
        EXPECT_EQ(hit.kind, k.kind) << k.pt.x << "," << k.pt.y;
        EXPECT_EQ(hit.button, k.button) << k.pt.x << "," << k.pt.y;
    }
}

TEST(TreeItemRow, ThumbnailWidths)
{
    struct Case
    {
        int w, h, expected;
    };
    const Case cases[] = {
        {200, 100, 32}, {100, 300, 4}, {100, 100, 16}, {100, 0, 0},
        {0, 100, 0},    {-5, 10, 0},   {1, 100, 0},    {100000, 10, qm::kTreeThumbnailMaxWidth},
    };
    for (const Case& k : cases)
        EXPECT_EQ(qm::TreeThumbnailWidth(k.w, k.h), k.expected) << k.w << " x " << k.h;
}

TEST(TreeItemRow, DrawsLabelThumbnailAndEye)
{
    qm::test::TestScene t;
    CGraphObject* o = t.addFixed(0, 0);
    CTCItem& row = *o->GetTreeItem();
    row.m_x = 8;
    row.m_y = 24;
    FixedMetrics canvas;
    row.Draw(canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].x, 16);
    EXPECT_EQ(canvas.texts[0].y, 16);
    EXPECT_EQ(canvas.texts[0].color, qm::kTreeLabelColor);
    EXPECT_TRUE(canvas.thumbnails.empty());
    ASSERT_EQ(canvas.buttons.size(), 1u);
    EXPECT_EQ(canvas.buttons[0].first, (qm::Rect{2, 18, 14, 30}));
    EXPECT_TRUE(canvas.buttons[0].second);

    // Selected, hidden, with pixels 200 x 100; a zero-height buffer draws none.
    o->SetSelected(1);
    o->SetVisible(0);
    canvas = {};
    canvas.pixels[o] = CPixelBuffer(qm::Rect{0, 0, 200, 100});
    row.Draw(canvas);
    EXPECT_EQ(row.m_highlight, 1);
    EXPECT_EQ(canvas.texts[0].color, qm::kTreeLabelSelectedColor);
    ASSERT_EQ(canvas.thumbnails.size(), 1u);
    const int labelEnd = 16 + canvas.textWidth(row.m_label);
    EXPECT_EQ(canvas.thumbnails[0], (qm::Rect{labelEnd, 16, labelEnd + 32, 32}));
    EXPECT_FALSE(canvas.buttons[0].second);
    canvas = {};
    canvas.pixels[o] = CPixelBuffer(qm::Rect{0, 0, 200, 0});
    row.Draw(canvas);
    EXPECT_TRUE(canvas.thumbnails.empty());
}

} // namespace
