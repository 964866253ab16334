/*
 * Builds the option panels of five shape tools and keeps each panel's m_values, its controls and
 * its tool in step. Values move by a data exchange with two directions: saving reads the controls
 * into m_values, showing writes m_values out to them. A user's commit saves first and then tells
 * the tool, whose option code reads the panel back through a typed handle. The pen, ellipse and
 * star panels also listen to the scene and load a selected object's values.
 * RegisterShapeToolPanels ties a maker to each tool id; a maker runs the panel's constructor, then
 * its Create, and wraps the result in a handle.
 */
#include "tools/shape_tool_panels_wx.h"

#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/tool_manager.h"
#include "tools/curve_tool.h"
#include "tools/elipse_tool.h"
#include "tools/free_hand_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/path_mode_grid_wx.h"
#include "tools/rect_tool.h"
#include "tools/star_tool.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "tools/tool_panel_values.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <span>
#include <string>

namespace {

// Layout in pixels: the panels are as wide as the palette.
constexpr int kMargin = 4;
constexpr int kLabelWidth = 100;
constexpr int kLabelGap = 4;
constexpr int kFieldWidth = 64;
constexpr int kRowHeight = 24;
constexpr int kFieldHeight = 20;
constexpr int kSliderWidth = 156;
constexpr int kSliderHeight = 36;

// One labelled numeric field of a panel.
struct FieldSpec
{
    const char* label;
    qm::NumericField field;
};

// The fields stand after the widest of their labels in the panel's font
// ("Inner/Outer Ratio" is wider than the usual column).
int labelColumnWidth(const wxWindow* panel, std::span<const FieldSpec> fields)
{
    // Starts from the usual 100 pixels, so panels with short labels keep the same column. Only a
    // text wider than 96 pixels moves the fields: one of 130 gives 130 + 4 = 134.
    int width = kLabelWidth;
    for (const FieldSpec& f : fields)
        width = std::max(width, panel->GetTextExtent(wxString::FromUTF8(f.label)).x + kLabelGap);
    return width;
}

// The labelled fields, one a row from the top; the label column's width.
int addFields(wxWindow* panel, std::span<const FieldSpec> fields)
{
    // Measured over all labels before the first row is placed, so that the fields share one left
    // edge.
    const int labelWidth = labelColumnWidth(panel, fields);
    // Rows start at 4, 28, 52 and so on. A caller that adds controls below the fields has to work
    // out the next row itself from the number of fields.
    int y = kMargin;
    for (const FieldSpec& f : fields) {
        new wxStaticText(panel, wxID_ANY, f.label, wxPoint(kMargin, y + 3));
        // Zero means failure and cannot be mistaken for a width, since the label column is at
        // least 100 pixels. Rows made before the failure stay as children of the panel and go when
        // it is destroyed.
        if (!qm::CreateNumericField(panel, f.field, wxRect(kMargin + labelWidth, y, kFieldWidth, kFieldHeight)))
            return 0;
        y += kRowHeight;
    }
    return labelWidth;
}

// The panel's committed changes (CCN_END of any field) to one handler.
template <class Handler> void onCommit(wxWindow* panel, Handler handler)
{
    // Bound without an id, so a commit of any child field ends here. The handler does not skip the
    // event, which therefore goes no further up; a panel that must tell its fields apart binds for
    // itself, as the pen panel does.
    panel->Bind(qm::CommandNotifyEvent(CCN_END), [handler](wxCommandEvent&) { handler(); });
}

// A panel as its tool reads it back.
template <class Panel, class Values>
class ValuesPanelHandle : public qm::WxToolPanel, public qm::ToolPanelValues<Values>
{
public:
    // The pointer is kept a second time under its own type because ReadValues and ShowValues are
    // found by template, not through a common base of the panels.
    explicit ValuesPanelHandle(Panel* panel) : qm::WxToolPanel(panel), m_panel(panel) {}
    Values ReadValues() override { return m_panel->ReadValues(); }
    void ShowValues(const Values& values) override { m_panel->ShowValues(values); }

private:
    Panel* m_panel;
};

// Values stands first so that a caller names it alone, as in handleOf<PenValues>, and the panel's
// type is deduced.
template <class Values, class Panel> std::unique_ptr<qm::WxToolPanel> handleOf(Panel* panel, bool created)
{
    // A panel whose Create failed may already hold some controls; Destroy removes them along with
    // it, and the null handle tells the host that there is no panel.
    if (!created) {
        panel->Destroy();
        return nullptr;
    }
    return std::make_unique<ValuesPanelHandle<Panel, Values>>(panel);
}

} // namespace

