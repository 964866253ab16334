#include "tools/transform_page_wx.h"

#include "platform/error_report.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "tools/attribute_ids.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace {

// One numeric field of the page at its row and column (0 or 1).
struct FieldRow
{
    int row;
    int column;
    qm::NumericField field;
};

// Positions, offsets and angles reach far past the field's default range of
// +-1000 on a large canvas; a field that clipped them would write the
// clipped value back with the next edit of any other field.
constexpr double kCoordinateLimit = 100000.0;
constexpr double kScaleLimit = 1000.0;
constexpr double kAngleLimit = 36000.0;

const FieldRow kTransformFields[] = {
    {0, 0, {qm::kIdPositionX, -kCoordinateLimit, kCoordinateLimit, 5, 1, 1.0}},
    {0, 1, {qm::kIdPositionY, -kCoordinateLimit, kCoordinateLimit, 5, 1, 1.0}},
    {1, 0, {qm::kIdScaleX, -kScaleLimit, kScaleLimit, 4, 2, 0.01}},
    {1, 1, {qm::kIdScaleY, -kScaleLimit, kScaleLimit, 4, 2, 0.01}},
    {2, 0, {qm::kIdOffsetX, -kCoordinateLimit, kCoordinateLimit, 5, 1, 1.0}},
    {2, 1, {qm::kIdOffsetY, -kCoordinateLimit, kCoordinateLimit, 5, 1, 1.0}},
    {3, 0, {qm::kIdRotate, -kAngleLimit, kAngleLimit, 5, 1, 1.0}},
};

const FieldRow kWarpFields[] = {
    {6, 0, {qm::kIdSkewX, -qm::kSkewLimit, qm::kSkewLimit, 5, 1, 1.0}},
    {6, 1, {qm::kIdSkewY, -qm::kSkewLimit, qm::kSkewLimit, 5, 1, 1.0}},
    {7, 0, {qm::kIdTrapeziumT, -qm::kTrapeziumLimit, qm::kTrapeziumLimit, 5, 1, 1.0}},
    {7, 1, {qm::kIdTrapeziumB, -qm::kTrapeziumLimit, qm::kTrapeziumLimit, 5, 1, 1.0}},
};

// Row labels by row (rows 4 and 5 hold the slider).
const char* const kRowLabels[] = {
    qm::kPositionLabel, qm::kScaleLabel,    qm::kOffsetLabel, qm::kRotateLabel, nullptr, nullptr,
    qm::kSkewLabel,     qm::kTrapeziumLabel};

// Layout in pixels: the page is as wide as the palette (six 28-pixel buttons).
constexpr int kMargin = 3;
// The label column is as wide as its widest label in the page's font, and
// never narrower than this.
constexpr int kMinLabelWidth = 54;
constexpr int kLabelGap = 4;
constexpr int kFieldWidth = 58;
constexpr int kFieldGap = 2;
constexpr int kRowHeight = 24;
constexpr int kFieldHeight = 20;
constexpr int kSliderRows = 2;

bool isTransformField(int id)
{
    return std::any_of(std::begin(kTransformFields), std::end(kTransformFields),
                       [id](const FieldRow& f) { return f.field.id == id; });
}

bool isWarpField(int id)
{
    return std::any_of(std::begin(kWarpFields), std::end(kWarpFields),
                       [id](const FieldRow& f) { return f.field.id == id; });
}

uint8_t transparencyOf(float opacity)
{
    // Truncated: 0.999 shows 254, as the object stores it.
    const float scaled = std::clamp(opacity, 0.0f, 1.0f) * 255.0f;
    return static_cast<uint8_t>(scaled);
}

} // namespace

CTransformPage::CTransformPage() : COptionPage(qm::kTransformPageTemplate) {}

bool CTransformPage::Create(wxWindow* parent, CScene& scene)
{
    if (!COptionPage::Create(parent))
        return false;
    m_scene = &scene;
    int labelWidth = kMinLabelWidth;
    for (int row = 0; row < static_cast<int>(std::size(kRowLabels)); ++row) {
        if (!kRowLabels[row])
            continue;
        auto* label =
            new wxStaticText(this, wxID_ANY, kRowLabels[row], wxPoint(kMargin, kMargin + row * kRowHeight + 3));
        labelWidth = std::max(labelWidth, label->GetBestSize().x + kLabelGap);
    }
    auto fieldRect = [labelWidth](const FieldRow& f) {
        return wxRect(kMargin + labelWidth + f.column * (kFieldWidth + kFieldGap), kMargin + f.row * kRowHeight,
                      kFieldWidth, kFieldHeight);
    };
    for (const auto* fields : {std::begin(kTransformFields), std::begin(kWarpFields)}) {
        const FieldRow* end =
            fields == std::begin(kTransformFields) ? std::end(kTransformFields) : std::end(kWarpFields);
        for (const FieldRow* f = fields; f != end; ++f) {
            if (!qm::CreateNumericField(this, f->field, fieldRect(*f)))
                return false;
        }
    }
    auto* slider = new CSliderCtrlEdit;
    if (!slider->Create(this, qm::kIdTransparency,
                        wxRect(kMargin, kMargin + 4 * kRowHeight, labelWidth + 2 * kFieldWidth + kFieldGap,
                               kSliderRows * kRowHeight - 4),
                        0, qm::kTransparencyText))
        return false;
    slider->SetRange(0, 255);

    Bind(qm::CommandNotifyEvent(CCN_END), &CTransformPage::OnEditEnd, this);
    Bind(qm::CommandNotifyEvent(CCN_BEGIN), &CTransformPage::OnSliderBegin, this, qm::kIdTransparency);
    Bind(qm::CommandNotifyEvent(CCN_CHANGING), &CTransformPage::OnSliderChanging, this, qm::kIdTransparency);
    UpdateFromObject(selected());
    GetSceneView().AttachSecondary(&scene);
    return true;
}

