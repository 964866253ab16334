#pragma once
// Angle constants. Angles are stored in degrees; the float factors are the
// program's own (degrees to radians with 0.017453292f, back with 57.295784f)
// and change results in the last bit, so every conversion uses these.

namespace qm {

constexpr float kPi = 3.1415925f;
constexpr float kTwoPi = 6.283185f;
constexpr float kDegreesPerHalfTurn = 180.0f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295784f;
// The double factor back to degrees a few conversions use instead (the angle
// dial, text along an arc); they take pi as std::numbers::pi.
constexpr double kRadToDegDouble = 57.29578226691561;

} // namespace qm
