/*
 * Ties filter runs to wx: previews reach the target as events, filters get their menu items, and a
 * filter pass gets its Escape watch. A preview post carries a serial and a generation; onPreview
 * hands both to the run context and has the views updated only if it accepts them.
 * FilterPreviewEvents installs the posting function and removes it again when destroyed.
 */
#include "filters/framework/filter_framework_wx.h"

#include "platform/command_ids_wx.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>

namespace qm {

wxDEFINE_EVENT(EVT_FILTER_PREVIEW, wxThreadEvent);

FilterPreviewEvents::FilterPreviewEvents(wxEvtHandler& target, FilterRunContext& context)
    : m_target(&target), m_context(context)
{
    wxEvtHandler* to = &target;
    // wxQueueEvent may be called from a worker thread and takes ownership of the event, so nothing
    // is deleted here.
    context.postPreview = [to](uint64_t serial, uint64_t generation) {
        auto* event = new wxThreadEvent(EVT_FILTER_PREVIEW);
        event->SetPayload(FilterPreviewPost{serial, generation});
        wxQueueEvent(to, event);
    };
    target.Bind(EVT_FILTER_PREVIEW, &FilterPreviewEvents::onPreview, this);
}

FilterPreviewEvents::~FilterPreviewEvents()
{
    // Cleared before the handler is unbound, so the context does not keep posting events that
    // nobody handles.
    m_context.postPreview = nullptr;
    if (m_target)
        m_target->Unbind(EVT_FILTER_PREVIEW, &FilterPreviewEvents::onPreview, this);
}

void FilterPreviewEvents::onPreview(wxThreadEvent& event)
{
    const auto post = event.GetPayload<FilterPreviewPost>();
    // The canvas shows the new pixels at once.
    if (m_context.DeliverPreview(post.serial, post.generation) && m_context.scene)
        m_context.scene->NotifyViews(nullptr, kNotifyPixels);
}

void FillPaintFilterMenu(wxMenu& paintFilter, const FilterMenuLayout& layout)
{
    // "Color" is expected to be the first item. If the menu is empty or that item has no submenu,
    // only the top-level filters are added.
    wxMenu* color = nullptr;
    if (paintFilter.GetMenuItemCount() > 0)
        color = paintFilter.FindItemByPosition(0)->GetSubMenu();
    if (color) {
        // The placeholder goes even when no filter joins "Color".
        if (color->GetMenuItemCount() > 0)
            color->Destroy(color->FindItemByPosition(0));
        for (const FilterMenuItem& item : layout.color)
            color->Append(toolkitMenuId(item.commandId), wxString::FromUTF8(item.name));
    }
    for (const FilterMenuItem& item : layout.top)
        paintFilter.Append(toolkitMenuId(item.commandId), wxString::FromUTF8(item.name));
}

FilterPassHooks MakeEscapeWatchHooks(std::function<void(const char* text)> setStatusText)
{
    // Shared by all copies of the hook. Once a check has seen Escape down the answer stays true,
    // even after the key is let go.
    auto pressed = std::make_shared<bool>(false);
    FilterPassHooks hooks;
    hooks.setStatusText = std::move(setStatusText);
    hooks.pumpEvents = [] {
        // Only user interface events are handled here; others, such as the thread events that
        // carry previews, stay queued. With no active loop nothing is pumped.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
    };
    hooks.stopRequested = [pressed] {
        if (!*pressed && wxGetKeyState(WXK_ESCAPE))
            *pressed = true;
        return *pressed;
    };
    return hooks;
}

} // namespace qm
