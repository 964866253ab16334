#pragma once
// What the scene's render entry points share between the pure scene and its
// GL side: the status text of an object's geometry and the choice of the
// brush whose tip the canvas outlines.

#include "platform/int_geometry.h"

#include <string>

class CPaintBrush;
class CTool;

namespace qm {

// The status text of an object's canvas bounds.
constexpr const char* kObjectGeometryFormat = "Lefttop:(%d,%d),Size(%d,%d)";

// Where the picture was rendered last: the objects' textures are uploaded
// again whenever the destination changes.
constexpr int kRenderedNowhere = -1;
constexpr int kRenderedToWindow = 0;
constexpr int kRenderedToBuffer = 1;

// "Lefttop:(l,t),Size(w,h)" of a canvas rectangle.
std::string ObjectGeometryText(const Rect& bounds);

// The brush of the current tool when it is a brush, eraser or blur tool, or
// the current sub-tool's brush of the light group; null otherwise.
CPaintBrush* BrushOfTool(CTool* tool);

} // namespace qm
