#pragma once
// One character of laid-out text (its outline as sub-paths and as an
// outline polygon in pixels, and its character cell) and one line of them.

#include "geometry/shapes/compound_shape.h"
#include "platform/int_geometry.h"

#include <memory>
#include <vector>

class CFont;
class CMatrix3;

namespace qm {
class OutlineWarp;
} // namespace qm

class CTextGlyph : public CCompoundShape
{
public:
    CTextGlyph() = default;
    ~CTextGlyph() override = default;

    // The character's outline from the font: one closed sub-path per
    // contour, the outline polygon kept beside them, the rectangle the
    // polygon's bounds and the cell as the glyph builder reports it. 1 with
    // an outline; 0 for a character without one (a space), which keeps no
    // sub-paths and a cell from its widths.
    int Build(char32_t code, CFont* font, int flags);
    // Makes this glyph a copy of other: sub-paths, polygon, rectangle, cell.
    void CopyGlyph(const CTextGlyph& other);

    using CCompoundShape::Transform;
    // Every anchor and control point of the sub-paths, and every point of the
    // outline polygon, through the warp.
    void Transform(const qm::OutlineWarp& warp);

    char32_t GetCode() const { return m_code; }
    // Left, top, right, bottom; moving the glyph does not move its cell.
    const qm::Rect& GetCell() const { return m_cell; }
    void SetCell(const qm::Rect& cell) { m_cell = cell; }
    int GetCellWidth() const { return m_cell.right - m_cell.left; }
    // The glyph's outline polygon in pixels; null for a character without one.
    const COutlinePolygon* GetGlyphPolygon() const { return m_polygon.get(); }

private:
    char32_t m_code = 0;
    qm::Rect m_cell;
};

class CTextLine
{
public:
    int GetCount() const { return static_cast<int>(m_glyphs.size()); }
    CTextGlyph& GetAt(int i) const { return *m_glyphs[static_cast<size_t>(i)]; }
    void Add(std::unique_ptr<CTextGlyph> glyph) { m_glyphs.push_back(std::move(glyph)); }

    // Sum of the cell widths plus pitch between neighbours.
    int GetWidth(int pitch) const;
    // a: the largest absolute cell top; b: the largest absolute cell bottom.
    // Returns the glyph count.
    int GetMaxExtent(int pitch, int& a, int& b) const;
    // Moves the glyphs along the line by whole-pixel pens, each glyph's cell
    // left on its pen: left from 0; centred from (widest - width) / 2; right
    // ending on 0; justified from 0 with the spare width shared between the
    // gaps (a single glyph centred). Other alignments move nothing.
    void Layout(int orientation, int alignment, int pitch, int widest);
    void Offset(int dx, int dy);

private:
    std::vector<std::unique_ptr<CTextGlyph>> m_glyphs;
};
