#pragma once
// The two settings records of the scene: the program-wide "System_Set"
// (32 bytes) and the picture's "Project_Set" (28 bytes), kept as data blobs
// between runs. The project settings also travel in every project file and
// in the project-settings undo record, in an archive order of their own.

#include "scene/scene_ids.h"

#include <cstdint>
#include <vector>

namespace qm {
class Archive;
} // namespace qm

class CSystemSet
{
public:
    // The 32 bytes: little-endian, in field order.
    std::vector<uint8_t> ToBlob() const;
    // Only a blob of exactly 32 bytes is taken (1); any other leaves every
    // field as it was (0).
    int FromBlob(const std::vector<uint8_t>& bytes);

    int32_t m_gridSize = 10;
    int32_t m_featherWidth = 0;
    int32_t m_showGrid = 0;
    int32_t m_independentRenderDevice = 0;
    int32_t m_reserved = 1;
    uint32_t m_pathLineColor = 0xFF0000FFu;
    uint32_t m_pathSelectedColor = 0xFFFF0000u;
    int32_t m_undoSteps = 5;

private:
    void blobFields(qm::Archive& ar);
};

class CProjectSet
{
public:
    // The 28 bytes: little-endian, in field order.
    std::vector<uint8_t> ToBlob() const;
    // Only a blob of exactly 28 bytes whose sizes are in range is taken (1),
    // else nothing changes (0).
    int FromBlob(const std::vector<uint8_t>& bytes);
    // Canvas width and height, background, reserved, smooth textures, output
    // width and height (7 x int32), both ways. A short record, or one whose
    // sizes are out of range, throws qm::ArchiveError and leaves the
    // settings as they were.
    void Serialize(qm::Archive& ar);
    // The canvas and the output are at least 1 x 1 and within the
    // program's pixel limit (so the output scale is finite); stored
    // settings outside that are refused rather than allocated.
    bool IsInRange() const;

    friend bool operator==(const CProjectSet&, const CProjectSet&) = default;

    int32_t m_canvasWidth = 256;
    int32_t m_canvasHeight = 256;
    int32_t m_outputWidth = 256;
    int32_t m_outputHeight = 256;
    uint32_t m_backgroundColor = qm::kDefaultBackgroundColor;
    int32_t m_reserved = 1;
    int32_t m_smoothTextures = 0;

private:
    void blobFields(qm::Archive& ar);
};
