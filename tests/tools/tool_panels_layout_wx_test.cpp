// Every page the "Tool" palette's attribute window shows, at the palette's
// own size: the transform page and each tool's option panel (every
// sub-tool, and each shape of "Select Shape" with its parameter's label)
// show their labels whole, none under a field or past the palette's edge.
#include "tests/support/image_reader_scope.h"
#include "tests/support/label_layout_wx.h"
#include "tests/support/tool_harness.h"
#include "tools/option_panel_ids.h"
#include "tools/palette_table.h"
#include "tools/tool_dlg_wx.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>

namespace {

// The palette as the program docks it: no wider than its template.
struct DockedPalette
{
    qm::test::ImageReaderScope images;
    qm::test::ToolHarness h;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(20, 20), wxDefaultSize);
    CToolDlg* palette = new CToolDlg;

    DockedPalette()
    {
        h.context().SetDataDir(QM_INSTALL_DATA_DIR);
        EXPECT_TRUE(palette->Create(frame, h.scene(), h.context()));
        frame->SetClientSize(palette->GetTemplateSize());
        frame->Show();
    }
    ~DockedPalette()
    {
        palette->Destroy();
        frame->Destroy();
    }
    std::string faults() const { return qm::test::JoinLines(qm::test::LabelLayoutFaults(*palette)); }
};

} // namespace

TEST(ToolPanelsLayoutWx, EveryPanelShowsItsLabelsWhole)
{
    DockedPalette p;
    for (const qm::PaletteRow& row : qm::PaletteRows()) {
        if (!row.isGroup()) {
            p.palette->OnToolButton(row.id);
            EXPECT_EQ(p.faults(), "") << row.className;
            continue;
        }
        for (int sub = 0; sub < static_cast<int>(row.subTools.size()); ++sub) {
            p.palette->OnSubToolCommand(row.id, qm::kSubToolMenuFirst + sub);
            EXPECT_EQ(p.faults(), "") << row.subTools[sub].className;
        }
    }
}

TEST(ToolPanelsLayoutWx, EachShapeOfTheRectanglePanelShowsItsParameterWhole)
{
    DockedPalette p;
    p.palette->OnSubToolCommand(qm::kRectToolGroupId, qm::kSubToolMenuFirst);
    wxWindow* panel = p.palette->GetOptionPage()->FindWindow(qm::kIdRectShapeBar)->GetParent();
    for (int type = 0; type < qm::kRectShapeCount; ++type) {
        wxCommandEvent chosen(wxEVT_BUTTON, qm::kIdRectShapeFirst + type);
        panel->ProcessWindowEvent(chosen);
        EXPECT_EQ(p.faults(), "") << "shape " << type;
    }
}
