/*
 * Builds the Project Setup and System Setup dialogs and moves values between their fields and the
 * settings. Project Setup passes edits through a ProjectSetupModel and then reloads the fields
 * from it, so dependent values show at once; its caller must call SetSettings before showing it.
 * System Setup writes straight into the scene's system settings and notifies the views, so some
 * changes show while the dialog is still open. Its image folder list lives in the list box and is
 * saved separately from the other settings.
 */
#include "app/setup_dlg_wx.h"

#include "app/commands/image_file_commands.h"
#include "platform/command_ids.h"
#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "platform/image_path.h"
#include "scene/scene.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dirdlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {

// Control numbers and texts of the two dialogs.
constexpr const char* kProjectSetupTitle = "Project Setup";
constexpr int kCanvasWidthId = 1132;
constexpr int kCanvasHeightId = 1138;
constexpr int kPresetId = 204;
constexpr int kOutputWidthId = 1095;
constexpr int kOutputHeightId = 1096;
constexpr int kScaleTextId = 1149;
constexpr int kBackgroundId = 806;

constexpr const char* kSystemSetupTitle = "System Setup";
constexpr int kGridCheckId = 1252;
constexpr int kGridSizeId = 1133;
constexpr int kFeatherId = 1142;
constexpr int kUndoStepsId = 1143;
constexpr int kPathColorId = 1308;
constexpr int kSelectedColorId = 1309;
// The same number as kScaleTextId does not clash, since the two controls sit in different dialogs.
constexpr int kFolderListId = 1149;
constexpr int kAddFolderId = 1152;
constexpr int kRemoveFolderId = 1155;
constexpr const char* kRepeatPathText = "Repeat path!";
constexpr const char* kFolderBrowseTitle = "Blar blar...";
constexpr const char* kFolderBrowseBlob = "ImageFilePath";
constexpr int kMaxGridSize = 100;
constexpr int kMinGridSize = 2;
constexpr int kMaxFeather = 32;

constexpr int kEditWidth = 80;

wxString fromUtf8(const char* text)
{
    return wxString::FromUTF8(text);
}

CEditCtrl* makeEdit(wxWindow* parent, int id, int digits, int minimum, int maximum)
{
    // The parent window destroys the field along with itself, so callers keep plain pointers and
    // do not delete them.
    auto* edit = new CEditCtrl;
    const int height = parent->GetCharHeight() + 10;
    edit->Create(qm::kEditStyleSpin | qm::kEditStyleArrows | qm::kEditStyleFrame, wxRect(0, 0, kEditWidth, height),
                 parent, id);
    edit->SetFormat(digits, 0);
    edit->SetRange(minimum, maximum);
    edit->SetMinSize(wxSize(kEditWidth, height));
    return edit;
}

int valueOf(const CEditCtrl* edit)
{
    // Values read from the fields are truncated toward zero.
    return static_cast<int>(std::trunc(edit->GetValue()));
}

// The inverse of qm::ColourFromArgb, alpha kept.
uint32_t argbOf(const wxColour& c)
{
    // Alpha is the top byte, then red, green and blue: opaque red 255, green 128, blue 0 gives
    // 0xFFFF8000. The casts come before the shifts because 255 shifted left by 24 does not fit a
    // signed int.
    return uint32_t(c.Alpha()) << 24 | uint32_t(c.Red()) << 16 | uint32_t(c.Green()) << 8 | c.Blue();
}

wxColourPickerCtrl* makeColourPicker(wxWindow* parent, int id)
{
    // The alpha slider is needed because the stored colours carry alpha. Black is only a start
    // value that TransferDataToWindow replaces.
    return new wxColourPickerCtrl(parent, id, *wxBLACK, wxDefaultPosition, wxDefaultSize,
                                  wxCLRP_DEFAULT_STYLE | wxCLRP_SHOW_ALPHA);
}

