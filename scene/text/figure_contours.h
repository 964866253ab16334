#pragma once
// The contour part of a figure text: its record and the outline shape
// rebuilt from the contours.

#include "geometry/contour_list.h"
#include "geometry/shapes/compound_shape.h"

#include <memory>

namespace qm {
class Archive;

// Contour count (int32), then each contour's record. Loading replaces the
// list only when the whole part reads; an impossible count or too few bytes
// throw qm::ArchiveError and leave it unchanged.
void SerializeFigureContours(Archive& ar, CContourList& list);

// A new outline: one sub-path per contour, the polygon built from the
// contours (CCompoundShape::BuildFromContours). No contours: an empty shape.
std::unique_ptr<CCompoundShape> BuildFigureOutline(const CContourList& list);

} // namespace qm
