/*
 * Moves data between a material and its change record: MaterialRecordFor fills a record from a
 * material, and ApplyMaterialRecordData writes a record's data into one. Bytes flattens only the
 * fixed fields, so a gradient's own data and an image path travel in the record alone.
 */
#include "ui/color/material_record.h"

#include "render/material/material.h"

namespace qm {

namespace {

// The lowest byte goes first whatever the machine's own order: 0x80FF0000 is stored as 00 00 FF
// 80.
void appendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::vector<uint8_t> MaterialRecord::Bytes() const
{
    // A colour record gives 8 bytes, a gradient 16 and any other sub-kind 4.
    std::vector<uint8_t> bytes;
    appendU32(bytes, static_cast<uint32_t>(subKind));
    if (subKind == kMaterialRecordColor) {
        appendU32(bytes, color);
    } else if (subKind == kMaterialRecordGradient) {
        appendU32(bytes, stopColor);
        appendU32(bytes, static_cast<uint32_t>(stopIndex));
        appendU32(bytes, static_cast<uint32_t>(phase));
    }
    return bytes;
}

bool MaterialRecordFor(const CMaterial& material, MaterialRecord& out)
{
    // The reset clears what an earlier use left in out. When the result is false, out still
    // carries the material's kind, with defaults elsewhere.
    out = MaterialRecord{};
    out.subKind = material.m_kind;
    switch (material.m_kind) {
    case kMaterialColor:
        out.color = material.m_color;
        return true;
    case kMaterialGradient:
        material.GetVaryColor(out.gradient);
        out.stopIndex = -1;
        out.phase = kGradientHandedOver;
        return true;
    case kMaterialImage:
        material.GetImagePath(out.path);
        return true;
    default:
        return false;
    }
}

void ApplyMaterialRecordData(CMaterial& material, const MaterialRecord& record)
{
    switch (record.subKind) {
    case kMaterialRecordColor:
        material.m_color = record.color;
        break;
    case kMaterialRecordGradient:
        material.SetVaryColor(record.gradient);
        break;
    case kMaterialRecordImage:
        material.SetImagePath(record.path);
        break;
    default:
        break;
    }
}

} // namespace qm
