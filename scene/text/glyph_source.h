#pragma once
// The glyphs of one layout: the style's font made once, a stand-in font for
// each character that font lacks (Chinese text in a Latin face), and each
// distinct character built once and copied for every place it occurs.

#include "geometry/shapes/layout_font.h"
#include "scene/text/text_glyph.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class CFont;

namespace qm {

class GlyphSource
{
public:
    // The layout font made from the font description (CreateLayoutFont). Without any outline
    // font on the system every glyph comes out empty.
    explicit GlyphSource(const CFontSpec& spec);
    ~GlyphSource();
    GlyphSource(const GlyphSource&) = delete;
    GlyphSource& operator=(const GlyphSource&) = delete;

    bool HasFont() const { return m_font != nullptr; }
    // A new glyph of the character (CTextGlyph::Build with flags 0).
    std::unique_ptr<CTextGlyph> MakeGlyph(char32_t code);
    // The font the character is built with: the layout font when it has the
    // character, else the font of the family fontconfig picks for it at the
    // same size and style, else the layout font (its missing-glyph box).
    CFont* FontFor(char32_t code);

private:
    std::unique_ptr<CFont> m_font;
    std::map<std::string, std::unique_ptr<CFont>> m_standIns;
    std::unordered_map<char32_t, std::unique_ptr<CTextGlyph>> m_built;
};

} // namespace qm
