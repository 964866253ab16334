/*
 * Matches a paint filter to its parameter dialog by the filter's dynamic type and runs that
 * dialog. MakeDialog only wraps a maker in an Adapter; the dialog is built when ShowModal is
 * called with its run, and destroyed when that call returns. FilterDialogs::Run picks the modal or
 * semi-modal loop and records the current dialog, which onMainClose needs to cancel it. An Adapter
 * refers to its FilterDialogs, and its maker may point to the filter, so both must outlive it.
 */
#include "filters/dialogs/filter_dialogs_wx.h"

#include "filters/dialogs/adjust_dlgs_wx.h"
#include "filters/dialogs/color_emboss_dlg_wx.h"
#include "filters/dialogs/color_fill_dlg_wx.h"
#include "filters/dialogs/curve_adjust_dlg_wx.h"
#include "filters/dialogs/filter_setup_dlg_wx.h"
#include "filters/list/paint_filters.h"
#include "ui/light/eye_light_dlg_wx.h"
#include "ui/light/style_editors_wx.h"

#include <wx/app.h>

#include <cstring>

namespace qm {
namespace {

// Threshold shows the histogram of the pixels it works on.
constexpr char kThresholdName[] = "Threshold";

using DialogMaker = std::function<std::unique_ptr<FilterDialogBase>(FilterRun&)>;

// Joins the filter list's FilterDialog interface to a dialog made on demand. Each ShowModal builds
// a new dialog, so one adapter keeps no window between calls.
class Adapter : public FilterDialog
{
public:
    Adapter(FilterDialogs& owner, DialogMaker make, bool semiModal)
        : m_owner(owner), m_make(std::move(make)), m_semiModal(semiModal)
    {}
    bool ShowModal(FilterRun& run) override
    {
        // Owned by this call: the dialog is deleted after Run has returned, by which time
        // m_current no longer points to it.
        std::unique_ptr<FilterDialogBase> dialog = m_make(run);
        return m_owner.Run(*dialog, m_semiModal);
    }

private:
    FilterDialogs& m_owner;
    DialogMaker m_make;
    bool m_semiModal;
};

// The maker of the dialog of the filter, or an empty one.
DialogMaker makerFor(CPaintFilter& filter, const FilterDialogServices& services)
{
    wxWindow* parent = services.parent;
    if (auto* degree = dynamic_cast<DegreeFilter*>(&filter)) {
        // Range and name are copied into the lambda, so this maker does not need the filter when
        // it is called later.
        const DegreeRange range = degree->GetRange();
        const std::string name = degree->GetName();
        // The choice hangs on the exact name: "Threshold" gives 1, any other Degree filter 0.
        const int histogram = name == kThresholdName ? 1 : 0;
        return [=](FilterRun& run) {
            return std::make_unique<CFilterSetupDlg>(parent, run, name, histogram, range.defaultValue, range.minimum,
                                                     range.maximum);
        };
    }
    if (auto* quantize = dynamic_cast<ColorQuantizeFilter*>(&filter)) {
        const std::string name = quantize->GetName();
        return [=](FilterRun& run) {
            const DegreeRange r = kColorQuantizeDegree;
            return std::make_unique<CFilterSetupDlg>(parent, run, name, 0, r.defaultValue, r.minimum, r.maximum);
        };
    }
    if (auto* fill = dynamic_cast<FillFilter*>(&filter))
        return [parent, fill](FilterRun& run) {
            // Working() is read when the dialog is made, not when the maker is, so the dialog
            // starts from the values of that moment. The captured pointer must still be valid
            // then.
            return std::make_unique<CColorFillDlg>(parent, run, fill->Working().material);
        };
    if (auto* hue = dynamic_cast<RecordFilter<SaturationHueParams>*>(&filter))
        return [parent, hue](FilterRun& run) {
            return std::make_unique<CSaturationHueDlg>(parent, run, hue->Working());
        };
    if (auto* bc = dynamic_cast<RecordFilter<BrightnessContrastParams>*>(&filter))
        return [parent, bc](FilterRun& run) {
            return std::make_unique<CBrightnessContrastDlg>(parent, run, bc->Working());
        };
    if (auto* curves = dynamic_cast<RecordFilter<CurveAdjustParams>*>(&filter))
        return [parent, curves](FilterRun& run) {
            return std::make_unique<CCurveAdjustDlg>(parent, run, curves->Working());
        };
    if (auto* emboss = dynamic_cast<ColorEmbossFilter*>(&filter)) {
        // The function is copied here and called only when the dialog is made; an unset one passes
        // null.
        auto eyeLight = services.eyeLight;
        return [parent, emboss, eyeLight](FilterRun& run) {
            return std::make_unique<CColorEmbossDlg>(parent, run, emboss->Working().params,
                                                     eyeLight ? eyeLight() : nullptr);
        };
    }
    // An empty function means the filter has no dialog: HasDialog turns it into false and
    // MakeDialog into null.
    return {};
}

bool isSemiModal(const CPaintFilter& filter)
{
    return dynamic_cast<const FillFilter*>(&filter) || dynamic_cast<const ColorEmbossFilter*>(&filter);
}

} // namespace

FilterDialogs::FilterDialogs(FilterDialogServices services) : m_services(std::move(services))
{
    m_main = m_services.parent;
    if (m_main)
        m_main->Bind(wxEVT_CLOSE_WINDOW, &FilterDialogs::onMainClose, this);
}

FilterDialogs::~FilterDialogs()
{
    // The weak reference is null if the window was destroyed first. Otherwise the handler has to
    // go, since it holds this object.
    if (m_main)
        m_main->Unbind(wxEVT_CLOSE_WINDOW, &FilterDialogs::onMainClose, this);
}

bool FilterDialogs::HasDialog(const CPaintFilter& filter) const
{
    // The cast is needed because makers keep a non-const pointer for later. Here the maker is only
    // tested for being empty and dropped, so no dialog is built.
    return static_cast<bool>(makerFor(const_cast<CPaintFilter&>(filter), m_services));
}

std::unique_ptr<FilterDialog> FilterDialogs::MakeDialog(CPaintFilter& filter)
{
    DialogMaker make = makerFor(filter, m_services);
    if (!make)
        return nullptr;
    return std::make_unique<Adapter>(*this, std::move(make), isSemiModal(filter));
}

bool FilterDialogs::Run(FilterDialogBase& dialog, bool semiModal)
{
    // Kept on the stack so that a dialog run inside another one gives the outer dialog and its
    // mode back at the end.
    FilterDialogBase* outer = m_current;
    const bool outerSemiModal = m_semiModal;
    m_current = &dialog;
    m_semiModal = semiModal;
    m_closeRequested = false;
    if (m_driver) {
        // Queued before the blocking run below, so the dialog's own event loop delivers it. The
        // weak reference covers a dialog that is gone by then.
        wxWeakRef<FilterDialogBase> alive(&dialog);
        auto driver = m_driver;
        dialog.CallAfter([alive, driver] {
            if (alive)
                driver(*alive.get());
        });
    }
    int result = wxID_CANCEL;
    if (semiModal) {
        std::vector<wxWindow*> blocked;
        if (m_services.blockedWindows)
            blocked = m_services.blockedWindows();
        result = dialog.RunSemiModal(blocked);
    } else {
        result = dialog.RunModal();
    }
    m_current = outer;
    m_semiModal = outerSemiModal;
    if (m_closeRequested && m_main) {
        // The run is over once the run protocol has restored the pixels and
        // joined the worker; the window closes after that.
        m_closeRequested = false;
        // Queued on the application rather than the dialog, which is deleted as soon as the
        // adapter returns. The window itself may also be gone when the call comes, hence the weak
        // reference.
        wxWeakRef<wxWindow> main = m_main;
        wxTheApp->CallAfter([main] {
            if (main)
                main->Close();
        });
    }
    return result == wxID_OK;
}

void FilterDialogs::onMainClose(wxCloseEvent& event)
{
    // With no dialog running, with a modal one, or when the close cannot be vetoed, the event goes
    // on to the window's other handlers.
    if (!m_current || !m_semiModal || !event.CanVeto()) {
        event.Skip();
        return;
    }
    event.Veto();
    // Cancel only asks the nested loop to exit. Run reads this flag after the loop has returned
    // and queues a second Close, which passes the test above if no outer dialog is running.
    m_closeRequested = true;
    m_current->CancelFromOutside();
}

std::unique_ptr<FilterDialogs> MakeProgramFilterDialogs(wxWindow& mainWindow)
{
    FilterDialogServices services;
    services.parent = &mainWindow;
    // Asked at the start of each semi-modal run, so it finds the windows registered at that time.
    // Without an Eye & Light dialog the list is empty and no window is turned off.
    services.blockedWindows = [] {
        std::vector<wxWindow*> windows;
        if (CEyeLightDlg* eyeLight = GetEyeLightDlg())
            for (BlockedWindow which : {BlockedWindow::Canvas, BlockedWindow::AttributeWindow, BlockedWindow::ToolPalette})
                windows.push_back(eyeLight->GetBlockedWindow(which));
        return windows;
    };
    services.eyeLight = [] { return GetEyeLightDlg(); };
    return std::make_unique<FilterDialogs>(std::move(services));
}

} // namespace qm
