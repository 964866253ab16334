#pragma once
// The ellipse, arc or pie (kind "Elipse"): the outline is rebuilt from the
// start and end angles, the pie and circle flags and the size.

#include "scene/objects/curver_object.h"

#include <cstdint>

class CElipseObject : public CCurverObject
{
public:
    CElipseObject();
    CElipseObject(const CElipseObject&) = default;

    std::unique_ptr<CGraphObject> Clone() const override;
    // start angle, end angle, pie, width, height, circle (written and read
    // only from format version 62 on), then the shared record.
    void Serialize(qm::Archive& ar) override;

    void SetStartAngle(float degrees) { m_startAngle = degrees; }
    // position := p, rotation centre := (0, 0).
    void SetPosition(const CPointF& p);
    // With rect: width and height := its size, and the tree item is made.
    // Then the outline := the ellipse inscribed in (0, 0, w, h) from the
    // angle 360 - start to 360 - end (w = h = their integer mean for a
    // circle); changed := 1.
    void Rebuild(const qm::Rect* rect);

    float m_startAngle = 0.0f;
    float m_endAngle = 360.0f;
    int32_t m_pie = 0;
    int32_t m_circle = 0;
    // Set by Rebuild with a rectangle; 0 until then.
    int32_t m_width = 0;
    int32_t m_height = 0;
};