wxSizer* labelled(wxWindow* parent, const char* label, wxWindow* control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The label takes the spare width, which lines the controls up along the right edge.
    row->Add(new wxStaticText(parent, wxID_ANY, fromUtf8(label)), wxSizerFlags(1).CentreVertical());
    row->Add(control, wxSizerFlags().Border(wxLEFT, 8));
    return row;
}

wxSizer* okCancel(wxDialog* dialog)
{
    // The standard ids let wxDialog do the work: OK validates, calls TransferDataFromWindow and
    // ends the dialog with wxID_OK, and Cancel ends it without that transfer. No handlers are
    // bound for them here.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(dialog, wxID_OK, "Ok");
    ok->SetDefault();
    buttons->Add(ok, wxSizerFlags().Border(wxALL, 6));
    buttons->Add(new wxButton(dialog, wxID_CANCEL, "Cancel"), wxSizerFlags().Border(wxALL, 6));
    return buttons;
}

} // namespace

// --- Project Setup ---------------------------------------------------------------------------

CProjectSetupDlg::CProjectSetupDlg(wxWindow* parent, qm::SizePresets& presets, int screenHeight)
    : wxDialog(parent, wxID_ANY, fromUtf8(kProjectSetupTitle)), m_presetList(presets), m_screenHeight(screenHeight)
{
    // The constructor only builds the controls. Until SetSettings creates the model, the fields
    // have nothing to show and the edit handlers return at once.
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* scene = new wxStaticBoxSizer(wxVERTICAL, this, "Scene Size");
    wxWindow* sceneBox = scene->GetStaticBox();
    m_canvasWidth = makeEdit(sceneBox, kCanvasWidthId, 3, 0, qm::kSetupMaxCanvasSide);
    m_canvasHeight = makeEdit(sceneBox, kCanvasHeightId, 3, 0, qm::kSetupMaxCanvasSide);
    m_presets = new wxChoice(sceneBox, kPresetId);
    scene->Add(labelled(sceneBox, "Width", m_canvasWidth), wxSizerFlags().Expand().Border(wxALL, 4));
    scene->Add(labelled(sceneBox, "Height", m_canvasHeight), wxSizerFlags().Expand().Border(wxALL, 4));
    scene->Add(labelled(sceneBox, "Size", m_presets), wxSizerFlags().Expand().Border(wxALL, 4));
    column->Add(scene, wxSizerFlags().Expand().Border(wxALL, 6));

    auto* output = new wxStaticBoxSizer(wxVERTICAL, this, "Output Image Size");
    wxWindow* outputBox = output->GetStaticBox();
    m_outputWidth = makeEdit(outputBox, kOutputWidthId, 3, qm::kSetupMinOutputSide, qm::kSetupMaxCanvasSide);
    m_outputHeight = makeEdit(outputBox, kOutputHeightId, 3, qm::kSetupMinOutputSide, qm::kSetupMaxCanvasSide);
    m_scale = new wxTextCtrl(outputBox, kScaleTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    output->Add(labelled(outputBox, "Width", m_outputWidth), wxSizerFlags().Expand().Border(wxALL, 4));
    output->Add(labelled(outputBox, "Height", m_outputHeight), wxSizerFlags().Expand().Border(wxALL, 4));
    output->Add(m_scale, wxSizerFlags().Expand().Border(wxALL, 4));
    column->Add(output, wxSizerFlags().Expand().Border(wxALL, 6));

    m_background = makeColourPicker(this, kBackgroundId);
    column->Add(labelled(this, "BackGround Color ", m_background), wxSizerFlags().Expand().Border(wxALL, 10));
    column->Add(okCancel(this), wxSizerFlags().Expand());
    SetSizerAndFit(column);

    // Committed edits reach the box the fields sit in first.
    sceneBox->Bind(
        qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { OnSizeEdit(); }, kCanvasWidthId);
    sceneBox->Bind(
        qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { OnSizeEdit(); }, kCanvasHeightId);
    outputBox->Bind(
        qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { OnOutputWidth(); }, kOutputWidthId);
    outputBox->Bind(
        qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { OnOutputHeight(); }, kOutputHeightId);
    m_presets->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPresetChanged(); });
}

