/*
 * Turns a text style into a font request and creates the font from it. CreateLayoutFont settles
 * the face and sizes, or takes the fallback values when no style is given, and makeFont rounds
 * them into the request.
 */
#include "geometry/shapes/layout_font.h"

#include "geometry/point_f.h"
#include "platform/font/font.h"
#include "platform/font/font_list.h"

#include <vector>

namespace {

std::unique_ptr<CFont> makeFont(const std::string& face, float height, float width, bool italic, bool bold)
{
    qm::FontRequest request;
    request.face = face;
    // A negative height asks for the em height in pixels.
    request.height = -qm::truncToInt(height + 0.5f);
    // Half the character width, odd widths rounding up: 143 and 144 both request 72, and the
    // fallback width 72 requests 36.
    request.width = qm::truncToInt((width + 1.0f) * 0.5f);
    request.italic = italic;
    request.weight = bold ? qm::kLayoutWeightBold : qm::kLayoutWeightNormal;
    auto font = std::make_unique<CFont>();
    if (!font->CreateFont(request))
        return nullptr;
    return font;
}

} // namespace

std::unique_ptr<CFont> CreateLayoutFont(const CFontSpec* spec)
{
    if (!spec)
        return makeFont(std::string(), qm::kFallbackFontHeight, qm::kFallbackFontWidth, false, false);
    std::string face = spec->m_face;
    // With no face installed the name stays empty and the request is still made.
    if (face.empty()) {
        std::vector<std::string> faces;
        EnumTrueTypeFaces(faces);
        if (!faces.empty())
            face = faces.front();
    }
    const float height =
        spec->m_height < qm::kMinFontSize ? qm::kMinFontHeightUsed : static_cast<float>(spec->m_height);
    const float width = static_cast<float>(spec->m_width < qm::kMinFontSize ? qm::kMinFontSize : spec->m_width);
    return makeFont(face, height, width, spec->m_italic != 0, spec->m_bold != 0);
}

void DeleteLayoutFont(std::unique_ptr<CFont> font)
{
    font.reset();
}
