// Scene observers: who is told of which change, and the window placements
// kept in data blobs named after the windows.
#include "scene/scene_view.h"

#include "platform/data_folder.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using qm::test::TestScene;

// Records how often it is called. The list decides what it hears: {4, 7} lets those two codes
// through, a list holding 3 hears each code tried here, an empty list hears none.
class CountingView : public CSceneView
{
public:
    explicit CountingView(std::vector<int32_t> codes) { m_codes = std::move(codes); }
    void OnSceneRefresh() override { ++m_refreshes; }
    int m_refreshes = 0;
};

TEST(SceneViews, DispatchFollowsTheListsAndSkipsTheSender)
{
    struct Case
    {
        int code;
        int listed;   // [4, 7]
        int catchAll; // [3]
        int none;     // []
    };
    // Code 5 lies between 4 and 7 yet must not reach the first view, so a list is a set of codes
    // and not a range.
    const Case cases[] = {{1, 0, 1, 0}, {2, 0, 1, 0}, {4, 1, 1, 0}, {5, 0, 1, 0}, {7, 1, 1, 0}, {3, 0, 1, 0}};
    for (const Case& c : cases) {
        // Scene and views are new for each code, so the counters start at 0. The scene is declared
        // first and so outlives the views attached to it.
        TestScene t;
        CountingView listed({4, 7});
        CountingView catchAll({3});
        CountingView none({});
        // The sender has the catch-all list too, so its count of 0 can only come from being the
        // sender.
        CountingView sender({3});
        for (CSceneView* v : std::initializer_list<CSceneView*>{&listed, &catchAll, &none, &sender})
            v->Attach(&t.scene());
        EXPECT_EQ(sender.NotifyOthers(c.code), c.listed + c.catchAll) << "code " << c.code;
        EXPECT_EQ(listed.m_refreshes, c.listed) << "code " << c.code;
        EXPECT_EQ(catchAll.m_refreshes, c.catchAll);
        EXPECT_EQ(none.m_refreshes, 0);
        EXPECT_EQ(sender.m_refreshes, 0);
        // From no sender every listening view hears it.
        t.scene().NotifyViews(nullptr, c.code);
        EXPECT_EQ(sender.m_refreshes, 1);
    }
}

TEST(SceneViews, RemovalTakesEveryEntryEvenDuringAnAnnouncement)
{
    TestScene t;
    CScene& s = t.scene();
    CountingView twice({3});
    // A second add makes a second entry, so one announcement calls the view twice, while a single
    // RemoveView drops both.
    s.AddView(&twice);
    s.AddView(&twice);
    EXPECT_EQ(s.NotifyViews(nullptr, 4), 2);
    s.RemoveView(&twice);
    EXPECT_EQ(s.GetViewCount(), 0);

    // A refresh that closes another observer: the closed one is not called.
    auto later = std::make_unique<CountingView>(std::vector<int32_t>{3});
    CSceneView closer;
    // The callback destroys a view while NotifyViews is still at work. Attach order matters:
    // closer has to be reached first, or later would be called before it is gone and the result
    // would be 2.
    closer.SetRefreshCallback([&] { later.reset(); });
    closer.Attach(&s);
    later->Attach(&s);
    EXPECT_EQ(s.NotifyViews(nullptr, 1), 1);
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(s.GetViewCount(), 1);
    EXPECT_EQ(CSceneView().GetObjectTreeRoot(), nullptr);
}

// Keeps in plain fields what the placement code reads and sets. Only MoveTo raises m_moves, so a
// test can write m_rect directly, as if the user had dragged the window, without counting a move.
class FakeWindow : public qm::PlacementWindow
{
public:
    std::string GetCaption() const override { return m_caption; }
    bool IsChild() const override { return m_child; }
    qm::Rect GetScreenRect() const override { return m_rect; }
    void MoveTo(const qm::Rect& r) override
    {
        m_rect = r;
        ++m_moves;
    }
    void Show(bool show) override { m_shown = show; }

    std::string m_caption;
    bool m_child = false;
    qm::Rect m_rect{5, 5, 105, 55};
    bool m_shown = false;
    int m_moves = 0;
};

// Writes each value as four bytes, lowest first, so five values give a 20-byte blob.
void storePlacement(const std::string& name, std::vector<int32_t> values)
{
    std::vector<uint8_t> blob;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            blob.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    WriteDataBlob(name, blob.data(), static_cast<int>(blob.size()));
}

