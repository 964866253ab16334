#pragma once
// "Project Setup" (canvas size with its presets, output image size, scale,
// background colour; the scene takes the settings at OK as one undo step)
// and "System Setup" (grid, feather width, undo steps, path colours, image
// folders; it writes into the scene's system settings as the user edits).

#include "app/commands/setup_dialogs.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class CEditCtrl;
class CScene;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxListBox;
class wxTextCtrl;

class CProjectSetupDlg : public wxDialog
{
public:
    // presets: the run's list (sizes typed here join it); screenHeight
    // limits the output height (0: no limit).
    CProjectSetupDlg(wxWindow* parent, qm::SizePresets& presets, int screenHeight);

    void SetSettings(const CProjectSet& settings);
    // The dialog's copy (the settings given, changed by the user).
    void GetSettings(CProjectSet& settings) const
    {
        if (m_model)
            settings = m_model->Settings();
    }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The committed edits and the preset choice (the controls' handlers).
    void OnSizeEdit();
    void OnPresetChanged();
    void OnOutputWidth();
    void OnOutputHeight();

    CEditCtrl* GetEdit(int id) const;
    wxChoice* GetPresetChoice() const { return m_presets; }
    wxTextCtrl* GetScaleText() const { return m_scale; }

private:
    void fillPresets();

    qm::SizePresets& m_presetList;
    int m_screenHeight;
    std::unique_ptr<qm::ProjectSetupModel> m_model;
    CEditCtrl* m_canvasWidth = nullptr;
    CEditCtrl* m_canvasHeight = nullptr;
    CEditCtrl* m_outputWidth = nullptr;
    CEditCtrl* m_outputHeight = nullptr;
    wxChoice* m_presets = nullptr;
    wxTextCtrl* m_scale = nullptr;
    wxColourPickerCtrl* m_background = nullptr;
};

class CSystemSetupDlg : public wxDialog
{
public:
    CSystemSetupDlg(wxWindow* parent, CScene& scene);

    // Values into the controls, and the controls into the scene's system
    // settings (clamped by the fields' ranges).
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void OnDisplayGrid();
    void OnSettingEdit();
    // "+": a folder the user picks joins the list unless it is listed;
    // "-": the selected folder leaves it. The list is saved either way.
    void AddImagePath();
    void RemoveImagePath();

    CEditCtrl* GetEdit(int id) const;
    wxCheckBox* GetGridCheck() const { return m_grid; }
    wxListBox* GetFolderList() const { return m_folders; }

protected:
    // The folder the user picks for "+" ("" when cancelled).
    virtual std::string chooseFolder(const std::string& initialFolder);

private:
    void saveFolders();

    CScene& m_scene;
    wxCheckBox* m_grid = nullptr;
    CEditCtrl* m_gridSize = nullptr;
    CEditCtrl* m_feather = nullptr;
    CEditCtrl* m_undoSteps = nullptr;
    wxColourPickerCtrl* m_pathColor = nullptr;
    wxColourPickerCtrl* m_selectedColor = nullptr;
    wxListBox* m_folders = nullptr;
};

