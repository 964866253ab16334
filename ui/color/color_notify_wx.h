#pragma once
// Delivery of the colour controls' notification records: the colour
// records (codes 10, 30, 33, 34) and the material change record (35),
// sent to a given window as the sender would send them.

#include "ui/color/material_record.h"
#include "ui/controls/control_events_wx.h"

#include <cstdint>
#include <vector>

class wxWindow;

namespace qm {

// The record reaches `to` at once (no propagation), as from `from` with
// `fromId` as the control id (the wParam of the original message).
void SendNotifyRecord(wxWindow* to, wxWindow* from, int fromId, int code, std::vector<uint8_t> record = {},
                      void* payload = nullptr);
// A material change record: its bytes (MaterialRecord::Bytes) and the
// record itself as the payload.
void SendMaterialRecord(wxWindow* to, wxWindow* from, int fromId, const MaterialRecord& record);
// The material change record an NTF_MATERIAL event carries, or null.
const MaterialRecord* MaterialRecordOf(const ControlNotifyEvent& event);

// The record bytes of a run of 32-bit fields.
std::vector<uint8_t> RecordOf(std::initializer_list<uint32_t> fields);

} // namespace qm
