#pragma once
// Names and numbers of the canvas objects: the kind names the factory and
// every reader of object records compare, the hit codes and handle sizes of
// the frame hit test, the object-tree constants and the record gates.

#include <cstdint>

namespace qm {

// Kind names, compared exactly (case matters).
constexpr const char* kKindGraph = "Graph";
constexpr const char* kKindCurver = "Curver";
constexpr const char* kKindText = "Text";
constexpr const char* kKindPainter = "Painter";
constexpr const char* kKindStar = "star";
constexpr const char* kKindElipse = "Elipse";
constexpr const char* kKindCompound = "Compound";
constexpr const char* kKindFigureText = "Figure Text";

// Codes of CGraphObject::HitTestFrame.
constexpr int kHitMiss = 10;
constexpr int kHitPathNode = 11;
constexpr int kHitPathControl = 12;
constexpr int kHitHandle = 13;
constexpr int kHitInside = 15;
// Frame handles: 0-3 corners, 4 rotation, 5-8 edge middles, 9 rotation centre.
constexpr int kHandleCount = 10;
constexpr int kRotationHandle = 4;
constexpr int kRotationCentreHandle = 9;
// Half-sizes of the handles' hit squares (right and bottom edges excluded).
constexpr int kHandleHalfSize = 2;
constexpr int kCentreHandleHalfSize = 8;
// The rotation handle lies this far beyond the middle of the right edge.
constexpr float kRotationHandleDistance = 15.0f;

// The edit frame's frame tracker: path type and edit mode.
constexpr int kFrameTrackerPathType = 12;
constexpr int kFrameTrackerEditMode = 1;
// A tracker in this edit mode shows a transform frame that a sync rebuilds.
constexpr int kTransformFrameEditMode = 3;

// Object-tree items.
constexpr int kTreeItemObjectType = 1; // every canvas object's item
constexpr int kTreeItemRootType = 6;   // the scene's root row
constexpr const char* kTreeItemKind = "CTCItem";
constexpr uint32_t kTreeItemColor = 0xC6C6C6;
constexpr int kTreeItemButtonEye = 1;
constexpr int kTreeItemMaxButtons = 8;
// Layout: a row is this high; children of a non-root item are indented.
constexpr int kTreeRowHeight = 16;
constexpr int kTreeChildIndent = 32;
// A row's buttons are this wide, centred 16 pixels apart; hit tests and
// fills leave this margin inside each cell.
constexpr int kTreeButtonSize = 16;
constexpr int kTreeButtonMargin = 2;
// Rows of type 3 put their label right of the anchor.
constexpr int kTreeItemLabelRightType = 3;
// Hit kinds beyond the button kinds (0 expand, 1 eye, 2 to 6 key frames).
constexpr int kTreeHitExpand = 0;
constexpr int kTreeHitLabel = 7;
constexpr int kTreeHitNothing = 8;
// Label colours (colour references, 0x00BBGGRR).
constexpr uint32_t kTreeLabelSelectedColor = 0x000000FF;
constexpr uint32_t kTreeLabelColor = 0x00202020;
// Thumbnails are a row high; wider ones are cut to this width so that a
// long strip cannot push the row off the window.
constexpr int kTreeThumbnailHeight = 16;
constexpr int kTreeThumbnailMaxWidth = 64;

// SerializeObjectDataFile: the file extension and its failure message.
constexpr const char* kDataFileExtension = ".dat";
constexpr const char* kOpenFileError = "Open File error!";

// The ellipse record holds its circle flag from this format version on.
constexpr int kEllipseCircleFormatVersion = 62;

} // namespace qm
