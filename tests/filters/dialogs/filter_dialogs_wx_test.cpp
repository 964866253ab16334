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
#include "platform/data_folder.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "tests/support/program_folder.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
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

#include "tests/support/label_layout_wx.h"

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

// Handling one event may queue another, so a single pass is not enough. Three rounds carry such a
// chain a few links further before the caller checks the result.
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
    // The three panels are children of this frame and are deleted with it. The frame itself is a
    // top-level window, so the destructor has to ask for its end with Destroy().
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(700, 420));
    wxPanel* palette = new wxPanel(main, wxID_ANY, wxPoint(0, 0), wxSize(80, 300));
    wxPanel* canvas = new wxPanel(main, wxID_ANY, wxPoint(90, 0), wxSize(300, 300));
    wxPanel* attribute = new wxPanel(main, wxID_ANY, wxPoint(400, 0), wxSize(150, 300));
    CEyeLightDlg* eyeLight = new CEyeLightDlg;
    qm::test::TestScene t;
    // Points into the scene, which takes over the object in the constructor; it must not be
    // deleted here.
    CPainterObject* painter = nullptr;
    // The pixels before any filter ran. The tests compare against this copy to prove that Cancel
    // or Undo brought back every pixel.
    std::vector<uint32_t> original;
    std::shared_ptr<qm::FilterRunHost> host = std::make_shared<qm::FilterRunHost>();
    CFilterRegistry registry;
    std::unique_ptr<qm::FilterDialogs> dialogs;
    std::unique_ptr<qm::FilterPreviewEvents> previews;

    // With false, the list of blocked windows holds a null entry in the palette's place instead of
    // being shorter.
    explicit Program(bool withPalette = true)
    {
        RegisterControlClasses();
        main->Show();
        EXPECT_TRUE(eyeLight->Create(main));
        qm::FilterDialogServices services;
        services.parent = main;
        // The windows are looked up when a run asks for them, not when the services are set up.
        // Both lambdas capture this, so the Program has to stay at its address while the dialogs
        // exist.
        services.blockedWindows = [this, withPalette] {
            return std::vector<wxWindow*>{canvas, attribute, withPalette ? palette : nullptr};
        };
        services.eyeLight = [this] { return eyeLight; };
        dialogs = std::make_unique<qm::FilterDialogs>(std::move(services));
        host->context.scene = &t.scene();
        host->dialogs = dialogs.get();
        // Bound to the canvas and to the host's context, so the context gets its scene first and
        // the canvas must already exist.
        previews = std::make_unique<qm::FilterPreviewEvents>(*canvas, host->context);
        qm::RegisterPaintFilters(registry, host);
        CPixelBuffer px(qm::Rect{0, 0, 40, 30});
        // The fixed seed gives the same noise in every run. The mask forces alpha to 255, so each
        // of the 1200 pixels starts opaque.
        std::mt19937 rng(5);
        for (size_t i = 0; i < px.PixelCount(); ++i)
            px.Data()[i] = rng() | 0xFF000000u;
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        painter = static_cast<CPainterObject*>(t.add(std::move(p)));
        painter->SetSelected(1);
        // Taken last, once the paint object is in the scene and selected, so it is exactly the
        // picture the first filter will see.
        original = now();
    }
    ~Program()
    {
        // Reset by hand because members are destroyed only after this body, and by then the path
        // below has already destroyed the frame and its canvas. The previews go first, then the
        // dialogs.
        previews.reset();
        dialogs.reset();
        // Both went with a main window that was closed.
        if (main) {
            eyeLight->Destroy();
            main->Destroy();
        }
        settle();
    }
    // Returns a copy, so a result kept by a test does not change when a later preview or undo
    // rewrites the pixels.
    std::vector<uint32_t> now() const
    {
        const CPixelBuffer& b = painter->GetPixels();
        return std::vector<uint32_t>(b.Data(), b.Data() + b.PixelCount());
    }
    // The command of the filter named so.
    int command(const std::string& name) const
    {
        // A filter's command is the base plus its index in the registry, so the fourth entry
        // answers to kFilterCommandBase + 3. An unknown name gives 0.
        for (int i = 0; i < registry.GetCount(); ++i)
            if (registry.GetEntry(i)->name == name)
                return qm::kFilterCommandBase + i;
        return 0;
    }
    // Runs the filter with the script inside its dialog's loop.
    int run(const std::string& name, std::function<void(FilterDialogBase&)> script)
    {
        // The driver is set for this one run and cleared afterwards, so a script with captured
        // locals is not called by a later run. The call returns only when the filter's dialog has
        // ended, which makes checks after it checks of the final state.
        dialogs->SetDriver(std::move(script));
        const int ran = registry.RunCommand(command(name));
        dialogs->SetDriver({});
        return ran;
    }
    // Waits (pumping events) until the predicate holds or 10 s pass.
    static bool waitFor(const std::function<bool()>& done)
    {
        // The predicate is tried before the clock, so a condition that already holds returns at
        // once without pumping. Previews come from a worker and reach the UI thread as events, so
        // a wait without wxYield() would not see them arrive.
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

// A control's command notification (CCN_*) to the dialog, as its sink sends it.
void sendCommand(wxWindow* control, int id, int code)
{
    // ProcessEvent() runs the handlers before it returns, so a test can check the dialog's
    // reaction on the next line. The event goes to the control's parent, not to the control.
    qm::ControlCommandEvent event(qm::CommandNotifyEventType(code), id);
    event.SetInt(code);
    event.SetEventObject(control);
    control->GetParent()->GetEventHandler()->ProcessEvent(event);
}

// Gives null both when no descendant has the id and when the one found is of another class.
template <class T> T* child(wxWindow* dialog, int id)
{
    return dynamic_cast<T*>(dialog->FindWindow(id));
}

// The user ticks "Light 3" in Eye & Light.
void tickLight3(CEyeLightDlg* eyeLight)
{
    // The ids count from zero, so index 2 is the third light. SetValue() on a checkbox sends no
    // event, so the click is sent by hand below.
    auto* light3 = child<wxCheckBox>(eyeLight, qm::kIdLightOn[2]);
    light3->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, light3->GetId());
    tick.SetEventObject(light3);
    tick.SetInt(1);
    light3->GetEventHandler()->ProcessEvent(tick);
}

} // namespace

