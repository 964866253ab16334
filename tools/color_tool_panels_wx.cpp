/*
 * Builds the option panels of two tools and connects each to its tool. A factory registered under
 * the tool's id makes the panel, fills it from the tool's OptionValues and returns a handle
 * through which values are read and shown. A user's change goes the other way: the control event
 * reaches ReadAndApply, which copies the controls into the panel's fields and calls the tool
 * manager's ApplyToolOptions. DoDataExchange pairs control ids with fields, so a new control that
 * holds a value needs a line there as well as in Create.
 */
#include "tools/color_tool_panels_wx.h"

#include "scene/tool_manager.h"
#include "tools/absorb_tool.h"
#include "tools/gun_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "tools/tool_panel_values.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/caption_fit_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Where the controls sit, in dialog units.
constexpr int kLeft = 4;
constexpr int kWidth = 100;
constexpr int kSliderHeight = 24;
constexpr int kRowHeight = 14;
constexpr int kSwatchHeight = 12;

// One check box; its id must be one that DoDataExchange pairs with a field, or its state is never
// read.
struct CheckRow
{
    int id;
    const char* text;
};

// In the order the panel shows them.
const CheckRow kAbsorbChecks[] = {
    {qm::kIdAbsorbToLibrary, qm::kAbsorbToLibraryText},
    {qm::kIdAbsorbToBrush, qm::kAbsorbToBrushText},
    {qm::kIdAbsorbToFill, qm::kAbsorbToFillText},
    {qm::kIdAbsorbToGun, qm::kAbsorbToGunText},
};

class AbsorbPanelHandle : public qm::WxToolPanel, public qm::ToolPanelValues<qm::AbsorbValues>
{
public:
    explicit AbsorbPanelHandle(CAbsorbToolPanel* panel) : qm::WxToolPanel(panel), m_panel(panel) {}

    qm::AbsorbValues ReadValues() override
    {
        // Brings the fields up to date first, so the flags match the controls even when the caller
        // did not come through ReadAndApply. The colour is the stored one, since the exchange does
        // not read the swatch.
        m_panel->UpdateData(true);
        qm::AbsorbValues values;
        values.addToLibrary = m_panel->m_addToLibrary;
        values.toBrush = m_panel->m_toBrush;
        values.toFill = m_panel->m_toFill;
        values.toGun = m_panel->m_toGun;
        values.color = m_panel->m_color;
        return values;
    }
    void ShowValues(const qm::AbsorbValues& values) override
    {
        m_panel->m_addToLibrary = values.addToLibrary;
        m_panel->m_toBrush = values.toBrush;
        m_panel->m_toFill = values.toFill;
        m_panel->m_toGun = values.toGun;
        // Must come last: SetColor sends all the fields to the controls, so the four flags set
        // above appear together with the colour.
        m_panel->SetColor(values.color);
    }

private:
    CAbsorbToolPanel* m_panel;
};

class GunPanelHandle : public qm::WxToolPanel, public qm::ToolPanelValues<qm::GunValues>
{
public:
    explicit GunPanelHandle(CGunToolPanel* panel) : qm::WxToolPanel(panel), m_panel(panel) {}

    qm::GunValues ReadValues() override
    {
        m_panel->UpdateData(true);
        qm::GunValues values;
        values.size = m_panel->m_size;
        values.degree = m_panel->m_degree;
        values.transparent = m_panel->m_transparent;
        values.color = m_panel->m_color;
        return values;
    }
    void ShowValues(const qm::GunValues& values) override
    {
        m_panel->m_size = values.size;
        m_panel->m_degree = values.degree;
        m_panel->m_transparent = values.transparent;
        m_panel->m_color = values.color;
        m_panel->UpdateData(false);
    }

private:
    CGunToolPanel* m_panel;
};

// Tool, Panel and Handle must belong together: Tool's OptionValues has to give what Handle's
// ShowValues takes. The factory keeps a reference to tools, so the tool manager must live as long
// as the factory can be called.
template <class Tool, class Panel, class Handle>
void registerPanel(qm::WxToolOptionsHost& host, CToolManager& tools, int toolId)
{
    host.RegisterPanelHandle(toolId, [&tools](wxWindow* page, CTool& tool) -> std::unique_ptr<qm::WxToolPanel> {
        // A tool of another class under this id gets no panel.
        auto* owner = dynamic_cast<Tool*>(&tool);
        if (!owner)
            return nullptr;
        auto* panel = new Panel;
        if (!panel->Create(page)) {
            panel->Destroy();
            return nullptr;
        }
        // The manager is set only after Create, so an event sent while the controls are being
        // built cannot reach the tool: ReadAndApply stops at the null pointer.
        panel->SetToolManager(&tools);
        auto handle = std::make_unique<Handle>(panel);
        handle->ShowValues(owner->OptionValues());
        return handle;
    });
}

} // namespace

void CColorToolPanelBase::ReadAndApply()
{
    UpdateData(true);
    if (m_tools)
        m_tools->ApplyToolOptions();
}

// --- the colour picker -----------------------------------------------------------

CAbsorbToolPanel::CAbsorbToolPanel() : CColorToolPanelBase(qm::kAbsorbToolPanelTemplate) {}