CGraphObject* CTransformPage::selected() const
{
    return m_scene ? m_scene->GetSelectedObject() : nullptr;
}

void CTransformPage::DoDataExchange(qm::DataExchange& dx)
{
    DDX_EditFloat(dx, qm::kIdPositionX, m_transform.m_position.x);
    DDX_EditFloat(dx, qm::kIdPositionY, m_transform.m_position.y);
    DDX_EditFloat(dx, qm::kIdScaleX, m_transform.m_scale.x);
    DDX_EditFloat(dx, qm::kIdScaleY, m_transform.m_scale.y);
    DDX_EditFloat(dx, qm::kIdOffsetX, m_transform.m_offset.x);
    DDX_EditFloat(dx, qm::kIdOffsetY, m_transform.m_offset.y);
    DDX_EditFloat(dx, qm::kIdRotate, m_transform.m_rotation);
    int transparency = m_transparency;
    DDX_SliderInt(dx, qm::kIdTransparency, transparency);
    if (dx.saving)
        m_transparency = static_cast<uint8_t>(std::clamp(transparency, 0, 255));
    // The warp points belong to the object itself: exchanged only with one.
    if (CGraphObject* object = selected()) {
        DDX_EditFloat(dx, qm::kIdSkewX, object->m_skew.x);
        DDX_EditFloat(dx, qm::kIdSkewY, object->m_skew.y);
        DDX_EditFloat(dx, qm::kIdTrapeziumT, object->m_trapezoidWarp.x);
        DDX_EditFloat(dx, qm::kIdTrapeziumB, object->m_trapezoidWarp.y);
    }
}

void CTransformPage::UpdateFromObject(CGraphObject* object)
{
    // With nothing selected there is nothing to show or to edit: a value
    // left from an object no longer selected would read as that object's
    // and take typing that reaches nothing.
    showsObject(object != nullptr);
    if (!object)
        return;
    m_transform = *object->GetTransform();
    m_transparency = transparencyOf(object->m_opacity);
    UpdateData(false);
}

void CTransformPage::showsObject(bool shown)
{
    auto showField = [this, shown](const FieldRow& f) {
        if (auto* edit = dynamic_cast<CEditCtrl*>(FindWindow(f.field.id))) {
            edit->Enable(shown);
            if (!shown)
                edit->ClearValue();
        }
    };
    std::for_each(std::begin(kTransformFields), std::end(kTransformFields), showField);
    std::for_each(std::begin(kWarpFields), std::end(kWarpFields), showField);
    if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(FindWindow(qm::kIdTransparency))) {
        slider->Enable(shown);
        if (!shown && slider->GetEdit())
            slider->GetEdit()->ClearValue();
    }
}

void CTransformPage::notifyOwner(int code, std::vector<uint8_t> record, void* payload)
{
    qm::NotifySink sink(this);
    sink.Notify(code, std::move(record), payload);
}

void CTransformPage::OnTransformEdited()
{
    UpdateData(true);
    CObjectTransform copy = m_transform;
    notifyOwner(qm::kNotifyTransformEdited, {}, &copy);
}

void CTransformPage::OnEditEnd(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == qm::kIdTransparency) {
        OnSliderEnd(event);
    } else if (isTransformField(id)) {
        OnTransformEdited();
    } else if (isWarpField(id)) {
        CGraphObject* object = selected();
        if (!object)
            return;
        // The fields write the object's warp points: one step around them.
        qm::UndoStep step = qm::UndoStep::ObjectState(*m_scene, *object);
        const CPointF skew = object->m_skew;
        const CPointF trapezium = object->m_trapezoidWarp;
        UpdateData(true);
        // Told from the object's bounds before anything is drawn.
        if (!object->RenderFitsBudget()) {
            // Past the render budget: the object keeps its warp, the fields
            // show it.
            object->m_skew = skew;
            object->m_trapezoidWarp = trapezium;
            step.Cancel();
            UpdateData(false);
            qm::ReportError(qm::kWarpTooLargeText);
            return;
        }
        notifyOwner(qm::kNotifyWarpEdited);
    } else {
        event.Skip();
    }
}

void CTransformPage::OnSliderBegin(wxCommandEvent&)
{
    if (CGraphObject* object = selected())
        m_opacityStep = qm::UndoStep::ObjectState(*m_scene, *object);
}

void CTransformPage::OnSliderChanging(wxCommandEvent&)
{
    CGraphObject* object = selected();
    if (!object)
        return;
    // A typed or popup value comes without a begin: its step opens here.
    if (!m_opacityStep.IsOpen())
        m_opacityStep = qm::UndoStep::ObjectState(*m_scene, *object);
    UpdateData(true);
    notifyOwner(qm::kNotifyTransparencyEdited, {m_transparency});
}

void CTransformPage::OnSliderEnd(wxCommandEvent&)
{
    // Only a step opened by a begin or a change ends here.
    m_opacityStep.End();
}