TEST(FilterDialogsWx, EveryFilterOfTheListHasItsDialogAndOkLeavesOneUndoStepAndTheWindowsUsable)
{
    // One Program serves the whole list, so each round must leave the original pixels and an empty
    // undo history for the next filter.
    Program p;
    for (const qm::FilterListEntry& entry : qm::paintFilterList()) {
        const int id = p.command(entry.name);
        ASSERT_TRUE(p.registry.IsAvailable(id)) << entry.name;
        // A throwaway filter is made just to ask whether it takes parameters. One without them
        // runs with no dialog: the script is then expected to run 0 times, while the command still
        // returns 1.
        const bool withDialog = entry.make()->HasParameters();
        int scripted = 0;
        ASSERT_EQ(p.run(entry.name,
                        [&](FilterDialogBase& dialog) {
                            ++scripted;
                            // OK is pressed only after a preview has been shown, so the picture
                            // has already been touched when the undo step is made. Accepting must
                            // still give a step that leads back to the untouched pixels.
                            EXPECT_TRUE(Program::waitFor([&] { return dialog.Run().PreviewsShown() > 0; }))
                                << entry.name;
                            dialog.PressOk();
                        }),
                  1)
            << entry.name;
        EXPECT_EQ(scripted, withDialog ? 1 : 0) << entry.name;
        // IsEnabled() on a panel also asks its parents, so this fails if either the panel or the
        // main window was left off.
        for (wxWindow* w : {static_cast<wxWindow*>(p.main), static_cast<wxWindow*>(p.palette),
                            static_cast<wxWindow*>(p.canvas), static_cast<wxWindow*>(p.attribute)})
            EXPECT_TRUE(w->IsEnabled()) << entry.name;
        // One step takes the filter back; one that changed no pixel (an
        // adjustment left at its neutral default) records none.
        if (p.now() != p.original) {
            ASSERT_TRUE(p.t.undo().Undo()) << entry.name;
        }
        EXPECT_EQ(p.now(), p.original) << entry.name;
        // After one Undo() nothing may remain, which rules out a second step for the preview. For
        // a filter that changed no pixel no Undo() was made, so this shows that no step was
        // recorded at all.
        EXPECT_FALSE(p.t.undo().CanUndo()) << entry.name;
    }
}