// --- the pen panel ------------------------------------------------------------------

CPenToolPanel::CPenToolPanel(CCurveTool& tool, CToolManager& tools)
    : COptionPage(qm::kPenToolPanelTemplate), m_tool(tool), m_tools(tools)
{}

bool CPenToolPanel::Create(wxWindow* parent, CScene& scene)
{
    if (!COptionPage::Create(parent))
        return false;
    // The grid gets the addresses of mode and closed and works on them directly, which is why the
    // data exchange carries the line width alone. Both fields must stay where they are while the
    // grid lives.
    m_grid = qm::CreatePathModeGrid(this, wxPoint(kMargin, kMargin), &m_values.mode, qm::kPenNewObjectTip,
                                    {{"pen_Close", qm::kIdPenClose, qm::kPenCloseText, qm::kGridItemToggle,
                                      &m_values.closed}});
    if (!m_grid)
        return false;
    // Everything below is placed from the grid's real height: a grid 60 pixels high puts the
    // slider at 4 + 60 + 4 = 68 and the hidden row at 68 + 36 + 4 = 108.
    const int below = kMargin + m_grid->GetSize().y + kMargin;
    auto* slider = new CSliderCtrlEdit;
    if (!slider->Create(this, qm::kIdPenLineWidth, wxRect(kMargin, below, kSliderWidth, kSliderHeight), 0,
                        qm::kPenLineWidthText))
        return false;
    slider->SetRange(qm::kLineWidthMin, qm::kLineWidthMax);
    // Hidden: the curve kept as a data file under the typed name.
    const int saveTop = below + kSliderHeight + kMargin;
    auto* save = new wxButton(this, qm::kIdPenSave, qm::kPenSaveText, wxPoint(kMargin, saveTop));
    auto* name = new wxTextCtrl(this, qm::kIdPenSaveName, wxString(),
                                wxPoint(kMargin + save->GetSize().x + kMargin, saveTop));
    save->Hide();
    name->Hide();

    // This handler hears every button in the panel, the one below just the save button. They do
    // not get in each other's way, because OnGridCommand skips ids it does not know.
    Bind(wxEVT_BUTTON, &CPenToolPanel::OnGridCommand, this);
    Bind(wxEVT_BUTTON, &CPenToolPanel::OnSave, this, qm::kIdPenSave);
    Bind(qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent& e) {
        if (e.GetId() == qm::kIdPenLineWidth)
            apply();
        else
            e.Skip();
    });
    // The codes are set before attaching, so the view has its filter from the first notification
    // on. The values are shown last, when the controls that the exchange looks up exist.
    GetSceneView().m_codes = {qm::kNotifyObjects};
    GetSceneView().Attach(&scene);
    UpdateData(false);
    return true;
}

void CPenToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    // The one value moved in both directions. What follows changes how the controls look, and is
    // done only when showing.
    DDX_SliderInt(dx, qm::kIdPenLineWidth, m_values.lineWidth);
    if (dx.saving)
        return;
    // Showing can run before the grid exists or after its creation failed, hence the null tests
    // here and below.
    if (m_grid)
        m_grid->Refresh();
    // The width applies to new open curves only.
    if (wxWindow* slider = FindWindow(qm::kIdPenLineWidth))
        slider->Show(m_values.mode == 0 && !m_values.closed);
    // The delete button follows the tool's point selection, not a value of the panel. It is
    // brought up to date only when the panel is shown again, so code that changes the points has
    // to end with UpdateData(false).
    if (CBmpBtnClass* remove = m_grid ? m_grid->GetButton(4) : nullptr)
        remove->Enable(m_tool.CanDeleteSelectedPoints());
}

qm::PenValues CPenToolPanel::ReadValues()
{
    UpdateData(true);
    return m_values;
}

