/*
 * Converts between pixels and values by linear interpolation, in integers, floats and, for the
 * popup slider, doubles, and works out where the popup goes on the screen. The functions are pure.
 * The track conversions do not limit their input, so a caller that must stay within the range
 * passes x through ClampToTrack first.
 */
#include "ui/controls/slider_math.h"

#include "ui/controls/control_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qm {

SliderTrack SliderTrackFor(int clientWidth, int thumbWidth)
{
    return SliderTrack{thumbWidth / 2, clientWidth - thumbWidth / 2};
}

int ClampToTrack(int x, SliderTrack track)
{
    // std::clamp requires a lower bound no greater than the upper one, which an empty track can
    // break.
    if (track.empty())
        return track.start;
    return std::clamp(x, track.start, track.end);
}

float ClampToTrack(float x, SliderTrackF track)
{
    if (track.empty())
        return track.start;
    return std::clamp(x, track.start, track.end);
}

int SliderValueFromThumb(int x, SliderTrack track, int minimum, int maximum)
{
    if (track.empty() || maximum == minimum)
        return minimum;
    // The 64-bit span keeps the product from overflowing int. Track 5 to 105, range -100 to 100
    // and x 30 give -100 + 200 * 25 / 100 = -50.
    const int64_t span = int64_t(maximum) - minimum;
    return static_cast<int>(minimum + span * (int64_t(x) - track.start) / (int64_t(track.end) - track.start));
}

int SliderThumbFromValue(int value, SliderTrack track, int minimum, int maximum)
{
    if (track.empty() || maximum == minimum)
        return track.start;
    const int64_t length = int64_t(track.end) - track.start;
    return static_cast<int>(track.start + length * (int64_t(value) - minimum) / (int64_t(maximum) - minimum));
}

float SliderValueFromThumb(float x, SliderTrackF track, float minimum, float maximum)
{
    if (track.empty() || maximum == minimum)
        return minimum;
    return minimum + (maximum - minimum) * (x - track.start) / (track.end - track.start);
}

float SliderThumbFromValue(float value, SliderTrackF track, float minimum, float maximum)
{
    if (track.empty() || maximum == minimum)
        return track.start;
    return track.start + (track.end - track.start) * (value - minimum) / (maximum - minimum);
}

int PopupSliderPosition(double value, double minimum, double maximum)
{
    if (maximum == minimum)
        return 0;
    const double p = (value - minimum) / (maximum - minimum) * kPopupPositionRange;
    // The wide clamp keeps the conversion to int defined for values far outside the range; it does
    // not hold the position within the slider.
    return static_cast<int>(std::clamp(p, -1e9, 1e9));
}

double PopupSliderValue(int position, double minimum, double maximum)
{
    if (maximum == minimum)
        return minimum;
    return minimum + (maximum - minimum) * position * 0.001;
}

int PopupSliderLeft(int cursorX, double value, double minimum, double maximum, int width, int screenWidth)
{
    double offset = 0.0;
    if (maximum != minimum)
        offset = (value - minimum) * width / (maximum - minimum);
    int x = static_cast<int>(std::clamp(cursorX - offset, -1e9, 1e9));
    // The right edge is handled before the left one, so a popup wider than the screen still keeps
    // its left margin.
    if (x + width > screenWidth)
        x = screenWidth - width;
    if (x < kPopupMinLeft)
        x = kPopupMinLeft;
    return x;
}

int PopupSliderTop(int requestedY, int height, int screenHeight)
{
    const int lowest = screenHeight - kPopupBottomMargin - height;
    return std::min(requestedY, lowest);
}

} // namespace qm
