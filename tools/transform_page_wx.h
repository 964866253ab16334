#pragma once
// "Set Transform and Alpha Attribute", page 1 of the palette's attribute
// window: the selected object's position, scale, pivot offset, rotation and
// transparency, and its two warp points (skew and trapezium). A committed
// transform field sends the whole transform to the attribute window (505),
// the transparency slider sends each change (506), a warp field writes the
// object's warp point itself and tells the window (100). Each edit of an
// object is one undo step; without a selected object nothing changes.

#include "geometry/object_transform.h"
#include "scene/undo/undo_step.h"
#include "tools/tool_option_panel_wx.h"

#include <cstdint>
#include <vector>

class CScene;

class CTransformPage : public COptionPage
{
public:
    // A default transform, transparency 0.
    CTransformPage();

    // The controls with their formats and ranges, filled from the fields;
    // the page's view joins the scene's second list (refreshed through the
    // attribute window only).
    bool Create(wxWindow* parent, CScene& scene);

    // The object's transform and its opacity as a byte (truncated); with a
    // null object every field is empty and disabled until an object comes.
    void UpdateFromObject(CGraphObject* selected) override;

    // A transform field was committed: the fields, then 505 to the owner.
    void OnTransformEdited();

    CObjectTransform m_transform;
    // 255 opaque.
    uint8_t m_transparency = 0;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    CGraphObject* selected() const;
    // The fields and the slider enabled with an object, empty and disabled
    // without.
    void showsObject(bool shown);
    // Notifications go to the owner window, else the parent.
    void notifyOwner(int code, std::vector<uint8_t> record = {}, void* payload = nullptr);
    void OnEditEnd(wxCommandEvent& event);
    void OnSliderBegin(wxCommandEvent& event);
    void OnSliderChanging(wxCommandEvent& event);
    void OnSliderEnd(wxCommandEvent& event);

    CScene* m_scene = nullptr;
    // The transparency step open between a slider's begin and its end. A
    // typed or popup value reports a change and an end without a begin: the
    // first change opens the step then, and an end closes only an open one.
    qm::UndoStep m_opacityStep;
};