TEST(FilterDialogsWx, FilterSetupShowsEachFiltersNameRangeAndDefaultAndBothControlsAgree)
{
    struct Case
    {
        const char* name;
        int value;
        int minimum;
        int maximum;
        // True for the dialog that has a histogram: it has another window id and hides the two
        // range texts.
        bool histogram;
    };
    const Case cases[] = {{"Blur", 1, 0, 50, false},     {"Threshold", 124, 0, 255, true},
                          {"Gamma", 123, 0, 200, false}, {"Soften", 1, 0, 10, false},
                          {"Sharpen", 1, 0, 10, false},  {"Color Quantize", 8, 2, 255, false}};
    for (const Case& c : cases) {
        // A fresh registry and scene for each case, so the default checked is not a value
        // requested in the case before.
        Program p;
        ASSERT_EQ(p.run(c.name,
                        [&](FilterDialogBase& base) {
                            // A dynamic_cast to a reference throws when the dialog is of another
                            // class, so a wrong dialog fails the test instead of being misread.
                            auto& dlg = dynamic_cast<CFilterSetupDlg&>(base);
                            EXPECT_EQ(dlg.GetTitle(), c.name);
                            EXPECT_EQ(dlg.GetId(), c.histogram ? 11202 : 11171);
                            EXPECT_EQ(dlg.GetValue(), c.value);
                            EXPECT_EQ(dlg.GetSlider()->GetPos(), c.value);
                            EXPECT_EQ(static_cast<int>(dlg.GetEdit()->GetValue()), c.value);
                            int lo = 0;
                            int hi = 0;
                            dlg.GetSlider()->GetRange(lo, hi);
                            EXPECT_EQ(lo, c.minimum);
                            EXPECT_EQ(hi, c.maximum);
                            EXPECT_EQ(dlg.GetRangeText(0)->GetLabel(), wxString::Format("%d", c.minimum));
                            EXPECT_EQ(dlg.GetRangeText(1)->GetLabel(), wxString::Format("%d", c.maximum));
                            EXPECT_EQ(dlg.GetRangeText(0)->IsShown(), !c.histogram);
                            // Has to stop the script on a mismatch, because the histogram pointer
                            // is dereferenced next.
                            ASSERT_EQ(dlg.GetHistogram() != nullptr, c.histogram);
                            if (c.histogram) {
                                EXPECT_TRUE(dlg.GetHistogram()->HasPixels());
                            }
                            // A reference to the filter of the running dialog, so each later
                            // Requested() reads the value asked for at that moment.
                            auto& filter = static_cast<qm::ParamPaintFilter<int>&>(dlg.Run().GetFilter());

                            // Typed past the top: clamped, and the slider follows.
                            dlg.GetEdit()->SetValue(c.maximum + 500);
                            // The generation number grows by one with each request, which lets the
                            // test count what the dialog sent. For "Blur", 550 is typed, 50 must
                            // arrive everywhere, and exactly one request may go out.
                            const uint64_t before = dlg.Run().RequestedGeneration();
                            sendCommand(dlg.GetEdit(), qm::kDegreeEditId, CCN_END);
                            EXPECT_EQ(dlg.GetEditChangedLast(), 1);
                            EXPECT_EQ(dlg.GetValue(), c.maximum);
                            EXPECT_EQ(dlg.GetSlider()->GetPos(), c.maximum);
                            EXPECT_EQ(filter.Requested(), c.maximum);
                            EXPECT_EQ(dlg.Run().RequestedGeneration(), before + 1);

                            // The slider moving (21) sends each step, its end (22) once more.
                            for (int code : {NTF_SLIDER_CHANGING, NTF_SLIDER_CHANGING, NTF_SLIDER_END}) {
                                dlg.GetSlider()->SetPos(c.minimum + 1);
                                qm::SendNotify(&dlg, dlg.GetSlider(), qm::kDegreeSliderId, code, {});
                            }
                            EXPECT_EQ(dlg.GetEditChangedLast(), 0);
                            EXPECT_EQ(dlg.Run().RequestedGeneration(), before + 4);
                            EXPECT_EQ(static_cast<int>(dlg.GetEdit()->GetValue()), c.minimum + 1);
                            EXPECT_EQ(filter.Requested(), c.minimum + 1);
                            dlg.PressCancel();
                        }),
                  1)
            << c.name;
        // The clamped and slid values were requested as previews; after Cancel neither the pixels
        // nor the history may show them.
        EXPECT_EQ(p.now(), p.original) << c.name;
        EXPECT_FALSE(p.t.undo().CanUndo()) << c.name;
    }
}

