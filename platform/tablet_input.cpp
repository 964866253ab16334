/*
 * Turns the device's raw pen packets into scaled ones for the canvas. A device must be set and
 * then opened, because opening computes the scales that reads use. A read drains the device's
 * queue, keeps the newest packet, scales it and turns its orientation into an angle and axis. The
 * scripted device feeds the same path from queues in memory.
 */
#include "platform/tablet_input.h"

#include <cmath>
#include <thread>

namespace qm {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kFixedOne = 65536.0f;
} // namespace

bool ScriptedTabletDevice::takePacket(TabletRawPacket& out)
{
    if (packets.empty())
        return false;
    out = packets.front();
    packets.pop_front();
    return true;
}

void ScriptedTabletDevice::noteInputEvent()
{
    // Appended in arrival order behind what is already queued, so the last one moved is the
    // newest.
    while (!pendingWithEvent.empty()) {
        packets.push_back(pendingWithEvent.front());
        pendingWithEvent.pop_front();
    }
}

void OrientationToAxis(int azimuth, int altitude, int twist, float scale, float& angle, float axis[3])
{
    // The tilt away from upright: at 3600 units a turn, altitude 900 gives 0 and altitude 0 a
    // quarter turn.
    const float a = kPi / 2.0f - static_cast<float>(altitude) * scale;
    const float t = static_cast<float>(twist) * scale;
    const float z0 = static_cast<float>(azimuth) * scale;
    // Keeps z within half a turn either way for an azimuth inside one turn: 300 degrees gives 450
    // - 300 = 150, not -210.
    const float z = (z0 > 3.0f * kPi / 2.0f ? 5.0f * kPi / 2.0f : kPi / 2.0f) - z0;
    const float sA = std::sin(a);
    float cA = std::cos(a);
    const float sT = std::sin(t);
    const float cT = std::cos(t);
    float sZ = std::sin(z);
    const float cZ = std::cos(z);
    axis[0] = 0.0f;
    axis[1] = 0.0f;
    axis[2] = 1.0f;
    if (altitude >= 0) {
        angle = std::acos(((cA + 1.0f) * cT + cA - 1.0f) / 2.0f);
        // Without rotation the sine below would be a zero divisor, so the default axis stands. An
        // upright pen without twist ends here: cA and cT are 1, and acos(1) is 0.
        if (angle == 0.0f)
            return;
        const float k = 0.5f / std::sin(angle);
        axis[0] = (cZ * sT - sZ * cT - sZ) * sA * k;
        axis[1] = ((cT + 1.0f) * cZ + sZ * sT) * sA * k;
        axis[2] = (cA + 1.0f) * sT * k;
        return;
    }
    sZ = -sZ;
    cA = -cA;
    const float r = 2.0f * cZ * sZ;
    const float o = cZ * cZ - sZ * sZ;
    const float m = 1.0f - cA;
    angle = std::acos(((o * cT + r * sT) * m - cA - 1.0f) / 2.0f);
    if (angle == 0.0f)
        return;
    const float k = 0.5f / std::sin(angle);
    axis[0] = (sZ * cT - cZ * sT - sZ) * sA * k;
    axis[1] = -((cT + 1.0f) * cZ + sZ * sT) * sA * k;
    axis[2] = (o * sT - r * cT) * m * k;
}

} // namespace qm

CTabletInput::CTabletInput() : m_clock([] { return std::chrono::steady_clock::now(); }) {}

CTabletInput::~CTabletInput() = default;

void CTabletInput::SetDevice(std::unique_ptr<qm::TabletDevice> device)
{
    m_device = std::move(device);
    // The scales still belong to the previous device, so reads fail until the context is opened
    // again.
    m_open = false;
}

bool CTabletInput::Open(const void* window, int digitizing)
{
    if (!m_device || !m_device->hasPen())
        return false;
    m_window = window;
    return OpenContext(digitizing);
}

bool CTabletInput::OpenContext(int digitizing)
{
    if (!m_device)
        return false;
    m_digitizing = digitizing ? 1 : 0;
    m_pressureScale = 1.0f / m_device->maxNormalPressure();
    m_tangentialScale = 1.0f / m_device->maxTangentialPressure();
    m_yScale = 1.0f / m_device->extentY();
    m_xScale = 1.0f / m_device->extentX();
    m_aspect = m_device->extentY() / m_device->extentX();
    m_orientationScale = 0.0f;
    // The resolution counts units per turn: 3600 << 16 is 3600 units, so one unit is 2 pi / 3600
    // radians. Zero must not reach the division.
    if (const int resolution = m_device->orientationResolution(); resolution != 0)
        m_orientationScale = 2.0f * qm::kPi / (static_cast<float>(resolution) / qm::kFixedOne);
    m_open = true;
    return true;
}

bool CTabletInput::WaitPacket(CTabletPacket& out, int timeoutMs)
{
    if (!m_open || !m_device)
        return false;
    const auto start = m_clock();
    const auto limit = std::chrono::milliseconds(timeoutMs);
    // A packet is read off the queue only once one is there; until then
    // the press waits, for at most the time-out.
    qm::TabletRawPacket probe;
    while (!m_device->takePacket(probe)) {
        // Tested only after a failed take: with a negative limit a queued packet is still read,
        // and an empty queue fails without sleeping.
        if (m_clock() - start > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The probe is the oldest; the newest (possibly the probe) is used.
    qm::TabletRawPacket newest = probe;
    while (m_device->takePacket(newest)) {
    }
    // Only the newest packet decides; the older ones are already gone, and out stays untouched.
    if (!newest.changed)
        return false;
    out.x = newest.x * m_xScale;
    out.y = newest.y * m_yScale;
    out.z = newest.z * m_zScale;
    out.pressure = newest.normalPressure * m_pressureScale;
    out.tangentialPressure = newest.tangentialPressure * m_tangentialScale;
    out.physicalId = newest.physicalId;
    out.buttons = newest.buttons;
    out.cursor = newest.cursor;
    qm::OrientationToAxis(newest.azimuth, newest.altitude, newest.twist, m_orientationScale, out.angle, out.axis);
    return true;
}

bool CTabletInput::ReadLastPacket(CTabletPacket& out)
{
    // No wait: only what is queued now.
    return WaitPacket(out, -1);
}

CTabletInput* GetTabletInput()
{
    static CTabletInput input;
    return &input;
}
