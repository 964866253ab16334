#pragma once
// Numbers and texts of the selection area: its menu texts (the command
// numbers are in platform/command_ids.h), its file dialogs and remembered
// folder, its timer and the limits its operations work with.

#include "platform/command_ids.h"

namespace qm {

constexpr const char* kReverseSelectionAreaText = "Reverse Selection Area\t Shift+I";
constexpr const char* kSaveSelectionAreaText = "Save Selection Area";
constexpr const char* kLoadSelectionAreaText = "Load Selection Area";

// The "*.are" file dialogs and the data blob holding the folder of the last
// area file.
constexpr const char* kSelectionAreaFileFilter = "Selection Area(*.are)|*.are||";
constexpr const char* kSelectionAreaDefaultExtension = "*.are";
constexpr const char* kSelectionAreaFileExtension = ".are";
constexpr const char* kSelectionAreaDialogTitle = "Selection Area File";
constexpr const char* kSelectionFilePathBlob = "SelectionFilePath";

// The canvas window's timer that animates the outline, and its period.
constexpr int kSelectionOutlineTimerId = 11;
constexpr int kSelectionOutlineTimerMs = 100;

// Feather widths of the system settings are taken within 0 ... this.
constexpr int kMaxFeatherWidth = 32;
// A mask byte above this is inside the area.
constexpr int kAreaHitThreshold = 100;
// The union shown on the canvas is recomputed only when a point moved by more.
constexpr float kOutlineCacheTolerance = 0.002f;
// Clean-up of the current polygons before the union with the backup.
constexpr float kCombineNearTolerance = 0.0f;
constexpr float kCombineCollinearTolerance = 0.2f;
// Marching-ants phases: 0 ... 15.
constexpr int kAntsPhaseCount = 16;
// Half-size of the frame's handles.
constexpr int kAreaFrameHandleSize = 6;

} // namespace qm
