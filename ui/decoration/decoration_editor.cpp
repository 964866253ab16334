#include "ui/decoration/decoration_editor.h"

#include "render/decorations/decoration_set.h"
#include "render/shading/effect_params.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "ui/decoration/decoration_ids.h"

#include <algorithm>
#include <cmath>

namespace qm {

const char* DecorationKindText(int kind)
{
    for (const DecorationKindItem& item : kDecorationKindMenuItems)
        if (item.kind == kind)
            return item.text;
    return "";
}

int DecorationKindOfCommand(int command)
{
    for (const DecorationKindItem& item : kDecorationKindMenuItems)
        if (item.command == command)
            return item.kind;
    return -1;
}

bool IsUndecoratedKind(const std::string& kindName)
{
    return std::any_of(std::begin(kUndecoratedKinds), std::end(kUndecoratedKinds),
                       [&kindName](const char* k) { return kindName == k; });
}

std::unique_ptr<CEffectParams> DefaultBorderRecord(int style)
{
    switch (style) {
    case kEffectConcaveConvex:
        return std::make_unique<CBevelParams>();
    case kEffect3DStyle:
    case kEffectDrill:
    case kEffectEmboss:
        return std::make_unique<CLightSetup>(style);
    default:
        return nullptr;
    }
}

int DegreeToSlider(float degree)
{
    return static_cast<int>(std::lround(degree * 100.0f));
}

float SliderToDegree(int position)
{
    return static_cast<float>(position) * 0.01f;
}

namespace {

constexpr float kFieldHalf = 10.0f;

float toField(float fraction)
{
    return fraction * 2.0f * kFieldHalf - kFieldHalf;
}

float toFraction(float field)
{
    return (field + kFieldHalf) / (2.0f * kFieldHalf);
}

} // namespace

void LightsToEditor(const CLightSetup& setup, CLight* lights, CVector3& eye)
{
    for (int i = 0; i < kLightCount; ++i) {
        lights[i] = setup.m_lights[i];
        lights[i].m_vector.x = toField(setup.m_lights[i].m_vector.x);
        lights[i].m_vector.y = toField(setup.m_lights[i].m_vector.y);
    }
    eye = CVector3(toField(setup.m_eye.x), toField(setup.m_eye.y), setup.m_eye.z);
}

void LightsFromEditor(const CLight* lights, const CVector3& eye, CLightSetup& setup)
{
    for (int i = 0; i < kLightCount; ++i) {
        setup.m_lights[i] = lights[i];
        setup.m_lights[i].m_vector.x = toFraction(lights[i].m_vector.x);
        setup.m_lights[i].m_vector.y = toFraction(lights[i].m_vector.y);
    }
    setup.m_eye = CVector3(toFraction(eye.x), toFraction(eye.y), eye.z);
}

CGraphObject* DecorationEditor::SelectedObject() const
{
    return m_scene ? m_scene->GetSelectedObject() : nullptr;
}

UndoStep DecorationEditor::ObjectStep() const
{
    CGraphObject* object = SelectedObject();
    return object ? UndoStep::ObjectState(*m_scene, *object) : UndoStep();
}

bool DecorationEditor::FollowSelection()
{
    CGraphObject* object = SelectedObject();
    if (!object) {
        const bool had = m_set != nullptr || !m_lines.empty();
        Detach();
        return had;
    }
    bool changed = Attach(&object->GetDecorationSet());
    const bool undecorated = IsUndecoratedKind(object->GetKindName());
    if (undecorated && !m_lines.empty()) {
        m_lines.clear();
        m_selection = -1;
        changed = true;
    }
    if (undecorated != m_undecorated)
        changed = true;
    m_undecorated = undecorated;
    return changed;
}

bool DecorationEditor::Attach(CDecorationSet* set)
{
    if (set && set == m_set && set->GetChangeCount() == m_stamp &&
        static_cast<int>(m_lines.size()) == set->GetCount())
        return false;
    m_undecorated = false;
    if (set)
        SetCurrentDecoration(*set);
    m_set = set;
    rebuildLines();
    Select(m_lines.empty() ? -1 : 0);
    return true;
}

void DecorationEditor::Detach()
{
    m_set = nullptr;
    m_stamp = 0;
    m_lines.clear();
    m_selection = -1;
    m_undecorated = false;
}

CDecorationSet* DecorationEditor::AttachedSet() const
{
    return m_set && m_set->GetChangeCount() == m_stamp ? m_set : nullptr;
}

bool DecorationEditor::CanEditList() const
{
    const CDecorationSet* set = AttachedSet();
    return set && static_cast<int>(m_lines.size()) == set->GetCount();
}

void DecorationEditor::rebuildLines()
{
    m_lines.clear();
    m_stamp = m_set ? m_set->GetChangeCount() : 0;
    if (!m_set)
        return;
    for (int i = 0; i < m_set->GetCount(); ++i)
        m_lines.emplace_back(DecorationKindText(m_set->GetAt(i)->GetKind()));
}

void DecorationEditor::Select(int line)
{
    m_selection = line >= 0 && line < static_cast<int>(m_lines.size()) ? line : -1;
    if (CDecorationSet* set = AttachedSet(); set && m_selection >= 0)
        set->SetCurrent(m_selection);
}

CDecoration* DecorationEditor::Selected() const
{
    CDecorationSet* set = AttachedSet();
    return set && m_selection >= 0 ? set->GetAt(m_selection) : nullptr;
}

void DecorationEditor::edited()
{
    if (m_onEdited)
        m_onEdited();
}

bool DecorationEditor::Add(int kind)
{
    std::unique_ptr<CDecoration> decoration = createDecoration(kind);
    if (!CanAdd() || !CanEditList() || !decoration)
        return false;
    // The set changes first; the lines are then read from it.
    const int at = m_selection >= 0 ? m_selection : m_set->GetCount();
    {
        UndoStep step = ObjectStep();
        m_set->InsertAt(at, std::move(decoration));
    }
    rebuildLines();
    Select(at);
    edited();
    return true;
}

DecorationEditor::DeleteResult DecorationEditor::Delete()
{
    if (!CanEditList())
        return DeleteResult::Nothing;
    const int count = static_cast<int>(m_lines.size());
    if (count < 2)
        return DeleteResult::LastOne;
    const int i = m_selection;
    if (i < 0)
        return DeleteResult::Nothing;
    {
        UndoStep step = ObjectStep();
        m_set->RemoveAt(i);
        rebuildLines();
        Select(i < count - 1 ? i : i - 1);
    }
    edited();
    return DeleteResult::Deleted;
}

bool DecorationEditor::MoveFront()
{
    const int i = m_selection;
    if (!CanEditList() || i < 1)
        return false;
    {
        UndoStep step = ObjectStep();
        m_set->MoveUp(i);
    }
    rebuildLines();
    Select(i - 1);
    edited();
    return true;
}

bool DecorationEditor::MoveBack()
{
    const int i = m_selection;
    if (!CanEditList() || i < 0 || i >= m_set->GetCount() - 1)
        return false;
    {
        UndoStep step = ObjectStep();
        m_set->MoveDown(i);
    }
    rebuildLines();
    Select(i + 1);
    edited();
    return true;
}

bool DecorationEditor::ApplyBorderStyle(int style, const CEffectParams* record)
{
    CDecoration* decoration = CanAdd() ? Selected() : nullptr;
    if (!decoration || style < 0 || style >= kBorderStyleCount)
        return false;
    UndoStep step = ObjectStep();
    decoration->m_effect = record ? record->Clone() : std::make_unique<CEffectParams>();
    decoration->m_effect->m_kind = style;
    edited();
    return true;
}

bool DecorationEditor::SetAntiAlias(int mode)
{
    if (!CanAdd() || m_set->GetEdgeFlag() == mode)
        return false;
    UndoStep step = ObjectStep();
    m_set->SetEdgeFlag(mode);
    edited();
    return true;
}

bool DecorationEditor::ReplaceEffect(const CEffectParams& record)
{
    CDecoration* decoration = Selected();
    if (!decoration)
        return false;
    decoration->m_effect = record.Clone();
    edited();
    return true;
}

} // namespace qm
