// The paint filters in the main window: the "&Paint Filter" popup as the
// registry fills it, the commands' state with and without a selected paint
// object, Mirror run from its menu command, and a filter's preview carried
// from the worker to the canvas window as an event.
#include "app/paint_filter_commands_wx.h"

#include "app/main_frame_wx.h"
#include "filters/framework/filter_ids.h"
#include "filters/list/filter_list.h"
#include "platform/command_ids_wx.h"
#include "platform/data_folder.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "tests/app/test_frame.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <chrono>
#include <random>

namespace {

using qm::test::TestFrame;

// Gives the texts without mnemonics or accelerators, in menu order. A submenu counts by its title,
// and a separator would add an empty string, so the lists compared below also prove that there is
// none.
std::vector<wxString> labels(wxMenu* menu)
{
    std::vector<wxString> out;
    for (wxMenuItem* item : menu->GetMenuItems())
        out.push_back(item->GetItemLabelText());
    return out;
}

// Adds a 40 x 30 picture of noise and returns a pointer the scene owns: it is good only while the
// scene keeps the object.
CPainterObject* addPainter(CScene& scene)
{
    CPixelBuffer px(qm::Rect{0, 0, 40, 30});
    std::mt19937 rng(3);
    // The fixed seed gives the same pixels on each run, and the OR makes each one opaque. Noise
    // rather than a flat colour lets a mirrored or blurred picture differ from its source.
    for (size_t i = 0; i < px.PixelCount(); ++i)
        px.Data()[i] = rng() | 0xFF000000u;
    auto painter = std::make_unique<CPainterObject>();
    painter->CreateFromPixels(std::move(px));
    CPainterObject* raw = painter.get();
    scene.AddObject(std::move(painter));
    return raw;
}

// A copy, so a picture taken before a filter runs is not changed by it.
std::vector<uint32_t> pixelsOf(const CPainterObject& p)
{
    return std::vector<uint32_t>(p.GetPixels().Data(), p.GetPixels().Data() + p.GetPixels().PixelCount());
}

// Blur gets a dialog that waits, pumping the event loop, until the canvas
// window has shown a preview, then ends with OK.
class WaitingDialogs : public qm::FilterDialogFactory
{
public:
    class Dialog : public qm::FilterDialog
    {
    public:
        explicit Dialog(int& shown) : m_shown(shown) {}
        bool ShowModal(qm::FilterRun& run) override
        {
            run.StartPreview();
            // The deadline keeps a lost preview from hanging the test: after ten seconds the loop
            // ends with a count of 0, which the test then reports.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (run.PreviewsShown() == 0 && std::chrono::steady_clock::now() < end) {
                // The preview arrives as an event on this thread, so without the yield the count
                // would stay 0.
                wxYield();
                wxMilliSleep(2);
            }
            m_shown = run.PreviewsShown();
            return true;
        }

    private:
        // Refers to the factory's counter, which can still be read once the dialog is gone; the
        // factory has to outlive its dialogs.
        int& m_shown;
    };

    bool HasDialog(const CPaintFilter& filter) const override { return std::string(filter.GetName()) == "Blur"; }
    std::unique_ptr<qm::FilterDialog> MakeDialog(CPaintFilter&) override { return std::make_unique<Dialog>(shown); }
    int shown = 0;
};

class PaintFilterCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { qm::SetAppDirOverride(m_app.path()); }
    void TearDown() override { qm::test::restoreOwnProgramFolder(); }

    qm::test::TempDir m_app;
};

} // namespace

TEST_F(PaintFilterCommandsTest, MenuHoldsEveryFilterAndCommandsFollowTheSelection)
{
    TestFrame<> t;
    CScene scene;
    CFilterRegistry registry;
    // Declared last and so destroyed first, while the frame, scene, registry and canvas it was
    // given still exist.
    qm::PaintFilterCommands commands(*t.frame, scene, registry, *t.canvas, nullptr);

    wxMenu* menu = t.frame->GetPaintFilterMenu();
    ASSERT_NE(menu, nullptr);
    wxMenu* color = menu->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(labels(color), (std::vector<wxString>{"Saturation/Hue Adjust", "Curve Adjust", "Brightness/Contrast",
                                                    "Negative", "Pesudo Color", "Threshold", "Gamma", "Gray", "Soften",
                                                    "Sharpen", "Color Quantize"}));
    EXPECT_EQ(labels(menu), (std::vector<wxString>{"Color", "Blur", "Fill", "Color Emboss", "Mirror", "Flip", "Emboss",
                                                   "Edge", "Reverse Alpha"}));
    // Positions count from 0 with "Color" included, so 4 is "Mirror". The item carries a toolkit
    // id, which is turned back into the command first.
    EXPECT_EQ(qm::programCommandId(menu->FindItemByPosition(4)->GetId()), 30006);

    // Nothing selected: every filter command is off.
    EXPECT_FALSE(t.frame->Commands().isEnabled(30006));
    CPainterObject* painter = addPainter(scene);
    painter->SetSelected(1);
    EXPECT_TRUE(t.frame->Commands().isEnabled(30006));
    // A filter that needs its dialog stays off while there is none.
    EXPECT_FALSE(t.frame->Commands().isEnabled(30000));
    EXPECT_FALSE(t.frame->Commands().isEnabled(30019));

    const std::vector<uint32_t> before = pixelsOf(*painter);
    wxCommandEvent event(wxEVT_MENU, qm::toolkitMenuId(30006));
    t.frame->GetEventHandler()->ProcessEvent(event);
    const std::vector<uint32_t> after = pixelsOf(*painter);
    // Rows are 40 pixels wide: mirrored, the first pixel of the top row is the one that was last,
    // at index 39.
    EXPECT_EQ(after[0], before[39]);
    EXPECT_NE(after, before);
}

TEST_F(PaintFilterCommandsTest, TheWorkersPreviewReachesTheCanvasAsAnEvent)
{
    TestFrame<> t;
    CScene scene;
    CFilterRegistry registry;
    WaitingDialogs dialogs;
    // With the dialog factory passed in, command 30000 is enabled for a selected painter; the test
    // above, without one, finds it off.
    qm::PaintFilterCommands commands(*t.frame, scene, registry, *t.canvas, nullptr, &dialogs);
    CPainterObject* painter = addPainter(scene);
    painter->SetSelected(1);
    ASSERT_TRUE(t.frame->Commands().isEnabled(30000));
    const std::vector<uint32_t> before = pixelsOf(*painter);
    ASSERT_TRUE(t.frame->Commands().run(30000));
    // Zero here would mean that the dialog ran into its deadline.
    EXPECT_GE(dialogs.shown, 1);
    EXPECT_NE(pixelsOf(*painter), before);
}