bool CAbsorbToolPanel::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    int y = 4;
    auto* swatch = new CColorIconCtrl;
    if (!swatch->Create(this, qm::kIdAbsorbColor, qm::DialogRectToPixels(this, kLeft, y, 40, kSwatchHeight), 0))
        return false;
    y += kSwatchHeight + 6;
    // The captions are longer than the palette is wide: each takes the
    // lines it needs, and the next check box stands below it.
    const wxRect first = qm::DialogRectToPixels(this, kLeft, y, kWidth, kRowHeight);
    // Leaves the left margin free on the right side too, but does not go below the nominal width:
    // a parent 300 pixels wide with the column at 8 gives 284 if the nominal width is less.
    const int room = std::max(first.width, parent->GetClientSize().x - 2 * first.x);
    wxPoint at = first.GetPosition();
    for (const CheckRow& row : kAbsorbChecks) {
        auto* box = new wxCheckBox(this, row.id, row.text, at);
        // Moves down by the caption's height and a quarter row as a gap, and by one row at least:
        // with rows of 28, a caption 40 high moves the next box by 47.
        at.y += std::max(first.height, qm::FitCheckBoxCaption(*box, room) + first.height / 4);
    }
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadAndApply(); });
    UpdateData(false);
    return true;
}

// UpdateData(false) shows every field, not only the colour, so a check box state not yet read into
// its field would be overwritten.
void CAbsorbToolPanel::SetColor(uint32_t argb)
{
    m_color = argb;
    UpdateData(false);
    if (wxWindow* swatch = FindWindow(qm::kIdAbsorbColor))
        swatch->Refresh();
}

void CAbsorbToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    DDX_CheckBox(dx, qm::kIdAbsorbToLibrary, m_addToLibrary);
    DDX_CheckBox(dx, qm::kIdAbsorbToBrush, m_toBrush);
    DDX_CheckBox(dx, qm::kIdAbsorbToFill, m_toFill);
    DDX_CheckBox(dx, qm::kIdAbsorbToGun, m_toGun);
    // The swatch only shows the picked colour: it is never read back.
    if (!dx.saving)
        DDX_ColorIconColor(dx, qm::kIdAbsorbColor, m_color);
}

// --- the spray gun ------------------------------------------------------------------

CGunToolPanel::CGunToolPanel() : CColorToolPanelBase(qm::kGunToolPanelTemplate) {}

bool CGunToolPanel::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    int y = 4;
    new wxStaticText(this, wxID_ANY, qm::kGunColorLabel, qm::DialogRectToPixels(this, kLeft, y + 2, 30, 10).GetPosition());
    auto* swatch = new CColorIconCtrl;
    if (!swatch->Create(this, qm::kIdGunColor, qm::DialogRectToPixels(this, kLeft + 32, y, 40, kSwatchHeight), 0))
        return false;
    y += kSwatchHeight + 6;
    struct SliderRow
    {
        int id;
        const char* text;
        const int* range;
    };
    const SliderRow sliders[] = {
        {qm::kIdGunSize, qm::kGunSizeText, qm::kGunSizeRange},
        {qm::kIdGunDegree, qm::kGunDegreeText, qm::kGunDegreeRange},
    };
    // y is 22 dialog units here, so the sliders start at 22 and 46 and the check box lands at 70.
    // Each slider is 2 units shorter than its row, which leaves the gap.
    for (const SliderRow& row : sliders) {
        auto* slider = new CSliderCtrlEdit;
        if (!slider->Create(this, row.id, qm::DialogRectToPixels(this, kLeft, y, kWidth, kSliderHeight - 2), 0, row.text))
            return false;
        slider->SetRange(row.range[0], row.range[1]);
        y += kSliderHeight;
    }
    new wxCheckBox(this, qm::kIdGunTransparent, qm::kGunTransparentText,
                   qm::DialogRectToPixels(this, kLeft, y, kWidth, 10).GetPosition());

    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadAndApply(); });
    // Events from other ids are skipped, so that handlers further on still get them.
    Bind(qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent& event) {
        if (event.GetId() == qm::kIdGunSize || event.GetId() == qm::kIdGunDegree)
            ReadAndApply();
        else
            event.Skip();
    });
    // A new colour in the swatch: the tool reads the panel (and with it
    // the swatch).
    Bind(qm::NotifyEvent(NTF_MATERIAL), [this](qm::ControlNotifyEvent&) { ReadAndApply(); });
    UpdateData(false);
    return true;
}

// Unlike the picker's exchange, the colour goes both ways here, so a colour chosen in the swatch
// reaches m_color before the tool reads the panel.
void CGunToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    DDX_ColorIconColor(dx, qm::kIdGunColor, m_color);
    DDX_SliderInt(dx, qm::kIdGunSize, m_size);
    DDX_SliderFloat(dx, qm::kIdGunDegree, m_degree);
    DDX_CheckBox(dx, qm::kIdGunTransparent, m_transparent);
}

namespace qm {

// Only the factories are stored here; a panel is made when the host calls one with a page and a
// tool.
void RegisterColorToolPanels(WxToolOptionsHost& host, CToolManager& tools)
{
    registerPanel<CAbsorbTool, CAbsorbToolPanel, AbsorbPanelHandle>(host, tools, kToolAbsorb);
    registerPanel<CGunTool, CGunToolPanel, GunPanelHandle>(host, tools, kToolGun);
}

} // namespace qm
