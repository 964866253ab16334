/*
 * Builds the brush tool's option panel and connects it to the tool. The panel edits its own copy
 * of the brush, and DoDataExchange moves values between that copy and the controls in either
 * direction. A finished change in a control ends in CommitChange. The tool reads the result
 * through BrushToolPanelHandle, which the factory registered at the end creates together with a
 * panel filled from the tool's current state.
 */
#include "tools/brush_tool_panel_wx.h"

#include "scene/tool_manager.h"
#include "tools/brush_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/brush/brush_page_rules.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/brush_target_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>

namespace {

// Where the controls sit, in dialog units.
constexpr int kLeft = 4;
constexpr int kWidth = 100;
constexpr int kPreviewHeight = 40;
constexpr int kSliderHeight = 24;

// One slider of the panel; range points at two ints, the lower and then the upper limit.
struct SliderRow
{
    int id;
    const char* text;
    const int* range;
};

// The order here is the order on the panel, and OnControlEnd accepts these ids only. A new slider
// needs a row here and its own line in DoDataExchange.
const SliderRow kSliders[] = {
    {qm::kIdBrushSize, qm::kBrushSizeText, qm::kBrushSizeRange},
    {qm::kIdBrushAspect, qm::kBrushAspectText, qm::kBrushAspectRange},
    {qm::kIdBrushAngle, qm::kBrushAngleText, qm::kBrushAngleRange},
    {qm::kIdBrushSpacing, qm::kBrushSpacingText, qm::kBrushSpacingRange},
};

// The panel as the brush tool reads it back.
class BrushToolPanelHandle : public qm::WxToolPanel, public qm::BrushToolOptions
{
public:
    explicit BrushToolPanelHandle(CBrushToolPanel* panel) : qm::WxToolPanel(panel), m_panel(panel) {}

    // Has to be called before the two flag getters: they return plain fields, which follow the
    // check boxes only once the controls are read back.
    const CPaintBrush& Refresh() override { return m_panel->Refresh(); }
    int GetLineFlag() const override { return m_panel->m_lineFlag; }
    int GetNotDrawOnTransparent() const override { return m_panel->m_notDrawOnTransparent; }

private:
    // A bare pointer: the handle can be used only while the panel window exists.
    CBrushToolPanel* m_panel;
};

} // namespace

CBrushToolPanel::CBrushToolPanel() : CToolOptionPanel(qm::kBrushToolPanelTemplate) {}

bool CBrushToolPanel::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    auto du = [this](int x, int y, int w, int h) { return qm::DialogRectToPixels(this, x, y, w, h); };
    CreatePreview(wxRect(kLeft, 4, kWidth, kPreviewHeight));

    // y runs down the panel in dialog units: the colour row at 48, the four sliders from 64 in
    // steps of 24, the check boxes at 160 and 172.
    int y = 8 + kPreviewHeight;
    new wxStaticText(this, wxID_ANY, qm::kBrushColorLabel, du(kLeft, y + 2, 30, 10).GetPosition());
    auto* swatch = new CColorIconCtrl;
    if (!swatch->Create(this, qm::kIdBrushColor, du(kLeft + 32, y, 40, 12), 0))
        return false;
    y += 16;

    for (const SliderRow& row : kSliders) {
        auto* slider = new CSliderCtrlEdit;
        // Two units less than the row step, which leaves a gap between sliders.
        if (!slider->Create(this, row.id, du(kLeft, y, kWidth, kSliderHeight - 2), 0, row.text))
            return false;
        slider->SetRange(row.range[0], row.range[1]);
        y += kSliderHeight;
    }
    new wxCheckBox(this, qm::kIdLineCheck, qm::kLineCheckText, du(kLeft, y, kWidth, 10).GetPosition());
    y += 12;
    new wxCheckBox(this, qm::kIdNotDrawOnTransparent, qm::kNotDrawOnTransparentText,
                   du(kLeft, y, kWidth, 10).GetPosition());

    Bind(qm::CommandNotifyEvent(CCN_END), &CBrushToolPanel::OnControlEnd, this);
    Bind(wxEVT_CHECKBOX, &CBrushToolPanel::OnCheck, this);
    // The swatch changed the brush's material.
    Bind(qm::NotifyEvent(NTF_MATERIAL), [this](qm::ControlNotifyEvent&) { CommitChange(); });
    // A brush picked in the brush library carries the brush record.
    Bind(qm::NotifyEvent(NTF_BRUSH_PICKED), [this](qm::ControlNotifyEvent& event) {
        // The cast is unchecked, so the sender must attach a CPaintBrush; a null payload is
        // ignored.
        if (const auto* picked = static_cast<const CPaintBrush*>(event.GetPayload()))
            TakePickedBrush(*picked);
    });
    // Brushes picked in the brush library come here until another brush
    // control is clicked.
    SetBrushTargetWnd(this);
    // Shows the panel's own starting brush; the factory below replaces it with the tool's.
    Show(m_brush);
    return true;
}

