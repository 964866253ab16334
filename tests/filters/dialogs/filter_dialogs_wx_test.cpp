// The paint filters' dialogs on a display, each driven by a script that runs
// inside the dialog's own event loop: what "Filter Setup" shows and sends,
// the colour adjustments, Curve Adjust's channel switch and "Reset", Color
// Fill and Color Emboss with their semi-modal run, the Eye & Light dialog
// over Color Emboss, and the main window closing during a run.
#include "filters/dialogs/adjust_dlgs_wx.h"
#include "filters/dialogs/color_emboss_dlg_wx.h"
#include "filters/dialogs/color_fill_dlg_wx.h"
#include "filters/dialogs/curve_adjust_dlg_wx.h"
#include "filters/dialogs/filter_dialog_ids.h"
#include "filters/dialogs/filter_dialogs_wx.h"
#include "filters/dialogs/filter_setup_dlg_wx.h"
#include "filters/framework/filter_framework_wx.h"
#include "filters/framework/filter_ids.h"
#include "filters/list/paint_filters.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "tests/support/scene_fixture.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/curver_ctrl_wx.h"
#include "ui/controls/curver_geometry.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/histogram_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"
#include "ui/light/eye_light_dlg_wx.h"
#include "ui/light/light_ids.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <random>
#include <vector>

namespace {

using qm::FilterDialogBase;

void settle()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// The program around a filter run: a main window with the three windows a
// semi-modal run turns off, the Eye & Light dialog, a scene with a selected
// paint object, the registry bound to the real dialogs, and the worker's
// previews carried to the UI thread as events.
struct Program
{
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(700, 420));
    wxPanel* palette = new wxPanel(main, wxID_ANY, wxPoint(0, 0), wxSize(80, 300));
    wxPanel* canvas = new wxPanel(main, wxID_ANY, wxPoint(90, 0), wxSize(300, 300));
    wxPanel* attribute = new wxPanel(main, wxID_ANY, wxPoint(400, 0), wxSize(150, 300));
    CEyeLightDlg* eyeLight = new CEyeLightDlg;
    qm::test::TestScene t;
    CPainterObject* painter = nullptr;
    std::vector<uint32_t> original;
    std::shared_ptr<qm::FilterRunHost> host = std::make_shared<qm::FilterRunHost>();
    CFilterRegistry registry;
    std::unique_ptr<qm::FilterDialogs> dialogs;
    std::unique_ptr<qm::FilterPreviewEvents> previews;

    explicit Program(bool withPalette = true)
    {
        RegisterControlClasses();
        main->Show();
        EXPECT_TRUE(eyeLight->Create(main));
        qm::FilterDialogServices services;
        services.parent = main;
        services.blockedWindows = [this, withPalette] {
            return std::vector<wxWindow*>{canvas, attribute, withPalette ? palette : nullptr};
        };
        services.eyeLight = [this] { return eyeLight; };
        dialogs = std::make_unique<qm::FilterDialogs>(std::move(services));
        host->context.scene = &t.scene();
        host->dialogs = dialogs.get();
        previews = std::make_unique<qm::FilterPreviewEvents>(*canvas, host->context);
        qm::RegisterPaintFilters(registry, host);
        CPixelBuffer px(qm::Rect{0, 0, 40, 30});
        std::mt19937 rng(5);
        for (size_t i = 0; i < px.PixelCount(); ++i)
            px.Data()[i] = rng() | 0xFF000000u;
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        painter = static_cast<CPainterObject*>(t.add(std::move(p)));
        painter->SetSelected(1);
        original = now();
    }
    ~Program()
    {
        previews.reset();
        dialogs.reset();
        eyeLight->Destroy();
        if (main)
            main->Destroy();
        settle();
    }
    std::vector<uint32_t> now() const
    {
        const CPixelBuffer& b = painter->GetPixels();
        return std::vector<uint32_t>(b.Data(), b.Data() + b.PixelCount());
    }
    // The command of the filter named so.
    int command(const std::string& name) const
    {
        for (int i = 0; i < registry.GetCount(); ++i)
            if (registry.GetEntry(i)->name == name)
                return qm::kFilterCommandBase + i;
        return 0;
    }
    // Runs the filter with the script inside its dialog's loop.
    int run(const std::string& name, std::function<void(FilterDialogBase&)> script)
    {
        dialogs->SetDriver(std::move(script));
        const int ran = registry.RunCommand(command(name));
        dialogs->SetDriver({});
        return ran;
    }
    // Waits (pumping events) until the predicate holds or 10 s pass.
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            wxYield();
            wxMilliSleep(2);
        }
        return true;
    }
};

template <class T> T* child(wxWindow* dialog, int id)
{
    return dynamic_cast<T*>(dialog->FindWindow(id));
}

} // namespace

TEST(FilterDialogsWx, EveryFilterOfTheListHasItsDialogAndOkLeavesOneUndoStepAndTheWindowsUsable)
{
    Program p;
    for (const qm::FilterListEntry& entry : qm::paintFilterList()) {
        const int id = p.command(entry.name);
        ASSERT_TRUE(p.registry.IsAvailable(id)) << entry.name;
        const bool withDialog = entry.make()->HasParameters();
        int scripted = 0;
        ASSERT_EQ(p.run(entry.name,
                        [&](FilterDialogBase& dialog) {
                            ++scripted;
                            EXPECT_TRUE(Program::waitFor([&] { return dialog.Run().PreviewsShown() > 0; }))
                                << entry.name;
                            dialog.PressOk();
                        }),
                  1)
            << entry.name;
        EXPECT_EQ(scripted, withDialog ? 1 : 0) << entry.name;
        for (wxWindow* w : {static_cast<wxWindow*>(p.main), static_cast<wxWindow*>(p.palette),
                            static_cast<wxWindow*>(p.canvas), static_cast<wxWindow*>(p.attribute)})
            EXPECT_TRUE(w->IsEnabled()) << entry.name;
        ASSERT_TRUE(p.t.undo().Undo()) << entry.name;
        EXPECT_EQ(p.now(), p.original) << entry.name;
        EXPECT_FALSE(p.t.undo().CanUndo()) << entry.name;
    }
}
