#pragma once
// Numbers and texts of the scene: the notification codes its observers
// listen to, the settings blobs and their sizes, the placement blobs, the
// object tree's root row and the tool the scene makes current.

#include "scene/objects/palette_ids.h"

#include <cstdint>

namespace qm {

// Notification codes (CScene::NotifyViews, CSceneView::Dispatch).
constexpr int kNotifyPixels = 1;   // pixels or visibility of objects changed
constexpr int kNotifyTool = 2;     // the current tool changed
constexpr int kNotifySettings = 3; // settings changed (always followed by 6); in a list, matches every code
constexpr int kNotifyUnused = 5;   // listed by some observers, never announced
constexpr int kNotifyObjects = 4;  // objects or the selection changed
constexpr int kNotifyLayout = 6;   // canvas size or layout changed
constexpr int kNotifyEditing = 7;  // attributes of the selected object changed while editing

// The settings blobs of the data folder.
constexpr const char* kSystemSetBlob = "System_Set";
constexpr const char* kProjectSetBlob = "Project_Set";
constexpr int kSystemSetBytes = 32;
constexpr int kProjectSetBytes = 28;
// A new picture's paper: opaque white, as painters expect of an empty
// picture (black paper hid everything drawn in dark colours).
constexpr uint32_t kDefaultBackgroundColor = 0xFFFFFFFFu;

// Window placement blobs: left, top, right, bottom, visible.
constexpr int kPlacementBytes = 20;
// The window whose placement is never restored.
constexpr const char* kScenePlacementName = "Scene";
// The child bit of a window style.
constexpr uint32_t kChildWindowStyle = 0x40000000u;

// The object tree's root row.
constexpr const char* kObjectCountLabel = "Objects Count [%d]";
constexpr int kTreeRootOriginX = 8;
constexpr int kTreeRootOriginY = 8;

// The arrow tool's palette id: current after a reset and after opening.
constexpr int kArrowToolId = kToolArrow;

// String 32799: asked before a paint tool turns another object into a paint
// object (the user's text, kept as it is).
constexpr int kConvertToPainterStringId = 32799;
constexpr const char* kConvertToPainterPrompt =
    "This object is not paint object ,click ok will convert this object to paint object!";

} // namespace qm
