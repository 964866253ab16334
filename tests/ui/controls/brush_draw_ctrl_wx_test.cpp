// The brush preview control on a display: the edit requests (double click,
// edit button, menu), the brush target, the library commands with and
// without a library window, the brush message, and the cached preview.
#include "ui/controls/brush_draw_ctrl_wx.h"

#include "tests/ui/controls/control_test_support.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/brush_target_wx.h"
#include "ui/controls/control_ids.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

using qm::test::ControlHost;

namespace {

// The edit requests must carry this id, so the owner can tell which preview asked; the edit
// button's own id must not show up in its place.
constexpr int kPreviewId = 107;

// A stand-in for the "Brush Style" window.
class FakeLibrary : public qm::BrushLibraryWindow
{
public:
    FakeLibrary() : m_window(new wxFrame(nullptr, wxID_ANY, "Brush Style", wxPoint(600, 40), wxSize(150, 300))) {}
    // The library is unregistered before its frame goes, so the global pointer never outlives this
    // object, even when a test ends early. Destroy only queues a top-level window for deletion,
    // which is why the library test settles afterwards.
    ~FakeLibrary() override
    {
        qm::SetBrushLibrary(nullptr);
        m_window->Destroy();
    }
    // The size alone is kept: the test gives its brush a distinctive 33, which is enough to
    // recognise it.
    void AddBrushNamed(const CPaintBrush& brush) override { added.push_back(brush.m_size); }
    void ReplaceSelectedBrush(const CPaintBrush& brush) override { replaced.push_back(brush.m_size); }
    wxWindow* LibraryWindow() override { return m_window; }

    std::vector<float> added;
    std::vector<float> replaced;

private:
    wxFrame* m_window;
};

// The host's panel owns the preview as its child window, so no test deletes it. The 120 x 60 size
// is what the edit button's expected corner is worked out from.
CBrushDrawCtrl* makePreview(ControlHost& host, long style = 0)
{
    auto* preview = new CBrushDrawCtrl;
    EXPECT_TRUE(preview->Create(host.panel(), kPreviewId, wxRect(10, 10, 120, 60), style));
    return preview;
}

// The handler runs before this returns, so results can be checked at once. The point (20, 20) is
// inside the preview and clear of the edit button, which starts at (105, 45).
void leftEvent(wxWindow* w, wxEventType type)
{
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(20, 20));
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

} // namespace

TEST(BrushDrawCtrlWx, EditRequestsReachTheOwnerWithOrWithoutTheButton)
{
    for (long style : {0L, qm::kBrushDrawStyleNoEditButton}) {
        ControlHost host;
        CBrushDrawCtrl* preview = makePreview(host, style);
        std::vector<int> requests;
        host.panel()->Bind(qm::CommandNotifyEvent(qm::kBrushEditRequest),
                           [&](wxCommandEvent& e) { requests.push_back(e.GetId()); });
        EXPECT_EQ(preview->GetEditButton() != nullptr, style == 0);
        leftEvent(preview, wxEVT_LEFT_DCLICK);
        EXPECT_TRUE(preview->RunCommand(qm::kBrushMenuEdit));
        if (CBmpBtnClass* button = preview->GetEditButton()) {
            // 14 x 14, one pixel inside the bottom right corner.
            EXPECT_EQ(button->GetRect(), wxRect(120 - 15, 60 - 15, 14, 14));
            wxCommandEvent clicked(wxEVT_BUTTON, qm::kBrushDrawEditButtonId);
            clicked.SetEventObject(button);
            button->ProcessWindowEvent(clicked);
        }
        // Count and value: with the button there are three requests (double click, menu command,
        // button), without it two, each with the id 107.
        EXPECT_EQ(requests, std::vector<int>(style == 0 ? 3 : 2, kPreviewId)) << style;
        EXPECT_FALSE(preview->RunCommand(12345));
    }
}

