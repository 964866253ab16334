#pragma once
// The control library's messages and notifications as wx events.
//
// - Notification records (the controls' "notify" form): ControlNotifyEvent,
//   one event type per code (NotifyEvent(NTF_SLIDER_END)), with the control's
//   id as the event id, the first sender and the record bytes that follow
//   the sender header.
// - Command notifications (CCN_BEGIN, CCN_CHANGING, CCN_END): a
//   wxCommandEvent per code (CommandNotifyEvent(CCN_END)) with the control's
//   id and the control as the event object.
// - Private messages to a control (WM_SLIDER_VALUE, WM_EDIT_SETRANGE, ...):
//   ControlMessageEvent with the two parameters and a result, sent with
//   SendControlMessage; a message nobody handles answers 0.
//
// Controls deliver like a sent window message: to the receiving window
// only, before the call returns (no propagation to its parents). The events
// are not user input: a mouse session that swallows other input while a
// control drags lets them through.

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <vector>

namespace qm {

class ControlNotifyEvent : public wxCommandEvent
{
public:
    explicit ControlNotifyEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxCommandEvent(type, id) {}

    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    // The control that first sent the record and its id (a record passed on
    // by another control keeps them).
    wxWindow* GetFromWindow() const { return m_from; }
    int GetFromId() const { return m_fromId; }
    void SetFrom(wxWindow* window, int id)
    {
        m_from = window;
        m_fromId = id;
    }
    const std::vector<uint8_t>& GetRecord() const { return m_record; }
    void SetRecord(std::vector<uint8_t> record) { m_record = std::move(record); }
    // Little-endian reads from the record; 0 past its end.
    uint8_t RecordByte(size_t offset) const { return offset < m_record.size() ? m_record[offset] : 0; }
    uint32_t RecordU32(size_t offset) const;
    // A pointer the record carries (a texture effect holder, a brush copy);
    // not owned, valid while the handler runs.
    void* GetPayload() const { return m_payload; }
    void SetPayload(void* payload) { m_payload = payload; }

    wxEvent* Clone() const override { return new ControlNotifyEvent(*this); }
    wxEventCategory GetEventCategory() const override { return wxEVT_CATEGORY_UI; }

private:
    int m_code = 0;
    wxWindow* m_from = nullptr;
    int m_fromId = 0;
    std::vector<uint8_t> m_record;
    void* m_payload = nullptr;
};

// The record bytes of a 32-bit value (little-endian).
void AppendRecordU32(std::vector<uint8_t>& record, uint32_t value);

wxEventType NotifyEventType(int code);
inline wxEventTypeTag<ControlNotifyEvent> NotifyEvent(int code)
{
    return wxEventTypeTag<ControlNotifyEvent>(NotifyEventType(code));
}

// A command notification: GetInt() is the code.
class ControlCommandEvent : public wxCommandEvent
{
public:
    explicit ControlCommandEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxCommandEvent(type, id) {}
    wxEvent* Clone() const override { return new ControlCommandEvent(*this); }
    wxEventCategory GetEventCategory() const override { return wxEVT_CATEGORY_UI; }
};

wxEventType CommandNotifyEventType(int code);
inline wxEventTypeTag<wxCommandEvent> CommandNotifyEvent(int code)
{
    return wxEventTypeTag<wxCommandEvent>(CommandNotifyEventType(code));
}

class ControlMessageEvent : public wxEvent
{
public:
    explicit ControlMessageEvent(wxEventType type = wxEVT_NULL, int message = 0, intptr_t wParam = 0,
                                 intptr_t lParam = 0)
        : wxEvent(0, type), m_message(message), m_wParam(wParam), m_lParam(lParam)
    {}
    int GetMessage() const { return m_message; }
    intptr_t GetWParam() const { return m_wParam; }
    intptr_t GetLParam() const { return m_lParam; }
    template <class T> T* GetLParamPtr() const { return reinterpret_cast<T*>(m_lParam); }
    void SetResult(intptr_t result) { m_result = result; }
    intptr_t GetResult() const { return m_result; }

    wxEvent* Clone() const override { return new ControlMessageEvent(*this); }

private:
    int m_message;
    intptr_t m_wParam;
    intptr_t m_lParam;
    intptr_t m_result = 0;
};

wxEventType ControlMessageEventType(int message);
inline wxEventTypeTag<ControlMessageEvent> ControlMessage(int message)
{
    return wxEventTypeTag<ControlMessageEvent>(ControlMessageEventType(message));
}
// Sends the message to the control at once and returns its result (0 when
// the control is null or does not handle it).
intptr_t SendControlMessage(wxWindow* control, int message, intptr_t wParam, intptr_t lParam);
template <class T> intptr_t SendControlMessage(wxWindow* control, int message, intptr_t wParam, T* lParam)
{
    return SendControlMessage(control, message, wParam, reinterpret_cast<intptr_t>(lParam));
}

// Delivers a notification record to target at once, as sent by from with
// the id (a window that notifies a chosen receiver rather than its parent).
void SendNotify(wxWindow* target, wxWindow* from, int id, int code, std::vector<uint8_t> record = {},
                void* payload = nullptr);

// Where a control's notifications go: its owner window when it has one,
// else its parent.
class NotifySink
{
public:
    explicit NotifySink(wxWindow* control) : m_control(control) {}

    void SetOwner(wxWindow* owner) { m_owner = owner; }
    wxWindow* GetOwner() const { return m_owner.get(); }
    wxWindow* GetTarget() const;

    // A notification record from the control (id = the control's id).
    void Notify(int code, std::vector<uint8_t> record = {}, void* payload = nullptr) const;
    // Passes a received record on unchanged, with the control's id.
    void Forward(const ControlNotifyEvent& received) const;
    // A command notification (CCN_*) from the control.
    void Command(int code) const;

private:
    wxWindow* m_control;
    wxWeakRef<wxWindow> m_owner;
};

} // namespace qm
