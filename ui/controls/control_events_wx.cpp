/*
 * Turns the controls' numeric codes into wx event types and delivers the events synchronously. A
 * NotifySink builds an event for its control, picks the receiver and hands it to deliver, while
 * SendControlMessage goes the other way, into a control, and brings a result back. The type
 * lookups here also serve the binding side, so sender and handler meet on the same type for the
 * same number.
 */
#include "ui/controls/control_events_wx.h"

#include <map>

namespace qm {

namespace {

// One wx event type per number, made on first use; a family per map so that
// equal numbers of different kinds stay apart.
wxEventType typeFor(std::map<int, wxEventType>& types, int number)
{
    // The type made for a number stays in the map for the life of the process, so bindings made
    // earlier keep matching.
    auto it = types.find(number);
    if (it == types.end())
        it = types.emplace(number, wxNewEventType()).first;
    return it->second;
}

void deliver(wxWindow* target, wxEvent& event)
{
    if (!target)
        return;
    // Command events climb to the parent windows by default; this stops them at the target.
    event.StopPropagation();
    target->GetEventHandler()->ProcessEvent(event);
}

} // namespace

uint32_t ControlNotifyEvent::RecordU32(size_t offset) const
{
    uint32_t v = 0;
    // The lowest byte comes first: 78 56 34 12 reads as 0x12345678. Bytes past the record's end
    // count as 0, so a short record gives a partial value.
    for (size_t i = 0; i < 4; ++i)
        v |= uint32_t(RecordByte(offset + i)) << (8 * i);
    return v;
}

void AppendRecordU32(std::vector<uint8_t>& record, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        record.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

wxEventType NotifyEventType(int code)
{
    static std::map<int, wxEventType> types;
    return typeFor(types, code);
}

wxEventType CommandNotifyEventType(int code)
{
    static std::map<int, wxEventType> types;
    return typeFor(types, code);
}

wxEventType ControlMessageEventType(int message)
{
    static std::map<int, wxEventType> types;
    return typeFor(types, message);
}

intptr_t SendControlMessage(wxWindow* control, int message, intptr_t wParam, intptr_t lParam)
{
    if (!control)
        return 0;
    ControlMessageEvent event(ControlMessageEventType(message), message, wParam, lParam);
    event.SetEventObject(control);
    event.SetId(control->GetId());
    // A handler that skips the event counts as not handling it, so its result is dropped and 0 is
    // returned.
    if (!control->GetEventHandler()->ProcessEvent(event))
        return 0;
    return event.GetResult();
}

wxWindow* NotifySink::GetTarget() const
{
    // The weak reference becomes null when the owner window is destroyed, and notifications then
    // go to the parent again.
    if (m_owner)
        return m_owner.get();
    return m_control ? m_control->GetParent() : nullptr;
}

void SendNotify(wxWindow* target, wxWindow* from, int id, int code, std::vector<uint8_t> record, void* payload)
{
    ControlNotifyEvent event(NotifyEventType(code), id);
    event.SetCode(code);
    event.SetEventObject(from);
    event.SetFrom(from, id);
    event.SetRecord(std::move(record));
    event.SetPayload(payload);
    deliver(target, event);
}

void NotifySink::Notify(int code, std::vector<uint8_t> record, void* payload) const
{
    SendNotify(GetTarget(), m_control, m_control->GetId(), code, std::move(record), payload);
}

void NotifySink::Forward(const ControlNotifyEvent& received) const
{
    // The event keeps the received type, so handlers bound to that code fire, but carries this
    // control's id and object. The first sender stays readable through GetFromWindow and
    // GetFromId.
    ControlNotifyEvent event(received.GetEventType(), m_control->GetId());
    event.SetCode(received.GetCode());
    event.SetEventObject(m_control);
    event.SetFrom(received.GetFromWindow(), received.GetFromId());
    event.SetRecord(received.GetRecord());
    event.SetPayload(received.GetPayload());
    deliver(GetTarget(), event);
}

void NotifySink::Command(int code) const
{
    ControlCommandEvent event(CommandNotifyEventType(code), m_control->GetId());
    event.SetInt(code);
    event.SetEventObject(m_control);
    deliver(GetTarget(), event);
}

} // namespace qm
