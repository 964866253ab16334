/*
 * Turns one mouse session on the overlay into a pick, and a pick into a screen rectangle.
 * PickOnScreen records only the click point or the dragged rectangle; PickedRect then looks a
 * point up in the window list and clips the result to the screen.
 */
#include "app/commands/screen_pick.h"

#include "geometry/interaction/path_tracker.h"

#include <cstdlib>

namespace qm {
namespace {

bool isClick(Point from, Point to)
{
    // Each axis is tested alone, limits included: after a press at (10, 10), a release at (13, 7)
    // is a click, one at (14, 10) a drag.
    return std::abs(to.x - from.x) <= kPickClickSlop && std::abs(to.y - from.y) <= kPickClickSlop;
}

bool contains(const Rect& r, Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

ScreenPick PickOnScreen(DragWindow& overlay)
{
    ScreenPick pick;
    bool pressed = false;
    Point start;
    {
        auto session = overlay.startMouseSession(OtherInput::Swallow);
        MouseEvent ev;
        while (session->next(ev)) {
            // Leaving here keeps pick at its default kind, Cancelled, as does a session that ends
            // by itself.
            if (ev.kind == MouseEventKind::RightDown ||
                (ev.kind == MouseEventKind::KeyDown && ev.keyCode == kPickCancelKey))
                break;
            if (ev.kind == MouseEventKind::LeftDown) {
                pressed = true;
                start = ev.pt;
            } else if (ev.kind == MouseEventKind::Move && pressed) {
                overlay.showFeedback(RubberRectFeedback(Rect{start.x, start.y, ev.pt.x, ev.pt.y}, kPickBandColor));
            } else if (ev.kind == MouseEventKind::LeftUp && pressed) {
                if (isClick(start, ev.pt)) {
                    pick.kind = ScreenPickKind::Window;
                    pick.point = start;
                } else {
                    pick.kind = ScreenPickKind::Region;
                    // A drag up or to the left starts at the larger coordinates, so the sides are
                    // put in order.
                    pick.rect = normalizeRect(Rect{start.x, start.y, ev.pt.x, ev.pt.y});
                }
                break;
            }
        }
    }
    overlay.clearFeedback();
    return pick;
}

Rect PickedRect(const ScreenPick& pick, const std::vector<Rect>& topLevels, const Rect& screen)
{
    switch (pick.kind) {
    case ScreenPickKind::Region:
        return intersectRect(pick.rect, screen);
    case ScreenPickKind::Window:
        for (const Rect& window : topLevels)
            if (contains(window, pick.point))
                return intersectRect(window, screen);
        // The click hit no listed window.
        return Rect{};
    case ScreenPickKind::Cancelled:
        break;
    }
    return Rect{};
}

} // namespace qm
