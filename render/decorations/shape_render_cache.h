#pragma once
// The view side of styled shapes: the pixels of each shape's last render,
// kept by the shape's render key so that the model stays free of them. The
// owner of the shapes (the scene) renders through it and forgets a shape's
// entry when the shape goes.

#include "render/decorations/render_context.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class CPixelBuffer;
class CStyledShape;

namespace qm {

class ShapeRenderCache
{
public:
    ShapeRenderCache();
    ~ShapeRenderCache();
    ShapeRenderCache(const ShapeRenderCache&) = delete;
    ShapeRenderCache& operator=(const ShapeRenderCache&) = delete;

    // Renders the shape into its entry; the render's result (an entry that
    // the render leaves alone keeps its last pixels).
    int render(CStyledShape& shape, const RenderContext& ctx);
    // The pixels of the shape's last render, or null.
    const CPixelBuffer* pixels(const CStyledShape& shape) const;
    // Makes pixels the shape's entry (a shape that renders by other means,
    // such as a group composing its members); null drops the entry.
    void store(const CStyledShape& shape, std::unique_ptr<CPixelBuffer> pixels);
    void forget(const CStyledShape& shape);
    size_t size() const { return m_entries.size(); }

private:
    std::unordered_map<uint64_t, std::unique_ptr<CPixelBuffer>> m_entries;
};

} // namespace qm
