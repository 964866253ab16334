#include "app/core/wheel_notches.h"

namespace qm {
namespace {

// One notch of a classic wheel, in rotation units.
constexpr int kDefaultWheelDelta = 120;

} // namespace

int WheelNotchCounter::add(int rotation, int wheelDelta)
{
    const int notch = wheelDelta > 0 ? wheelDelta : kDefaultWheelDelta;
    if ((rotation > 0 && m_sum < 0) || (rotation < 0 && m_sum > 0))
        m_sum = 0;
    // The fraction kept is below one notch, so only the rotation can be
    // large; the sum is taken wide.
    const long long sum = static_cast<long long>(m_sum) + rotation;
    // Truncates toward zero: the fraction left keeps its sign.
    const long long notches = sum / notch;
    m_sum = static_cast<int>(sum - notches * notch);
    return static_cast<int>(notches);
}

} // namespace qm