void CPenToolPanel::ShowValues(const qm::PenValues& values)
{
    // Shows without telling the tool, so a tool can call this on its own panel without being asked
    // to apply its options again.
    m_values = values;
    UpdateData(false);
}

void CPenToolPanel::apply()
{
    // Save, tell, show. The tool reads m_values back during the middle step; the last one then
    // settles the slider's visibility and the delete button, which depend on the new mode and on
    // what the tool just did.
    UpdateData(true);
    m_tools.ApplyToolOptions();
    UpdateData(false);
}

void CPenToolPanel::OnGridCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    // The mode buttons share one case because the event's id is not needed: the grid must have
    // written the new mode into m_values.mode before it sends the event.
    case qm::kIdPenNew:
    case qm::kIdPenModify:
    case qm::kIdPenInsert:
    case qm::kIdPenTotal:
        apply();
        break;
    case qm::kIdPenClose:
        // At once, and not an undo step: the toggle takes it back.
        UpdateData(true);
        // Here too the grid has already changed m_values.closed, so the new state is passed on,
        // not its opposite. The selected curve is changed first, then apply() gives the same flag
        // to the tool's options.
        m_tool.CloseSelected(m_values.closed);
        apply();
        break;
    case qm::kIdPenDelete:
        // The points go first, so that the showing at the end of apply() finds the delete button's
        // new state.
        m_tool.DeleteSelectedPoints();
        apply();
        break;
    default:
        event.Skip();
    }
}

void CPenToolPanel::OnSave(wxCommandEvent&)
{
    // If the name box is not found, the tool gets an empty name; otherwise the text goes over as
    // UTF-8.
    auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(qm::kIdPenSaveName));
    m_tool.SaveSelected(name ? name->GetValue().utf8_string() : std::string());
}

void CPenToolPanel::UpdateFromObject(CGraphObject* selected)
{
    (void)selected;
    // The tool is asked instead of the object passed in. A negative answer means there is no flag
    // to take over, and a hidden panel is left as it is, so its values and the tool's options do
    // not change behind it.
    const int closed = m_tool.SelectedClosed();
    if (closed < 0 || !IsShown())
        return;
    // Stored before the tool is told: its options are read from this panel, and would otherwise
    // bring back the flag of the curve selected before.
    m_values.closed = closed;
    UpdateData(false);
    m_tools.ApplyToolOptions();
}

// --- the line-width page ---------------------------------------------------------------

CLineWidthPage::CLineWidthPage(CToolManager& tools) : COptionPage(qm::kLineWidthPageTemplate), m_tools(tools) {}

bool CLineWidthPage::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    const FieldSpec width[] = {
        {qm::kLineWidthLabel, {qm::kIdLineWidth, qm::kLineWidthMin, qm::kLineWidthMax, 3, 0, 1.0}}};
    if (!addFields(this, width))
        return false;
    // A commit goes to the tool manager alone. This page does not attach to the scene, so the
    // width does not follow the selection.
    onCommit(this, [this] {
        UpdateData(true);
        m_tools.ApplyToolOptions();
    });
    UpdateData(false);
    return true;
}

void CLineWidthPage::DoDataExchange(qm::DataExchange& dx)
{
    DDX_EditUInt(dx, qm::kIdLineWidth, m_width);
}

void CLineWidthPage::SetLineWidth(unsigned int width)
{
    m_width = width;
    UpdateData(false);
}

unsigned int CLineWidthPage::GetLineWidth()
{
    // The field is read again at each call, so the caller gets what it holds now and not just the
    // value of the last commit.
    UpdateData(true);
    return m_width;
}

// --- "Select Shape" --------------------------------------------------------------------

CRectToolPanel::CRectToolPanel(CToolManager& tools) : m_tools(tools) {}

