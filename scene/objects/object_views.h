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
#include "render/decorations/render_memo.h"
#include "render/decorations/shape_render_cache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class CGraphObject;
class CPixelBuffer;
class CStyledShape;

namespace qm {

// What an off-screen composition runs, in the renderer's context.
struct OffscreenPasses
{
    std::function<void()> prepare;
    std::function<void()> draw;
    std::function<void()> finish;
};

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
    // Uploads part (its rect in the shape's pixel space) where it lies in
    // the shape's texture; 0, nothing sent, when there is no texture yet or
    // the part does not lie within it (upload the whole then).
    virtual int uploadPart(const CStyledShape& shape, const CPixelBuffer& part, int mipmap) = 0;
    // Draws the shape's texture with the model-view matrix (column-major)
    // and alpha 0..255; with scissor the scissor test is on meanwhile.
    // Nothing before the first upload.
    virtual void draw(const CStyledShape& shape, const float modelView[16], int alpha, bool scissor) = 0;
    // Deletes the shape's texture.
    virtual void forget(const CStyledShape& shape) = 0;
    virtual bool has(const CStyledShape& shape) const = 0;
    // The rectangle the shape's texture covers in the shape's own space
    // (what draw maps through the model-view matrix); false without one.
    virtual bool imageRect(const CStyledShape& shape, Rect& rect) const = 0;
    // Composes what passes.draw draws (image pixels of out's size) into out
    // off screen, in the renderer's hidden context: passes.prepare runs
    // once before (uploads), then a coverage pass and a colour pass, then
    // passes.finish (texture clean-up); out gets straight colour with the
    // coverage as alpha. 0 when there is no context (out is then cleared).
    virtual int composeOffscreen(const OffscreenPasses& passes, CPixelBuffer& out) = 0;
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

    // Runs the object's render into its pixel entry (CGraphObject::
    // RenderInViews); the render's result.
    int render(CGraphObject& object);
    // The styled shape's own render into the entry (what most kinds do).
    int renderShape(CGraphObject& object);
    // Makes pixels the object's entry (a group's composed members).
    void storePixels(CGraphObject& object, std::unique_ptr<CPixelBuffer> pixels);
    // Off-screen composition through the textures (an error without them).
    int composeOffscreen(const OffscreenPasses& passes, CPixelBuffer& out);
    // The pixels of the object's last render here, or null.
    const CPixelBuffer* pixels(const CGraphObject& object) const;
    // Uploads through the textures (an error without them).
    int upload(CGraphObject& object, const CPixelBuffer& pixels, const Rect* updateRect, int mipmap);
    // The part alone, as ObjectTextures::uploadPart; 0 when it was not sent.
    int uploadPart(CGraphObject& object, const CPixelBuffer& part, int mipmap);
    void draw(const CGraphObject& object, const float modelView[16], int alpha, bool scissor);
    // Deletes the object's texture only (a group's members after it composed
    // them); their pixels stay.
    void dropTexture(CGraphObject& object);
    // Drops the object's pixels and texture; objects call it as they go.
    void forget(CGraphObject& object);
    // Drops what the object's last render kept for the next one, so that it
    // renders whole: for a change its records do not show (a texture or
    // image file changed on disk).
    void forgetKeptRender(const CGraphObject& object);
    // Drops what every render kept for the next ones (the stacks and the
    // memos): the next renders make everything afresh.
    void forgetKeptRenders() { m_memo.clear(); }

    // Shadow passes and brush strokes draw through the device.
    void setDevice(RenderDevice* device)
    {
        // What the last device drew is not this one's.
        if (device != m_context.device)
            forgetKeptRenders();
        m_context.device = device;
    }
    const RenderContext& context() const { return m_context; }
    void setTextures(ObjectTextures* textures) { m_textures = textures; }
    ObjectTextures* textures() const { return m_textures; }

    // Changes with every render, store or upload of the object's pixels
    // (uploads carry in-place edits); 0 for an object without an entry.
    // Views of the pixels (thumbnails) cache on it.
    uint64_t pixelsVersion(const CGraphObject& object) const;

    // Told of every object whose pixels changed here (a render, a store or
    // an upload, what pixelsVersion counts). The canvas renders objects
    // when it paints, after the windows that show their pixels (the object
    // list's thumbnails) were told of the edit: those windows follow the
    // renders through this. One listener, set and cleared by its owner.
    void setPixelsListener(const void* owner, std::function<void(const CGraphObject&)> listener);
    void clearPixelsListener(const void* owner);

    // Renders run so far (what the speed checks count).
    uint64_t renderCount() const { return m_renderCount; }
    // What the renders here keep for the next ones.
    const RenderMemo& memo() const { return m_memo; }
    // Objects with an entry here.
    size_t size() const { return m_objects.size(); }

private:
    void track(CGraphObject& object);
    ObjectTextures& requireTextures() const;

    ShapeRenderCache m_pixels;
    // Intermediate results of the renders run here (lit faces' heights,
    // bevels' reliefs), reused while their masks stay the same.
    RenderMemo m_memo;
    RenderContext m_context{nullptr, &m_memo};
    ObjectTextures* m_textures = nullptr;
    void bumpVersion(const CGraphObject& object);

    std::unordered_map<uint64_t, CGraphObject*> m_objects;
    std::unordered_map<uint64_t, uint64_t> m_versions;
    uint64_t m_lastVersion = 0;
    uint64_t m_renderCount = 0;
    const void* m_pixelsListenerOwner = nullptr;
    std::function<void(const CGraphObject&)> m_pixelsListener;
};

} // namespace qm
