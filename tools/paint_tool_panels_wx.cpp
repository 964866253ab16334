/*
 * Builds the option panels of five brush-based tools from one shared class driven by a layout
 * table, and registers a maker for each with the options host. A maker creates the panel, fills it
 * from the tool's OptionValues and wraps it in a handle through which the tool reads it back.
 * Inside a panel, values pass between controls and fields in DoDataExchange, and between fields
 * and AreaToolValues in takeValues and putValues. Reading therefore runs the exchange first and
 * putValues second, while showing runs takeValues first and updates the controls last.
 */
#include "tools/paint_tool_panels_wx.h"

#include "scene/tool_manager.h"
#include "tools/area_tools.h"
#include "tools/erase_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "tools/tool_panel_values.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/brush_target_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Where the controls sit, in dialog units.
constexpr int kLeft = 4;
constexpr int kWidth = 100;
constexpr int kPreviewHeight = 40;
constexpr int kSliderHeight = 24;
constexpr int kRowHeight = 14;

// The values after the template follow AreaPanelLayout's order: check box text, degree, range,
// material, line shown. Blur thus has a check box, a degree slider and a visible "Line" box, but
// no range list or swatch.
constexpr qm::AreaPanelLayout kBlurLayout{qm::kBlurToolPanelTemplate, qm::kDaubModeText, true, false, false, true};
constexpr qm::AreaPanelLayout kEreaseLayout{qm::kEreaseToolPanelTemplate, nullptr, false, false, false, true};
constexpr qm::AreaPanelLayout kCloneLayout{qm::kCloneToolPanelTemplate, nullptr, false, false, true, false};
constexpr qm::AreaPanelLayout kLightLayout{qm::kLightToolPanelTemplate, qm::kBrightText, true, true, false, false};
constexpr qm::AreaPanelLayout kSaturationLayout{qm::kSaturationToolPanelTemplate, qm::kIncreaseSaturationText, true,
                                                false, false, false};

// The panel as its tool reads it back.
class AreaToolPanelHandle : public qm::WxToolPanel, public qm::ToolPanelValues<qm::AreaToolValues>
{
public:
    // The same panel goes to the base class and to m_panel, which keeps the concrete type needed
    // for ReadValues and ShowValues. The handle has no delete of its own for it.
    explicit AreaToolPanelHandle(qm::AreaToolPanel* panel) : qm::WxToolPanel(panel), m_panel(panel) {}

    qm::AreaToolValues ReadValues() override { return m_panel->ReadValues(); }
    void ShowValues(const qm::AreaToolValues& values) override { m_panel->ShowValues(values); }

private:
    qm::AreaToolPanel* m_panel;
};

template <class Panel> void registerPanel(qm::WxToolOptionsHost& host, CToolManager& tools, int toolId)
{
    // The maker runs later, whenever the host needs the panel, and holds the tool manager by
    // reference, so the manager must outlive the registration.
    host.RegisterPanelHandle(toolId, [&tools](wxWindow* page, CTool& tool) -> std::unique_ptr<qm::WxToolPanel> {
        // A tool that is not a PaintTool has no OptionValues to show, so it gets no panel.
        auto* paintTool = dynamic_cast<qm::PaintTool*>(&tool);
        if (!paintTool)
            return nullptr;
        auto* panel = new Panel;
        if (!panel->Create(page)) {
            // Create can fail after some child controls exist. Destroy is the wxWidgets way to
            // dispose of a window, and it takes the children along.
            panel->Destroy();
            return nullptr;
        }
        panel->SetToolManager(&tools);
        // Replaces the panel's default brush and settings with the tool's before the handle is
        // given out, so a first read returns the tool's own values.
        panel->ShowValues(paintTool->OptionValues());
        return std::make_unique<AreaToolPanelHandle>(panel);
    });
}

} // namespace

namespace qm {

AreaToolPanel::AreaToolPanel(const AreaPanelLayout& layout) : CToolOptionPanel(layout.templateId), m_layout(layout)
{}

// Stacks the controls downwards, with y as the next free row in dialog units; a control the layout
// leaves out takes no space. For blur, size lands at 48, degree at 72, the check box at 96 and
// "Line" at 110. For light, size is at 48, the range list at 72, degree at 88, the check box at
// 112 and the hidden "Line" at 126. A false return leaves a partly built panel for the caller to
// destroy.
bool AreaToolPanel::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    auto du = [this](int x, int y, int w, int h) { return qm::DialogRectToPixels(this, x, y, w, h); };
    CreatePreview(wxRect(kLeft, 4, kWidth, kPreviewHeight));
    // The preview's top margin of 4, its height of 40 and a gap of 4 give 48.
    int y = 8 + kPreviewHeight;

