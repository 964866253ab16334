#pragma once
// Which mouse cursor a sizing or rotating handle shows. Pure: the wx cursors
// behind these ids are made in handle_cursor_wx.cpp.

namespace qm {

enum class CursorId
{
    None,
    SizeWE,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeAll,
    // The program's own rotation cursor (resource 4).
    Rotate,
};

constexpr int kRotateCursorResource = 4;

} // namespace qm

// The sizing cursor for a handle whose outward direction lies at angle
// degrees (0 points right, clockwise on screen), in 45-degree sectors
// centred on the four cursor directions.
qm::CursorId CursorForHandleAngle(float angle);
