#pragma once
// The free curve (kind "Curver"), drawn with the curve and free-hand tools:
// its outline holds the path itself. An open curve is stroked by one brush
// decoration as wide as the stroke width. The ellipse, the star, the group
// and through it the paint object derive from it.

#include "scene/objects/graph_object.h"

#include <cstdint>

class CPaintBrush;
class CPathFrame;

class CCurverObject : public CGraphObject
{
public:
    // An empty outline, kind "Curver", stroke width 1.
    CCurverObject();
    // The outline holds a copy of path with its closed flag. An open path is
    // stroked: width becomes the stroke width and the decorations give way to
    // one brush decoration with a copy of the brush tool's brush at that size.
    CCurverObject(const CPathFrame& path, int width, const CPaintBrush& toolBrush);
    CCurverObject(const CCurverObject&) = default;

    std::unique_ptr<CGraphObject> Clone() const override;
    // 0 without outline; else the tree item exists and changed is set.
    int Refresh() override;

    void SetStrokeWidth(int width) { m_strokeWidth = width; }
    int GetStrokeWidth() const { return m_strokeWidth; }
    // Moves the outline so that the centre of its integer bounds is the
    // object's position (integer halves); the rotation centre goes there too.
    void CenterOrigin();
    // The closed flag of the first sub-path (0 without one).
    int IsClosed() const;
    void SetClosed(int closed);
    // The outline := path as its one sub-path, closed.
    void SetPath(const CPathFrame& path);

    int32_t m_strokeWidth = 1;
};