    if (m_layout.material) {
        auto* swatch = new CColorIconCtrl;
        if (!swatch->Create(this, kIdCloneMaterial, du(kLeft, y, kWidth, 24), 0))
            return false;
        y += 28;
    }
    auto* size = new CSliderCtrlEdit;
    if (!size->Create(this, kIdPaintSize, du(kLeft, y, kWidth, kSliderHeight - 2), 0, kPaintSizeText))
        return false;
    size->SetRange(kPaintSizeRange[0], kPaintSizeRange[1]);
    y += kSliderHeight;
    if (m_layout.range) {
        wxArrayString items;
        for (const char* text : kLightRangeTexts)
            items.Add(text);
        // The parent window owns the new control, so no pointer is kept; the data exchange finds
        // it again by its id.
        new wxChoice(this, kIdLightRange, du(kLeft, y, kWidth, 12).GetPosition(), du(kLeft, y, kWidth, 12).GetSize(),
                     items);
        y += kRowHeight + 2;
    }
    if (m_layout.degree) {
        auto* degree = new CSliderCtrlEdit;
        if (!degree->Create(this, kIdPaintDegree, du(kLeft, y, kWidth, kSliderHeight - 2), 0, kPaintDegreeText))
            return false;
        degree->SetRange(kPaintDegreeRange[0], kPaintDegreeRange[1]);
        y += kSliderHeight;
    }
    if (m_layout.flagText) {
        new wxCheckBox(this, kIdPaintFlag, m_layout.flagText, du(kLeft, y, kWidth, 10).GetPosition());
        y += kRowHeight;
    }
    // Created even when hidden, so panels that exchange the line flag always find a control for
    // it.
    auto* line = new wxCheckBox(this, kIdLineCheck, kLineCheckText, du(kLeft, y, kWidth, 10).GetPosition());
    line->Show(m_layout.lineShown);

    Bind(CommandNotifyEvent(CCN_END), &AreaToolPanel::OnControlEnd, this);
    // Bound without an id, so one handler serves every check box on the panel; the same goes for
    // the choice below.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitChange(); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { CommitChange(); });
    // The swatch changed the fill style.
    Bind(NotifyEvent(NTF_MATERIAL), [this](ControlNotifyEvent&) { CommitChange(); });
    Bind(NotifyEvent(NTF_BRUSH_PICKED), [this](ControlNotifyEvent& event) {
        // The payload is untyped, so whoever sends this event must pass a CPaintBrush; a null
        // payload is ignored.
        if (const auto* picked = static_cast<const CPaintBrush*>(event.GetPayload()))
            TakePickedBrush(*picked);
    });
    for (int id = kIdTipShapeFirst; id <= kIdTipShapeLast; ++id) {
        // The id is captured by value because the handler runs long after the loop has ended. The
        // menu and button forms of a command lead to the same handler.
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { OnTipShape(id); }, id);
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnTipShape(id); }, id);
    }
    SetBrushTargetWnd(this);
    // Shows the panel's own brush for now; ShowValues later puts the tool's brush in its place.
    Show(m_brush);
    return true;
}

AreaToolValues AreaToolPanel::ReadValues()
{
    // Brings the fields up to date from the controls; without it the tool would get the values of
    // the last exchange.
    UpdateData(true);
    AreaToolValues values;
    values.brush = m_brush;
    values.line = m_lineFlag;
    // Fields the concrete panel does not have stay at their AreaToolValues defaults, so a tool
    // should take only the ones its panel fills.
    putValues(values);
    return values;
}

void AreaToolPanel::ShowValues(const AreaToolValues& values)
{
    // The fields are set before Show, the step that brings the controls into line with them.
    takeValues(values);
    m_lineFlag = values.line;
    Show(values.brush);
}

// Only the size and, if asked, the line flag have controls here. The rest of m_brush, such as its
// tip shape, is left untouched by the exchange.
void AreaToolPanel::exchangeBrush(DataExchange& dx, bool line)
{
    DDX_SliderFloat(dx, kIdPaintSize, m_brush.m_size);
    if (line)
        DDX_CheckBox(dx, kIdLineCheck, m_lineFlag);
}

void AreaToolPanel::OnControlEnd(wxCommandEvent& event)
{
    // Slider changes are committed when the control reports the end of an edit. Events from other
    // controls are skipped so that further handlers can still see them.
    if (event.GetId() == kIdPaintSize || event.GetId() == kIdPaintDegree)
        CommitChange();
    else
        event.Skip();
}

void AreaToolPanel::OnTipShape(int id)
{
    // The first id means elliptical and any other id in the bound range rectangular. The shape has
    // no control in the data exchange, so it is written straight into the brush, then previewed
    // and passed to the tool.
    m_brush.m_tipShape = id == kIdTipShapeFirst ? kTipElliptical : kTipRectangular;
    UpdatePreview();
    ApplyToolOptions();
}

