/*
 * Turns characters into glyphs for one layout, choosing a font per character. MakeGlyph asks
 * FontFor just on the first request for a code; later requests copy the glyph kept from then. The
 * fonts FontFor returns stay owned here, so they must not outlive this object.
 */
#include "scene/text/glyph_source.h"

#include "platform/font/font.h"

namespace qm {

namespace {
// Characters below this are never looked up elsewhere: controls have no
// glyph in any font.
constexpr char32_t kFirstPrintable = 0x20;
} // namespace

GlyphSource::GlyphSource(const CFontSpec& spec) : m_font(CreateLayoutFont(&spec)) {}

GlyphSource::~GlyphSource()
{
    DeleteLayoutFont(std::move(m_font));
}

CFont* GlyphSource::FontFor(char32_t code)
{
    if (!m_font)
        return nullptr;
    FontFace* face = m_font->GetFace();
    if (code < kFirstPrintable || face->hasChar(code))
        return m_font.get();
    const std::string family = fallbackFamilyFor(m_font->GetRequest(), code);
    if (family.empty() || family == face->family())
        return m_font.get();
    auto it = m_standIns.find(family);
    if (it == m_standIns.end()) {
        FontRequest request = m_font->GetRequest();
        request.face = family;
        auto font = std::make_unique<CFont>();
        if (!font->CreateFont(request))
            font.reset();
        // A failed creation is kept as null under its family, so it is tried once and later
        // characters of that family fall back to the layout font.
        it = m_standIns.emplace(family, std::move(font)).first;
    }
    return it->second ? it->second.get() : m_font.get();
}

std::unique_ptr<CTextGlyph> GlyphSource::MakeGlyph(char32_t code)
{
    auto it = m_built.find(code);
    if (it == m_built.end()) {
        auto built = std::make_unique<CTextGlyph>();
        built->Build(code, FontFor(code), 0);
        it = m_built.emplace(code, std::move(built)).first;
    }
    auto glyph = std::make_unique<CTextGlyph>();
    glyph->CopyGlyph(*it->second);
    return glyph;
}

} // namespace qm
