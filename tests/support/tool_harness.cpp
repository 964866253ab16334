/*
 * Wires a ToolContext to a test scene, a scripted canvas, a settings file and a collector of
 * status texts, and supplies tools and palette buttons that turn the calls they get into log
 * lines. A test registers its recording tools before it has the harness create the palette, since
 * the tools are built from that registry. A press then reaches a tool, which can run a drag loop
 * over the canvas's script. The recording tools share the test's log, so its order is the order of
 * the calls.
 */
#include "tests/support/tool_harness.h"

#include "geometry/scene_form.h"
#include "platform/profile_wx.h"
#include "tools/palette_table.h"
#include "tools/tool_drag.h"
#include "ui/color/palette_material.h"

#include <filesystem>

namespace qm::test {

namespace {

// Keeps only the last part of the path, so that expected log lines do not depend on where the
// images lie: "a/b/T_RECT.tga" gives "T_RECT.tga".
std::string file(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string pointText(Point pt)
{
    // Appended piece by piece: GCC 12 warns falsely about "(" + std::string.
    std::string text = "(";
    text += std::to_string(pt.x);
    text += ',';
    text += std::to_string(pt.y);
    text += ')';
    return text;
}

const char* kindName(MouseEventKind kind)
{
    switch (kind) {
    case MouseEventKind::Move:
        return "Move";
    case MouseEventKind::LeftDown:
        return "LeftDown";
    case MouseEventKind::LeftUp:
        return "LeftUp";
    case MouseEventKind::LeftDoubleClick:
        return "LeftDoubleClick";
    case MouseEventKind::RightDown:
        return "RightDown";
    case MouseEventKind::RightUp:
        return "RightUp";
    case MouseEventKind::RightDoubleClick:
        return "RightDoubleClick";
    case MouseEventKind::MiddleDown:
        return "MiddleDown";
    case MouseEventKind::MiddleUp:
        return "MiddleUp";
    case MouseEventKind::KeyDown:
        return "KeyDown";
    case MouseEventKind::KeyUp:
        return "KeyUp";
    case MouseEventKind::Tick:
        return "Tick";
    }
    return "?";
}

const char* endName(ToolDragEnd end)
{
    switch (end) {
    case ToolDragEnd::None:
        return "running";
    case ToolDragEnd::LeftUp:
        return "left up";
    case ToolDragEnd::RightDown:
        return "right down";
    case ToolDragEnd::CaptureLost:
        return "capture lost";
    case ToolDragEnd::NoWindow:
        return "no window";
    }
    return "?";
}

} // namespace

// The member order in the class matters: m_scene is built before m_settingsPath, which may need
// its folder, and m_context comes last, so it goes before the scene and canvas it was given.
ToolHarness::ToolHarness(const std::string& settingsPath)
    : m_settingsPath(settingsPath.empty() ? m_scene.folder() + "/RZV.ini" : settingsPath),
      m_context(std::make_unique<ToolContext>(m_scene.scene(), *GetSceneForm()))
{
    m_context->SetCanvas(&m_canvas);
    // The program's current material, as the application wires it (a test
    // stands in for the colour window with PaletteHostStub).
    m_context->SetMaterialAccess(ReadPaletteMaterial, SetPaletteMaterial);
    m_context->SetProfile(OpenFileProfile(m_settingsPath));
    m_context->SetStatusTextSink([this](const std::string& text) { statusTexts.push_back(text); });
}

ToolHarness::~ToolHarness()
{
    // Must happen in the body, while m_context still lives: tools such as RecordingTool hold a
    // reference to it.
    tools().DeleteTools();
}

// GetToolById may answer with the group that holds the id, so the sub-tools are searched for an
// exact match first. Without one the found tool itself is returned, or null when there was none.
CTool* ToolHarness::tool(int id)
{
    CTool* t = tools().GetToolById(id);
    for (int i = 0; t && i < t->GetSubToolCount(); ++i)
        if (t->GetSubTool(i)->GetId() == id)
            return t->GetSubTool(i);
    return t;
}

CanvasInput ToolHarness::press(Point pt, unsigned flags)
{
    CanvasInput in;
    in.pt = pt;
    in.flags = kMouseLeftButton | flags;
    return in;
}

// Context and log are kept by reference and must outlive the tool. A log declared before the
// harness does, as the harness deletes its tools in its destructor.
RecordingTool::RecordingTool(const SubToolRow& row, ToolContext& context, std::vector<std::string>& log)
    : CNamedTool(row), m_context(context), m_log(log)
{}

void RecordingTool::Activate()
{
    m_log.push_back("Activate " + std::to_string(GetId()));
}

void RecordingTool::Deactivate()
{
    m_log.push_back("Deactivate " + std::to_string(GetId()));
    CNamedTool::Deactivate();
}

int RecordingTool::OnLButtonDown(const CanvasInput& input)
{
    m_log.push_back("LButtonDown " + std::to_string(GetId()) + " " + pointText(input.pt) +
                    " pen=" + std::to_string(input.hasPressure ? 1 : 0));
    if (!drag)
        return 1;
    // The drag runs to its end inside this call, so the canvas script has to be filled before the
    // press.
    ToolDrag session(m_context);
    ToolDragEvent ev;
    while (session.Next(ev)) {
        // Logged before the callback runs, so whatever the callback adds to the log follows its
        // event. A move to (20,20) with shift held reads "Move (20,20) shift".
        m_log.push_back(std::string(kindName(ev.kind)) + " " + pointText(ev.input.pt) +
                        (ev.input.shift() ? " shift" : "") + (ev.input.control() ? " ctrl" : ""));
        if (onDragEvent)
            onDragEvent(ev.input);
    }
    m_log.push_back(std::string("End ") + endName(session.EndReason()));
    return 1;
}

void RecordingTool::OnPenAltDown(const CanvasInput& input)
{
    m_log.push_back("PenAltDown " + std::to_string(GetId()) + " " + pointText(input.pt));
}

void RecordingTool::ApplyOptions(CGraphObject* selected)
{
    lastApplied = selected;
    m_log.push_back("ApplyOptions " + std::to_string(GetId()));
}

ToolPanel* RecordingTool::ShowOptionPanel()
{
    return ShowToolOptionPanel(*this, m_context);
}

void RegisterRecordingTools(ToolHarness& harness, std::vector<std::string>& log,
                            const std::vector<std::string>& classNames)
{
    std::vector<std::string> names = classNames;
    // An empty list stands for the whole palette: the class of each row that is not a group, and
    // the classes of the sub-tools. A group row's own class is left out.
    if (names.empty()) {
        for (const PaletteRow& row : PaletteRows()) {
            if (!row.isGroup())
                names.push_back(row.className);
            for (const SubToolRow& sub : row.subTools)
                names.push_back(sub.className);
        }
    }
    for (const std::string& name : names) {
        const std::optional<SubToolRow> row = ToolRowOf(name);
        // A name without a palette row is passed over silently and gets no recording tool.
        if (!row)
            continue;
        // The row is copied into the factory because the local one ends with this iteration; the
        // log is captured by reference so that the tools write into the caller's vector.
        harness.context().Registry().Register(name, [row = *row, &log](ToolContext& context) {
            return std::make_unique<RecordingTool>(row, context, log);
        });
    }
}

void RecordingButtons::SetUpButton(int buttonId, const std::string& imagePath, bool groupIndicator)
{
    log.push_back("SetUp " + std::to_string(buttonId) + " " + file(imagePath) + (groupIndicator ? " group" : ""));
}

void RecordingButtons::ShowSubTool(int buttonId, const std::string& tooltip, const std::string& imagePath)
{
    log.push_back("Show " + std::to_string(buttonId) + " " + tooltip + " " + file(imagePath));
}

void RecordingButtons::TrackSubToolMenu(int buttonId, const std::vector<SubToolMenuItem>& items)
{
    log.push_back("Menu " + std::to_string(buttonId));
    // Only the button id is logged; the entries are kept here, and each call replaces those of the
    // menu before.
    lastMenu = items;
}

} // namespace qm::test
