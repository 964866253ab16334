// The texture effects' parameter pages under a real display: every page
// shows and returns its effect's parameters, and a committed change of a
// slider, the direction edit or the cell shape tells the owner with
// NTF_EFFECT and the page's effect.
#include "ui/effects/effect_pages_wx.h"

#include "platform/archive.h"
#include "render/effects/texture_effect_registry.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>

#include <cstring>
#include <vector>

namespace {

// The page's parent: keeps every effect notification it is sent.
class PageHost : public wxFrame
{
public:
    PageHost() : wxFrame(nullptr, wxID_ANY, "texture effect pages")
    {
        Bind(qm::NotifyEvent(NTF_EFFECT), [this](qm::ControlNotifyEvent& event) {
            ids.push_back(event.GetId());
            holders.push_back(*static_cast<const CTextureEffectHolder*>(event.GetPayload()));
        });
    }
    std::vector<int> ids;
    std::vector<CTextureEffectHolder> holders;
};

// Sets every float parameter of the effect to a whole value of its own
// inside the page ranges (the cellular shape to 4).
void setDistinctValues(CTextureEffect& effect)
{
    qm::MemoryStream stream;
    {
        qm::Archive out(stream, qm::Archive::Mode::Store);
        effect.Serialize(out);
    }
    const size_t floats = stream.bytes().size() / 4;
    qm::MemoryStream values;
    {
        qm::Archive out(values, qm::Archive::Mode::Store);
        for (size_t k = 0; k < floats; ++k) {
            if (dynamic_cast<CCellularEffect*>(&effect) && k == 6)
                out.writeInt32(qm::kCellShapeTriangular);
            else
                out.writeFloat(12.0f + 3.0f * static_cast<float>(k));
        }
    }
    qm::Archive in(values, qm::Archive::Mode::Load);
    effect.Serialize(in);
}

void commit(wxWindow* control)
{
    wxCommandEvent end(qm::CommandNotifyEventType(CCN_END), control->GetId());
    end.SetEventObject(control);
    control->GetParent()->GetEventHandler()->ProcessEvent(end);
}

} // namespace

TEST(EffectPages, EveryPageShowsAndReturnsItsParameters)
{
    qm::SetTextureEffectPageFactory(&qm::CreateTextureEffectPage);
    const CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    const int pageIds[] = {qm::kNoEffectPageId,    qm::kCellularEffectPageId, qm::kMarbleEffectPageId,
                           qm::kMetalEffectPageId, qm::kScaratchEffectPageId, qm::kStoneEffectPageId,
                           qm::kWoodEffectPageId};
    for (int i = 0; i < registry.GetCount(); ++i) {
        SCOPED_TRACE(registry.GetName(i));
        auto* host = new PageHost();
        auto effect = registry.CreateByIndex(i);
        setDistinctValues(*effect);

        wxWindow* window = effect->CreateParamDialog(host);
        auto* page = dynamic_cast<qm::EffectPageBase*>(window);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetParent(), host);
        EXPECT_EQ(page->GetId(), pageIds[i]);
        host->Show();

        // The values come back unchanged, and the controls show them.
        auto back = registry.CreateByIndex(i);
        page->GetParams(*back);
        EXPECT_EQ(back->IsEqual(*effect), 1);
        std::vector<CSliderCtrlEdit*> sliders;
        std::vector<CEditCtrl*> edits;
        for (wxWindow* child : page->GetChildren()) {
            if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(child))
                sliders.push_back(slider);
            if (auto* edit = dynamic_cast<CEditCtrl*>(child))
                edits.push_back(edit);
        }
        if (i == 0) {
            EXPECT_TRUE(sliders.empty());
        } else {
            ASSERT_FALSE(sliders.empty());
            EXPECT_FLOAT_EQ(sliders[0]->GetValue(), 12.0f);
            // Every kind but Metal turns by a direction, in degrees.
            EXPECT_EQ(edits.size(), registry.GetName(i) == "Metal" ? 0u : 1u);
        }

        // Reading the controls back keeps the values and tells the parent
        // with code 135 and the page's effect.
        page->OnParamChanged();
        ASSERT_EQ(host->holders.size(), 1u);
        EXPECT_EQ(host->ids[0], pageIds[i]);
        EXPECT_EQ(host->holders[0].GetName(), registry.GetName(i));
        EXPECT_EQ(host->holders[0].GetEffect().IsEqual(*effect), 1);

        // A released slider runs the same handler with the new value.
        if (!sliders.empty()) {
            sliders[0]->SetValueAndEdit(40.0f);
            commit(sliders[0]);
            ASSERT_EQ(host->holders.size(), 2u);
            EXPECT_EQ(host->holders[1].GetEffect().IsEqual(*effect), 0);
            page->GetParams(*back);
            EXPECT_EQ(back->IsEqual(host->holders[1].GetEffect()), 1);
        }
        if (!edits.empty()) {
            edits[0]->SetValue(270.0);
            commit(edits[0]);
            page->GetParams(*back);
            qm::MemoryStream stored;
            qm::Archive out(stored, qm::Archive::Mode::Store);
            back->Serialize(out);
            out.flush();
            // The direction is the third value of every kind that has one.
            float direction = 0;
            std::memcpy(&direction, stored.bytes().data() + 8, 4);
            EXPECT_FLOAT_EQ(direction, 270.0f);
        }
        host->Destroy();
    }
}

TEST(EffectPages, CellularShapeListSelectsByIndex)
{
    auto* host = new PageHost();
    CCellularEffect effect;
    effect.m_shape = qm::kCellShapeHexagonal;
    auto* page = new CCellularEffectPage(host);
    page->SetParams(effect);
    auto* shape = dynamic_cast<wxChoice*>(page->FindWindow(qm::kEffectShapeListId));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetSelection(), qm::kCellShapeHexagonal);
    EXPECT_EQ(shape->GetString(4), "Trangular");

    shape->SetSelection(qm::kCellShapeSquare);
    wxCommandEvent event(wxEVT_CHOICE, shape->GetId());
    event.SetEventObject(shape);
    shape->GetEventHandler()->ProcessEvent(event);
    ASSERT_EQ(host->holders.size(), 1u);
    EXPECT_EQ(static_cast<const CCellularEffect&>(host->holders[0].GetEffect()).m_shape, qm::kCellShapeSquare);
    host->Destroy();
}
