/*
 * Turns GTK's pen events into tablet packets and queues them. noteInputEvent has to be called
 * while GTK is handling an event, as it looks at the current one; events from other devices than a
 * pen or eraser are dropped. takePacket later hands the packets out, oldest first, so the queue is
 * the only state between the two.
 */
#include "platform/tablet_device_wx.h"

#include <cmath>
#include <deque>

#include <gtk/gtk.h>

namespace qm {

namespace {

// GDK reports pressure 0 to 1 and tilt -1 to 1; the packets carry them in
// these units, the orientation in tenths of a degree.
constexpr float kPressureUnits = 1024.0f;
constexpr float kExtentUnits = 65536.0f;
constexpr int kOrientationUnitsPerTurn = 3600;
constexpr double kDegreesPerRadian = 57.29577951308232;

bool isPenSource(GdkInputSource source)
{
    return source == GDK_SOURCE_PEN || source == GDK_SOURCE_ERASER;
}

class GdkTabletDevice : public TabletDevice
{
public:
    bool hasPen() const override
    {
        GdkDisplay* display = gdk_display_get_default();
        if (!display)
            return false;
        GdkSeat* seat = gdk_display_get_default_seat(display);
        if (!seat)
            return false;
        GList* devices = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_ALL_POINTING);
        bool found = false;
        // The walk stops at the first pen or eraser. Only the list is freed afterwards, since the
        // devices in it belong to GDK.
        for (GList* d = devices; d && !found; d = d->next)
            found = isPenSource(gdk_device_get_source(GDK_DEVICE(d->data)));
        g_list_free(devices);
        return found;
    }
    float extentX() const override { return kExtentUnits; }
    float extentY() const override { return kExtentUnits; }
    float maxNormalPressure() const override { return kPressureUnits; }
    float maxTangentialPressure() const override { return kPressureUnits; }
    // The units per turn sit in the upper 16 bits, so a reader shifts right by 16 to get 3600.
    int orientationResolution() const override { return kOrientationUnitsPerTurn << 16; }

    bool takePacket(TabletRawPacket& out) override
    {
        if (m_queue.empty())
            return false;
        out = m_queue.front();
        m_queue.pop_front();
        return true;
    }

    void noteInputEvent() override
    {
        // GTK hands out a copy of the event, which is why it is freed below. Outside event
        // handling there is none, and nothing is queued.
        GdkEvent* event = gtk_get_current_event();
        if (!event)
            return;
        TabletRawPacket packet;
        if (fromEvent(event, packet))
            m_queue.push_back(packet);
        gdk_event_free(event);
    }

private:
    // Returns false for a device that is not a pen. An axis that the device does not report leaves
    // its packet fields at their defaults, and the event still counts.
    static bool fromEvent(GdkEvent* event, TabletRawPacket& packet)
    {
        GdkDevice* device = gdk_event_get_source_device(event);
        if (!device || !isPenSource(gdk_device_get_source(device)))
            return false;
        packet.cursor = gdk_device_get_source(device) == GDK_SOURCE_ERASER ? kTabletCursorEraser : kTabletCursorPen;
        double value = 0.0;
        if (gdk_event_get_axis(event, GDK_AXIS_PRESSURE, &value))
            packet.normalPressure = static_cast<float>(value) * kPressureUnits;
        double x = 0.0;
        double y = 0.0;
        if (gdk_event_get_axis(event, GDK_AXIS_X, &x) && gdk_event_get_axis(event, GDK_AXIS_Y, &y)) {
            packet.x = static_cast<float>(x);
            packet.y = static_cast<float>(y);
        }
        double tiltX = 0.0;
        double tiltY = 0.0;
        if (gdk_event_get_axis(event, GDK_AXIS_XTILT, &tiltX) && gdk_event_get_axis(event, GDK_AXIS_YTILT, &tiltY)) {
            // Tilt towards x and y to azimuth (around the vertical) and
            // altitude (above the tablet), in tenths of a degree.
            const double azimuth = std::atan2(tiltY, tiltX) * kDegreesPerRadian;
            // A tilt of x 0 and y -0.5 has azimuth -90, which wraps to 270 and is stored as 2700;
            // the lean is 45 degrees, so the altitude is 450. The cap at 1 matters for diagonal
            // tilts: x 1 and y 1 have length 1.41, which would put the altitude below zero.
            const double lean = std::fmin(1.0, std::hypot(tiltX, tiltY)) * 90.0;
            packet.azimuth = static_cast<int>(std::lround((azimuth < 0.0 ? azimuth + 360.0 : azimuth) * 10.0));
            packet.altitude = static_cast<int>(std::lround((90.0 - lean) * 10.0));
        }
        // Buttons: the button of a press, else the held ones.
        guint button = 0;
        // Button n sets bit n - 1, so button 3 gives 4, the same bit that its held mask sets
        // below.
        if (gdk_event_get_button(event, &button) && button >= 1 && button <= 5)
            packet.buttons = 1 << (button - 1);
        GdkModifierType state = static_cast<GdkModifierType>(0);
        if (gdk_event_get_state(event, &state)) {
            if (state & GDK_BUTTON1_MASK)
                packet.buttons |= 1;
            if (state & GDK_BUTTON2_MASK)
                packet.buttons |= 2;
            if (state & GDK_BUTTON3_MASK)
                packet.buttons |= 4;
        }
        // X11 gives no physical id of the pen: it stays 0.
        return true;
    }

    // Packets wait here until takePacket removes them; no limit is set on their number.
    std::deque<TabletRawPacket> m_queue;
};

} // namespace

std::unique_ptr<TabletDevice> MakeGdkTabletDevice()
{
    return std::make_unique<GdkTabletDevice>();
}

} // namespace qm
