/*
 * Carries the tools' requests to the scene, the view and the hooks the application installed. Each
 * hook is tested before it is called, so a tool runs the same without the window behind it: reads
 * answer false or nothing, and writes and messages are dropped. Canvas mapping uses the view as it
 * stands at the call, so a mapped result goes stale once the zoom or pan changes.
 */
#include "tools/tool_context.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/matrix3.h"
#include "geometry/scene_form.h"
#include "platform/data_folder.h"
#include "scene/scene.h"
#include "scene/tool.h"
#include "tools/tool_ids.h"

#include <algorithm>
#include <thread>

namespace qm {

// hardware_concurrency may answer 0 when the core count is unknown, so the maximum keeps at least
// one worker thread.
ToolContext::ToolContext(CScene& scene, CSceneForm& view)
    : m_scene(scene), m_view(view), m_profile(std::make_shared<MemoryProfile>()), m_dataDir(GetDataDir()),
      m_workerThreads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
{
    RegisterBuiltTools(m_registry);
}

void ToolContext::Redraw() const
{
    if (CanvasWindow* canvas = m_scene.GetCanvasWnd())
        canvas->Redraw();
}

float ToolContext::Zoom() const
{
    return m_view.GetZoom();
}

Rect ToolContext::WindowRectToCanvas(const Rect& r) const
{
    return m_view.ScreenRectToCanvas(r);
}

void ToolContext::WindowPathToCanvas(CPathFrame& path) const
{
    CMatrix3 inverse;
    m_view.GetInverseViewMatrix(inverse);
    path.Transform(inverse);
}

bool ToolContext::ReadMaterial(CMaterial& out) const
{
    return m_readMaterial && m_readMaterial(out);
}

void ToolContext::WriteMaterial(const CMaterial& material) const
{
    if (m_writeMaterial)
        m_writeMaterial(material);
}

void ToolContext::SetProfile(std::shared_ptr<Profile> profile)
{
    // A null profile is replaced by a fresh one in memory, because GetProfile dereferences the
    // pointer without a test.
    m_profile = profile ? std::move(profile) : std::make_shared<MemoryProfile>();
}

std::string ToolContext::IconPath(const std::string& iconName) const
{
    return m_dataDir + kToolIconPrefix + iconName + ".tga";
}

void ToolContext::ShowStatusText(const std::string& text) const
{
    if (m_statusText)
        m_statusText(text);
}

void ToolContext::ShowColorWindow() const
{
    if (m_showColorWindow)
        m_showColorWindow();
}

void ToolContext::AddColorToLibrary() const
{
    if (m_addColorToLibrary)
        m_addColorToLibrary();
}

std::optional<uint32_t> ToolContext::ScreenColorAt(Point client) const
{
    if (!m_screenColor)
        return std::nullopt;
    return m_screenColor(client);
}

std::unique_ptr<WorkProgress> ToolContext::BeginWorkProgress(const std::string& hint) const
{
    return m_workProgress ? m_workProgress(hint) : nullptr;
}

ToolPanel* ShowToolOptionPanel(CTool& tool, ToolContext& context)
{
    // The old panel goes before the host is asked, so the tool never holds two panels at once.
    tool.DeleteOptionPanel();
    if (!context.OptionsHost())
        return nullptr;
    return tool.SetOptionPanel(context.OptionsHost()->CreatePanel(tool));
}

} // namespace qm
