/*
 * Turns a missing render device into an exception naming the pass that asked, so callers get a
 * reference without null checks.
 */
#include "render/decorations/render_context.h"

#include <string>

namespace qm {

MissingRenderDevice::MissingRenderDevice(const char* pass)
    : std::logic_error(std::string("a ") + pass + " needs a render device and the render has none")
{}

RenderDevice& RenderContext::requireDevice(const char* pass) const
{
    if (!device)
        throw MissingRenderDevice(pass);
    return *device;
}

} // namespace qm
