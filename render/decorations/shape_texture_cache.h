#pragma once
// The GL textures that show styled shapes on the canvas, kept by the shape's
// render key (the model holds no GL objects, so shapes copy without a
// context). Lives with the renderer's context: create, upload and destroy
// it while that context is current.

#include <cstdint>
#include <memory>
#include <unordered_map>

class CGLTexture;
class CPixelBuffer;
class CStyledShape;

namespace qm {

class ShapeTextureCache
{
public:
    ShapeTextureCache();
    ~ShapeTextureCache();
    ShapeTextureCache(const ShapeTextureCache&) = delete;
    ShapeTextureCache& operator=(const ShapeTextureCache&) = delete;

    // Uploads the pixels into the shape's texture (made on first use, with
    // mipmaps or without; made again in the heap's memory after that, see
    // CGLTexture::SetStorageInHeap); the upload's result
    // (CGLTexture::UploadPixelBuffer).
    int upload(const CStyledShape& shape, const CPixelBuffer& pixels, int mipmap = 1);
    // The shape's texture, or null before its first upload.
    CGLTexture* texture(const CStyledShape& shape) const;
    // The shape's texture goes. The last one to go is kept aside for the
    // next upload, when that is a shape's first of the same size (an undone
    // edit puts a copy of the object in its place), and goes at any other
    // upload: the driver then fills the storage
    // it has instead of freeing, allocating and clearing it again, tens of
    // megabytes for a large decorated object.
    void forget(const CStyledShape& shape);
    size_t size() const { return m_textures.size(); }

private:
    std::unordered_map<uint64_t, std::unique_ptr<CGLTexture>> m_textures;
    std::unique_ptr<CGLTexture> m_spare;
};

} // namespace qm