void CProjectSetupDlg::SetSettings(const CProjectSet& settings)
{
    // The model comes first, as the transfer reads from it, and the presets are filled before the
    // transfer so that the selection has entries to point at.
    m_model = std::make_unique<qm::ProjectSetupModel>(settings, m_presetList, m_screenHeight);
    fillPresets();
    TransferDataToWindow();
    CentreOnParent();
}

void CProjectSetupDlg::fillPresets()
{
    m_presets->Clear();
    // Entries keep the order of the preset list, so an index in the choice is also an index in
    // that list.
    for (const auto& [width, height] : m_presetList.Sizes())
        m_presets->Append(wxString::FromUTF8(qm::presetText(width, height)));
}

CEditCtrl* CProjectSetupDlg::GetEdit(int id) const
{
    // Maps a control number to its field; other numbers give null, which the caller has to check.
    switch (id) {
    case kCanvasWidthId:
        return m_canvasWidth;
    case kCanvasHeightId:
        return m_canvasHeight;
    case kOutputWidthId:
        return m_outputWidth;
    case kOutputHeightId:
        return m_outputHeight;
    default:
        return nullptr;
    }
}

bool CProjectSetupDlg::TransferDataToWindow()
{
    // Nothing to show before SetSettings.
    if (!m_model)
        return true;
    const CProjectSet& s = m_model->Settings();
    m_canvasWidth->SetValue(s.m_canvasWidth);
    m_canvasHeight->SetValue(s.m_canvasHeight);
    m_outputWidth->SetValue(s.m_outputWidth);
    m_outputHeight->SetValue(s.m_outputHeight);
    // The preset list is shared and may have grown or shrunk since the last fill. The refill has
    // to come before SetSelection, because clearing the choice also drops its selection.
    if (m_presets->GetCount() != m_presetList.Sizes().size())
        fillPresets();
    m_presets->SetSelection(m_model->SelectedPreset());
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    m_scale->ChangeValue(wxString::FromUTF8(m_model->ScaleText()));
    m_background->SetColour(qm::ColourFromArgb(s.m_backgroundColor));
    return true;
}

bool CProjectSetupDlg::TransferDataFromWindow()
{
    if (!m_model)
        return true;
    // Fields typed but not committed count at OK.
    CProjectSet& s = m_model->Settings();
    // A canvas size that differs from the model goes through SetCanvasSize, and the output fields
    // are then not read. With 800 x 600 stored and 1024 typed as the width, the model gets 1024 x
    // 600; with 800 x 600 still in the fields, the two output values are copied as they stand.
    if (valueOf(m_canvasWidth) != s.m_canvasWidth || valueOf(m_canvasHeight) != s.m_canvasHeight)
        m_model->SetCanvasSize(valueOf(m_canvasWidth), valueOf(m_canvasHeight));
    else {
        s.m_outputWidth = valueOf(m_outputWidth);
        s.m_outputHeight = valueOf(m_outputHeight);
    }
    s.m_backgroundColor = argbOf(m_background->GetColour());
    return true;
}

void CProjectSetupDlg::OnSizeEdit()
{
    if (!m_model)
        return;
    // Both sides are passed even when one was edited, and the fields are reloaded because the
    // model may have changed more than the edited value.
    m_model->SetCanvasSize(valueOf(m_canvasWidth), valueOf(m_canvasHeight));
    TransferDataToWindow();
}

void CProjectSetupDlg::OnPresetChanged()
{
    if (!m_model)
        return;
    // The choice has already moved to the new entry; the reload then fills the size fields from
    // what the model made of it.
    m_model->ChoosePreset(m_presets->GetSelection());
    TransferDataToWindow();
}

void CProjectSetupDlg::OnOutputWidth()
{
    if (!m_model)
        return;
    m_model->SetOutputWidth(valueOf(m_outputWidth));
    TransferDataToWindow();
}

