#pragma once
// Files, settings keys, defaults and texts of the paint tools over the area
// strokes (erase, blur, light, clone, saturation) and the colour picker.

#include <cstdint>

namespace qm {

// The tools' brushes between runs: "Data/<name>.dat".
constexpr const char* kEraseToolDataFile = "EreaseTool";
constexpr const char* kBlurToolDataFile = "BlurTool";
constexpr const char* kLightToolDataFile = "LightTool";
constexpr const char* kCloneToolDataFile = "CloneTool";
constexpr const char* kSaturationToolDataFile = "SaturationTool";
// The clone tool's fill style: "Data/Clone_Tool_Material.dat".
constexpr const char* kCloneMaterialDataFile = "Clone_Tool_Material";
// The texture a fresh clone tool lays down (in the data folder).
constexpr const char* kCloneDefaultTexture = "brick1.bmp";

// Settings sections and keys.
constexpr const char* kBlurToolSection = "Blur Tool";
constexpr const char* kLightToolSection = "Light Tool";
constexpr const char* kSaturationToolSection = "Saturation Tool";
constexpr const char* kToolDegreeKey = "Degree";
constexpr const char* kBlurDaubKey = "Daub";

// Defaults.
constexpr int kDefaultToolDegree = 50;
constexpr float kDefaultToolDegreeF = 50.0f;
constexpr int kDefaultBlurDaubFlag = 1;
constexpr uint32_t kDefaultPickedColor = 0xff00ff00u;

// The blur tool pressed where there is no paint object.
constexpr const char* kNoPainterToBlurMessage = "There is not selected painter object for blur!";

// The spray gun's settings ("Paint" section) and defaults; its timer period
// is this many milliseconds less the degree.
constexpr const char* kGunSection = "Paint";
constexpr const char* kGunSizeKey = "Gun Size";
constexpr const char* kGunDegreeKey = "Gun Degree";
constexpr const char* kGunAlphaKey = "Gun Color Alpha";
constexpr const char* kGunRedKey = "Gun Color Red";
constexpr const char* kGunGreenKey = "Gun Color Green";
constexpr const char* kGunBlueKey = "Gun Color Blure";
constexpr int kDefaultGunSize = 20;
constexpr int kDefaultGunDegree = 20;
constexpr int kGunTickBaseMs = 130;
// The largest spray circle a stored size may ask for (the panel offers 64).
constexpr int kMaxGunSize = 255;
// The spray gun pressed where there is no paint object.
constexpr const char* kNoPainterToSprayMessage = "There is not selected painter object for fill!";

// The light tool's tone ranges: the tones that change most.
constexpr int kLightRangeDark = 0;
constexpr int kLightRangeMedium = 1;
constexpr int kLightRangeBright = 2;

} // namespace qm