TEST(FilterDialogsWx, SaturationHueKeepsItsHiddenValuesZeroAndBrightnessContrastSendsBoth)
{
    Program p;
    ASSERT_EQ(p.run("Saturation/Hue Adjust",
                    [&](FilterDialogBase& base) {
                        EXPECT_EQ(base.GetTitle(), "Saturation/Hue Adjust");
                        for (int id : {qm::kBrightnessSliderId, qm::kContrastSliderId})
                            EXPECT_FALSE(child<CSliderCtrlEdit>(&base, id)->IsShown());
                        child<CSliderCtrlEdit>(&base, qm::kHueSliderId)->SetValue(40.0f);
                        child<CSliderCtrlEdit>(&base, qm::kSaturationSliderId)->SetValue(-30.0f);
                        // Only the hue slider reports a change, yet the saturation set just before
                        // must be in the record too: the dialog gathers its sliders' values on any
                        // notice instead of sending just the one that moved.
                        sendCommand(child<CSliderCtrlEdit>(&base, qm::kHueSliderId), qm::kHueSliderId, CCN_CHANGING);
                        const auto& filter =
                            static_cast<qm::RecordFilter<qm::SaturationHueParams>&>(base.Run().GetFilter());
                        const qm::SaturationHueParams& r = filter.Requested();
                        EXPECT_EQ(r.hue, 40.0f);
                        EXPECT_EQ(r.saturation, -30.0f);
                        EXPECT_EQ(r.brightness, 0.0f);
                        EXPECT_EQ(r.contrast, 0.0f);
                        // The three values are ORed, so one comparison fails if any of them has a
                        // bit set.
                        EXPECT_EQ(r.reserved[0] | r.reserved[1] | r.reserved[2], 0);
                        base.PressOk();
                    }),
              1);
    EXPECT_NE(p.now(), p.original);
    // Puts the picture back so that the second run starts from the original and its Cancel can be
    // compared with it.
    ASSERT_TRUE(p.t.undo().Undo());
    EXPECT_EQ(p.now(), p.original);

    ASSERT_EQ(p.run("Brightness/Contrast",
                    [&](FilterDialogBase& base) {
                        // The title has "Adjust" at the end while the command's name in the list
                        // does not, so neither can be derived from the other.
                        EXPECT_EQ(base.GetTitle(), "Brightness/Contrast Adjust");
                        child<CSliderCtrlEdit>(&base, qm::kBrightnessSliderId)->SetValue(-100.0f);
                        child<CSliderCtrlEdit>(&base, qm::kContrastSliderId)->SetValue(25.0f);
                        // Again one notice for two sliders: brightness was moved silently and must
                        // travel with the contrast. The sliders hold floats, the record is
                        // compared with whole numbers.
                        sendCommand(child<CSliderCtrlEdit>(&base, qm::kContrastSliderId), qm::kContrastSliderId,
                                    CCN_CHANGING);
                        const auto& filter =
                            static_cast<qm::RecordFilter<qm::BrightnessContrastParams>&>(base.Run().GetFilter());
                        EXPECT_EQ(filter.Requested().brightness, -100);
                        EXPECT_EQ(filter.Requested().contrast, 25);
                        base.PressCancel();
                    }),
              1);
    EXPECT_EQ(p.now(), p.original);
}

TEST(FilterDialogsWx, CurveAdjustSwitchesChannelsWithoutSendingAndResetsOnlyTheShownCurve)
{
    Program p;
    ASSERT_EQ(p.run("Curve Adjust",
                    [&](FilterDialogBase& base) {
                        auto& dlg = dynamic_cast<CCurveAdjustDlg&>(base);
                        EXPECT_EQ(dlg.GetChannelList()->GetSelection(), 0);
                        const auto& filter =
                            static_cast<qm::RecordFilter<qm::CurveAdjustParams>&>(base.Run().GetFilter());
                        // An inverting curve drawn on "Green" and on "Blue".
                        CSampledCurve inverted;
                        // The limits span the 0 to 255 levels, and the two points below make a
                        // falling line: level 0 becomes 255, 255 becomes 0 and 200 becomes 55.
                        inverted.SetLimitsFromRect(qm::Rect{0, 0, 255, 255});
                        const CPointF points[] = {{0.0f, 255.0f}, {255.0f, 0.0f}};
                        inverted.SetPoints(points, 2);
                        // Blue comes last on purpose: it is the channel still shown when "Reset"
                        // is tried after the loop.
                        for (int channel : {qm::kCurveGreen, qm::kCurveBlue}) {
                            const uint64_t before = base.Run().RequestedGeneration();
                            dlg.GetChannelList()->SetSelection(channel);
                            // SetSelection() on a wxChoice sends no event, so the step that a
                            // user's choice would trigger is called directly.
                            dlg.ShowSelectedCurve();
                            EXPECT_EQ(base.Run().RequestedGeneration(), before) << "a switch sends nothing";
                            dlg.GetCurveCtrl()->SetCurve(inverted);
                            // Placing the curve in the control is not enough for a request; the
                            // control's change notice is what makes the dialog send, once for each
                            // channel.
                            qm::SendNotify(&dlg, dlg.GetCurveCtrl(), qm::kChannelCurveId, qm::kCurveChangedCode);
                            EXPECT_EQ(base.Run().RequestedGeneration(), before + 1);
                        }
                        // Default parameters serve as the measure for an unchanged curve. Their
                        // first curve is used for each channel below.
                        const qm::CurveAdjustParams identity;
                        EXPECT_FALSE(filter.Requested().curves[qm::kCurveGreen].IsEqual(identity.curves[0]));
                        // "Reset" on "Blue": only that curve is the identity again, all four sent.
                        const uint64_t before = base.Run().RequestedGeneration();
                        dlg.ResetSelectedCurve();
                        EXPECT_EQ(base.Run().RequestedGeneration(), before + 1);
                        // Read from the filter's request and not from the control, so it proves
                        // that the reset curve was really sent, together with green still inverted
                        // and red still untouched.
                        EXPECT_TRUE(filter.Requested().curves[qm::kCurveBlue].IsEqual(identity.curves[0]));
                        EXPECT_FALSE(filter.Requested().curves[qm::kCurveGreen].IsEqual(identity.curves[0]));
                        EXPECT_TRUE(filter.Requested().curves[qm::kCurveRed].IsEqual(identity.curves[0]));
                        base.PressOk();
                    }),
              1);
    // Green inverted, red and blue kept, alpha kept.
    const std::vector<uint32_t> now = p.now();
    for (size_t i = 0; i < now.size(); ++i) {
        const uint32_t o = p.original[i];
        // The mask keeps alpha, red and blue; green is cut out, inverted and put back. For
        // 0xFF336699, green 0x66 is 102, 255 - 102 = 153 is 0x99, and the result is 0xFF339999.
        ASSERT_EQ(now[i], (o & 0xFFFF00FFu) | ((255u - ((o >> 8) & 0xFF)) << 8)) << i;
    }
}

