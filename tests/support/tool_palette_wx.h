#pragma once
// The "Tool" palette with the build's tools over a tool harness, in a shown
// frame of its own: a tool picked as a user picks it (its button, or its
// entry in a group's menu) shows its option panel, which the tests edit.
//
//     qm::test::ToolPalette pal;
//     wxWindow* panel = pal.pick(qm::test::kPlaceErease);

#include "scene/tool_manager.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_dlg_wx.h"
#include "tools/tool_ids.h"
#include "tools/tool_option_panel_wx.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace qm::test {

// Where a tool sits: a palette button of its own, or a sub-tool of a group.
struct ToolPlace
{
    int toolId;
    int groupId;
    int subIndex;
};

constexpr ToolPlace kPlaceBlur{kToolBlur, 0, 0};
constexpr ToolPlace kPlaceErease{kToolErease, 0, 0};
constexpr ToolPlace kPlaceLight{kToolLight, kLightToolGroupId, 0};
constexpr ToolPlace kPlaceClone{kToolClone, kLightToolGroupId, 1};
constexpr ToolPlace kPlaceSaturation{kToolSaturation, kLightToolGroupId, 2};
constexpr ToolPlace kPlaceAbsorb{kToolAbsorb, 0, 0};
constexpr ToolPlace kPlaceGun{kToolGun, 0, 0};

struct ToolPalette
{
    ToolHarness h;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "panels", wxPoint(20, 20), wxSize(300, 560));
    CToolDlg* palette = new CToolDlg;

    ToolPalette()
    {
        EXPECT_TRUE(palette->Create(frame, h.scene(), h.context()));
        frame->Show();
    }
    ~ToolPalette()
    {
        palette->Destroy();
        frame->Destroy();
    }
    ToolPalette(const ToolPalette&) = delete;
    ToolPalette& operator=(const ToolPalette&) = delete;

    CTool* tool(int id) { return h.tool(id); }
    // Picks the tool and returns its shown panel.
    wxWindow* pick(const ToolPlace& place)
    {
        if (place.groupId)
            palette->OnSubToolCommand(place.groupId, kSubToolMenuFirst + place.subIndex);
        else
            palette->OnToolButton(place.toolId);
        for (wxWindow* child : palette->GetOptionPage()->GetChildren())
            if (auto* page = dynamic_cast<COptionPage*>(child);
                page && page->IsShown() && !page->IsBeingDeleted() && page->GetPageId() != 0)
                if (tool(place.toolId) && tool(place.toolId)->GetOptionPanel())
                    return page;
        return nullptr;
    }
};

} // namespace qm::test
