#pragma once
// The object tree as the "Object List" window shows it, without the window:
// hit tests and measures over the rows that are shown (the root and every
// item under expanded items), the striped background, what a left click on
// a row does to the scene, and the scroll bar's arithmetic.

#include "platform/int_geometry.h"
#include "scene/objects/tree_item.h"

#include <cstdint>
#include <vector>

class CScene;

namespace qm {

struct TreeHit
{
    CTCItem* item = nullptr;
    int kind = 8; // kTreeHitNothing
    int button = -1;
};

// The root first, then the children of expanded items in order, depth
// first; the first row that is hit.
TreeHit HitTestTree(CTCItem* root, Point pt, const TreeTextMetrics& metrics);
// The union of the bounds of every row shown.
Rect MeasureTree(const CTCItem* root, const TreeTextMetrics& metrics);
// Draws every row shown whose bounds meet clip; the number drawn.
int DrawTree(CTCItem* root, TreeItemCanvas& canvas, const Rect& clip);

// --- the striped background (colour references, 0x00BBGGRR) ------------------
uint32_t StripeLightColor(uint32_t baseColorRef);
struct StripeRow
{
    int top = 0; // window pixels
    bool light = false;
};
// Rows 16 high covering r, content row k = (offset + y) / 16 light when odd.
std::vector<StripeRow> StripeRows(const Rect& r, int offset);
// The stripe colour at window row y.
uint32_t StripeColorAt(int y, int offset, uint32_t baseColorRef);

// --- clicks -------------------------------------------------------------------------
struct TreeClickOutcome
{
    int code = 0; // the scene code to announce, 0 for none
    bool heightMayChange = false;
    bool takeFocus = false;
};
// A left click on what hit found: the eye toggles its flag (no undo step),
// a label selects the row's object (Shift: a range, Ctrl: adds; the root
// clears), the expand button folds.
TreeClickOutcome TreeLeftClick(CScene& scene, const TreeHit& hit, bool shift, bool ctrl);

// Context menu states.
bool CanConvertTextToFigure(const CScene& scene);
bool CanConvertToPaint(const CScene& scene);

// --- the scroll bar (pixels) ----------------------------------------------------------
struct TreeScroll
{
    int pos = 0;
    int page = 0;
    int max = 0;
    bool shown = false;
};
// A content height h with a page of the tree's height.
void UpdateTreeScroll(TreeScroll& s, int contentHeight, int page);
// 0 .. max - page.
int ClampTreeScroll(const TreeScroll& s, int pos);
// A notch (delta <= 0 scrolls down); unchanged when everything fits.
int WheelTreeScroll(const TreeScroll& s, int delta);

} // namespace qm
