#pragma once
// Names, numbers and texts of the text objects, the text layout and figure
// text: kinds, labels, data files, format gates and messages.

#include <cstdint>

namespace qm {

// Object kinds.
constexpr const char* kTextKind = "Text";
constexpr const char* kFigureTextKind = "Figure Text";

// The object-list label of a text object: prefix + text + suffix.
constexpr const char* kTextLabelPrefix = "Text ( ";
constexpr const char* kTextLabelSuffix = " )";

// The text attribute page keeps its style in this data file.
constexpr const char* kTextAttribFile = "Text_Attrib";

// The default text of a new style.
constexpr const char* kDefaultText = "Motion";
constexpr float kDefaultPitch = 5.0f;

// Fields of the style record exist above these format versions.
constexpr int kTextSymbolInputAbove = 6;
constexpr int kTextArrangementAbove = 21;
constexpr int kTextNodeSelectedAbove = 56;

// Orientations.
constexpr int32_t kTextHorizontal = 0;
constexpr int32_t kTextVertical = 1;

// Alignments.
constexpr int32_t kTextAlignLeft = 0;
constexpr int32_t kTextAlignCentre = 1;
constexpr int32_t kTextAlignRight = 2;
constexpr int32_t kTextAlignJustified = 3;

// Arrangement modes.
constexpr int32_t kArrangeStraight = 0;
constexpr int32_t kArrangeArc = 1;
constexpr int32_t kArrangeAlongPath = 2;
constexpr int32_t kArrangeTopEdge = 3;
constexpr int32_t kArrangeBottomFlatTop = 4;
constexpr int32_t kArrangeBottomMirroredTop = 5;
constexpr int32_t kArrangeStanding = 6;
constexpr int32_t kArrangeLastMode = kArrangeStanding;

// What an unknown arrangement mode reports.
constexpr const char* kArrangeModeError = "error";

// The confirmation before a text object becomes figure text (OK / Cancel).
constexpr int kStrConvertToFigureText = 32837;
constexpr const char* kConvertToFigureTextPrompt =
    "This object is not Figure Text Object, Click OK to Convert it  to Figure Text Object";

// Figure editing.
// A point index is contour index x this + point index within the contour.
constexpr int kContourPointIndexStride = 100000;
// Half size of a contour point's hit square and of its drawn square (window pixels).
constexpr int kContourPointHitHalf = 6;
constexpr int kContourPointDrawHalf = 3;
constexpr const char* kStartEndPointMessage = "The start and end Point can not be deleted!";
constexpr const char* kNoFigureTextMessage = "There is not selected Figure Text Object!";

} // namespace qm
