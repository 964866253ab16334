/*
 * Holds the object tree's logic apart from any window: finding, measuring and drawing rows,
 * striping the background, handling clicks and computing scroll positions. Hit test, measuring and
 * drawing share walkShown, which visits the rows under expanded items from top to bottom. A click
 * changes the items or the scene directly and returns a TreeClickOutcome, leaving focus, layout
 * and notification to the caller. The scroll functions work on a plain TreeScroll, with
 * ClampTreeScroll setting the valid range.
 */
#include "ui/object_list/object_tree.h"

#include "scene/objects/edit_frame.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "ui/object_list/object_list_ids.h"

#include <algorithm>

namespace qm {

namespace {

// Every row shown below item, in order.
template <typename Item, typename Visit> bool walkShown(Item* item, Visit& visit)
{
    // Item itself is not visited, so callers handle the root first. A true result from visit ends
    // the whole walk, not just the current branch.
    if (!item->m_expanded)
        return false;
    for (Item* c = item->GetFirstChild(); c; c = c->GetNext()) {
        if (visit(c))
            return true;
        if (walkShown(c, visit))
            return true;
    }
    return false;
}

int floorDiv(int a, int b)
{
    // Rounds down for negative a, where plain division would round towards zero: -1 by 16 gives
    // -1, not 0. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

TreeHit HitTestTree(CTCItem* root, Point pt, const TreeTextMetrics& metrics)
{
    TreeHit result;
    if (!root)
        return result;
    auto test = [&](CTCItem* item) {
        const TreeItemHit hit = item->HitTest(pt, metrics);
        if (hit.kind == kTreeHitNothing)
            return false;
        result = {item, hit.kind, hit.button};
        return true;
    };
    // The first row that reports a hit wins; with none, the result keeps its default values.
    if (!test(root))
        walkShown(root, test);
    return result;
}

Rect MeasureTree(const CTCItem* root, const TreeTextMetrics& metrics)
{
    if (!root)
        return {};
    Rect bounds = root->GetBounds(metrics);
    auto add = [&](const CTCItem* item) {
        bounds = unionRect(bounds, item->GetBounds(metrics));
        return false;
    };
    walkShown(root, add);
    return bounds;
}

int DrawTree(CTCItem* root, TreeItemCanvas& canvas, const Rect& clip)
{
    if (!root)
        return 0;
    int drawn = 0;
    auto draw = [&](CTCItem* item) {
        // Rows are laid out top to bottom: below the clip nothing more shows.
        if (item->m_y - kTreeRowHeight / 2 >= clip.bottom)
            return true;
        if (!intersectRect(item->GetBounds(canvas), clip).isEmpty()) {
            item->Draw(canvas);
            ++drawn;
        }
        return false;
    };
    // The root goes through the same test, and if it already lies below the clip its children are
    // not walked at all.
    if (!draw(root))
        walkShown(root, draw);
    return drawn;
}

// --- stripes -----------------------------------------------------------------------------

uint32_t StripeLightColor(uint32_t base)
{
    // Red is in the lowest byte. A base of 240 in each channel gives 258 before the caps, so 245,
    // 238 and 245; bits above the blue byte are dropped.
    const int r = std::min<int>((base & 0xFF) + kStripeLighten, kStripeCapRedBlue);
    const int g = std::min<int>(((base >> 8) & 0xFF) + kStripeLighten, kStripeCapGreen);
    const int b = std::min<int>(((base >> 16) & 0xFF) + kStripeLighten, kStripeCapRedBlue);
    return static_cast<uint32_t>(r | (g << 8) | (b << 16));
}

std::vector<StripeRow> StripeRows(const Rect& r, int offset)
{
    std::vector<StripeRow> rows;
    if (r.isEmpty())
        return rows;
    // The content row holding the rectangle's top, then down past its bottom.
    const int first = floorDiv(offset + r.top, kTreeRowHeight);
    for (int k = first;; ++k) {
        // The parity belongs to the content row, so stripes move with the rows. With an offset of
        // one and a half rows and r.top 0, the first entry is row 1, light, starting half a row
        // above the rectangle.
        const int top = k * kTreeRowHeight - offset;
        if (top >= r.bottom)
            break;
        rows.push_back({top, (k & 1) != 0});
    }
    return rows;
}

uint32_t StripeColorAt(int y, int offset, uint32_t base)
{
    // Uses the same row numbering as StripeRows, so both agree on the colour at any y.
    const int k = floorDiv(offset + y, kTreeRowHeight);
    return (k & 1) ? StripeLightColor(base) : base;
}

// --- clicks ---------------------------------------------------------------------------------

namespace {

void collapseBelow(CTCItem* item)
{
    // Goes through the children of collapsed items too, so that reopening the item later shows
    // only its direct children.
    for (CTCItem* c = item->GetFirstChild(); c; c = c->GetNext()) {
        c->m_expanded = 0;
        collapseBelow(c);
    }
}

// The object a row stands for: its own, else its nearest ancestor's.
CGraphObject* rowObject(const CTCItem* item)
{
    for (const CTCItem* i = item; i; i = i->GetParent())
        if (i->m_owner)
            return i->m_owner;
    return nullptr;
}

void syncEditFrame(CGraphObject& object)
{
    CObjectEditFrame& frame = object.GetEditFrame();
    // The outline is synced for every kind; the other calls are extra work for one kind each.
    if (object.m_kind == kKindCurver)
        frame.SyncCurverPath(1);
    frame.SyncOutlinePath(0);
    if (object.m_kind == kKindText)
        frame.SyncTextPath(0);
    if (object.m_kind == kKindFigureText)
        frame.SyncFigureContours();
}

TreeClickOutcome clickLabel(CScene& scene, CTCItem* item, bool shift, bool ctrl)
{
    // A plain click clears the tree flags and the selection, then selects the object. Ctrl keeps
    // both and adds the object; it does not deselect one already selected. Shift selects a range
    // up to the object, and without an object leaves the selection as it is.
    if (!ctrl)
        scene.ClearObjectTreeFlags();
    CGraphObject* object = item->GetParent() ? rowObject(item) : nullptr;
    if (shift && object)
        scene.SelectRange(object);
    else if (!shift && !ctrl)
        scene.ClearSelection();
    TreeClickOutcome out;
    out.takeFocus = true;
    // A click on the root only clears; it announces nothing.
    if (!item->GetParent() || !object)
        return out;
    object->SetSelected(1);
    syncEditFrame(*object);
    out.code = kNotifyObjects;
    return out;
}

} // namespace

TreeClickOutcome TreeLeftClick(CScene& scene, const TreeHit& hit, bool shift, bool ctrl)
{
    TreeClickOutcome out;
    if (!hit.item)
        return out;
    switch (hit.kind) {
    case kTreeHitExpand:
        hit.item->m_expanded = !hit.item->m_expanded;
        // Collapsing closes the whole subtree, while expanding opens one level.
        if (!hit.item->m_expanded)
            collapseBelow(hit.item);
        out.heightMayChange = true;
        out.code = kNotifyPixels;
        break;
    case kTreeItemButtonEye: {
        // The eye is a view setting: the canvas shows or leaves out the
        // object, and no undo step is recorded.
        int32_t* flag = hit.button >= 0 ? hit.item->m_buttons[hit.button].value : nullptr;
        if (flag) {
            *flag = !*flag;
            out.code = kNotifyPixels;
        }
        break;
    }
    // These hits only ask for the focus; neither the item nor the scene is changed.
    case 3:
    case 4:
    case 5:
    case 6:
        out.takeFocus = true;
        break;
    case kTreeHitLabel:
        out = clickLabel(scene, hit.item, shift, ctrl);
        break;
    default:
        break;
    }
    return out;
}

bool CanConvertTextToFigure(const CScene& scene)
{
    // With nothing selected the answer is false, here and in CanConvertToPaint.
    const CGraphObject* selected = scene.GetSelectedObject();
    return selected && selected->m_kind == kKindText;
}

bool CanConvertToPaint(const CScene& scene)
{
    const CGraphObject* selected = scene.GetSelectedObject();
    return selected && selected->m_kind != kKindMovie && selected->m_kind != kKindPainter;
}

// --- scrolling --------------------------------------------------------------------------------

void UpdateTreeScroll(TreeScroll& s, int contentHeight, int page)
{
    const int h = std::max(contentHeight, 0);
    s.page = std::max(page, 0);
    // With a height of 500 and a page of 276, a position of 300 ends up as 224, the last one that
    // still fills the page. Content no taller than the page goes back to 0.
    if (s.pos > h)
        s.pos = h;
    if (s.page >= h)
        s.pos = 0;
    s.max = h;
    s.shown = h >= s.page;
    s.pos = ClampTreeScroll(s, s.pos);
}

int ClampTreeScroll(const TreeScroll& s, int pos)
{
    // The inner max keeps the upper bound from going below 0, which std::clamp does not allow.
    return std::clamp(pos, 0, std::max(s.max - s.page, 0));
}

int WheelTreeScroll(const TreeScroll& s, int delta)
{
    if (s.page >= s.max)
        return s.pos;
    // Only the sign of delta counts, so each call moves 16 pixels at most: scrolling up from 5
    // gives -11, clamped to 0.
    return ClampTreeScroll(s, s.pos + (delta <= 0 ? kTreeWheelStep : -kTreeWheelStep));
}

} // namespace qm