bool CRectToolPanel::Create(wxWindow* parent)
{
    if (!wxPanel::Create(parent, qm::kRectToolPanelTemplate, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL))
        return false;
    SetBackgroundColour(qm::ControlFaceColour());
    std::vector<CButtonGridItem> items;
    // Ids run on from the first in the order of the shape types, which lets OnShape get the type
    // back by subtraction. All items point at the same shapeType, as radio buttons of one group.
    for (int type = 0; type < qm::kRectShapeCount; ++type) {
        const int id = qm::kIdRectShapeFirst + type;
        items.push_back({qm::kRectShapeImagePrefix + std::to_string(id), id, std::string(), qm::kGridItemRadio,
                         &m_values.shapeType});
    }
    const int gridWidth = qm::kRectShapeColumns * qm::kRectShapeCell + 2;
    // The division drops a remainder, so the number of shapes has to fill whole rows: 8 shapes in
    // 4 columns give 2 rows, but 9 would still be counted as 2.
    const int gridHeight = (qm::kRectShapeCount / qm::kRectShapeColumns) * qm::kRectShapeCell + 2;
    // The parameter's field stands after the widest of the labels it takes
    // by shape, inside the box.
    const int inner = 2 * kMargin + 2;
    // All three texts are measured now because showParameter changes the label later without
    // moving the field. The column is at least 108 pixels wide.
    int labelWidth = kLabelWidth + 8;
    for (const char* text : {qm::kArcRadiusLabel, qm::kArcRadiusLabelRounded, qm::kBarWidthLabel})
        labelWidth = std::max(labelWidth, GetTextExtent(wxString::FromUTF8(text)).x + kLabelGap);
    // Only the left edge and the size of this rectangle are used; its top of 0 is replaced by
    // paramTop once the grid's height is counted in.
    const wxRect field(inner + labelWidth, 0, kFieldWidth - 16, kFieldHeight);
    // Made before the controls that stand in it, as wxWidgets asks when they are siblings of the
    // box and not its children. With the narrowest label the field begins at 118 and GetRight() is
    // 165, so the box is at least 155 + 12 = 167 pixels wide.
    auto* box = new wxStaticBox(
        this, wxID_ANY, qm::kSelectShapeText, wxPoint(kMargin, kMargin),
        wxSize(std::max(gridWidth, field.GetRight() - inner) + 2 * kMargin + 4, gridHeight + 2 * kRowHeight + 8));
    (void)box;
    m_grid = new CButtonGridCtrl;
    m_grid->SetItems(items.data(), static_cast<int>(items.size()), qm::kRectShapeCell, qm::kRectShapeColumns);
    if (!m_grid->Create(this, qm::kIdRectShapeBar, wxRect(inner, kMargin + 18, 0, 0)))
        return false;
    // Must agree with the box's height above. For a grid 66 pixels high this is 4 + 18 + 66 + 4 =
    // 92; the field ends at 112, within the box, which runs from 4 to 126.
    const int paramTop = kMargin + 18 + gridHeight + kMargin;
    new wxStaticText(this, qm::kIdRectParameterLabel, qm::kArcRadiusLabel, wxPoint(inner, paramTop + 3));
    auto* edit = new CEditCtrl;
    if (!edit->Create(qm::kEditStyleArrows | qm::kEditStyleFrame, wxRect(field.x, paramTop, field.width, field.height),
                      this, qm::kIdRectParameter))
        return false;
    edit->SetRange(qm::kRectParameterMin, qm::kRectParameterMax);
    edit->SetFormat(3, 0);

    Bind(wxEVT_BUTTON, &CRectToolPanel::OnShape, this);
    // OnShape tells the tool about the shape, this handler about the parameter; both rely on
    // m_values being up to date before the call.
    onCommit(this, [this] {
        exchange(true);
        m_tools.ApplyToolOptions();
    });
    // Enter reads the controls, Escape shows the fields again; the key goes
    // on to the field (whose Enter commits its value).
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)
            exchange(true);
        else if (e.GetKeyCode() == WXK_ESCAPE)
            exchange(false);
        e.Skip();
    });
    exchange(false);
    return true;
}

void CRectToolPanel::exchange(bool save)
{
    // The exchange is set up by hand because this panel is a plain wxPanel and has no UpdateData
    // of its own.
    qm::DataExchange dx;
    dx.dialog = this;
    dx.saving = save;
    // The edit exchange works on an unsigned number while the value is signed. Without the clamp a
    // parameter of -5 would turn into a huge number; so it is shown as 0, and m_values keeps the
    // -5 until the next save.
    unsigned int parameter = static_cast<unsigned int>(std::max(0, m_values.parameter));
    DDX_EditUInt(dx, qm::kIdRectParameter, parameter);
    if (save)
        m_values.parameter = static_cast<int32_t>(parameter);
    else
        m_grid->Refresh();
    // Runs in both directions, since either may follow a change of shape.
    showParameter();
}

