#pragma once
// The view side of canvas objects. The object model is pure: what a render
// produces (the pixels) and where they go on screen (a GL texture) are kept
// here, by the object's render key, and passed to every object operation
// that renders, measures rendered pixels, uploads or draws. The scene owns
// one; a test or a thumbnail view can own another.
//
// The textures live on the GL side (ObjectTextures, made with the renderer);
// without them uploads and draws are errors, never a quiet skip. An object
// keeps entries in one views at a time and drops them when it goes.

#include "platform/int_geometry.h"
#include "render/decorations/render_context.h"
#include "render/decorations/shape_render_cache.h"

#include <cstdint>
#include <unordered_map>

class CGraphObject;
class CPixelBuffer;
class CStyledShape;

namespace qm {

// The objects' GL textures, in the renderer's context (scene/objects/
// object_textures_gl.cpp).
class ObjectTextures
{
public:
    virtual ~ObjectTextures() = default;

    // Uploads the pixels into the shape's texture, made on first use: the
    // whole buffer, or only updateRect (buffer pixels) when one is given and
    // the texture exists. The upload's result.
    virtual int upload(const CStyledShape& shape, const CPixelBuffer& pixels, const Rect* updateRect, int mipmap) = 0;
    // Draws the shape's texture with the model-view matrix (column-major)
    // and alpha 0..255; with scissor the scissor test is on meanwhile.
    // Nothing before the first upload.
    virtual void draw(const CStyledShape& shape, const float modelView[16], int alpha, bool scissor) = 0;
    // Deletes the shape's texture.
    virtual void forget(const CStyledShape& shape) = 0;
    virtual bool has(const CStyledShape& shape) const = 0;
};

class ObjectViews
{
public:
    ObjectViews();
    // Drops every pixel entry and the objects' links to this view; the
    // textures stay with their owner.
    ~ObjectViews();
    ObjectViews(const ObjectViews&) = delete;
    ObjectViews& operator=(const ObjectViews&) = delete;

    // Runs the object's render into its pixel entry; the render's result.
    int render(CGraphObject& object);
    // The pixels of the object's last render here, or null.
    const CPixelBuffer* pixels(const CGraphObject& object) const;
    // Uploads through the textures (an error without them).
    int upload(CGraphObject& object, const CPixelBuffer& pixels, const Rect* updateRect, int mipmap);
    void draw(const CGraphObject& object, const float modelView[16], int alpha, bool scissor);
    // Drops the object's pixels and texture; objects call it as they go.
    void forget(CGraphObject& object);

    // Shadow passes and brush strokes draw through the device.
    void setDevice(RenderDevice* device) { m_context.device = device; }
    const RenderContext& context() const { return m_context; }
    void setTextures(ObjectTextures* textures) { m_textures = textures; }
    ObjectTextures* textures() const { return m_textures; }

    // Renders run so far (what the speed checks count).
    uint64_t renderCount() const { return m_renderCount; }
    // Objects with an entry here.
    size_t size() const { return m_objects.size(); }

private:
    void track(CGraphObject& object);
    ObjectTextures& requireTextures() const;

    ShapeRenderCache m_pixels;
    RenderContext m_context;
    ObjectTextures* m_textures = nullptr;
    std::unordered_map<uint64_t, CGraphObject*> m_objects;
    uint64_t m_renderCount = 0;
};

} // namespace qm
