#pragma once
// The display test of start-up. The program never changes the display mode:
// a display below the minimum (see app_ids.h) only gets the warning text,
// once, and the program goes on with the display as it is.

namespace qm {

struct DisplayMode
{
    int depth = 0; // bits of colour per pixel (X11: 24 for true colour)
    int width = 0;
    int height = 0;
};

struct DisplayCheck
{
    bool warn = false;
    // The screen size start-up keeps for the rest of the run (the project
    // setup limits the output height by it).
    int screenWidth = 0;
    int screenHeight = 0;
};

// Sizes compare unsigned, so an unknown (negative) size passes.
DisplayCheck CheckDisplayMode(const DisplayMode& mode);

} // namespace qm