void CRectToolPanel::showParameter()
{
    // For the other shapes the label gets the bar's text as well, but it is hidden along with the
    // field. The parameter keeps its value meanwhile and is there again when a shape that uses it
    // is chosen.
    const bool rounded = m_values.shapeType == qm::kShapeRoundRect;
    const bool shown = rounded || m_values.shapeType == qm::kShapeBar;
    if (wxWindow* label = FindWindow(qm::kIdRectParameterLabel)) {
        label->SetLabel(rounded ? qm::kArcRadiusLabelRounded : qm::kBarWidthLabel);
        label->Show(shown);
    }
    if (wxWindow* edit = FindWindow(qm::kIdRectParameter))
        edit->Show(shown);
}

qm::RectShapeValues CRectToolPanel::ReadValues()
{
    exchange(true);
    return m_values;
}

void CRectToolPanel::ShowValues(const qm::RectShapeValues& values)
{
    m_values = values;
    exchange(false);
}

void CRectToolPanel::OnShape(wxCommandEvent& event)
{
    // Undoes the numbering from Create: the first id plus 3 gives type 3. The handler hears all
    // buttons of the panel, so ids outside the range are passed on.
    const int type = event.GetId() - qm::kIdRectShapeFirst;
    if (type < 0 || type >= qm::kRectShapeCount) {
        event.Skip();
        return;
    }
    // Set before the tool is told, because the tool reads the shape from m_values, and before
    // showParameter, which chooses the label by it.
    m_values.shapeType = type;
    m_tools.ApplyToolOptions();
    showParameter();
}

// --- the ellipse panel -------------------------------------------------------------------

CElipseToolPanel::CElipseToolPanel(CElipseTool& tool) : COptionPage(qm::kElipseToolPanelTemplate), m_tool(tool) {}

bool CElipseToolPanel::Create(wxWindow* parent, CScene& scene)
{
    if (!COptionPage::Create(parent))
        return false;
    const FieldSpec fields[] = {
        {qm::kElipseStartLabel, {qm::kIdElipseStart, 0, 360, 5, 1, 1.0}},
        {qm::kElipseEndLabel, {qm::kIdElipseEnd, 0, 360, 5, 1, 1.0}},
        {qm::kElipseWidthLabel, {qm::kIdElipseWidth, qm::kElipseSizeMin, qm::kElipseSizeMax, 4, 0, 1.0}},
        {qm::kElipseHeightLabel, {qm::kIdElipseHeight, qm::kElipseSizeMin, qm::kElipseSizeMax, 4, 0, 1.0}},
    };
    const int labelWidth = addFields(this, fields);
    if (!labelWidth)
        return false;
    // The check boxes share the row after the last field: 4 + 4 * 24 = 100. The second one starts
    // at the fields' left edge.
    const int y = kMargin + static_cast<int>(std::size(fields)) * kRowHeight;
    new wxCheckBox(this, qm::kIdElipseFan, qm::kElipseFanText, wxPoint(kMargin, y));
    new wxCheckBox(this, qm::kIdElipseCircle, qm::kElipseCircleText, wxPoint(kMargin + labelWidth, y));
    // Fields and check boxes go through the same commit, so one changed box also reads all the
    // fields again.
    onCommit(this, [this] { commit(); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { commit(); });
    GetSceneView().m_codes = {qm::kNotifyObjects};
    GetSceneView().Attach(&scene);
    UpdateData(false);
    return true;
}

void CElipseToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    // The same list serves both directions. A value left out here would reach the tool and the
    // selected ellipse as it was last stored, whatever its control shows.
    DDX_EditFloat(dx, qm::kIdElipseStart, m_values.startAngle);
    DDX_EditFloat(dx, qm::kIdElipseEnd, m_values.endAngle);
    DDX_EditUInt(dx, qm::kIdElipseWidth, m_values.width);
    DDX_EditUInt(dx, qm::kIdElipseHeight, m_values.height);
    DDX_CheckBox(dx, qm::kIdElipseFan, m_values.fan);
    DDX_CheckBox(dx, qm::kIdElipseCircle, m_values.circle);
}

