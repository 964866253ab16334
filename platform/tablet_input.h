#pragma once
// The pen tablet: pressure, buttons and which end of the pen touches, read
// at a press on the canvas and during strokes. The device underneath is an
// interface: on X11 the pen's axes come with the window system's input
// events (platform/tablet_device_wx.h); tests script their own packets.
// Without a device, or with no pen connected, every call reports that no
// packet came and the program works with the mouse alone.
//
// Pure: no wx, no GTK.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace qm {

// One packet as the device reports it, before scaling.
struct TabletRawPacket
{
    // 0 for a packet that carries nothing new (it is then not used).
    int changed = 1;
    // Device units; divided by the output extents.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Device units; divided by the axes' maxima.
    float normalPressure = 0.0f;
    float tangentialPressure = 0.0f;
    // Azimuth, altitude and twist in orientation units.
    int azimuth = 0;
    int altitude = 0;
    int twist = 0;
    int physicalId = 0;
    // Bit n: pen button n + 1 pressed (bit 0 the tip, bit 1 the barrel).
    int buttons = 0;
    // Which cursor: kTabletCursorPen or kTabletCursorEraser.
    int cursor = 0;
};

constexpr int kTabletCursorPen = 1;
// The eraser end of a standard pen.
constexpr int kTabletCursorEraser = 2;
// The pen's second (barrel) button alone.
constexpr int kTabletBarrelButtons = 2;

// What a tablet driver gives: its ranges and its queue of packets.
class TabletDevice
{
public:
    virtual ~TabletDevice() = default;
    // Whether a pen is connected now.
    virtual bool hasPen() const = 0;
    // Output extents and axis maxima (all > 0).
    virtual float extentX() const = 0;
    virtual float extentY() const = 0;
    virtual float maxNormalPressure() const = 0;
    virtual float maxTangentialPressure() const = 0;
    // The orientation resolution in 16.16 fixed point; 0 when the device
    // reports no orientation.
    virtual int orientationResolution() const = 0;
    // The oldest queued packet, taken off the queue; false when none.
    virtual bool takePacket(TabletRawPacket& out) = 0;
    // The window system's input event being handled now may carry pen data:
    // queue it as a packet (the canvas window calls this at a press).
    virtual void noteInputEvent() {}
};

// A device of packets a test or a batch run puts in.
class ScriptedTabletDevice : public TabletDevice
{
public:
    bool hasPen() const override { return pen; }
    float extentX() const override { return extent; }
    float extentY() const override { return extent; }
    float maxNormalPressure() const override { return maxPressure; }
    float maxTangentialPressure() const override { return maxPressure; }
    int orientationResolution() const override { return resolution; }
    bool takePacket(TabletRawPacket& out) override;
    void noteInputEvent() override;

    void queue(const TabletRawPacket& packet) { packets.push_back(packet); }
    // Packets that arrive with the next input event (noteInputEvent).
    void queueWithNextEvent(const TabletRawPacket& packet) { pendingWithEvent.push_back(packet); }

    bool pen = true;
    float extent = 1000.0f;
    float maxPressure = 1023.0f;
    int resolution = 3600 << 16;
    std::deque<TabletRawPacket> packets;
    std::deque<TabletRawPacket> pendingWithEvent;
};

// Rotation of a pen from its orientation (azimuth a, altitude e, twist t)
// scaled by s: the angle in radians and the unit axis ((0, 0, 1) for an
// angle of 0).
void OrientationToAxis(int azimuth, int altitude, int twist, float scale, float& angle, float axis[3]);

} // namespace qm

// One packet as the canvas window and the paint tools read it.
struct CTabletPacket
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float angle = 0.0f;
    float axis[3] = {0.0f, 0.0f, 1.0f};
    // 0 to 1.
    float pressure = 0.0f;
    float tangentialPressure = 0.0f;
    int physicalId = 0;
    int buttons = 0;
    int cursor = 0;
};

class CTabletInput
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    CTabletInput();
    ~CTabletInput();
    CTabletInput(const CTabletInput&) = delete;
    CTabletInput& operator=(const CTabletInput&) = delete;

    // The driver; null (the start) means no tablet library.
    void SetDevice(std::unique_ptr<qm::TabletDevice> device);
    qm::TabletDevice* GetDevice() const { return m_device.get(); }
    // Where the wait reads the time (tests step it); the steady clock unset.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // False without a device or without a pen; otherwise records the window
    // and opens the context (OpenContext).
    bool Open(const void* window, int digitizing);
    // Opens the context of the kind asked for (closing one of the other
    // kind) and computes the scales; false without a device.
    bool OpenContext(int digitizing);
    // 1 for a digitizing context, 0 for a system one (or none).
    int GetContext() const { return m_digitizing; }
    bool IsOpen() const { return m_open; }
    // Polls the queue for up to timeoutMs (busy: the press waits on it) and
    // reads the newest packet; false when none came in time.
    bool WaitPacket(CTabletPacket& out, int timeoutMs);
    // The newest queued packet (older ones are dropped); false when none or
    // when it carries nothing new.
    bool ReadLastPacket(CTabletPacket& out);

private:
    std::unique_ptr<qm::TabletDevice> m_device;
    Clock m_clock;
    const void* m_window = nullptr;
    bool m_open = false;
    int m_digitizing = 0;
    float m_aspect = 1.0f;
    float m_xScale = 1.0f;
    float m_yScale = 1.0f;
    // z is passed unscaled: nothing reads it.
    float m_zScale = 1.0f;
    float m_pressureScale = 1.0f;
    float m_tangentialScale = 1.0f;
    float m_orientationScale = 0.0f;
};

// The process's tablet, made on first call.
CTabletInput* GetTabletInput();