TEST(BrushDrawCtrlWx, AClickMakesTheParentTheBrushTargetUntilItGoes)
{
    ControlHost host;
    CBrushDrawCtrl* preview = makePreview(host);
    // The target is global state, so it is cleared first; otherwise one left by an earlier test
    // could satisfy the check below.
    SetBrushTargetWnd(nullptr);
    leftEvent(preview, wxEVT_LEFT_DOWN);
    EXPECT_EQ(GetBrushTargetWnd(), host.panel());
    // A target window that goes leaves no target behind.
    auto* other = new wxPanel(host.frame());
    SetBrushTargetWnd(other);
    other->Destroy();
    qm::test::ControlHost::settle();
    EXPECT_EQ(GetBrushTargetWnd(), nullptr);
}

TEST(BrushDrawCtrlWx, LibraryCommandsNeedTheLibraryWindow)
{
    ControlHost host;
    CBrushDrawCtrl* preview = makePreview(host);
    CPaintBrush brush;
    brush.m_size = 33.0f;
    preview->SetBrush(brush);
    SetBrushTargetWnd(nullptr);
    qm::SetBrushLibrary(nullptr);
    // Without a library the commands still count as handled, and even the show command leaves the
    // target unset.
    for (int command : {qm::kBrushMenuAddToLibrary, qm::kBrushMenuReplaceInLibrary, qm::kBrushMenuShowLibrary})
        EXPECT_TRUE(preview->RunCommand(command)) << command;
    EXPECT_EQ(GetBrushTargetWnd(), nullptr);

    {
        FakeLibrary library;
        qm::SetBrushLibrary(&library);
        EXPECT_EQ(qm::GetBrushLibrary(), &library);
        preview->RunCommand(qm::kBrushMenuAddToLibrary);
        preview->RunCommand(qm::kBrushMenuReplaceInLibrary);
        EXPECT_EQ(library.added, (std::vector<float>{33.0f}));
        EXPECT_EQ(library.replaced, (std::vector<float>{33.0f}));
        // The frame was created hidden, so being shown afterwards is the command's doing. The same
        // command also makes the preview's parent the brush target.
        preview->RunCommand(qm::kBrushMenuShowLibrary);
        EXPECT_TRUE(library.LibraryWindow()->IsShown());
        EXPECT_EQ(GetBrushTargetWnd(), host.panel());
    }
    // The library window has gone: nothing is asked of it any more.
    qm::test::ControlHost::settle();
    EXPECT_EQ(qm::GetBrushLibrary(), nullptr);
    EXPECT_TRUE(preview->RunCommand(qm::kBrushMenuAddToLibrary));
}

TEST(BrushDrawCtrlWx, BrushMessageAndThePreviewDrawnOnlyWhenItChanges)
{
    ControlHost host;
    CBrushDrawCtrl* preview = makePreview(host);
    CPaintBrush brush;
    brush.m_size = 21.0f;
    brush.m_material.m_color = 0xff00ff00;
    // With 1 the message stores the brush in the control, with 0 it copies the control's brush
    // out.
    EXPECT_EQ(qm::SendControlMessage(preview, WM_BRUSH_DRAW, 1, &brush), 1);
    CPaintBrush back;
    EXPECT_EQ(qm::SendControlMessage(preview, WM_BRUSH_DRAW, 0, &back), 1);
    EXPECT_EQ(back.m_size, 21.0f);
    EXPECT_EQ(back.m_material.m_color, 0xff00ff00u) << "the preview's black ink stays out of the brush";

    // Counted from here, as earlier steps may already have drawn the preview.
    const int before = preview->PreviewRenders();
    preview->RenderToBitmap();
    preview->RenderToBitmap();
    EXPECT_EQ(preview->PreviewRenders(), before + 1);
    // The brush is equal to the one already held, yet setting it still costs one new render.
    preview->SetBrush(brush);
    preview->RenderToBitmap();
    EXPECT_EQ(preview->PreviewRenders(), before + 2);
    preview->SetSize(160, 70);
    preview->RenderToBitmap();
    EXPECT_EQ(preview->PreviewRenders(), before + 3);
}
