#pragma once
// A reference to a grey texture file by path, with the contrast and scale the
// decoration renderer and the brush read from it.

#include <cstdint>
#include <string>

namespace qm {
class Archive;
} // namespace qm

constexpr int kTextureRefDefaultEnabled = 1;
constexpr float kTextureRefDefaultContrast = 0.5f;
constexpr float kTextureRefDefaultScale = 100.0f;

class CTextureRef
{
public:
    CTextureRef() = default;
    CTextureRef(const CTextureRef&) = default;
    CTextureRef& operator=(const CTextureRef&) = default;
    virtual ~CTextureRef() = default;

    // float contrast; string path; float scale; int32 enabled.
    virtual void Serialize(qm::Archive& ar);

    int32_t m_enabled = kTextureRefDefaultEnabled;
    float m_contrast = kTextureRefDefaultContrast;
    float m_scale = kTextureRefDefaultScale;
    std::string m_path; // empty: no texture
};
