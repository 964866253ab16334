// The thumbnail grid's material drag over scripted sessions and fake
// windows: who is asked, which cursor shows, what is dropped.
#include "ui/controls/material_drag.h"

#include "render/material/material.h"
#include "tests/support/scripted_drag_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using qm::DragOutcome;
using qm::DropCursor;
using qm::DropTarget;
using qm::Point;
using qm::test::ScriptedDragWindow;

namespace {

// The desktop: the grid covers x < 100; fake windows of 100 pixels each lie
// right of it, each with its own answer to a query.
class FakeDesktop : public qm::DropHost
{
public:
    // One fake window; answer is what it returns to a query, while a drop gets 1 from ask whatever
    // the answer.
    struct Window
    {
        std::string name;
        intptr_t answer;
    };
    std::vector<Window> windows;
    // x >= 100 + 100 * windows.size(): another program (nothing).
    std::vector<std::string> asked; // "name?" or "name!"
    std::vector<DropCursor> cursors;

    // Kind::Window carries a pointer into windows, so the vector must not grow or shrink while a
    // drag is running.
    DropTarget targetAt(Point p) override
    {
        if (p.x < 100)
            return DropTarget{DropTarget::Kind::Grid, nullptr};
        // The grid test above keeps the difference from going negative before the cast. With four
        // windows, x = 450 gives index 3, and x = 950 gives 8, which is past the end and so no
        // target.
        const size_t i = static_cast<size_t>((p.x - 100) / 100);
        if (i >= windows.size())
            return DropTarget{};
        return DropTarget{DropTarget::Kind::Window, &windows[i]};
    }
    intptr_t ask(const void* window, int wParam, const CMaterial&) override
    {
        const auto* w = static_cast<const Window*>(window);
        // The suffix keeps queries and drops apart in one list, so a test can check their order as
        // well as their number.
        asked.push_back(w->name + (wParam == qm::kDropQuery ? "?" : "!"));
        return wParam == qm::kDropQuery ? w->answer : 1;
    }
    void setCursor(DropCursor cursor, const CMaterial&) override { cursors.push_back(cursor); }
};

const CMaterial& someMaterial()
{
    static const CMaterial material;
    return material;
}

} // namespace

TEST(MaterialDrag, AsksEachWindowOnceAndShowsItsAnswer)
{
    FakeDesktop desk;
    // Four different answers, at x = 100, 200, 300 and 400 in this order; the moves below rely on
    // these places.
    desk.windows = {{"accepts", 1}, {"refuses", 2}, {"zero", 0}, {"odd", 7}};
    ScriptedDragWindow script;
    script
        .move({50, 5})  // still over the grid
        .move({150, 5}) // accepts
        .move({160, 5}) // the same window: not asked again
        .move({250, 5}) // refuses
        .move({350, 5}) // answers 0
        .move({450, 5}) // an answer of its own: the cursor stays
        .move({950, 5}) // another program
        .move({150, 5}) // back: asked again
        .leftUp({150, 5});
    auto session = script.startMouseSession(qm::OtherInput::Swallow);
    EXPECT_EQ(qm::DragMaterial(*session, desk, someMaterial()), DragOutcome::Dropped);
    // The second "accepts?" comes from the return after leaving the window, and "accepts!" from
    // the release. The move from 150 to 160 adds nothing.
    EXPECT_EQ(desk.asked, (std::vector<std::string>{"accepts?", "refuses?", "zero?", "odd?", "accepts?", "accepts!"}));
    // The first move shows Material and the accepting window Accept; the refusal, the 0 and the
    // empty target each set Material again. The answer 7 adds no entry. The return gives Accept,
    // and the end of the drag Normal.
    EXPECT_EQ(desk.cursors, (std::vector<DropCursor>{DropCursor::Material, DropCursor::Accept, DropCursor::Material,
                                                     DropCursor::Material, DropCursor::Material, DropCursor::Accept,
                                                     DropCursor::Normal}));
    EXPECT_FALSE(script.captured);
}

TEST(MaterialDrag, DropsOnlyOnAProgramWindowAfterAMove)
{
    struct Case
    {
        const char* what;
        std::function<void(ScriptedDragWindow&)> script;
        DragOutcome outcome;
        std::vector<std::string> asked;
        bool cursorShown;
    };
    const Case cases[] = {
        {"release without a move",
         [](ScriptedDragWindow& s) {
             // With no move before it, the release over a window neither asks it nor touches the
             // cursor.
             s.leftUp({150, 5});
         },
         DragOutcome::NoMove,
         {},
         false},
        {"release back over the grid",
         [](ScriptedDragWindow& s) {
             s.move({150, 5}).move({40, 5}).leftUp({40, 5});
         },
         DragOutcome::NotDropped,
         {"refuses?"},
         true},
        {"release over a refusing window: dropped all the same (it checks again)",
         [](ScriptedDragWindow& s) {
             // The answer to the query only picks the cursor; it does not keep the drop from being
             // sent.
             s.move({150, 5}).leftUp({150, 5});
         },
         DragOutcome::Dropped,
         {"refuses?", "refuses!"},
         true},
        {"release over another program",
         [](ScriptedDragWindow& s) {
             // With a single window only x from 100 to 199 is taken, so 500 gives index 4 and no
             // target.
             s.move({500, 5}).leftUp({500, 5});
         },
         DragOutcome::NotDropped,
         {},
         true},
        {"right button cancels",
         [](ScriptedDragWindow& s) {
             // The release that follows must not drop any more: the expected list has the query
             // but no "refuses!".
             s.move({150, 5}).rightDown({150, 5}).leftUp({150, 5});
         },
         DragOutcome::Cancelled,
         {"refuses?"},
         true},
        {"capture lost",
         [](ScriptedDragWindow& s) {
             // The script ends with the button still down, and the drag has to come back with Lost
             // instead of waiting for a release.
             s.move({150, 5});
         },
         DragOutcome::Lost,
         {"refuses?"},
         true},
        {"the press began a double click",
         [](ScriptedDragWindow& s) {
             s.doubleClick({40, 5}).leftUp({40, 5});
         },
         DragOutcome::DoubleClick,
         {},
         false},
        {"a double click after a move is no double click",
         [](ScriptedDragWindow& s) {
             // Only a double click before the first move ends the drag as one; here the drag goes
             // on to the release and drops.
             s.move({150, 5}).doubleClick({150, 5}).leftUp({150, 5});
         },
         DragOutcome::Dropped,
         {"refuses?", "refuses!"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesktop desk;
        desk.windows = {{"refuses", 2}};
        ScriptedDragWindow script;
        c.script(script);
        auto session = script.startMouseSession(qm::OtherInput::Swallow);
        EXPECT_EQ(qm::DragMaterial(*session, desk, someMaterial()), c.outcome);
        EXPECT_EQ(desk.asked, c.asked);
        // Whatever happened, the cursor from before the drag comes back.
        if (c.cursorShown) {
            // front() and back() need a non-empty list, so this one is an ASSERT; a failure leaves
            // the whole test, later cases included.
            ASSERT_FALSE(desk.cursors.empty());
            EXPECT_EQ(desk.cursors.front(), DropCursor::Material);
            EXPECT_EQ(desk.cursors.back(), DropCursor::Normal);
        } else {
            EXPECT_TRUE(desk.cursors.empty());
        }
        EXPECT_FALSE(script.captured);
    }
}