namespace {

// The program with a "Color And Texture" window (the current material's
// home) made in a data folder of its own.
struct ProgramWithColorWindow : Program
{
    // Destroyed after the destructor's body has withdrawn the override, but before the Program
    // base closes the main window.
    qm::test::TempDir app;
    CColorAndTextureDlg* colors = nullptr;

    ProgramWithColorWindow()
    {
        // Set before the colour window is created, so that the window finds the test's folder and
        // not the program's own.
        qm::SetAppDirOverride(app.path());
        colors = new CColorAndTextureDlg;
        EXPECT_TRUE(colors->Create(main));
    }
    ~ProgramWithColorWindow()
    {
        // The window goes while its parent still stands. Settling before the folder is restored
        // lets a deferred deletion finish under the same override it was created with.
        colors->Destroy();
        settle();
        qm::test::restoreOwnProgramFolder();
    }
};

} // namespace

TEST(FilterDialogsWx, ColorFillOpensTheColourWindowSendsEachChangeAndCancelPutsTheMaterialBack)
{
    ProgramWithColorWindow p;
    CMaterial start;
    start.m_color = 0xff336699u;
    // Set before the run because the dialog takes its fill material from this window; the same
    // colour is expected again after Cancel.
    p.colors->SetMaterial(start);
    const auto windowColour = [&p] {
        CMaterial now;
        p.colors->GetMaterial(now);
        return now.m_color;
    };
    // A favourite double-clicked in the window: the window takes it and
    // hands it to its target.
    const auto chooseInWindow = [&p](uint32_t argb) {
        CMaterial chosen;
        chosen.m_color = argb;
        // The material is a local passed by address, and the checks after each call look at its
        // effect at once, so the notice has to be handled within this call.
        qm::SendNotify(p.colors, p.colors, qm::kColorAndTextureDlgId, NTF_LIST_APPLY, {}, &chosen);
    };
    const std::vector<uint8_t> picture = p.t.bytes();
    ASSERT_EQ(p.run("Fill",
                    [&](FilterDialogBase& base) {
                        auto& dlg = dynamic_cast<CColorFillDlg&>(base);
                        // The window is open on the swatch, with the fill material.
                        EXPECT_TRUE(p.colors->IsShown());
                        // The window reports to one target at a time. Being aimed at the dialog's
                        // swatch is what makes a choice in it reach the filter.
                        EXPECT_EQ(p.colors->GetTarget(), dlg.GetSwatch());
                        EXPECT_EQ(dlg.GetMaterial().m_color, 0xff336699u);
                        // The main window and the colour window stay usable;
                        // canvas, attribute window and palette are off.
                        EXPECT_TRUE(p.main->IsEnabled());
                        // This window must stay out of the blocked set, since the user picks the
                        // fill colour in it while the dialog is open.
                        EXPECT_TRUE(p.colors->IsEnabled());
                        for (wxWindow* w : {static_cast<wxWindow*>(p.canvas), static_cast<wxWindow*>(p.attribute),
                                            static_cast<wxWindow*>(p.palette)})
                            EXPECT_FALSE(w->IsEnabled());
                        // A colour chosen in the window reaches the filter.
                        chooseInWindow(0xff00ff00u);
                        EXPECT_EQ(dlg.GetSwatch()->GetMaterial().m_color, 0xff00ff00u);
                        const auto& filter = static_cast<qm::FillFilter&>(base.Run().GetFilter());
                        EXPECT_EQ(filter.Requested().material.m_color, 0xff00ff00u);
                        // The request is made at once but the picture follows later, when the
                        // worker's preview arrives as an event. The fill is one solid colour, so
                        // the first pixel is enough to tell.
                        EXPECT_TRUE(Program::waitFor([&] { return p.now()[0] == 0xff00ff00u; }));
                        base.PressCancel();
                    }),
              1);
    // It had not been shown before the run, so the dialog that opened it must hide it again.
    EXPECT_FALSE(p.colors->IsShown());
    EXPECT_EQ(p.now(), p.original);
    EXPECT_EQ(p.t.bytes(), picture);
    EXPECT_FALSE(p.t.undo().CanUndo());
    for (wxWindow* w :
         {static_cast<wxWindow*>(p.canvas), static_cast<wxWindow*>(p.attribute), static_cast<wxWindow*>(p.palette)})
        EXPECT_TRUE(w->IsEnabled());
    // The material is as it was: in the window, and so in the next run.
    EXPECT_EQ(windowColour(), 0xff336699u);
    // A second run on the same Program shows that Cancel restored the source of the fill material,
    // not just what the first dialog displayed.
    ASSERT_EQ(p.run("Fill",
                    [&](FilterDialogBase& base) {
                        EXPECT_EQ(dynamic_cast<CColorFillDlg&>(base).GetMaterial().m_color, 0xff336699u);
                        // OK keeps the colour chosen.
                        chooseInWindow(0xff0000ffu);
                        EXPECT_TRUE(Program::waitFor([&] { return p.now()[0] == 0xff0000ffu; }));
                        base.PressOk();
                    }),
              1);
    EXPECT_EQ(p.now()[0], 0xff0000ffu);
    // The opposite of Cancel: after OK the window keeps the chosen colour, so it becomes the
    // current material.
    EXPECT_EQ(windowColour(), 0xff0000ffu);
}

