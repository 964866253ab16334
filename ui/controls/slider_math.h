#pragma once
// The linear map between a slider's thumb position (pixels) and its value,
// and the placement of the numeric edit's popup slider. An empty range
// (maximum equal to minimum) or a track shorter than one pixel maps every
// position to the minimum and every value to the track start: nothing
// divides by zero.

namespace qm {

// Thumb x at the minimum and at the maximum.
struct SliderTrack
{
    int start = 0;
    int end = 0;
    bool empty() const { return end <= start; }
};

template <class T> struct SliderTrackT
{
    T start = 0;
    T end = 0;
    bool empty() const { return !(end > start); }
};
using SliderTrackF = SliderTrackT<float>;

// Client left + thumb width / 2 to client right - thumb width / 2.
SliderTrack SliderTrackFor(int clientWidth, int thumbWidth);

// x clamped to the track (the track start when the track is empty).
int ClampToTrack(int x, SliderTrack track);
float ClampToTrack(float x, SliderTrackF track);

// Integer sliders: value = min + (max - min) * (x - start) / (end - start),
// truncating toward zero.
int SliderValueFromThumb(int x, SliderTrack track, int minimum, int maximum);
// thumb x = start + (end - start) * (value - min) / (max - min), truncating.
int SliderThumbFromValue(int value, SliderTrack track, int minimum, int maximum);
// The same in float for the labelled slider.
float SliderValueFromThumb(float x, SliderTrackF track, float minimum, float maximum);
float SliderThumbFromValue(float value, SliderTrackF track, float minimum, float maximum);

// Popup slider of the numeric edit: its slider runs from 0 to 1000.
// position = trunc((value - min) / (max - min) * 1000); 0 for an empty range.
int PopupSliderPosition(double value, double minimum, double maximum);
// value = min + (max - min) * position * 0.001.
double PopupSliderValue(int position, double minimum, double maximum);
// Left edge of the popup: the value's place under the cursor, kept inside
// the screen width and at least 10 pixels from its left edge.
int PopupSliderLeft(int cursorX, double value, double minimum, double maximum, int width, int screenWidth);
// Top edge: the requested y, raised so that the bottom stays 30 pixels above
// the screen bottom.
int PopupSliderTop(int requestedY, int height, int screenHeight);

} // namespace qm
