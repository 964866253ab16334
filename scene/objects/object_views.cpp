/*
 * Keeps objects' pixels, back links and version numbers by render key, and hands texture work to
 * the ObjectTextures set from outside. Rendering, storing and uploading track the object, which
 * takes it out of any other views, and raise its version, which also calls the pixels listener.
 * The object map holds raw pointers, so an object must be forgotten here before it is destroyed.
 */
#include "scene/objects/object_views.h"

#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/graph_object.h"

#include <stdexcept>

namespace qm {

ObjectViews::ObjectViews() = default;

// Objects can outlive the views; cutting their links keeps them from calling back into a destroyed
// one.
ObjectViews::~ObjectViews()
{
    // The textures go with their owner (the renderer's side).
    for (auto& [key, object] : m_objects)
        object->LinkViews(nullptr);
}

void ObjectViews::track(CGraphObject& object)
{
    // An object keeps entries in one views at a time, so that each views
    // only ever holds objects that are alive.
    if (ObjectViews* other = object.GetLinkedViews(); other && other != this)
        other->forget(object);
    m_objects[object.RenderKey()] = &object;
    object.LinkViews(this);
}

int ObjectViews::render(CGraphObject& object)
{
    track(object);
    ++m_renderCount;
    const int result = object.RenderInViews(*this);
    // Comes after the render so that the listener finds the new pixels in place.
    bumpVersion(object);
    return result;
}

int ObjectViews::renderShape(CGraphObject& object)
{
    return m_pixels.render(object, m_context);
}

void ObjectViews::storePixels(CGraphObject& object, std::unique_ptr<CPixelBuffer> pixels)
{
    track(object);
    m_pixels.store(object, std::move(pixels));
    bumpVersion(object);
}

void ObjectViews::bumpVersion(const CGraphObject& object)
{
    // One counter for every object, so a version is never reused by an
    // object that left and came back.
    m_versions[object.RenderKey()] = ++m_lastVersion;
    if (m_pixelsListener)
        m_pixelsListener(object);
}

void ObjectViews::setPixelsListener(const void* owner, std::function<void(const CGraphObject&)> listener)
{
    m_pixelsListenerOwner = owner;
    m_pixelsListener = std::move(listener);
}

void ObjectViews::clearPixelsListener(const void* owner)
{
    // An owner whose listener was since replaced by another owner's must not remove its
    // successor's.
    if (owner != m_pixelsListenerOwner)
        return;
    m_pixelsListenerOwner = nullptr;
    m_pixelsListener = nullptr;
}

uint64_t ObjectViews::pixelsVersion(const CGraphObject& object) const
{
    const auto it = m_versions.find(object.RenderKey());
    return it == m_versions.end() ? 0 : it->second;
}

int ObjectViews::composeOffscreen(const OffscreenPasses& passes, CPixelBuffer& out)
{
    return requireTextures().composeOffscreen(passes, out);
}

const CPixelBuffer* ObjectViews::pixels(const CGraphObject& object) const
{
    return m_pixels.pixels(object);
}

ObjectTextures& ObjectViews::requireTextures() const
{
    if (!m_textures)
        throw std::logic_error("object views: an upload or draw needs the renderer's textures, and there are none");
    return *m_textures;
}

int ObjectViews::upload(CGraphObject& object, const CPixelBuffer& pixels, const Rect* updateRect, int mipmap)
{
    // Fetched first: if this throws, the object is neither tracked nor given a new version.
    ObjectTextures& textures = requireTextures();
    track(object);
    bumpVersion(object);
    return textures.upload(object, pixels, updateRect, mipmap);
}

int ObjectViews::uploadPart(CGraphObject& object, const CPixelBuffer& part, int mipmap)
{
    const int sent = requireTextures().uploadPart(object, part, mipmap);
    // A part that was not sent leaves the version alone, so a caller that falls back to upload
    // raises it just once.
    if (sent) {
        track(object);
        bumpVersion(object);
    }
    return sent;
}

void ObjectViews::draw(const CGraphObject& object, const float modelView[16], int alpha, bool scissor)
{
    requireTextures().draw(object, modelView, alpha, scissor);
}

void ObjectViews::dropTexture(CGraphObject& object)
{
    // Without textures there is nothing to delete, so this does not throw as upload does.
    if (m_textures)
        m_textures->forget(object);
}

void ObjectViews::forget(CGraphObject& object)
{
    m_pixels.forget(object);
    m_memo.stacks.Forget(object.RenderKey());
    if (m_textures)
        m_textures->forget(object);
    m_objects.erase(object.RenderKey());
    // From here pixelsVersion gives 0; an object that left at version 7 comes back with 8 or
    // higher, so a view that cached 7 sees the change.
    m_versions.erase(object.RenderKey());
    // An object already linked to another views keeps that link.
    if (object.GetLinkedViews() == this)
        object.LinkViews(nullptr);
}

void ObjectViews::forgetKeptRender(const CGraphObject& object)
{
    m_memo.stacks.Forget(object.RenderKey());
}

} // namespace qm
