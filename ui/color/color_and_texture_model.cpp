/*
 * Holds one current material beside the last gradient and image path it met, so that showing
 * another kind finds data to work with. SetMaterial, SwitchKind and TakePageRecord change these
 * three members, and Serialize moves them to and from an archive in one fixed order; Load and Save
 * run it inside a format version scope. The functions at the end turn the window's settings into
 * little-endian int32 bytes and back.
 */
#include "ui/color/color_and_texture_model.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/version_record.h"
#include "ui/color/color_ids.h"
#include "ui/color/material_record.h"

namespace qm {

namespace {

// Does not check the length: callers test the blob's size first. The bytes 2C 01 00 00 give 300,
// and four FF bytes give -1.
int32_t readI32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= uint32_t(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void appendI32(std::vector<uint8_t>& bytes, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

} // namespace

void ColorAndTextureModel::SetMaterial(const CMaterial& material)
{
    // Material() hands out this very object, so it may come back as the argument; the copy is then
    // skipped but its kind is still prepared.
    if (&material != &m_material)
        m_material = material;
    PrepareKind(m_material.m_kind);
}

void ColorAndTextureModel::PrepareKind(int kind)
{
    if (kind == kMaterialGradient) {
        // The getter refreshes the remembered gradient itself when the material has one; only when
        // it fails does the remembered gradient go into the material.
        if (!m_material.GetVaryColor(m_rememberedGradient))
            m_material.SetVaryColor(m_rememberedGradient);
    } else if (kind == kMaterialImage) {
        if (!m_material.GetImagePath(m_rememberedPath))
            m_material.SetImagePath(m_rememberedPath);
    }
}

void ColorAndTextureModel::SwitchKind(int kind)
{
    // The range test relies on the kinds being numbered in sequence from colour to image.
    if (kind < kMaterialColor || kind > kMaterialImage)
        return;
    m_material.m_kind = kind;
    PrepareKind(kind);
}

bool ColorAndTextureModel::TargetRecord(MaterialRecord& out) const
{
    return MaterialRecordFor(m_material, out);
}

bool ColorAndTextureModel::TakePageRecord(const MaterialRecord& record)
{
    ApplyMaterialRecordData(m_material, record);
    if (record.subKind == kMaterialRecordGradient) {
        m_rememberedGradient = record.gradient;
        // A stop that was only picked has already updated the material and the remembered gradient
        // here; only the passing on is held back.
        return record.phase != kGradientStopPicked;
    }
    if (record.subKind == kMaterialRecordImage)
        m_rememberedPath = record.path;
    return true;
}

void ColorAndTextureModel::Serialize(Archive& ar)
{
    if (ar.isStoring()) {
        m_material.Serialize(ar);
        m_rememberedGradient.Serialize(ar);
        ar.writeUInt32(m_material.m_color);
        ar.writeString(m_rememberedPath);
        return;
    }
    // Read whole before anything changes: a short file leaves the window's
    // data as it was.
    CMaterial material;
    CVaryColor gradient;
    material.Serialize(ar);
    gradient.Serialize(ar);
    // Replaces the colour that the material's own data brought. The reads must keep the order of
    // the writes above.
    material.m_color = ar.readUInt32();
    std::string path = ar.readString();
    m_material = material;
    m_rememberedGradient = gradient;
    m_rememberedPath = std::move(path);
}

int ColorAndTextureModel::Load()
{
    return LoadDataObject(kMaterialDataFile, [this](Archive& ar) {
        ScopedFormatVersion own(kFormatVersion);
        Serialize(ar);
    });
}

int ColorAndTextureModel::Save()
{
    return SaveDataObject(kMaterialDataFile, [this](Archive& ar) {
        ScopedFormatVersion own(kFormatVersion);
        Serialize(ar);
    });
}

std::optional<bool> ParsePaletteVisible(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != 4)
        return std::nullopt;
    return readI32(bytes, 0) != 0;
}

std::vector<uint8_t> PaletteVisibleBytes(bool visible)
{
    std::vector<uint8_t> bytes;
    appendI32(bytes, visible ? 1 : 0);
    return bytes;
}

std::optional<Rect> ParsePaletteRect(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != 16)
        return std::nullopt;
    return Rect{readI32(bytes, 0), readI32(bytes, 4), readI32(bytes, 8), readI32(bytes, 12)};
}

std::vector<uint8_t> PaletteRectBytes(const Rect& rect)
{
    std::vector<uint8_t> bytes;
    // The order must match the offsets 0, 4, 8 and 12 read by ParsePaletteRect.
    for (int32_t v : {rect.left, rect.top, rect.right, rect.bottom})
        appendI32(bytes, v);
    return bytes;
}

} // namespace qm
