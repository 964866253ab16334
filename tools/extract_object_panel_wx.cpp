/*
 * Builds the option panel of the extract object tool and carries its choices to the tool. A radio
 * button or mode button first updates the panel's fields through DoDataExchange, then asks the
 * tool manager to apply the options; the tool reads the fields back through the handle class.
 * Deleting a node and starting the extraction skip that route and call the tool directly. The
 * registered factory ties the parts together, making the panel and its handle for a page.
 */
#include "tools/extract_object_panel_wx.h"

#include "platform/data_folder.h"
#include "render/images/dib_helpers_wx.h"
#include "render/images/dib_pixels.h"
#include "scene/tool_manager.h"
#include "tools/extract_object_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/path_mode_grid_wx.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/data_exchange_wx.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/utils.h>

namespace {

// Where the controls sit, in pixels.
constexpr int kLeft = 6;
constexpr int kBoxWidth = 160;
constexpr int kGridTop = 62;
constexpr int kPictureTop = 136;
constexpr int kButtonTop = 204;
constexpr int kButtonWidth = 160;

// The panel as the extract object tool reads it back.
class ExtractObjectPanelHandle : public qm::WxToolPanel, public qm::ExtractObjectPanelView
{
public:
    // The base class and this class both get the same panel; the pointer kept here serves the
    // typed calls and is not deleted by this class.
    explicit ExtractObjectPanelHandle(CExtractObjectPanel* panel) : qm::WxToolPanel(panel), m_panel(panel) {}

    int GetPenMode() override { return m_panel->GetPenMode(); }
    int GetOutlineChoice() override { return m_panel->GetOutlineChoice(); }
    void SetPenMode(int mode) override { m_panel->SetPenMode(mode); }

private:
    CExtractObjectPanel* m_panel;
};

} // namespace

// The pen mode is taken over from the tool, while the outline choice starts at its default of 0.
CExtractObjectPanel::CExtractObjectPanel(CExtractObjectTool& tool, CToolManager& tools)
    : COptionPage(qm::kExtractObjectPanelTemplate), m_penMode(tool.m_penMode), m_tool(tool), m_tools(tools)
{}

bool CExtractObjectPanel::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    new wxStaticBox(this, wxID_ANY, qm::kSelectOutlineText, wxPoint(kLeft, 2), wxSize(kBoxWidth, 52));
    // wxRB_GROUP starts a new group, and the next radio button joins it by being created right
    // after without the flag. Keep the two together.
    new wxRadioButton(this, qm::kIdInnerOutline, qm::kInnerOutlineText, wxPoint(kLeft + 10, 24), wxDefaultSize,
                      wxRB_GROUP);
    new wxRadioButton(this, qm::kIdOuterOutline, qm::kOuterOutlineText, wxPoint(kLeft + 84, 24));

    // The grid gets the address of m_penMode, so DoDataExchange has no mode to copy and only
    // repaints the grid.
    m_grid = qm::CreatePathModeGrid(this, wxPoint(kLeft, kGridTop), &m_penMode, qm::kPenNewObjectTip);
    if (!m_grid)
        return false;

    // The picture is optional: when it cannot be loaded, the panel is still created, with that
    // place left empty.
    CPixelBuffer picture;
    if (qm::loadImageOverBackground(GetDataTgaPath(qm::kExtractPictureName), 0xFFFFFFFFu, 0, picture))
        new wxStaticBitmap(this, wxID_ANY, CreateBitmapFromPixels(picture, nullptr, true, false),
                           wxPoint(kLeft, kPictureTop));
    new wxButton(this, qm::kIdBeginExtract, qm::kBeginExtractText, wxPoint(kLeft, kButtonTop),
                 wxSize(kButtonWidth, -1));

    Bind(wxEVT_RADIOBUTTON, &CExtractObjectPanel::onChoice, this);
    // One handler serves the grid's buttons and the "Begin Extract" button, told apart by their
    // ids.
    Bind(wxEVT_BUTTON, &CExtractObjectPanel::onGridCommand, this);
    Bind(wxEVT_CHAR_HOOK, &CExtractObjectPanel::onKey, this);
    // Shows the starting fields, which also sets whether the delete button is enabled.
    UpdateData(false);
    return true;
}

void CExtractObjectPanel::SetPenMode(int mode)
{
    m_penMode = mode;
    UpdateData(false);
}

int CExtractObjectPanel::GetPenMode()
{
    UpdateData(true);
    return m_penMode;
}

int CExtractObjectPanel::GetOutlineChoice()
{
    UpdateData(true);
    return m_outlineChoice;
}

void CExtractObjectPanel::DoDataExchange(qm::DataExchange& dx)
{
    auto* inner = dynamic_cast<wxRadioButton*>(FindWindow(qm::kIdInnerOutline));
    auto* outer = dynamic_cast<wxRadioButton*>(FindWindow(qm::kIdOuterOutline));
    if (inner && outer) {
        // Anything but a set "Outer" button reads as inner, so the field holds one of the two
        // choices after saving.
        if (dx.saving)
            m_outlineChoice = outer->GetValue() ? qm::kOuterOutline : qm::kInnerOutline;
        else
            (m_outlineChoice == qm::kOuterOutline ? outer : inner)->SetValue(true);
    }
    if (!m_grid)
        return;
    if (!dx.saving)
        m_grid->Refresh();
    // Done in both directions, so the delete button follows the mode after a click as well as
    // after SetPenMode. Mode 0 draws a new outline and has no node to delete.
    qm::EnablePathGridDelete(*m_grid, m_penMode > 0);
}

void CExtractObjectPanel::onChoice(wxCommandEvent& event)
{
    if (event.GetId() != qm::kIdInnerOutline && event.GetId() != qm::kIdOuterOutline) {
        event.Skip();
        return;
    }
    // The fields must be current before the manager passes the change on.
    UpdateData(true);
    m_tools.ApplyToolOptions();
}

void CExtractObjectPanel::onGridCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case qm::kIdPenNew:
    case qm::kIdPenModify:
    case qm::kIdPenInsert:
    case qm::kIdPenTotal:
        UpdateData(true);
        m_tools.ApplyToolOptions();
        break;
    case qm::kIdPenDelete:
        m_tool.DeleteOutlinePoint();
        break;
    case qm::kIdBeginExtract: {
        // The busy cursor lasts until the end of this case, and so for the whole extraction.
        wxBusyCursor wait;
        m_tool.ExtractObject();
        break;
    }
    default:
        event.Skip();
    }
}

void CExtractObjectPanel::onKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter and Escape are not skipped, so they go no further than the panel.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        UpdateData(true);
    else if (key == WXK_ESCAPE)
        UpdateData(false);
    else
        event.Skip();
}

namespace qm {

void RegisterExtractObjectPanel(WxToolOptionsHost& host, CToolManager& tools)
{
    // The factory keeps a reference to the tool manager, which must live as long as the
    // registration.
    host.RegisterPanelHandle(kToolExtractObject,
                             [&tools](wxWindow* page, CTool& tool) -> std::unique_ptr<WxToolPanel> {
                                 auto* extractTool = dynamic_cast<CExtractObjectTool*>(&tool);
                                 if (!extractTool)
                                     return nullptr;
                                 auto* panel = new CExtractObjectPanel(*extractTool, tools);
                                 if (!panel->Create(page)) {
                                     // The failed panel is a wxWindow, so it goes through Destroy
                                     // instead of delete.
                                     panel->Destroy();
                                     return nullptr;
                                 }
                                 return std::make_unique<ExtractObjectPanelHandle>(panel);
                             });
}

} // namespace qm