TEST(FilterDialogsWx, ColorFillGivesTheColourWindowBackShownWhereItStoodOrHidden)
{
    // The dialog opens the window beside its swatch; when it ends, the
    // window the user had open stays open where they had it, and one they
    // had closed goes again.
    ProgramWithColorWindow p;
    const wxPoint userPlace(700, 420);
    struct Case
    {
        bool shownBefore;
        bool ok;
    };
    // All four pairs of shown or hidden and OK or Cancel, because the window's return must depend
    // on its state before the run and not on how the dialog ended.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        // Done anew in each round, so that a position left by the dialog in the round before
        // cannot pass for the user's.
        p.colors->Move(userPlace);
        p.colors->Show(c.shownBefore);
        settle();
        ASSERT_EQ(p.run("Fill",
                        [&](FilterDialogBase& base) {
                            EXPECT_TRUE(p.colors->IsShown());
                            c.ok ? base.PressOk() : base.PressCancel();
                        }),
                  1);
        const std::string what =
            std::string(c.shownBefore ? "shown" : "hidden") + " before, " + (c.ok ? "OK" : "Cancel");
        EXPECT_EQ(p.colors->IsShown(), c.shownBefore) << what;
        // The place is compared only for a window that was open; for a hidden one just its hiding
        // is checked.
        if (c.shownBefore) {
            EXPECT_EQ(p.colors->GetPosition(), userPlace) << what;
        }
    }
}

