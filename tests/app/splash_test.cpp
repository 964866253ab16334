// The splash window: its picture and texts, closing at the first click or
// key (which it takes), and by itself after its time.
#include "app/core/app_ids.h"
#include "app/splash_dlg_wx.h"
#include "platform/data_folder.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Each test gets a program folder of its own with an empty Data folder, so the picture is missing
// unless the test calls installPicture(). The splash is reached through the global GetSplash(),
// which is why one test's window has to be closed before the next test starts.
class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Data must exist before installPicture() runs, because fs::copy_file does not create
        // missing directories.
        fs::create_directories(m_app.path() + "/Data");
        qm::SetAppDirOverride(m_app.path());
    }
    void TearDown() override
    {
        if (CSplashDlg* splash = GetSplash())
            splash->CloseSplash();
        // Lets events left over from closing run while the override still points at the test's
        // folder.
        wxYield();
        qm::test::restoreOwnProgramFolder();
    }
    void installPicture()
    {
        fs::copy_file(std::string(QM_INSTALL_TREE) + "/Data/" + qm::kSplashFileName,
                      m_app.path() + "/Data/" + qm::kSplashFileName);
    }

    // As a member it outlives TearDown(), so the override is withdrawn before this object is
    // destroyed.
    qm::test::TempDir m_app;
};

} // namespace

TEST_F(SplashTest, ShowsItsPictureAndTheStageTexts)
{
    installPicture();
    // A minute is far longer than the test takes, so the timer cannot close the window midway.
    ShowSplash(nullptr, 60000);
    CSplashDlg* splash = GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsShown());
    ASSERT_TRUE(splash->HasPicture());
    EXPECT_EQ(splash->GetClientSize(), wxSize(440, 250));
    EXPECT_NE(splash->GetTitle(), qm::kAppTitle) << "a search for the main window never finds the splash";
    ShowSplash(nullptr, 60000);
    EXPECT_EQ(GetSplash(), splash) << "one splash at a time";

    for (const char* stage :
         {qm::kSplashInitEditor, qm::kSplashInitColor, qm::kSplashInitFavorite, qm::kSplashInitOk}) {
        SetSplashStatus(stage);
        EXPECT_EQ(splash->GetStatus(), stage);
    }
    // The stage line is drawn over the picture's light bottom strip: some
    // pixels of the strip are dark now.
    wxYield();
    splash->Update();
    wxClientDC dc(splash);
    int dark = 0;
    // Covers x 3 to 119 and y 232 to 245 of the 440 x 250 picture, which is 117 * 14 = 1638
    // pixels. More than 20 of them must have all three channels below 100.
    for (int x = 3; x < 120; ++x)
        for (int y = 250 - 18; y < 250 - 4; ++y) {
            wxColour c;
            if (dc.GetPixel(x, y, &c) && c.Red() < 100 && c.Green() < 100 && c.Blue() < 100)
                ++dark;
        }
    EXPECT_GT(dark, 20);
}

TEST_F(SplashTest, MissingPictureLeavesAnEmptyWindowAndStartUpGoesOn)
{
    ShowSplash(nullptr, 60000);
    ASSERT_NE(GetSplash(), nullptr);
    EXPECT_FALSE(GetSplash()->HasPicture());
    SetSplashStatus(qm::kSplashInitEditor);
    EXPECT_EQ(GetSplash()->GetStatus(), qm::kSplashInitEditor);
}

// A press of any mouse button or any key closes it and goes no further;
// other events pass, and with no splash nothing is taken.
TEST_F(SplashTest, FirstClickOrKeyClosesItAndIsConsumed)
{
    const wxEventType closers[] = {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_KEY_DOWN};
    for (wxEventType type : closers) {
        ShowSplash(nullptr, 60000);
        ASSERT_NE(GetSplash(), nullptr);
        wxMouseEvent motion(wxEVT_MOTION);
        EXPECT_FALSE(SplashPreTranslateMessage(motion));
        wxKeyEvent up(wxEVT_KEY_UP);
        EXPECT_FALSE(SplashPreTranslateMessage(up));
        ASSERT_NE(GetSplash(), nullptr);

        // Held by the base class because a key press and a mouse press are different event types;
        // the same object is sent again once the splash is gone.
        std::unique_ptr<wxEvent> press;
        if (type == wxEVT_KEY_DOWN)
            press = std::make_unique<wxKeyEvent>(type);
        else
            press = std::make_unique<wxMouseEvent>(type);
        EXPECT_TRUE(SplashPreTranslateMessage(*press));
        EXPECT_EQ(GetSplash(), nullptr);
        EXPECT_FALSE(SplashPreTranslateMessage(*press)) << "gone: the next press goes through";
        wxYield();
    }
}

TEST_F(SplashTest, ClosesByItselfAfterItsTime)
{
    const auto start = std::chrono::steady_clock::now();
    ShowSplash(nullptr, 300);
    ASSERT_NE(GetSplash(), nullptr);
    // The timer can only fire while events are pumped. The 10 s limit turns a splash that stays
    // open into a failure instead of a hang.
    while (GetSplash() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_EQ(GetSplash(), nullptr);
    // The clock started before ShowSplash(), so the full 300 ms must lie inside the measured span;
    // a splash closing after 100 ms would fail here.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}
