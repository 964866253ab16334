#pragma once
// Turning the tips of a Photoshop brush file into brushes of the library:
// each tip is written as a grey 8-bit GIF "Brush_<n>.gif" in a folder of its
// own under "BrushTexture/", and a brush "Brush_<n + 1>" is made on it.

#include "ui/brush/abr_reader.h"

#include <functional>
#include <string>

class CPaintBrush;

namespace qm {

class BrushLibrary;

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

// What an import did, for the message the user gets.
struct AbrImportReport
{
    std::string fileName;
    bool opened = false;
    int version = 0;
    int subVersion = 0;
    bool versionKnown = false;
    // The tips the file gave and the brushes made of them.
    int tipsRead = 0;
    int imported = 0;
    // Tips whose picture could not be written (their brushes are left out).
    int tipsNotWritten = 0;
    // No folder for the tips could be made: nothing was imported.
    bool noTipFolder = false;
    bool damaged = false;
    int damagedRecord = -1;
    size_t damagedOffset = 0;
    std::string damage;

    // The text shown after the import.
    std::string Message() const;
};

// Imports a brush file into the library's Photoshop set. The file is read
// and parsed whole first; only when it gave at least one tip (and the tip
// folder can be made) are the current set saved, the Photoshop set made
// current and emptied, the tips written and a brush appended for each
// (added is told after each, so a window can show it at once). Otherwise
// the library and every tip file stay as they were.
AbrImportReport ImportAbrIntoLibrary(BrushLibrary& library, const std::string& path,
                                     const std::function<void(const CPaintBrush&)>& added);

// The largest size an imported brush starts with.
constexpr float kImportedBrushMaxSize = 128.0f;
constexpr float kImportedBrushSpacing = 50.0f;

} // namespace qm
