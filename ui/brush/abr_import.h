#pragma once
// Turning the tips of a Photoshop brush file into brushes of the library:
// each tip is written as a grey 8-bit GIF "Brush_<n>.gif" in a folder of its
// own under "BrushTexture/", and a brush "Brush_<n + 1>" is made on it.

#include "ui/brush/abr_reader.h"

#include <string>

class CPaintBrush;

namespace qm {

// Where the tips of a brush file go: "BrushTexture/Photoshop_Brush_" + the
// file's name (extension included) beside the executable, or in the user's
// data folder when the program folder cannot take files; made when missing.
// Ends in '/'; "" when no such folder can be made.
std::string PhotoshopTipFolder(const std::string& abrPath);
// folder + "Brush_<number>.gif".
std::string TipFilePath(const std::string& folder, int number);

// Writes the tip as a single-frame GIF with the grey palette (entry i is
// (i, i, i)) and an empty comment. False when the file cannot be made or
// written.
bool WriteTipGif(const AbrTip& tip, const std::string& path);

// The brush of an imported tip: the defaults, then a flat transparency
// curve (0, 255) to (255, 255), a rectangular tip, the name "Brush_<n + 1>",
// the tip file as its shape texture, the tip's size ((width + height) / 2,
// what the texture gives) at most 128, spacing 50.
CPaintBrush MakeImportedBrush(const AbrTip& tip, const std::string& tipPath);

// The largest size an imported brush starts with.
constexpr float kImportedBrushMaxSize = 128.0f;
constexpr float kImportedBrushSpacing = 50.0f;

} // namespace qm