// Runs in both directions: with dx.saving set the controls are read into the fields, otherwise the
// fields fill the controls.
void CBrushToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    DDX_ColorIconMaterial(dx, qm::kIdBrushColor, m_brush.m_material);
    DDX_SliderFloat(dx, qm::kIdBrushSize, m_brush.m_size);
    // The aspect as a whole percentage; the read-back is that percentage.
    int aspect = qm::WholePercent(m_brush.m_aspect);
    DDX_SliderInt(dx, qm::kIdBrushAspect, aspect);
    // Written only on a read-back, so merely filling the panel does not round a finer aspect such
    // as 0.505 to a whole percentage.
    if (dx.saving)
        m_brush.m_aspect = qm::FractionOfPercent(aspect);
    DDX_SliderFloat(dx, qm::kIdBrushAngle, m_brush.m_angle);
    DDX_SliderFloat(dx, qm::kIdBrushSpacing, m_brush.m_spacing);
    DDX_CheckBox(dx, qm::kIdLineCheck, m_lineFlag);
    DDX_CheckBox(dx, qm::kIdNotDrawOnTransparent, m_notDrawOnTransparent);
}

void CBrushToolPanel::ChooseColour(uint32_t argb)
{
    CMaterial colour;
    colour.m_kind = kMaterialColor;
    colour.m_color = argb;
    // The colour goes into the swatch and not straight into m_brush, because a read-back takes the
    // material from the swatch and would overwrite it.
    if (auto* swatch = dynamic_cast<CColorIconCtrl*>(FindWindow(qm::kIdBrushColor)))
        swatch->SetMaterial(colour);
    CommitChange();
}

void CBrushToolPanel::OnControlEnd(wxCommandEvent& event)
{
    // Only the sliders of this panel commit; an event from another control is skipped so that
    // other handlers still get it.
    for (const SliderRow& row : kSliders) {
        if (event.GetId() == row.id) {
            CommitChange();
            return;
        }
    }
    event.Skip();
}

void CBrushToolPanel::OnCheck(wxCommandEvent& event)
{
    if (event.GetId() == qm::kIdLineCheck || event.GetId() == qm::kIdNotDrawOnTransparent)
        CommitChange();
    else
        event.Skip();
}

namespace qm {

void RegisterBrushToolPanel(WxToolOptionsHost& host, CToolManager& tools)
{
    // The factory keeps a reference to the tool manager, which must therefore outlive the
    // registration in the host.
    host.RegisterPanelHandle(kToolBrush, [&tools](wxWindow* page, CTool& tool) -> std::unique_ptr<WxToolPanel> {
        auto* brushTool = dynamic_cast<CBrushTool*>(&tool);
        if (!brushTool)
            return nullptr;
        auto* panel = new CBrushToolPanel;
        if (!panel->Create(page)) {
            // A wx window goes through Destroy, which also takes the child controls made before
            // the failure.
            panel->Destroy();
            return nullptr;
        }
        panel->SetToolManager(&tools);
        panel->Show(*brushTool->GetBrush());
        panel->m_notDrawOnTransparent = brushTool->m_protectTransparent;
        panel->m_lineFlag = brushTool->m_lineMode;
        // The flags were set as bare fields, so they still have to be pushed into the check boxes.
        // Without this the next read-back would replace them with whatever the boxes showed.
        panel->UpdateData(false);
        return std::make_unique<BrushToolPanelHandle>(panel);
    });
}

} // namespace qm
