#pragma once
// The fill style of everything that gets painted: a flat colour, a gradient
// or an image texture, followed by a procedural texture effect held by name.
// The parts hold what a kind needs beyond the colour; the kind and the extra
// part are set independently (the editor sets the kind).

#include "geometry/object_transform.h"
#include "render/effects/texture_effect.h"
#include "render/shading/vary_color.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qm {
class Archive;
} // namespace qm

class CPixelBuffer;

// Material kinds.
constexpr int kMaterialColor = 0;
constexpr int kMaterialGradient = 1;
constexpr int kMaterialImage = 2;
constexpr uint32_t kDefaultMaterialColor = 0xffaf8f00;

// Part kinds, the first field of every part record.
constexpr int kPartTexture = 0;
constexpr int kPartImage = 1;
constexpr int kPartPattern = 3;
constexpr int kPartGradient = 4;
constexpr int kPartBase = 7;

// The image adjustment is stored from this format version on, the texture
// effect from the next gate on.
constexpr int kMaterialAdjustmentFormatVersion = 30;
constexpr int kMaterialEffectFormatVersion = 61;

namespace qm {

// Colour adjustment and placement of an image fill, in record order. The four
// colour values are percent in the record and fractions when handed to
// AdjustImageColors.
struct ImageAdjustment
{
    float brightness = 0.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float contrast = 0.0f;
    int32_t verticalFlip = 0;
    int32_t horizontalFlip = 0;
    int32_t tilingMode = 0; // 0 stretch, else a BuildTileIndexMaps mode

    void Serialize(qm::Archive& ar);
    // Word for word, so that -0 and 0 or two NaNs compare as stored.
    bool sameWords(const ImageAdjustment& other) const;
};

// Source region of an image fill; not stored. A width or height below 1
// means the whole image.
struct SourceRegion
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

} // namespace qm

class CMaterialPart
{
public:
    explicit CMaterialPart(int kind = kPartBase) : m_kind(kind) {}
    virtual ~CMaterialPart() = default;

    virtual std::unique_ptr<CMaterialPart> Clone() const;
    // int32 part kind, then the part's own fields.
    virtual void Serialize(qm::Archive& ar);

    int32_t m_kind;
    int32_t m_values[2] = {0, 0};

protected:
    CMaterialPart(const CMaterialPart&) = default;
    CMaterialPart& operator=(const CMaterialPart&) = default;
};

class CImagePart : public CMaterialPart
{
public:
    CImagePart() : CMaterialPart(kPartImage) {}
    CImagePart(const CImagePart&) = default;
    CImagePart& operator=(const CImagePart&) = default;

    std::unique_ptr<CMaterialPart> Clone() const override;
    // kind; path; adjustment (read from format version 30 on).
    void Serialize(qm::Archive& ar) override;

    std::string m_path;
    qm::SourceRegion m_source;
    qm::ImageAdjustment m_adjustment;

protected:
    explicit CImagePart(int kind) : CMaterialPart(kind) {}
};

class CTexturePart : public CImagePart
{
public:
    CTexturePart() : CImagePart(kPartTexture) {}
    CTexturePart(const CTexturePart&) = default;
    CTexturePart& operator=(const CTexturePart&) = default;

    std::unique_ptr<CMaterialPart> Clone() const override;
    // kind; scale. No path and no adjustment.
    void Serialize(qm::Archive& ar) override;

    float m_scale = 1.0f;
};

class CPatternPart : public CImagePart
{
public:
    CPatternPart();
    CPatternPart(const CPatternPart&) = default;
    CPatternPart& operator=(const CPatternPart&) = default;

    std::unique_ptr<CMaterialPart> Clone() const override;
    // kind; scale; placement.
    void Serialize(qm::Archive& ar) override;

    float m_scale = 1.0f;
    CObjectTransform m_placement;
};

class CGradientPart : public CMaterialPart
{
public:
    CGradientPart() : CMaterialPart(kPartGradient) {}
    CGradientPart(const CGradientPart&) = default;
    CGradientPart& operator=(const CGradientPart&) = default;

    std::unique_ptr<CMaterialPart> Clone() const override;
    // kind; first gradient; second gradient.
    void Serialize(qm::Archive& ar) override;

    CVaryColor m_gradient;
    CVaryColor m_second;
};

class CMaterial
{
public:
    CMaterial() = default;
    CMaterial(const CMaterial& other);
    CMaterial& operator=(const CMaterial& other);
    ~CMaterial();

    // 1 when the two fill the same way (see the comparison in the source).
    int IsEqual(const CMaterial& other) const;

    void SetImagePath(const std::string& path);
    int GetImagePath(std::string& out) const;
    int GetImagePathIfImage(const std::string& path) const;
    void SetVaryColor(const CVaryColor& gradient);
    int GetVaryColor(CVaryColor& out) const;

    // kind; colour; texture part; pattern part; extra part; effect holder
    // (read from format version 61 on). A failed load leaves the material as
    // it was.
    void Serialize(qm::Archive& ar);

    // The image part of the extra part, or null.
    CImagePart* ImagePart() const;
    // The gradient part of the extra part, or null.
    CGradientPart* GradientPart() const;

    int32_t m_kind = kMaterialColor;
    uint32_t m_color = kDefaultMaterialColor;
    std::unique_ptr<CTexturePart> m_texturePart;
    std::unique_ptr<CPatternPart> m_patternPart;
    CTextureEffectHolder m_effect;
    std::unique_ptr<CMaterialPart> m_extraPart;
};

// Tween of two fill styles used by decorations and brushes; out may not be a
// or b.
void InterpolateMaterial(const CMaterial& a, const CMaterial& b, CMaterial& out, float t);

// Copies source into target (on the intersection of their rectangles), then
// adjusts the colours of target by the four fractions (the stored percent
// divided by 100). 0 when an argument is missing, else 1.
int AdjustImageColors(CPixelBuffer* target, const CPixelBuffer* source, const qm::ImageAdjustment* adjustment);

namespace qm {

// The colour adjustment over raw pixels; brightness, hue, saturation and
// contrast are fractions. Alpha stays.
void adjustColors(uint32_t* pixels, size_t count, float brightness, float hue, float saturation, float contrast);

} // namespace qm