TEST(FilterDialogsWx, ColorEmbossCancelGivesTheColourWindowBackItsMaterial)
{
    // The background swatch makes the window edit its material; a cancelled
    // emboss must not leave the program's fill style changed.
    ProgramWithColorWindow p;
    CMaterial start;
    start.m_color = 0xff336699u;
    p.colors->SetMaterial(start);
    ASSERT_EQ(p.run("Color Emboss",
                    [&](FilterDialogBase& base) {
                        auto* swatch = dynamic_cast<CColorIconCtrl*>(base.FindWindow(qm::kBackgroundSwatchId));
                        ASSERT_NE(swatch, nullptr);
                        // Unlike "Fill", where the window is expected open from the start, here it
                        // is the swatch's editor call that aims the window at the swatch.
                        swatch->ShowEditor();
                        EXPECT_EQ(p.colors->GetTarget(), swatch);
                        CMaterial chosen;
                        chosen.m_color = 0xff00ff00u;
                        qm::SendNotify(p.colors, p.colors, qm::kColorAndTextureDlgId, NTF_LIST_APPLY, {}, &chosen);
                        EXPECT_EQ(swatch->GetMaterial().m_color, 0xff00ff00u);
                        base.PressCancel();
                    }),
              1);
    // Asked of the window itself, since the dialog and its swatch belong to the finished run.
    CMaterial now;
    p.colors->GetMaterial(now);
    EXPECT_EQ(now.m_color, 0xff336699u);
}

TEST(FilterDialogsWx, EyeAndLightInsideColorEmbossNestsTheDisablingAndItsCancelKeepsTheOldLights)
{
    Program p;
    // A window that was off before stays off afterwards.
    p.attribute->Enable(false);
    ASSERT_EQ(p.run("Color Emboss",
                    [&](FilterDialogBase& base) {
                        auto& dlg = dynamic_cast<CColorEmbossDlg&>(base);
                        EXPECT_EQ(dlg.GetTitle(), "Color Emboss");
                        EXPECT_EQ(dlg.GetId(), 11201);
                        auto& filter = static_cast<qm::ColorEmbossFilter&>(base.Run().GetFilter());
                        // IsThisEnabled() reads a window's own flag and leaves its parents out, so
                        // a disabled main window could not pass for three disabled panels. The
                        // main window is required to be on separately.
                        auto offNow = [&] {
                            return !p.canvas->IsThisEnabled() && !p.attribute->IsThisEnabled() &&
                                   !p.palette->IsThisEnabled() && p.main->IsEnabled();
                        };
                        EXPECT_TRUE(offNow());
                        // Counts calls of the queued script. Without it, checks inside a script
                        // that did not run would go unnoticed.
                        int inside = 0;
                        // 1. Light 3 ticked, its preview still queued when the user cancels.
                        p.eyeLight->CallAfter([&] {
                            ++inside;
                            EXPECT_TRUE(offNow());
                            EXPECT_FALSE(dlg.IsEnabled());
                            tickLight3(p.eyeLight);
                            p.eyeLight->EndRun(qm::kEditorCancel);
                        });
                        // EditLights() returns only when Eye & Light ends, so its script had to be
                        // queued beforehand; it then runs inside the nested loop and ends it with
                        // EndRun().
                        EXPECT_EQ(dlg.EditLights(), qm::kEditorCancel);
                        // Gives the preview still queued at the cancel its chance to arrive. If it
                        // were applied late, light 3 would show as enabled in the checks below.
                        settle();
                        EXPECT_EQ(inside, 1);
                        // Eye & Light has closed: the three windows stay off for Color Emboss.
                        EXPECT_TRUE(offNow());
                        EXPECT_TRUE(dlg.IsEnabled());
                        EXPECT_EQ(dlg.GetParams().m_light.m_lights[2].m_enabled, 0);
                        EXPECT_EQ(filter.Requested().params.m_light.m_lights[2].m_enabled, 0);
                        // 2. The same tick previewed, then OK: the lights stay as previewed.
                        p.eyeLight->CallAfter([&] {
                            tickLight3(p.eyeLight);
                            EXPECT_TRUE(Program::waitFor(
                                [&] { return filter.Requested().params.m_light.m_lights[2].m_enabled == 1; }));
                            p.eyeLight->EndRun(qm::kEditorOk);
                        });
                        EXPECT_EQ(dlg.EditLights(), qm::kEditorOk);
                        // Dialog and filter are both checked: the first is what the dialog would
                        // send next, the second what the picture is made from.
                        EXPECT_EQ(dlg.GetParams().m_light.m_lights[2].m_enabled, 1);
                        EXPECT_EQ(filter.Requested().params.m_light.m_lights[2].m_enabled, 1);
                        base.PressOk();
                    }),
              1);
    EXPECT_TRUE(p.canvas->IsEnabled());
    EXPECT_TRUE(p.palette->IsEnabled());
    // Its own flag is read here, so the result says that the window was left off as the test had
    // set it, whatever its parents' state.
    EXPECT_FALSE(p.attribute->IsThisEnabled());
    EXPECT_NE(p.now(), p.original);
    ASSERT_TRUE(p.t.undo().Undo());
    EXPECT_EQ(p.now(), p.original);
}

