#pragma once

#include "platform/int_geometry.h"

#include <memory>

class CMaskBuffer;
class CPathFrame;

// The path as one closed shape with hard edges, blurred by a box of
// half-width featherRadius, cut to rect: the soft cut-out masks of shapes and
// paint objects. Null for a path without nodes.
std::unique_ptr<CMaskBuffer> RasterizeFeatheredPath(const CPathFrame& path, const qm::Rect& rect, int featherRadius);
