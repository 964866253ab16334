#pragma once
// What the "Project Setup" and "System Setup" dialogs do with their values,
// apart from the controls: the canvas size presets, the canvas and output
// size rules, the scale text, the settings applied to the scene as one undo
// step, and the image folder list. Pure: tests run it without a window; the
// dialogs (app/setup_dlg_wx.h) push and read the controls around it.

#include "scene/scene_settings.h"

#include <string>
#include <utility>
#include <vector>

class CScene;

namespace qm {

// "Project Setup"'s canvas size presets. The program keeps one list for
// the run (sizes typed in the dialog join it); tests make their own.
class SizePresets
{
public:
    // The list the dialog starts with, 60 x 60 to 1024 x 768.
    SizePresets();
    // The index of the size, appended when it is not listed yet.
    int FindOrAdd(int width, int height);
    const std::vector<std::pair<int, int>>& Sizes() const { return m_sizes; }

private:
    std::vector<std::pair<int, int>> m_sizes;
};

// "%d x %d Pixels".
std::string presetText(int width, int height);
// "Scale(%4.3f)" of output width / canvas width (1 for no canvas width).
std::string scaleText(int outputWidth, int canvasWidth);

// The dialog's copy of the project settings and the size rules on it.
class ProjectSetupModel
{
public:
    ProjectSetupModel(const CProjectSet& settings, SizePresets& presets, int screenHeight);

    // Canvas width and height typed: each at least 4; the output size
    // becomes the canvas size; the preset of that size is selected (added
    // when new).
    void SetCanvasSize(int width, int height);
    // A preset chosen: canvas and output take its size.
    void ChoosePreset(int index);
    // Output width typed: the height keeps the canvas's proportions; past
    // the screen height, the height is the screen's and the width follows.
    void SetOutputWidth(int width);
    // Output height typed: the width keeps the canvas's proportions.
    void SetOutputHeight(int height);

    const CProjectSet& Settings() const { return m_settings; }
    CProjectSet& Settings() { return m_settings; }
    int SelectedPreset() const { return m_preset; }
    std::string ScaleText() const { return scaleText(m_settings.m_outputWidth, m_settings.m_canvasWidth); }
    const SizePresets& Presets() const { return m_presets; }

private:
    CProjectSet m_settings;
    SizePresets& m_presets;
    int m_screenHeight;
    int m_preset = -1;
};

// The smallest canvas side "Project Setup" takes, and the ranges of its
// fields.
constexpr int kSetupMinCanvasSide = 4;
constexpr int kSetupMaxCanvasSide = 6400;
constexpr int kSetupMinOutputSide = 16;
// The undo steps "System Setup" offers (taken at the next start). The undo
// manager's own bound (qm::kMaxUndoSteps) is wider: it only keeps a damaged
// settings blob from asking for no history or an absurd one, and must never
// cut a value this dialog lets the user pick.
constexpr int kSetupMinUndoSteps = 1;
constexpr int kSetupMaxUndoSteps = 32;

// What File New offers in "Project Setup": the picture's settings, with the
// canvas and output size of what the clipboard holds when it holds
// something of a size.
CProjectSet newPictureProposal(const CProjectSet& current, int clipboardWidth, int clipboardHeight);

// The scene takes new project settings as one undo step, its views hear of
// the new settings and layout.
void applyProjectSettings(CScene& scene, const CProjectSet& settings);

// "System Setup"'s image folder list. Adding a folder already listed (the
// same text) is refused: false.
bool addImageFolder(std::vector<std::string>& folders, const std::string& folder);
// The system settings after an OK: the selection area re-feathered, the
// views told of the new settings and layout.
void applySystemSettings(CScene& scene);

} // namespace qm