void CProjectSetupDlg::OnOutputHeight()
{
    if (!m_model)
        return;
    m_model->SetOutputHeight(valueOf(m_outputHeight));
    TransferDataToWindow();
}

// --- System Setup ----------------------------------------------------------------------------

CSystemSetupDlg::CSystemSetupDlg(wxWindow* parent, CScene& scene)
    : wxDialog(parent, wxID_ANY, fromUtf8(kSystemSetupTitle)), m_scene(scene)
{
    // The controls are all created before TransferDataToWindow at the end fills them from the
    // scene, and the folder list is loaded separately from its own store.
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxSizerFlags row = wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, 8);
    m_grid = new wxCheckBox(this, kGridCheckId, fromUtf8("Display grid  pattern on the canvas "));
    column->Add(m_grid, row);
    m_gridSize = makeEdit(this, kGridSizeId, 2, kMinGridSize, kMaxGridSize);
    column->Add(labelled(this, "Background grid size", m_gridSize), row);
    m_feather = makeEdit(this, kFeatherId, 2, 0, kMaxFeather);
    column->Add(labelled(this, "Section Area Feather Width", m_feather), row);
    m_undoSteps = makeEdit(this, kUndoStepsId, 2, qm::kSetupMinUndoSteps, qm::kSetupMaxUndoSteps);
    column->Add(labelled(this, "Undo/Redo Step( Need Restart )", m_undoSteps), row);
    m_pathColor = makeColourPicker(this, kPathColorId);
    column->Add(labelled(this, "Path Curver Line Color", m_pathColor), row);
    m_selectedColor = makeColourPicker(this, kSelectedColorId);
    column->Add(labelled(this, "Path Curver Selected Control Color", m_selectedColor), row);

    auto* folders = new wxStaticBoxSizer(wxHORIZONTAL, this, "Image File Path");
    wxWindow* box = folders->GetStaticBox();
    m_folders = new wxListBox(box, kFolderListId, wxDefaultPosition, wxSize(320, 110));
    folders->Add(m_folders, wxSizerFlags(1).Expand().Border(wxALL, 4));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* add = new wxButton(box, kAddFolderId, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* remove = new wxButton(box, kRemoveFolderId, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    buttons->Add(add, wxSizerFlags().Border(wxALL, 2));
    buttons->Add(remove, wxSizerFlags().Border(wxALL, 2));
    folders->Add(buttons);
    column->Add(folders, wxSizerFlags().Expand().Border(wxALL, 8));
    column->Add(okCancel(this), wxSizerFlags().Expand());
    SetSizerAndFit(column);

    m_grid->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDisplayGrid(); });
    Bind(
        qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { m_scene.NotifyViews(nullptr, qm::kNotifySettings); },
        kGridSizeId);
    // These two fields share OnSettingEdit, which stores, clamps and shows the values again. The
    // id is captured by neither handler, as the whole dialog is transferred each time.
    for (int id : {kFeatherId, kUndoStepsId})
        Bind(
            qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { OnSettingEdit(); }, id);
    // A picked colour is stored in the scene's settings right away, but the views are not notified
    // from here.
    for (wxColourPickerCtrl* picker : {m_pathColor, m_selectedColor})
        picker->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { TransferDataFromWindow(); });
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddImagePath(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveImagePath(); });

    for (const std::string& folder : qm::LoadImageFolders())
        m_folders->Append(wxString::FromUTF8(folder));
    TransferDataToWindow();
    CentreOnParent();
}

CEditCtrl* CSystemSetupDlg::GetEdit(int id) const
{
    switch (id) {
    case kGridSizeId:
        return m_gridSize;
    case kFeatherId:
        return m_feather;
    case kUndoStepsId:
        return m_undoSteps;
    default:
        return nullptr;
    }
}

