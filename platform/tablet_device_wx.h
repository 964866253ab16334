#pragma once
// The pen tablet on GTK / X11: the pen's pressure, tilt, buttons and which
// end touches come as the axes of the input event's source device (XInput2
// through GDK). The device queues the event being handled when its source is
// a pen or an eraser.

#include "platform/tablet_input.h"

#include <memory>

namespace qm {

std::unique_ptr<TabletDevice> MakeGdkTabletDevice();

} // namespace qm
