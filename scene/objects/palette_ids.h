#pragma once
// Palette ids of the tools that both the objects' edit frames (which draw
// differently for them) and the tool framework name. Every other tool id is
// in tools/tool_ids.h.

namespace qm {

constexpr int kToolArrow = 315;
constexpr int kToolTextArrange = 331;
constexpr int kToolFigureEdit = 332;
constexpr int kToolExtractObject = 328;
// The paint tools whose brush tip the canvas outlines at the pointer (the
// light group through its current sub-tool).
constexpr int kToolBrush = 322;
constexpr int kToolErease = 3164;
constexpr int kToolBlur = 3168;
constexpr int kToolLight = 3169;

} // namespace qm
