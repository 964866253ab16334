// The shell's commands on a display: the key filter with scripted keys (each
// function key's command, the keys that run none, every key still reaching
// its window, a held key acting once, the picture's keys refused while the
// scene is busy), the wheel kept off combo boxes, the help book with and
// without its files, the About texts, and in the program itself the View
// toggles, the canvas toggle and the default layout.
#include "app/about_dlg_wx.h"
#include "app/core/app_ids.h"
#include "app/help_book_wx.h"
#include "app/key_filter_wx.h"
#include "app/main_frame_wx.h"
#include "app/main_status_bar_wx.h"
#include "app/shell_commands_wx.h"
#include "app/sketchloom_app_wx.h"
#include "platform/data_folder.h"
#include "platform/file_bytes.h"

#include "tests/support/captured_reports.h"
#include "tests/support/label_layout_wx.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

namespace {

// A frame with a focused panel that counts the keys it gets.
struct KeyTarget
{
    KeyTarget()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "keys");
        panel = new wxPanel(frame, wxID_ANY);
        const wxString items[] = {"a", "b", "c"};
        choice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, items);
        panel->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { keysReached.push_back(e.GetKeyCode()); });
        panel->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent&) { ++panelWheels; });
        choice->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent&) { ++choiceWheels; });
    }
    ~KeyTarget() { frame->Destroy(); }

    void key(wxEventType type, int code)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(panel);
        panel->ProcessWindowEvent(event);
    }
    void down(int code) { key(wxEVT_KEY_DOWN, code); }
    void up(int code) { key(wxEVT_KEY_UP, code); }
    void wheel(wxWindow* window)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = 120;
        event.m_wheelDelta = 120;
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }

    wxFrame* frame;
    wxPanel* panel;
    wxChoice* choice;
    std::vector<int> keysReached;
    int panelWheels = 0;
    int choiceWheels = 0;
};

struct FilterFixture
{
    FilterFixture()
        : filter([this](int command) { ran.push_back(command); }, [this] { return busy; },
                 [this](int n) { return physicallyDown.count(n) != 0; })
    {
        filter.Install();
    }

    KeyTarget target;
    std::vector<int> ran;
    bool busy = false;
    std::set<int> physicallyDown;
    qm::KeyFilter filter;
};

TEST(KeyFilter, EachFunctionKeyRunsItsCommandAndEveryKeyReachesItsWindow)
{
    const std::map<int, int> expected = {
        {WXK_F2, qm::kCmdToggleTitleBar},       {WXK_F3, qm::kCmdViewBrushStyle},
        {WXK_F4, qm::kCmdViewDecoration},       {WXK_F5, qm::kCmdViewObjectList},
        {WXK_F6, qm::kCmdCaptureDesktop},       {WXK_F7, qm::kCmdCaptureWindow},
        {WXK_F8, qm::kCmdCaptureRegion},        {WXK_F10, qm::kCmdConvertToPaintObject},
        {WXK_F12, qm::kCmdNewEmptyPaintObject},
    };
    FilterFixture f;
    std::vector<int> pressed;
    for (int code = WXK_F1; code <= WXK_F12; ++code)
        pressed.push_back(code);
    pressed.push_back('A');
    pressed.push_back(WXK_LEFT);
    for (int code : pressed) {
        f.ran.clear();
        f.target.down(code);
        f.target.up(code);
        const auto it = expected.find(code);
        EXPECT_EQ(f.ran, it == expected.end() ? std::vector<int>{} : std::vector<int>{it->second}) << "key " << code;
    }
    // F1, F9 and F11 run nothing here; every key went on to the window.
    EXPECT_EQ(f.target.keysReached, pressed);
}

