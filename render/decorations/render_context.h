#pragma once
// What a render of a styled shape depends on beyond the shape itself, passed
// in rather than found in process-wide state: the device that draws the
// shadow masks and the brush stroke. The model stays pure: the program's
// device is the GL renderer (render/decorations/gl_render_device.h), and a
// render that needs a device and has none is an error, not a quiet skip.

#include "geometry/point_f.h"
#include "platform/image_limits.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <stdexcept>

class CCompoundShape;
class CMaskBuffer;
class CPaintBrush;
class CPixelBuffer;

namespace qm {

class RenderDevice
{
public:
    virtual ~RenderDevice() = default;

    // The source laid down 2 x distance times along the angle (radians) from
    // offset 0 to offset distance, coverages combined, into target.
    virtual void smearMask(const CMaskBuffer& source, CMaskBuffer& target, float distance, float angle) = 0;
    // The region of the source cast onto the ground along the cast point,
    // into every byte of target (given the source's size).
    virtual void projectMask(const CMaskBuffer& source, CMaskBuffer& target, const Rect& region,
                             const CVector3& castPoint) = 0;
    // Dabs of the brush's stroke texture along every sub-path of the outline
    // into target (the outline's bounds at the origin).
    virtual void strokePath(const CCompoundShape& outline, CPaintBrush& brush, CPixelBuffer& target) = 0;
};

// A render asked for a device pass (a drop or cast shadow, brush mode) with
// no device in its context.
class MissingRenderDevice : public std::logic_error
{
public:
    explicit MissingRenderDevice(const char* pass);
};

struct RenderMemo;

struct RenderContext
{
    RenderDevice* device = nullptr;
    // Results kept between renders (the view's); null makes every result
    // afresh.
    RenderMemo* memo = nullptr;
    // The bytes the render may hold at once, the memo's included
    // (render/decorations/render_budget.h): past it the render draws
    // nothing.
    uint64_t budget = kRenderMemoryBudget;

    // The device, or MissingRenderDevice naming the pass that needed it.
    RenderDevice& requireDevice(const char* pass) const;
};

} // namespace qm
