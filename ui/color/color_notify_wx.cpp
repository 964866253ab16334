/*
 * Packs a code, record bytes and an optional payload pointer into one event and has the receiver's
 * handler process it before the call returns.
 */
#include "ui/color/color_notify_wx.h"

#include "ui/controls/control_ids.h"

#include <wx/window.h>

namespace qm {

void SendNotifyRecord(wxWindow* to, wxWindow* from, int fromId, int code, std::vector<uint8_t> record, void* payload)
{
    if (!to)
        return;
    // The event type is derived from the code, so a receiver binds to NotifyEvent(code) and sees
    // only that kind of record.
    ControlNotifyEvent event(NotifyEventType(code), fromId);
    event.SetCode(code);
    event.SetEventObject(from);
    event.SetFrom(from, fromId);
    event.SetRecord(std::move(record));
    event.SetPayload(payload);
    event.StopPropagation();
    to->GetEventHandler()->ProcessEvent(event);
}

void SendMaterialRecord(wxWindow* to, wxWindow* from, int fromId, const MaterialRecord& record)
{
    // Receivers copy what they need before the call returns.
    SendNotifyRecord(to, from, fromId, NTF_MATERIAL, record.Bytes(), const_cast<MaterialRecord*>(&record));
}

// The code is checked before the cast because the payload is an untyped pointer. The result points
// at the sender's own record, so use it only while the event is being handled.
const MaterialRecord* MaterialRecordOf(const ControlNotifyEvent& event)
{
    if (event.GetCode() != NTF_MATERIAL)
        return nullptr;
    return static_cast<const MaterialRecord*>(event.GetPayload());
}

std::vector<uint8_t> RecordOf(std::initializer_list<uint32_t> fields)
{
    std::vector<uint8_t> record;
    for (uint32_t v : fields)
        AppendRecordU32(record, v);
    return record;
}

} // namespace qm