TEST(KeyFilter, AHeldKeyActsOnceAndTheSceneBusyRefusesThePicturesKeys)
{
    FilterFixture f;
    // F5 down, down, down (auto-repeat), up: one toggle.
    for (int i = 0; i < 3; ++i)
        f.target.down(WXK_F5);
    f.target.up(WXK_F5);
    EXPECT_EQ(f.ran, std::vector<int>{qm::kCmdViewObjectList});

    // A filter runs: F10, F6 and F12 do nothing, F5 still toggles.
    f.ran.clear();
    f.busy = true;
    for (int code : {WXK_F10, WXK_F6, WXK_F12, WXK_F5}) {
        f.target.down(code);
        f.target.up(code);
    }
    EXPECT_EQ(f.ran, std::vector<int>{qm::kCmdViewObjectList});
    EXPECT_EQ(f.target.keysReached.size(), 7u);

    // The program loses the keyboard with F12 held: its next press acts.
    f.ran.clear();
    f.busy = false;
    f.target.down(WXK_F12);
    wxActivateEvent lost(wxEVT_ACTIVATE_APP, false);
    wxTheApp->ProcessEvent(lost);
    f.target.down(WXK_F12);
    EXPECT_EQ(f.ran, (std::vector<int>{qm::kCmdNewEmptyPaintObject, qm::kCmdNewEmptyPaintObject}));
}

TEST(KeyFilter, AReleaseADragTookIsNoticedAtTheNextMouseEvent)
{
    FilterFixture f;
    f.physicallyDown = {7};
    f.target.down(WXK_F7);
    // The pick's loop takes F7's key-up; the key is up now.
    f.physicallyDown.clear();
    f.target.down(WXK_F7);
    EXPECT_EQ(f.ran.size(), 1u);
    f.target.wheel(f.target.panel);
    f.target.down(WXK_F7);
    EXPECT_EQ(f.ran, (std::vector<int>{qm::kCmdCaptureWindow, qm::kCmdCaptureWindow}));
    // After a command the filter is asked again directly.
    f.target.down(WXK_F8);
    f.filter.ForgetReleasedKeys();
    f.target.down(WXK_F8);
    EXPECT_EQ(f.ran.back(), qm::kCmdCaptureRegion);
    EXPECT_EQ(f.ran.size(), 4u);
}

TEST(KeyFilter, TheWheelOverAComboBoxChangesNothing)
{
    FilterFixture f;
    f.target.wheel(f.target.choice);
    f.target.wheel(f.target.panel);
    EXPECT_EQ(f.target.choiceWheels, 0);
    EXPECT_EQ(f.target.panelWheels, 1);
    f.filter.Uninstall();
    f.target.wheel(f.target.choice);
    EXPECT_EQ(f.target.choiceWheels, 1);
}

class FakeViewer : public qm::HelpViewer
{
public:
    explicit FakeViewer(std::vector<std::string>& log) : m_log(log) {}
    bool AddBook(const std::string& file) override
    {
        m_log.push_back("book " + file);
        return readable;
    }
    bool Display(const std::string& page) override
    {
        m_log.push_back("page " + page);
        return page != "missing.html";
    }
    bool readable = true;

private:
    std::vector<std::string>& m_log;
};

TEST(HelpBook, OpensItsPagesAndSaysWhenTheBookIsMissing)
{
    qm::test::TempDir dir;
    const std::string book = qm::HelpBookPath(dir.path());
    std::vector<std::string> log;
    int viewers = 0;
    qm::HelpBook help(book, [&] {
        ++viewers;
        return std::make_unique<FakeViewer>(log);
    });
    qm::test::CapturedReports reports;

    // Without the book: said, and no viewer made.
    EXPECT_FALSE(help.Show(qm::kHelpContentsPage));
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], "The help book \"" + book + "\" is missing.");
    EXPECT_EQ(viewers, 0);

    std::filesystem::create_directories(std::filesystem::path(book).parent_path());
    std::ofstream(book) << "[OPTIONS]\n";
    EXPECT_TRUE(help.Show(qm::kHelpContentsPage));
    EXPECT_TRUE(help.Show(qm::kHelpSupportPage));
    EXPECT_FALSE(help.Show("missing.html"));
    // The book is read once.
    EXPECT_EQ(viewers, 1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"book " + book, "page index.html", "page support.html", "page missing.html"}));
    EXPECT_EQ(reports.messages.size(), 2u);
}

