#pragma once
// The colour page's rules without its windows: how a channel slider, the
// colour field or bar and the favourites change the page's ARGB colour,
// the default favourites, and the favourites' tip.

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// The colour with one byte replaced (channel 0 alpha, 1 red, 2 green,
// 3 blue; other channels change nothing).
uint32_t ArgbWithChannel(uint32_t argb, int channel, uint8_t value);
// A colour the field or bar reports while dragging: with rgbOnly (the
// controls send 0x00RRGGBB) the page keeps its alpha, else the whole colour.
uint32_t ColorFromChanging(uint32_t pageColor, uint32_t reported, bool rgbOnly);
uint32_t ArgbFromChannels(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);

// The favourites a new colour list starts with: 16 greys from white to
// black, then rings of value 1, 0.75, 0.5 and 0.25 with 6, 5, 4 and 3
// saturation steps, seven hues each (0 to 360 by 60). 142 opaque colours.
std::vector<uint32_t> DefaultColorPalette();

// The tip of a favourite colour (hex bytes).
std::string ColorFavouriteTip(uint32_t argb);

} // namespace qm
