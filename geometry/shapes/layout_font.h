#pragma once
// The font a text style asks for, and the font the text layout builds its
// glyphs with.

#include <cstdint>
#include <memory>
#include <string>

class CFont;

namespace qm {
constexpr const char* kDefaultFontFace = "Arial";
constexpr int32_t kDefaultFontSize = 144;
// Heights and widths below this count as kMinFontHeightUsed / the minimum.
constexpr int32_t kMinFontSize = 4;
constexpr float kMinFontHeightUsed = 4.5f;
constexpr int kLayoutWeightBold = 900;
constexpr int kLayoutWeightNormal = 500;
// The font made without a style.
constexpr float kFallbackFontHeight = 58.1f;
constexpr float kFallbackFontWidth = 72.0f;
} // namespace qm

class CFontSpec
{
public:
    // An empty face means the first outline face installed.
    std::string m_face = qm::kDefaultFontFace;
    // Character width; the font is made with half of it.
    int32_t m_width = qm::kDefaultFontSize;
    // Character height in pixels.
    int32_t m_height = qm::kDefaultFontSize;
    int32_t m_italic = 0;
    int32_t m_bold = 0;
};

// The layout font for a font spec (height -(h + 0.5), width (w + 1) / 2, weight
// 900 or 500); without a font spec a 58-pixel font. Null when no face is found.
std::unique_ptr<CFont> CreateLayoutFont(const CFontSpec* spec);
void DeleteLayoutFont(std::unique_ptr<CFont> font);
