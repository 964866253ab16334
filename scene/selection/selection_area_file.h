#pragma once
// The "*.are" selection files: exactly one area record (the polygon count,
// then per polygon its point count and float x, y pairs) and nothing else.

#include "scene/selection/selection_area.h"

#include <string>

namespace qm {

// Writes the area's current polygons (active or not) to path. The record is
// written to a new file beside path and renamed over it, so a failed write
// leaves an earlier file as it was. False, with a sentence for the user in
// error, when the file cannot be written.
bool saveSelectionAreaFile(const CSelectionArea& area, const std::string& path, std::string* error = nullptr);
// Loads path into the area: the area becomes active, its polygons are those
// of the file and its mask is rebuilt. A file that cannot be read, or whose
// counts, points or length do not make one area record, is refused with a
// sentence for the user in error and leaves the area as it was.
bool loadSelectionAreaFile(CSelectionArea& area, const std::string& path, std::string* error = nullptr);
// Reads path's area record into polygons without touching any area (a
// caller that records the area for undo first learns whether the file is
// good). The same refusals as loading; polygons are left as they were then.
bool readSelectionAreaFile(const std::string& path, PolygonArray& polygons, std::string* error = nullptr);

} // namespace qm
