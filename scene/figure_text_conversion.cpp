/*
 * Swaps a text object for the figure text made from it, at the same list place and as one undo
 * step, and gives the figure-edit tool its object, running that swap when the user agrees to it.
 */
#include "scene/figure_text_conversion.h"

#include "scene/objects/figure_text_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/text/text_ids.h"

CGraphObject* CScene::ConvertTextToFigureText(CGraphObject* object)
{
    if (!object)
        return nullptr;
    if (object->m_kind == qm::kKindFigureText)
        return object;
    auto* text = dynamic_cast<CTextObject*>(object);
    const int index = IndexOfObject(object);
    // A text that has no place in this scene's list is turned down here, before an undo step
    // begins or anything changes.
    if (object->m_kind != qm::kKindText || !text || index < 0)
        return nullptr;
    // Taken while the text is still in the list; EndWith closes the step with the figure that
    // replaced it.
    qm::UndoStep step = qm::UndoStep::ObjectState(*this, *text);
    std::unique_ptr<CFigureTextObject> made = text->ToFigureText();
    CFigureTextObject* figure = made.get();
    // Taking the text out keeps its row alive with it; the figure's row
    // takes the same place.
    std::unique_ptr<CGraphObject> old = TakeObjectAt(index);
    InsertObject(std::move(made), index);
    ClearSelection();
    // Selecting syncs the edit frame by kind (outline path, contours).
    figure->SetSelected(1);
    figure->Invalidate(1);
    SetModified(1);
    NotifyViews(nullptr, qm::kNotifyObjects);
    step.EndWith(*figure);
    return figure;
}

CGraphObject* GetSelectedFigureText(CScene& scene)
{
    CGraphObject* selected = scene.GetSelectedObject();
    if (!selected || selected->m_kind != qm::kKindText)
        return selected;
    // Without an askOkCancel service nothing is asked and the text stays as it is.
    const auto& ask = scene.GetServices().askOkCancel;
    if (ask && ask(qm::kConvertToFigureTextPrompt))
        scene.ConvertTextToFigureText(selected);
    return nullptr;
}

CGraphObject* GetSelectedFigureText()
{
    return GetSelectedFigureText(*GetScene());
}