TEST(FilterDialogsWx, ColorEmbossCancelRestoresTheBytesExactly)
{
    Program p;
    ASSERT_EQ(p.run("Color Emboss",
                    [&](FilterDialogBase& base) {
                        EXPECT_TRUE(Program::waitFor([&] { return base.Run().PreviewsShown() > 0; }));
                        // Makes sure the preview really changed the picture; otherwise the
                        // comparison after Cancel would prove nothing.
                        EXPECT_NE(p.now(), p.original);
                        base.PressCancel();
                    }),
              1);
    EXPECT_EQ(p.now(), p.original);
    EXPECT_FALSE(p.t.undo().CanUndo());
}

TEST(FilterDialogsWx, ClosingTheMainWindowDuringColorEmbossCancelsTheFilterFirst)
{
    Program p;
    // A weak reference turns null when the frame is destroyed, so it can be asked safely later on,
    // when p.main may already point to a deleted window.
    wxWeakRef<wxFrame> main(p.main);
    bool previewRunning = false;
    ASSERT_EQ(p.run("Color Emboss",
                    [&](FilterDialogBase& base) {
                        EXPECT_TRUE(Program::waitFor([&] { return base.Run().PreviewsShown() > 0; }));
                        // Even from inside Eye & Light.
                        p.eyeLight->CallAfter([&] {
                            // Noted just before the close and checked after the run, to show that
                            // the close came while a preview was being computed and not during an
                            // idle moment.
                            previewRunning = base.Run().IsPreviewRunning();
                            p.main->Close();
                        });
                        // The script presses neither OK nor Cancel. The close comes two loops
                        // deep, inside Eye & Light inside Color Emboss, and has to end both for
                        // the run to return.
                        dynamic_cast<CColorEmbossDlg&>(base).EditLights();
                    }),
              1);
    EXPECT_TRUE(previewRunning);
    // The run is over: pixels back, nothing to undo; the window still stands
    // until the close it was asked for comes round.
    EXPECT_TRUE(main);
    EXPECT_EQ(p.now(), p.original);
    EXPECT_FALSE(p.t.undo().CanUndo());
    // The frame may be deleted or only marked for deletion at this point; either ends the wait,
    // and settling afterwards lets the deletion finish.
    EXPECT_TRUE(Program::waitFor([&] { return !main || main->IsBeingDeleted(); }));
    settle();
    EXPECT_FALSE(main);
    // Both pointers now refer to deleted windows: Eye & Light was created with the main window as
    // its parent. A null main makes the destructor skip its Destroy() calls.
    p.main = nullptr;
    p.eyeLight = nullptr;
}

TEST(FilterDialogsWx, ReturnOnADropDownListIsOk)
{
    // Both dialogs start with the focus on their list, which under GTK takes
    // Return to drop itself down: Return must still be OK.
    Program p;
    for (const char* name : {"Color Emboss", "Curve Adjust"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(p.run(name,
                        [&](FilterDialogBase& base) {
                            wxChoice* list = nullptr;
                            // Takes the first wxChoice among the dialog's direct children and
                            // leaves it in place when more follow.
                            for (wxWindow* w : base.GetChildren())
                                if (!list)
                                    list = dynamic_cast<wxChoice*>(w);
                            ASSERT_NE(list, nullptr);
                            // wxWidgets offers a key as a char hook before the focused control
                            // handles it. Naming the list as the event's object tells the dialog
                            // that Return was pressed there.
                            wxKeyEvent hook(wxEVT_CHAR_HOOK);
                            hook.m_keyCode = WXK_RETURN;
                            hook.SetEventObject(list);
                            base.GetEventHandler()->ProcessEvent(hook);
                            EXPECT_EQ(base.EndedWith(), wxID_OK);
                            // If Return did not end the dialog, Cancel does, so the test reports a
                            // failure instead of waiting in the dialog's loop.
                            if (!base.EndedWith())
                                base.PressCancel();
                        }),
                  1);
    }
}

TEST(FilterDialogsWx, EveryDialogShowsItsLabelsWhole)
{
    Program p;
    for (const qm::FilterListEntry& entry : qm::paintFilterList()) {
        // A filter without parameters opens no dialog, so there are no labels to look at.
        if (!entry.make()->HasParameters())
            continue;
        p.run(entry.name, [&](FilterDialogBase& dialog) {
            // Lets pending size and layout events run first, so the labels are measured at their
            // final size.
            settle();
            // Comparing the joined list with an empty string makes a failure print each fault
            // found, not just that there was one.
            EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(dialog)), "") << entry.name;
            dialog.PressCancel();
        });
    }
}