qm::ElipseValues CElipseToolPanel::ReadValues()
{
    UpdateData(true);
    return m_values;
}

void CElipseToolPanel::ShowValues(const qm::ElipseValues& values)
{
    m_values = values;
    UpdateData(false);
}

void CElipseToolPanel::commit()
{
    UpdateData(true);
    // Equal angles count as out of order too: 90 and 90 are corrected, 0 and 360 are not. The
    // corrected pair must be shown before the tool is told, or reading the panel would bring the
    // typed angles back.
    if (m_values.startAngle >= m_values.endAngle) {
        qm::CorrectElipseAngles(m_values.startAngle, m_values.endAngle);
        UpdateData(false);
    }
    // The object is changed first; the tool then applies its options with the ellipse that is
    // selected after the edit.
    m_tool.EditSelected(m_values);
    m_tool.ApplyOptions(m_tool.SelectedElipse());
}

void CElipseToolPanel::UpdateFromObject(CGraphObject* selected)
{
    // Null as well as an object of another kind ends here, so the panel keeps the values it last
    // showed.
    auto* ellipse = dynamic_cast<CElipseObject*>(selected);
    if (!ellipse)
        return;
    // Clamped before the conversion: a width of -5 becomes 0 and not 4294967291.
    m_values.width = static_cast<uint32_t>(std::max(0, ellipse->m_width));
    m_values.height = static_cast<uint32_t>(std::max(0, ellipse->m_height));
    m_values.startAngle = ellipse->m_startAngle;
    m_values.endAngle = ellipse->m_endAngle;
    m_values.fan = ellipse->m_pie;
    m_values.circle = ellipse->m_circle;
    UpdateData(false);
    // The tool takes over the values just shown, so m_values and the controls have to be complete
    // by now.
    m_tool.ApplyOptions(ellipse);
}

// --- the star panel ------------------------------------------------------------------------

CStarToolPanel::CStarToolPanel(CStarTool& tool, CToolManager& tools)
    : COptionPage(qm::kStarToolPanelTemplate), m_tool(tool), m_tools(tools)
{}

bool CStarToolPanel::Create(wxWindow* parent, CScene& scene)
{
    if (!COptionPage::Create(parent))
        return false;
    // The largest star size is half the screen's width, 960 on a screen of 1920. GetMetric gives
    // -1 where the value is not known; the lower bound of 1 keeps the range from turning round.
    const double halfScreen = std::max(1, wxSystemSettings::GetMetric(wxSYS_SCREEN_X) / 2);
    const FieldSpec fields[] = {
        {qm::kStarSizeLabel, {qm::kIdStarSize, 1, halfScreen, 5, 1, 1.0}},
        {qm::kStarEdgeCountLabel, {qm::kIdStarEdgeCount, qm::kStarEdgeMin, qm::kStarEdgeMax, 3, 0, 1.0}},
        {qm::kStarRatioLabel, {qm::kIdStarRatio, qm::kStarRatioMin, 1.0, 4, 3, 0.01}},
        {qm::kStarRoundnessLabel, {qm::kIdStarRoundness, 0.0, 1.0, 4, 3, 0.01}},
        {qm::kStarDirectionLabel, {qm::kIdStarDirection, 0, 360, 5, 1, 1.0}},
    };
    if (!addFields(this, fields))
        return false;
    onCommit(this, [this] { commit(); });
    GetSceneView().m_codes = {qm::kNotifyObjects};
    GetSceneView().Attach(&scene);
    UpdateData(false);
    return true;
}

void CStarToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    DDX_EditFloat(dx, qm::kIdStarSize, m_values.size);
    DDX_EditUInt(dx, qm::kIdStarEdgeCount, m_values.edgeCount);
    DDX_EditFloat(dx, qm::kIdStarRatio, m_values.ratio);
    DDX_EditFloat(dx, qm::kIdStarRoundness, m_values.roundness);
    DDX_EditFloat(dx, qm::kIdStarDirection, m_values.direction);
}

