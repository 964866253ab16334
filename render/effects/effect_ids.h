#pragma once
// Numbers the texture effects and their pages share with the rest of the
// program.

namespace qm {

// Notification a parameter page sends its parent when a value changed.
constexpr int kTextureEffectChangedCode = 135;

// Page templates (the page windows carry these ids).
constexpr int kWoodEffectPageId = 11224;
constexpr int kMarbleEffectPageId = 11225;
constexpr int kMetalEffectPageId = 11226;
constexpr int kCellularEffectPageId = 11227;
constexpr int kScaratchEffectPageId = 11228;
constexpr int kStoneEffectPageId = 11229;
constexpr int kNoEffectPageId = 11232;

// Registered kind names.
constexpr const char* kNoEffectName = "NoEffect";
constexpr const char* kCellularEffectName = "Cellular";
constexpr const char* kMarbleEffectName = "Marble";
constexpr const char* kMetalEffectName = "Metal";
constexpr const char* kScaratchEffectName = "Scaratch";
constexpr const char* kStoneEffectName = "Stone";
constexpr const char* kWoodEffectName = "Wood";

// "Cellular" shapes.
constexpr int kCellShapeRandom = 0;
constexpr int kCellShapeSquare = 1;
constexpr int kCellShapeHexagonal = 2;
constexpr int kCellShapeOctagonal = 3;
constexpr int kCellShapeTriangular = 4;

} // namespace qm
