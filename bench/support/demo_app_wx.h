#pragma once
// The wx program around a demo window: the X11 back-end, the custom control
// classes registered, and the window made from the options ("--menu" opens
// a demo's menu after a moment).

#include <functional>

class wxFrame;

namespace qm::bench {

int RunDemo(int argc, char** argv, std::function<wxFrame*(bool openMenu)> makeFrame);

} // namespace qm::bench