void CStarToolPanel::fitRatioRange()
{
    // Worked out from the constants each time, so a range widened for one star does not stay for
    // the next: a ratio of 1.4 gives 0.001 to 1.4, 0 gives 0 to 1, and 0.5 the normal 0.001 to 1.
    if (auto* ratio = dynamic_cast<CEditCtrl*>(FindWindow(qm::kIdStarRatio)))
        ratio->SetRange(std::min<double>(qm::kStarRatioMin, m_values.ratio), std::max<double>(1.0, m_values.ratio));
}

qm::StarValues CStarToolPanel::ReadValues()
{
    UpdateData(true);
    return m_values;
}

void CStarToolPanel::ShowValues(const qm::StarValues& values)
{
    m_values = values;
    // The range has to be fitted before the value is shown, or the field would still hold the
    // range of the previous star.
    fitRatioRange();
    UpdateData(false);
}

void CStarToolPanel::commit()
{
    UpdateData(true);
    // All five values go to the selected star, not just the changed one; this is why the field
    // must be able to hold an unusual ratio unclipped.
    m_tool.EditSelected(m_values);
    m_tools.ApplyToolOptions();
}

void CStarToolPanel::UpdateFromObject(CGraphObject* selected)
{
    auto* star = dynamic_cast<CStarObject*>(selected);
    if (!star)
        return;
    m_values.ratio = star->m_ratio;
    m_values.size = star->m_size;
    // A negative count becomes 0 before the conversion to unsigned.
    m_values.edgeCount = static_cast<uint32_t>(std::max(0, star->m_edgeCount));
    m_values.roundness = star->m_roundness;
    m_values.direction = star->m_direction;
    fitRatioRange();
    // Ends with showing: unlike the ellipse panel, this one does not tell the tool when a star is
    // selected, only on a commit.
    UpdateData(false);
}

// --- the makers ------------------------------------------------------------------------------

namespace qm {

void RegisterShapeToolPanels(WxToolOptionsHost& host, CToolManager& tools, CScene& scene)
{
    // The makers keep references to the tool manager and the scene, so both must outlive the
    // host's use of them. The panel in turn keeps a reference to the tool it was made for.
    host.RegisterPanelHandle(kToolCurve, [&tools, &scene](wxWindow* page, CTool& tool) {
        auto* curve = dynamic_cast<CCurveTool*>(&tool);
        // A tool of another class under this id gets no panel. The empty pointer is spelled out
        // with its type because all returns of a lambda without a declared return type must agree.
        if (!curve)
            return std::unique_ptr<WxToolPanel>();
        auto* panel = new CPenToolPanel(*curve, tools);
        return handleOf<PenValues>(panel, panel->Create(page, scene));
    });
    host.RegisterPanelHandle(kToolFreeHandLine, [&tools](wxWindow* page, CTool& tool) {
        // The cast is only a test here and for the rectangle tool: their panels reach the tool
        // through the manager and keep no reference to it.
        if (!dynamic_cast<CFreeHandLineTool*>(&tool))
            return std::unique_ptr<WxToolPanel>();
        auto* panel = new CLineWidthPage(tools);
        return handleOf<LineWidthValues>(panel, panel->Create(page));
    });
    host.RegisterPanelHandle(kToolRect, [&tools](wxWindow* page, CTool& tool) {
        if (!dynamic_cast<CRectTool*>(&tool))
            return std::unique_ptr<WxToolPanel>();
        auto* panel = new CRectToolPanel(tools);
        return handleOf<RectShapeValues>(panel, panel->Create(page));
    });
    host.RegisterPanelHandle(kToolElipse, [&scene](wxWindow* page, CTool& tool) {
        auto* ellipse = dynamic_cast<CElipseTool*>(&tool);
        if (!ellipse)
            return std::unique_ptr<WxToolPanel>();
        auto* panel = new CElipseToolPanel(*ellipse);
        return handleOf<ElipseValues>(panel, panel->Create(page, scene));
    });
    host.RegisterPanelHandle(kToolStar, [&tools, &scene](wxWindow* page, CTool& tool) {
        auto* star = dynamic_cast<CStarTool*>(&tool);
        if (!star)
            return std::unique_ptr<WxToolPanel>();
        auto* panel = new CStarToolPanel(*star, tools);
        return handleOf<StarValues>(panel, panel->Create(page, scene));
    });
}

} // namespace qm