TEST(ScenePlacement, NamedAfterTheCaptionOrTheGivenName)
{
    TestScene t;
    const qm::Rect fallback{1, 2, 301, 202};
    struct Case
    {
        const char* caption;
        const char* given;
        const char* stored;   // the blob's name, before it becomes a file name
        const char* fileName; // the file in the data folder
    };
    // A caption wins over the given name, which counts only when the caption is empty. In the file
    // name each dot, slash and backslash becomes one underscore: "../../" turns into six.
    const Case cases[] = {
        {"Object List", "List", "Object List", "Object List.dat"},
        {"", "Brush Library", "Brush Library", "Brush Library.dat"},
        // Captions are text anyone can type: no way out of the folder.
        {"../../etc/x", "", "../../etc/x", "______etc_x.dat"},
        {"", "a\\b/c", "a\\b/c", "a_b_c.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        FakeWindow window;
        window.m_caption = c.caption;
        {
            CSceneView view;
            view.Attach(&t.scene());
            view.AttachWindow(window, &fallback, c.given);
            EXPECT_EQ(view.m_placement.m_name, c.stored);
            // No blob yet: the default rectangle, shown.
            EXPECT_EQ(window.m_rect, fallback);
            EXPECT_TRUE(window.m_shown);
            window.m_rect = qm::Rect{40, 50, 240, 150};
            view.StoreWindowRect(window);
            view.SetPlacementVisible(0);
        }
        EXPECT_TRUE(std::filesystem::exists(GetDataDir() + c.fileName));
        // The next window of that name comes back where this one was, hidden.
        FakeWindow again;
        again.m_caption = c.caption;
        CSceneView view;
        // This view is not attached to a scene: restoring needs only the window and the name.
        view.AttachWindow(again, &fallback, c.given);
        EXPECT_EQ(again.m_rect, (qm::Rect{40, 50, 240, 150}));
        EXPECT_FALSE(again.m_shown);
    }
    EXPECT_EQ(qm::SafeDataFileName("a..b"), "a__b");
    EXPECT_EQ(qm::SafeDataFileName("Scene Form"), "Scene Form");
}

TEST(ScenePlacement, OnlyTwentyByteBlobsAndNeverTheSceneWindow)
{
    TestScene t;
    const qm::Rect fallback{1, 2, 301, 202};
    struct Case
    {
        const char* name;
        std::vector<int32_t> blob;
        bool restored;
    };
    // The five values are left, top, right, bottom and the shown flag. One value fewer or more
    // makes the blob unusable as a whole, and the scene's own name is refused even with a blob of
    // the right length.
    const Case cases[] = {
        {"Twenty", {10, 20, 110, 70, 1}, true},
        {"Sixteen", {10, 20, 110, 70}, false},
        {"TwentyFour", {10, 20, 110, 70, 1, 0}, false},
        {qm::kScenePlacementName, {10, 20, 110, 70, 1}, false},
    };
    for (const Case& c : cases) {
        storePlacement(c.name, c.blob);
        FakeWindow window;
        window.m_caption = c.name;
        CScenePlacement placement;
        placement.m_name = c.name;
        placement.Apply(window, &fallback);
        EXPECT_EQ(window.m_rect, (c.restored ? qm::Rect{10, 20, 110, 70} : fallback)) << c.name;
        EXPECT_TRUE(window.m_shown);
    }
    // Without a default rectangle and without a blob nothing moves.
    FakeWindow untouched;
    CScenePlacement none;
    none.m_name = "Nothing Stored";
    none.Apply(untouched, nullptr);
    EXPECT_EQ(untouched.m_moves, 0);
    // Keep-size takes only the saved top-left corner.
    FakeWindow sized;
    CScenePlacement keep;
    // Reads the blob stored by the first case above, so this part has to follow the loop.
    keep.m_name = "Twenty";
    keep.m_keepSize = 1;
    keep.Apply(sized, nullptr);
    EXPECT_EQ(sized.m_rect, (qm::Rect{10, 20, 110, 70}));
    // The first window was 100 by 50, the same size as the saved rectangle, so it could not show
    // the difference. This one is 30 by 40: 10 + 30 = 40 and 20 + 40 = 60.
    sized.m_rect = qm::Rect{0, 0, 30, 40};
    keep.Apply(sized, nullptr);
    EXPECT_EQ(sized.m_rect, (qm::Rect{10, 20, 40, 60}));
}

} // namespace
