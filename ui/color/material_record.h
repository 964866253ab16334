#pragma once
// The material change record (NTF_MATERIAL) that the colour window, its
// pages, the swatches and the gradient bar exchange: what changed (a
// colour, a gradient or an image path) and, for a gradient, which stop and
// what the user did to it. The record travels by address and receivers copy
// what they need before the call returns.

#include "render/shading/vary_color.h"

#include <cstdint>
#include <string>
#include <vector>

class CMaterial;

namespace qm {

// Sub-kinds follow the material kinds.
constexpr int kMaterialRecordColor = 0;
constexpr int kMaterialRecordGradient = 1;
constexpr int kMaterialRecordImage = 2;

// What happened to a gradient.
enum GradientPhase : int32_t
{
    kGradientStopAdded = 0,
    kGradientStopDeleted = 1,
    kGradientDragEnded = 2,
    kGradientStopPicked = 3, // the gradient itself is unchanged
    kGradientSettingsChanged = 4,
    kGradientHandedOver = 5,
};

struct MaterialRecord
{
    int32_t subKind = kMaterialRecordColor;
    uint32_t color = 0;  // sub-kind 0: ARGB
    CVaryColor gradient; // sub-kind 1
    uint32_t stopColor = 0;
    int32_t stopIndex = -1;
    int32_t phase = kGradientHandedOver;
    std::string path; // sub-kind 2

    // The record's fixed fields as notification bytes: sub-kind, then the
    // colour (sub-kind 0) or the stop colour, index and phase (sub-kind 1).
    std::vector<uint8_t> Bytes() const;
};

// The record that hands a material's data of its own kind over (a colour,
// the gradient with no stop and phase 5, or the image path). False for a
// kind without a record.
bool MaterialRecordFor(const CMaterial& material, MaterialRecord& out);

// Applies the record's data to the material without changing its kind: the
// colour, the gradient or the image path. Other sub-kinds change nothing.
void ApplyMaterialRecordData(CMaterial& material, const MaterialRecord& record);

} // namespace qm
