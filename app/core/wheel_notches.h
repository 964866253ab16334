#pragma once
// The wheel over the canvas takes one zoom step per whole notch. A wheel
// with clicks sends whole notches; smooth scrolling (touchpads, free-running
// wheels) sends fractions of one, which are summed until they make a notch.

namespace qm {

class WheelNotchCounter
{
public:
    // Adds a vertical rotation, wheelDelta being one notch (a delta of 0 or
    // less counts as the usual 120). The whole notches completed, signed:
    // positive away from the user. A turn back the other way drops the
    // fraction gathered the first way.
    int add(int rotation, int wheelDelta);
    void reset() { m_sum = 0; }

private:
    int m_sum = 0;
};

} // namespace qm
