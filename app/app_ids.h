#pragma once
// Texts and names of the application shell.

namespace qm {

constexpr const char* kAppTitle = "Quillmarrow";
constexpr const char* kCanvasWindowName = "Scene";

} // namespace qm
