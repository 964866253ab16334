/*
 * Holds the size rules of the setup dialogs and the steps that bring their values into the scene.
 * A ProjectSetupModel edits its own copy of the project settings, so the scene stays untouched
 * until applyProjectSettings is called with the result. The preset list is shared by reference:
 * sizes a model adds stay there for the next one.
 */
#include "app/commands/setup_dialogs.h"

#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/selection/selection_area.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"

#include <algorithm>
#include <cstdio>

static_assert(qm::kSetupMinUndoSteps >= qm::kMinUndoSteps && qm::kSetupMaxUndoSteps <= qm::kMaxUndoSteps,
              "the undo manager must take every undo step count System Setup offers");

namespace qm {

SizePresets::SizePresets()
    : m_sizes{{60, 60},   {75, 75},   {120, 90},  {120, 120}, {120, 240}, {180, 150}, {230, 33},
              {234, 60},  {300, 250}, {320, 200}, {320, 240}, {336, 280}, {480, 60},  {512, 482},
              {600, 440}, {640, 480}, {755, 550}, {800, 600}, {1024, 768}}
{}

// Sizes are only ever appended, so an index handed out earlier keeps naming the same size. Width
// and height are compared in order: 60 x 120 is not 120 x 60.
int SizePresets::FindOrAdd(int width, int height)
{
    const auto found = std::find(m_sizes.begin(), m_sizes.end(), std::make_pair(width, height));
    if (found != m_sizes.end())
        return static_cast<int>(found - m_sizes.begin());
    m_sizes.emplace_back(width, height);
    return static_cast<int>(m_sizes.size()) - 1;
}

std::string presetText(int width, int height)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d Pixels", width, height);
    return text;
}

std::string scaleText(int outputWidth, int canvasWidth)
{
    // The cast keeps the fraction: an output of 320 on a canvas of 640 gives Scale(0.500).
    const double scale = canvasWidth != 0 ? static_cast<double>(outputWidth) / canvasWidth : 1.0;
    char text[64];
    std::snprintf(text, sizeof text, "Scale(%4.3f)", scale);
    return text;
}

ProjectSetupModel::ProjectSetupModel(const CProjectSet& settings, SizePresets& presets, int screenHeight)
    : m_settings(settings), m_presets(presets), m_screenHeight(screenHeight)
{
    // The picture's own size joins the shared list when it is new, so there is a preset to select
    // from the start.
    m_preset = m_presets.FindOrAdd(m_settings.m_canvasWidth, m_settings.m_canvasHeight);
}

void ProjectSetupModel::SetCanvasSize(int width, int height)
{
    m_settings.m_canvasWidth = std::max(width, kSetupMinCanvasSide);
    m_settings.m_canvasHeight = std::max(height, kSetupMinCanvasSide);
    // Looked up after the limits are applied, so the preset matches the stored size: 2 x 100 typed
    // is listed as 4 x 100.
    m_preset = m_presets.FindOrAdd(m_settings.m_canvasWidth, m_settings.m_canvasHeight);
    m_settings.m_outputWidth = m_settings.m_canvasWidth;
    m_settings.m_outputHeight = m_settings.m_canvasHeight;
}

void ProjectSetupModel::ChoosePreset(int index)
{
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index < 0 || index >= static_cast<int>(m_presets.Sizes().size()))
        return;
    m_preset = index;
    const auto [width, height] = m_presets.Sizes()[static_cast<size_t>(index)];
    m_settings.m_canvasWidth = m_settings.m_outputWidth = width;
    m_settings.m_canvasHeight = m_settings.m_outputHeight = height;
}

void ProjectSetupModel::SetOutputWidth(int width)
{
    // The proportions are the dialog's canvas size: a size typed just
    // before counts, not the one the picture still has.
    const int64_t w = std::max(m_settings.m_canvasWidth, 1);
    // At least 1, like the width, because both serve as divisors and the constructor takes
    // settings without limiting them.
    const int64_t h = std::max(m_settings.m_canvasHeight, 1);
    m_settings.m_outputWidth = width;
    // The product is formed in 64 bits and the division drops the fraction: on a 640 x 480 canvas,
    // a width of 321 gives 240.
    m_settings.m_outputHeight = static_cast<int32_t>(h * width / w);
    // On a 640 x 480 canvas and a screen 768 high, a width of 1280 would give a height of 960; it
    // becomes 768 and the width 1024. A screen height of 0 or less turns the limit off.
    if (m_screenHeight > 0 && m_settings.m_outputHeight > m_screenHeight) {
        m_settings.m_outputHeight = m_screenHeight;
        m_settings.m_outputWidth = static_cast<int32_t>(w * m_screenHeight / h);
    }
}

void ProjectSetupModel::SetOutputHeight(int height)
{
    const double w = std::max(m_settings.m_canvasWidth, 1);
    const double h = std::max(m_settings.m_canvasHeight, 1);
    m_settings.m_outputHeight = height;
    // Worked in floating point, then cut to a whole number: on a 640 x 480 canvas, a height of 100
    // gives 133.
    m_settings.m_outputWidth = static_cast<int32_t>(static_cast<double>(height) / h * w);
}

CProjectSet newPictureProposal(const CProjectSet& current, int clipboardWidth, int clipboardHeight)
{
    CProjectSet proposal = current;
    // Both sides must be positive; otherwise the current sizes are proposed unchanged.
    if (clipboardWidth > 0 && clipboardHeight > 0) {
        proposal.m_canvasWidth = proposal.m_outputWidth = clipboardWidth;
        proposal.m_canvasHeight = proposal.m_outputHeight = clipboardHeight;
    }
    return proposal;
}

void applyProjectSettings(CScene& scene, const CProjectSet& settings)
{
    // Equal settings leave no undo step and do not mark the picture as modified.
    if (scene.GetProjectSet() == settings)
        return;
    // Created before the assignment, while the scene still holds the old settings, and kept alive
    // until the function returns.
    UndoStep step = UndoStep::ProjectSettings(scene);
    scene.GetProjectSet() = settings;
    scene.SetModified(1);
    scene.NotifyViews(nullptr, kNotifySettings);
    scene.NotifyViews(nullptr, kNotifyLayout);
    if (scene.GetServices().layoutCanvas)
        scene.GetServices().layoutCanvas();
}

bool addImageFolder(std::vector<std::string>& folders, const std::string& folder)
{
    // An empty name is refused too. The text is compared exactly, so the same folder with a
    // closing slash counts as another one.
    if (folder.empty() || std::find(folders.begin(), folders.end(), folder) != folders.end())
        return false;
    folders.push_back(folder);
    return true;
}

// Unlike applyProjectSettings, this records no undo step and does not mark the picture as
// modified.
void applySystemSettings(CScene& scene)
{
    // The feather width may have changed: the area's mask is made again.
    scene.GetSelectionArea().Rebuild(0);
    scene.SelectionAreaChanged();
    scene.NotifyViews(nullptr, kNotifySettings);
    scene.NotifyViews(nullptr, kNotifyLayout);
}

} // namespace qm
