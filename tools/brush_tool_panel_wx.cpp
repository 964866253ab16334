#include "tools/brush_tool_panel_wx.h"

#include "scene/tool_manager.h"
#include "tools/brush_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>

#include <cmath>

namespace {

// Where the controls sit, in dialog units.
constexpr int kLeft = 4;
constexpr int kWidth = 100;
constexpr int kPreviewHeight = 40;
constexpr int kSliderHeight = 24;

struct SliderRow
{
    int id;
    const char* text;
    const int* range;
};

const SliderRow kSliders[] = {
    {qm::kIdBrushSize, qm::kBrushSizeText, qm::kBrushSizeRange},
    {qm::kIdBrushAspect, qm::kBrushAspectText, qm::kBrushAspectRange},
    {qm::kIdBrushAngle, qm::kBrushAngleText, qm::kBrushAngleRange},
    {qm::kIdBrushSpacing, qm::kBrushSpacingText, qm::kBrushSpacingRange},
};

// The aspect as the slider holds it: a whole percentage.
int aspectPercent(float aspect)
{
    return static_cast<int>(std::lround(aspect * 100.0f));
}

void exchangeCheck(qm::DataExchange& dx, int id, int32_t& value)
{
    auto* box = dynamic_cast<wxCheckBox*>(dx.dialog->FindWindow(id));
    if (!box)
        return;
    if (dx.saving)
        value = box->GetValue() ? 1 : 0;
    else
        box->SetValue(value != 0);
}

// The panel as the brush tool reads it back.
class BrushToolPanelHandle : public qm::WxToolPanel, public qm::BrushToolOptions
{
public:
    explicit BrushToolPanelHandle(CBrushToolPanel* panel) : qm::WxToolPanel(panel), m_panel(panel) {}

    const CPaintBrush& Refresh() override { return m_panel->Refresh(); }
    int GetLineFlag() const override { return m_panel->m_lineFlag; }
    int GetNotDrawOnTransparent() const override { return m_panel->m_notDrawOnTransparent; }
    void ShowBrush(const CPaintBrush& brush) override { m_panel->Show(brush); }

private:
    CBrushToolPanel* m_panel;
};

} // namespace

CBrushToolPanel::CBrushToolPanel() : CToolOptionPanel(qm::kBrushToolPanelTemplate) {}

bool CBrushToolPanel::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    auto du = [this](int x, int y, int w, int h) {
        return wxRect(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(w, h)));
    };
    CreatePreview(wxRect(kLeft, 4, kWidth, kPreviewHeight));

    int y = 8 + kPreviewHeight;
    new wxStaticText(this, wxID_ANY, qm::kBrushColorLabel, du(kLeft, y + 2, 30, 10).GetPosition());
    m_swatch = new wxWindow(this, qm::kIdBrushColor, du(kLeft + 32, y, 40, 12).GetPosition(),
                            du(kLeft + 32, y, 40, 12).GetSize(), wxBORDER_SIMPLE);
    m_swatch->SetToolTip("Click to choose the brush colour");
    m_swatch->Bind(wxEVT_LEFT_DOWN, &CBrushToolPanel::OnSwatchClick, this);
    y += 16;

    for (const SliderRow& row : kSliders) {
        auto* slider = new CSliderCtrlEdit;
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
    // A brush picked in the brush library carries the brush record.
    Bind(qm::NotifyEvent(NTF_BRUSH_PICKED), [this](qm::ControlNotifyEvent& event) {
        if (const auto* picked = static_cast<const CPaintBrush*>(event.GetPayload()))
            TakePickedBrush(*picked);
    });
    Show(m_brush);
    return true;
}

void CBrushToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    // The colour lives in the brush's material (the swatch's choice goes
    // there at once); the swatch only shows it.
    if (!dx.saving)
        showSwatch();
    DDX_SliderFloat(dx, qm::kIdBrushSize, m_brush.m_size);
    int aspect = aspectPercent(m_brush.m_aspect);
    DDX_SliderInt(dx, qm::kIdBrushAspect, aspect);
    if (dx.saving)
        m_brush.m_aspect = static_cast<float>(aspect) * 0.01f;
    DDX_SliderFloat(dx, qm::kIdBrushAngle, m_brush.m_angle);
    DDX_SliderFloat(dx, qm::kIdBrushSpacing, m_brush.m_spacing);
    exchangeCheck(dx, qm::kIdLineCheck, m_lineFlag);
    exchangeCheck(dx, qm::kIdNotDrawOnTransparent, m_notDrawOnTransparent);
}

void CBrushToolPanel::showSwatch()
{
    if (!m_swatch)
        return;
    m_swatch->SetBackgroundColour(qm::ColourFromArgb(m_brush.m_material.m_color));
    m_swatch->Refresh();
}

void CBrushToolPanel::ChooseColour(uint32_t argb)
{
    CMaterial colour;
    colour.m_kind = kMaterialColor;
    colour.m_color = argb;
    m_brush.m_material = colour;
    showSwatch();
    CommitChange();
}

void CBrushToolPanel::OnSwatchClick(wxMouseEvent&)
{
    wxColourData data;
    data.SetColour(qm::ColourFromArgb(m_brush.m_material.m_color));
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour c = dialog.GetColourData().GetColour();
    ChooseColour(0xFF000000u | uint32_t(c.Red()) << 16 | uint32_t(c.Green()) << 8 | uint32_t(c.Blue()));
}

void CBrushToolPanel::OnControlEnd(wxCommandEvent& event)
{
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
    host.RegisterPanelHandle(kToolBrush, [&tools](wxWindow* page, CTool& tool) -> std::unique_ptr<WxToolPanel> {
        auto* brushTool = dynamic_cast<CBrushTool*>(&tool);
        if (!brushTool)
            return nullptr;
        auto* panel = new CBrushToolPanel;
        if (!panel->Create(page)) {
            panel->Destroy();
            return nullptr;
        }
        panel->SetToolManager(&tools);
        panel->Show(*brushTool->GetBrush());
        panel->m_notDrawOnTransparent = brushTool->m_protectTransparent;
        panel->m_lineFlag = brushTool->m_lineMode;
        panel->UpdateData(false);
        return std::make_unique<BrushToolPanelHandle>(panel);
    });
}

} // namespace qm