bool CSystemSetupDlg::TransferDataToWindow()
{
    // Reads the live settings of the scene; the dialog keeps no copy of its own.
    const CSystemSet& s = m_scene.GetSystemSet();
    m_grid->SetValue(s.m_showGrid != 0);
    m_gridSize->SetValue(s.m_gridSize);
    m_feather->SetValue(s.m_featherWidth);
    m_undoSteps->SetValue(s.m_undoSteps);
    m_pathColor->SetColour(qm::ColourFromArgb(s.m_pathLineColor));
    m_selectedColor->SetColour(qm::ColourFromArgb(s.m_pathSelectedColor));
    return true;
}

bool CSystemSetupDlg::TransferDataFromWindow()
{
    // A reference, so the assignments below change the scene directly. All fields are read each
    // time, which means that a change in one control also takes in text typed but not committed in
    // the others.
    CSystemSet& s = m_scene.GetSystemSet();
    s.m_showGrid = m_grid->GetValue() ? 1 : 0;
    // Clamped here as well, since a field can be read before its edit is committed: a grid size of
    // 1 becomes 2, and 150 becomes 100.
    s.m_gridSize = std::clamp(valueOf(m_gridSize), kMinGridSize, kMaxGridSize);
    s.m_featherWidth = std::clamp(valueOf(m_feather), 0, kMaxFeather);
    s.m_undoSteps = std::clamp(valueOf(m_undoSteps), qm::kSetupMinUndoSteps, qm::kSetupMaxUndoSteps);
    s.m_pathLineColor = argbOf(m_pathColor->GetColour());
    s.m_pathSelectedColor = argbOf(m_selectedColor->GetColour());
    return true;
}

void CSystemSetupDlg::OnDisplayGrid()
{
    // The grid shows (or goes) at once, before OK.
    TransferDataFromWindow();
    m_scene.NotifyViews(nullptr, qm::kNotifySettings);
}

void CSystemSetupDlg::OnSettingEdit()
{
    TransferDataFromWindow();
    // Writing the stored values back shows the user what was kept: a feather width of 40 is stored
    // as 32, and the field then reads 32.
    TransferDataToWindow();
    m_scene.NotifyViews(nullptr, qm::kNotifySettings);
}

std::string CSystemSetupDlg::chooseFolder(const std::string& initialFolder)
{
    wxDirDialog dialog(this, fromUtf8(kFolderBrowseTitle), wxString::FromUTF8(initialFolder));
    // An empty string stands for a cancelled dialog, and AddImagePath stops on it.
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.GetPath().utf8_string();
}

void CSystemSetupDlg::AddImagePath()
{
    const std::string folder = chooseFolder(qm::storedFolder(kFolderBrowseBlob));
    if (folder.empty())
        return;
    // The list box holds the only copy of the folders in this dialog, so the list is rebuilt from
    // it to test the new one.
    std::vector<std::string> folders;
    for (unsigned i = 0; i < m_folders->GetCount(); ++i)
        folders.push_back(m_folders->GetString(i).utf8_string());
    // A refused folder is reported as a repeat, and neither the list box nor the saved list
    // changes.
    if (!qm::addImageFolder(folders, folder)) {
        qm::ReportError(kRepeatPathText);
        return;
    }
    // The list box must have the new entry before saveFolders runs, because that reads the box and
    // not the local vector.
    m_folders->Append(wxString::FromUTF8(folder));
    saveFolders();
}

void CSystemSetupDlg::RemoveImagePath()
{
    const int selected = m_folders->GetSelection();
    // With nothing selected no entry is removed, and the unchanged list is simply saved again.
    if (selected != wxNOT_FOUND)
        m_folders->Delete(static_cast<unsigned>(selected));
    saveFolders();
}

void CSystemSetupDlg::saveFolders()
{
    // Saved at every change, not at OK: the list outlives a cancelled dialog.
    std::vector<std::string> folders;
    for (unsigned i = 0; i < m_folders->GetCount(); ++i)
        folders.push_back(m_folders->GetString(i).utf8_string());
    if (!qm::SaveImageFolders(folders))
        qm::ReportError("The image folder list could not be saved.");
}