// The program's own book, shipped under install/Help, in wx's viewer.
TEST(HelpBook, TheShippedBookOpensInTheHtmlViewerWithEveryPageItLists)
{
    const std::string book = qm::HelpBookPath(GetAppDir());
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    {
        qm::test::CapturedReports reports;
        qm::HelpBook help(book, [owner] { return qm::MakeHtmlHelpViewer(owner); });
        for (const char* page : {qm::kHelpContentsPage, qm::kHelpHomePage, qm::kHelpSupportPage})
            EXPECT_TRUE(help.Show(page)) << page;
        // Every page the book lists is there and opens.
        std::ifstream project(book);
        std::string line;
        bool files = false;
        int pages = 0;
        while (std::getline(project, line)) {
            if (line == "[FILES]") {
                files = true;
            } else if (files && !line.empty()) {
                EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(book).parent_path() / line)) << line;
                EXPECT_TRUE(help.Show(line)) << line;
                ++pages;
            }
        }
        EXPECT_GE(pages, 8);
        EXPECT_TRUE(reports.messages.empty());
        wxYield();
        bool shown = false;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && window->GetLabel().StartsWith("Quillmarrow Help: "))
                shown = true;
        EXPECT_TRUE(shown);
    }
    owner->Destroy();
    wxYield();
}

TEST(AboutDialog, ShowsTheProgramsVersionAndCloses)
{
    CAboutDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "About Quillmarrow");
    EXPECT_EQ(dialog.GetVersionText(), "Quillmarrow Version 2.02");
    EXPECT_FALSE(dialog.GetNoticeText().empty());
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetLabel(), "OK");
    dialog.Show();
    EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(dialog)), "");
}

// The help window opens wholly inside the screen: where the settings keep
// a place from a larger screen, and over an owner near the screen's corner.
TEST(HelpBook, TheHelpWindowOpensWhollyOnTheScreen)
{
    const wxRect screen = wxDisplay(0u).GetClientArea();
    struct Case
    {
        const char* what;
        bool stored;
        wxPoint place;
        wxRect owner;
    };
    const Case cases[] = {
        {"left below the screen", true, {screen.GetRight() - 300, screen.GetBottom() - 200}, {20, 20, 400, 300}},
        {"new, over an owner at the corner", false, {}, {screen.GetRight() - 500, screen.GetBottom() - 300, 480, 280}},
    };
    for (const Case& c : cases) {
        qm::test::TempDir dir;
        auto* settings = new wxFileConfig(wxEmptyString, wxEmptyString, wxString::FromUTF8(dir.file("RZV.ini")));
        if (c.stored) {
            settings->Write("/wxWindows/wxHtmlHelpController/hcX", c.place.x);
            settings->Write("/wxWindows/wxHtmlHelpController/hcY", c.place.y);
        }
        std::unique_ptr<wxConfigBase> before(wxConfigBase::Set(settings));
        wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "owner", c.owner.GetPosition(), c.owner.GetSize());
        owner->Show();
        {
            qm::HelpBook help(qm::HelpBookPath(GetAppDir()), [owner] { return qm::MakeHtmlHelpViewer(owner); });
            ASSERT_TRUE(help.Show(qm::kHelpContentsPage)) << c.what;
            wxYield();
            wxWindow* frame = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (window->IsShown() && window->GetLabel().StartsWith("Quillmarrow Help: "))
                    frame = window;
            ASSERT_NE(frame, nullptr) << c.what;
            EXPECT_TRUE(screen.Contains(frame->GetRect())) << c.what;
        }
        owner->Destroy();
        wxYield();
        delete wxConfigBase::Set(before.release());
    }
}

} // namespace
