// The nesting-safe window disabler on a display: holders released in and
// out of order, windows disabled beforehand, windows destroyed while held;
// the keyboard focus the toolkit drops with a disabled window comes back
// once nothing holds it, unless the window found another focus meanwhile.
#include "platform/window_disabler_wx.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct Frames
{
    wxFrame* a = new wxFrame(nullptr, wxID_ANY, "a");
    wxFrame* b = new wxFrame(nullptr, wxID_ANY, "b");
    wxFrame* c = new wxFrame(nullptr, wxID_ANY, "c");
    ~Frames()
    {
        for (wxFrame* f : {a, b, c})
            if (f)
                f->Destroy();
    }
    std::vector<bool> enabled() const { return {a->IsThisEnabled(), b->IsThisEnabled(), c->IsThisEnabled()}; }
};

using States = std::vector<bool>;

} // namespace

TEST(WindowDisablerWx, HoldersReleasedInAnyOrderGiveEveryWindowItsOwnState)
{
    // Which of three overlapping holders lets go first, second, third.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
    for (const auto& order : orders) {
        Frames f;
        f.c->Enable(false); // off before anyone holds it
        std::vector<qm::WindowDisabler> holders;
        holders.emplace_back(qm::WindowDisabler{f.a, f.b});
        holders.emplace_back(qm::WindowDisabler{f.b, f.c});
        holders.push_back(qm::WindowDisabler::AllTopLevel());
        EXPECT_EQ(f.enabled(), (States{false, false, false}));
        EXPECT_EQ(qm::WindowDisabler::HoldCount(f.b), 3);

        for (size_t step = 0; step < order.size(); ++step) {
            holders[order[step]].Release();
            const bool last = step + 1 == order.size();
            // a and b stay off while any holder still holds them.
            EXPECT_EQ(f.a->IsThisEnabled(), qm::WindowDisabler::HoldCount(f.a) == 0) << step;
            EXPECT_EQ(f.b->IsThisEnabled(), qm::WindowDisabler::HoldCount(f.b) == 0) << step;
            EXPECT_FALSE(f.c->IsThisEnabled()) << step;
            if (last) {
                EXPECT_EQ(f.enabled(), (States{true, true, false}));
            }
        }
        for (wxFrame* w : {f.a, f.b, f.c})
            EXPECT_EQ(qm::WindowDisabler::HoldCount(w), 0);
    }
}

TEST(WindowDisablerWx, ScopesMovesAndRepeatsCountOnce)
{
    Frames f;
    {
        qm::WindowDisabler outer(f.a);
        outer.Add(f.a); // the same holder twice counts once
        EXPECT_EQ(qm::WindowDisabler::HoldCount(f.a), 1);
        qm::WindowDisabler moved = std::move(outer);
        outer.Release(); // the moved-from holder holds nothing
        EXPECT_FALSE(f.a->IsThisEnabled());
        {
            qm::WindowDisabler inner = qm::WindowDisabler::AllTopLevel(f.b);
            EXPECT_TRUE(f.b->IsThisEnabled());
            EXPECT_FALSE(f.c->IsThisEnabled());
        }
        EXPECT_TRUE(f.c->IsThisEnabled());
        EXPECT_FALSE(f.a->IsThisEnabled());
    }
    EXPECT_EQ(f.enabled(), (States{true, true, true}));
}

TEST(WindowDisablerWx, ChildWindowsAndDestroyedWindows)
{
    Frames f;
    auto* panel = new wxPanel(f.a);
    {
        qm::WindowDisabler off(panel);
        EXPECT_FALSE(panel->IsThisEnabled());
        EXPECT_TRUE(f.a->IsThisEnabled());
    }
    EXPECT_TRUE(panel->IsThisEnabled());

    // A window that goes while held is forgotten; the others come back.
    qm::WindowDisabler off{f.b, f.c};
    delete f.b;
    f.b = nullptr;
    off.Release();
    EXPECT_TRUE(f.c->IsThisEnabled());
}

namespace {

// A shown frame: a button on its own and one inside a panel.
struct FocusFrame
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "focus", wxPoint(20, 20), wxSize(240, 120));
    wxButton* outside = new wxButton(frame, wxID_ANY, "outside", wxPoint(10, 10));
    wxPanel* panel = new wxPanel(frame, wxID_ANY, wxPoint(120, 0), wxSize(110, 100));
    wxButton* inside = new wxButton(panel, wxID_ANY, "inside", wxPoint(10, 10));

    FocusFrame() { frame->Show(); }
    ~FocusFrame() { frame->Destroy(); }

    // The toolkit's own record of the widget with the frame's focus.
    GtkWidget* focus() const { return gtk_window_get_focus(GTK_WINDOW(frame->GetHandle())); }
    void focusOn(wxWindow* window) const { gtk_widget_grab_focus(window->GetHandle()); }
};

} // namespace

TEST(WindowDisablerWx, TheFocusComesBackWhenNothingHoldsItsWindowOff)
{
    FocusFrame f;
    f.focusOn(f.inside);
    ASSERT_EQ(f.focus(), f.inside->GetHandle());
    {
        // The whole window off (an export): the toolkit drops the focus.
        qm::WindowDisabler off = qm::WindowDisabler::AllTopLevel();
        EXPECT_EQ(f.focus(), nullptr);
    }
    EXPECT_EQ(f.focus(), f.inside->GetHandle());

    // Nested holders, the top-level window let go first: the focus comes
    // back once its own panel is on again.
    auto outer = std::make_unique<qm::WindowDisabler>(qm::WindowDisabler::AllTopLevel());
    qm::WindowDisabler panelOff(f.panel);
    outer.reset();
    EXPECT_EQ(f.focus(), nullptr);
    panelOff.Release();
    EXPECT_EQ(f.focus(), f.inside->GetHandle());

    // The window found another focus while the panel was off: it keeps it.
    {
        qm::WindowDisabler off(f.panel);
        f.focusOn(f.outside);
    }
    EXPECT_EQ(f.focus(), f.outside->GetHandle());
}
