#include "render/material/texture_ref.h"

#include "platform/archive.h"

void CTextureRef::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeFloat(m_contrast);
        ar.writeString(m_path);
        ar.writeFloat(m_scale);
        ar.writeInt32(m_enabled);
        return;
    }
    // Read into locals so that a short record leaves the reference as it was.
    const float contrast = ar.readFloat();
    std::string path = ar.readString();
    const float scale = ar.readFloat();
    const int32_t enabled = ar.readInt32();
    m_contrast = contrast;
    m_path = std::move(path);
    m_scale = scale;
    m_enabled = enabled;
}