void RegisterPaintToolPanels(WxToolOptionsHost& host, CToolManager& tools)
{
    // The tool id must belong to the tool whose values the panel class shows: the maker checks
    // only for PaintTool, not for the matching kind.
    registerPanel<CBlurToolPanel>(host, tools, kToolBlur);
    registerPanel<CEreaseToolPanel>(host, tools, kToolErease);
    registerPanel<CCloneToolPanel>(host, tools, kToolClone);
    registerPanel<CLightToolPanel>(host, tools, kToolLight);
    registerPanel<CSaturationToolPanel>(host, tools, kToolSaturation);
}

} // namespace qm

// --- blur ----------------------------------------------------------------------

CBlurToolPanel::CBlurToolPanel() : qm::AreaToolPanel(kBlurLayout) {}

void CBlurToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    exchangeBrush(dx, true);
    DDX_CheckBox(dx, qm::kIdPaintFlag, m_daub);
    DDX_SliderFloat(dx, qm::kIdPaintDegree, m_degree);
    // Comes after the exchange, when m_daub is current whichever way the values went. The degree
    // is exchanged even while its slider is hidden, so it survives daub mode being switched off
    // and on.
    if (wxWindow* degree = FindWindow(qm::kIdPaintDegree))
        degree->Show(m_daub != 0);
}

void CBlurToolPanel::takeValues(const qm::AreaToolValues& values)
{
    m_daub = values.daub;
    m_degree = values.degree;
}

void CBlurToolPanel::putValues(qm::AreaToolValues& values) const
{
    values.daub = m_daub;
    values.degree = m_degree;
}

// --- erase ---------------------------------------------------------------------

CEreaseToolPanel::CEreaseToolPanel() : qm::AreaToolPanel(kEreaseLayout) {}

void CEreaseToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    exchangeBrush(dx, true);
}

// --- clone ---------------------------------------------------------------------

CCloneToolPanel::CCloneToolPanel() : qm::AreaToolPanel(kCloneLayout) {}

void CCloneToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    // The "Line" check box is hidden and left alone: the clone tool has no
    // line mode.
    exchangeBrush(dx, false);
    DDX_ColorIconMaterial(dx, qm::kIdCloneMaterial, m_material);
}

void CCloneToolPanel::takeValues(const qm::AreaToolValues& values)
{
    m_material = values.material;
}

void CCloneToolPanel::putValues(qm::AreaToolValues& values) const
{
    values.material = m_material;
}

// --- light ---------------------------------------------------------------------

CLightToolPanel::CLightToolPanel() : qm::AreaToolPanel(kLightLayout) {}

void CLightToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    // The hidden "Line" check box still carries the tool's line flag.
    exchangeBrush(dx, true);
    if (auto* range = dynamic_cast<wxChoice*>(FindWindow(qm::kIdLightRange))) {
        // When saving, a choice with no selection returns -1, which becomes 0, the dark range.
        // When loading, a value outside the list is pulled to its nearest end, so 5 selects entry
        // 2.
        if (dx.saving)
            m_range = std::max(range->GetSelection(), 0);
        else
            range->SetSelection(std::clamp(m_range, qm::kLightRangeDark, qm::kLightRangeBright));
    }
    DDX_SliderFloat(dx, qm::kIdPaintDegree, m_degree);
    DDX_CheckBox(dx, qm::kIdPaintFlag, m_bright);
}

void CLightToolPanel::takeValues(const qm::AreaToolValues& values)
{
    m_range = values.range;
    m_degree = values.degree;
    m_bright = values.bright;
}

void CLightToolPanel::putValues(qm::AreaToolValues& values) const
{
    values.range = m_range;
    values.degree = m_degree;
    values.bright = m_bright;
}

// --- saturation ----------------------------------------------------------------

CSaturationToolPanel::CSaturationToolPanel() : qm::AreaToolPanel(kSaturationLayout) {}

void CSaturationToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    // The line flag is not exchanged, so ReadValues returns it just as ShowValues last set it.
    exchangeBrush(dx, false);
    DDX_SliderFloat(dx, qm::kIdPaintDegree, m_degree);
    DDX_CheckBox(dx, qm::kIdPaintFlag, m_increase);
}

void CSaturationToolPanel::takeValues(const qm::AreaToolValues& values)
{
    m_degree = values.degree;
    m_increase = values.increase;
}

void CSaturationToolPanel::putValues(qm::AreaToolValues& values) const
{
    values.degree = m_degree;
    values.increase = m_increase;
}
