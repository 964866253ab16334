#pragma once
// A canvas object's pixels on the GPU: one texture (padded to the size rules
// below) or a grid of texture tiles no larger than the maximum texture size,
// with re-upload of a changed rectangle and tiled drawing. The size rules and
// buffer preparation are plain code; the GL parts live in gl_texture_gl.cpp.
//
// Pixel blocks are 0xAARRGGBB, rows top-down, and go to GL as GL_BGRA /
// GL_UNSIGNED_BYTE. Update rectangles are in the uploaded block's pixel
// coordinates (0, 0 at its top-left).

#include "geometry/point_f.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMatrix3;
class CPixelBuffer;

namespace qm {
class PerspectiveMesh;
} // namespace qm

namespace qm {

struct Size
{
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// GL name of no texture.
constexpr uint32_t kNoTexture = 0xFFFFFFFFu;
// Single textures with a side above this get no mipmaps; tiles keep theirs
// up to the maximum texture size.
constexpr int kMipmapSideLimit = 512;
// Side of the texture that probes for non-power-of-two support.
constexpr int kNpotProbeSide = 33;

// Whether textures of any size are accepted: -1 not probed yet, 1 yes, 0 no.
int npotSupport();
void setNpotSupport(int support);

// The tiles of a w x h block for maximum side m: row-major, top row first;
// each rectangle in block pixels.
std::vector<Rect> textureTiles(int width, int height, int maxSide);

// One row of a padded texture: `left` copies of the first pixel, the row,
// then copies of the last pixel up to textureWidth.
void padTextureRow(uint32_t* dst, const uint32_t* src, int width, int left, int textureWidth);

// Where DrawTiledPerspective puts image point (x, y) (pixels from the image's
// top-left) of an image of width x height at (left, top) for the cast vector
// v: t = (H - y) / (H (v.y + 1)), x' = left + (x - W v.x t) / (1 - t),
// y' = top + H + 0.1 H v.z t / (1 - t). v.y is taken as at least 0.01, which
// keeps 1 - t away from zero.
CPointF castPoint(float x, float y, float width, float height, float left, float top, const CVector3& v);

} // namespace qm

// Per side the smallest power of two strictly greater than the side (0 gives
// 1); with allowAnySize the side itself.
qm::Size PowerOfTwoSize(qm::Size size, int allowAnySize);
// PowerOfTwoSize with each side capped at the maximum texture size.
qm::Size TextureSizeFor(qm::Size size, int allowAnySize);
// The image centred in a block of TextureSizeFor(width, height): left, right
// and top borders repeat the edge pixels, the bottom border is transparent.
std::unique_ptr<uint32_t[]> PadToTexture(const uint32_t* pixels, int width, int height, int allowAnySize,
                                         qm::Size& textureSize);
// The pixels of rect (clipped to the image) packed row after row; rect is
// moved to address the same pixels inside the padded texture. Null when the
// clipped rect is empty.
std::unique_ptr<uint32_t[]> CopyRectForTexture(const uint32_t* pixels, int width, int height, int allowAnySize,
                                               qm::Rect& rect);
// A new GL texture of size holding pixels: linear filtering and mipmaps (built
// from the exact image, whatever its size; levels false leaves them out), or
// nearest filtering without. The context must be current.
uint32_t CreateGLTexture(const uint32_t* pixels, qm::Size size, int mipmap, bool levels = true);

class CGLTexture
{
public:
    CGLTexture() = default;
    ~CGLTexture();
    CGLTexture(const CGLTexture&) = delete;
    CGLTexture& operator=(const CGLTexture&) = delete;

    void SetMipmap(int on) { m_mipmap = on; }
    int GetMipmap() const { return m_mipmap; }
    // Whether tiled uploads with linear filtering build the mipmap levels
    // (the default). The filter samples level 0 only; a drawing that never
    // switches to a mipmap filter has no use for the levels.
    void SetBuildLevels(bool on) { m_levels = on; }
    // Whether the driver takes the storage of the tiles (for an image of up
    // to 128 MB) from the process heap itself rather than from memory mapped
    // on its own, for a texture made again at about the same size time after
    // time (an edited object's): the heap keeps the old storage for the new
    // one, where mapped memory would go back to the system and cost tens of
    // milliseconds to touch again (on a virtual machine). Off by default: a
    // picture's storage is handed back whole once it goes.
    void SetStorageInHeap(bool on) { m_storageInHeap = on; }
    bool StorageInHeap() const { return m_storageInHeap; }
    // The next upload sends only this part while the texture exists.
    void SetUpdateRect(int left, int top, int right, int bottom);
    const qm::Rect& GetUpdateRect() const { return m_updateRect; }
    // Stores the rect and the texture size it will need; returns 1.
    int SetImageRect(const qm::Rect& rect, int padded);
    void GetImageRect(qm::Rect& rect) const { rect = m_imageRect; }
    qm::Size GetTextureSize() const { return m_textureSize; }
    // Where the image lies inside the padded texture.
    void GetTexCoords(float& leftU, float& rightU, float& topV, float& bottomV) const;
    // The image plus one texel of border as fractions of the texture.
    void GetCoverage(float& u, float& v) const;

    // One texture for the image of pixels at (left, top, right, bottom);
    // padded to the size rules unless padded is 0. Returns 1.
    int Upload(const uint32_t* pixels, int left, int top, int right, int bottom, int padded);
    // The buffer as tiles (or only the update rect of existing tiles).
    int UploadPixelBuffer(const CPixelBuffer& buffer);
    // Only part's pixels (its rect in the image rect's space) into the tiles
    // where they lie: an edit sends what it changed without a buffer of the
    // whole image. 0, nothing sent, without tiles or when the part does not
    // lie within the image.
    int UploadPart(const CPixelBuffer& part);
    // The tiles at the image rect, in white with alpha 0..255, mapped by
    // transform when given.
    // repeatWrap: every tile wraps with GL's default first (otherwise each
    // keeps whatever wrapping the caller or an earlier draw left on it).
    void DrawTiled(int alpha, const CMatrix3* transform, bool repeatWrap = false);
    // The tiles laid on a ground plane seen along (x, y, z): the bottom edge
    // stays, the top edge lands 0.1 H z / y below it, shifted by x.
    void DrawTiledPerspective(const CVector3& projection);
    // The cells of a mesh made for this texture's tiles, only those meeting
    // target (target pixels) when one is given. Returns the pixels their
    // fragments may land on (empty when no cell was drawn).
    qm::Rect DrawPerspectiveMesh(const qm::PerspectiveMesh& mesh, const qm::Rect* target);
    // Deletes the GL names on the context that made them.
    void DeleteTextures();

    uint32_t GetName() const { return m_name; }
    const std::vector<uint32_t>& GetTileNames() const { return m_tileNames; }
    const std::vector<qm::Rect>& GetTileRects() const { return m_tileRects; }
    const std::vector<qm::Size>& GetTileTextureSizes() const { return m_tileTextureSizes; }
    bool IsTiled() const { return !m_tileNames.empty(); }
    int GetOwnerContext() const { return m_ownerContext; }

private:
    // The pixels of update (0-based image pixels) out of a block of
    // sourceWidth pixels a row whose first pixel lies at sourceOrigin.
    void updateTiles(const uint32_t* source, int sourceWidth, qm::Point sourceOrigin, const qm::Rect& update);

    qm::Rect m_imageRect{0, 0, 256, 256};
    qm::Rect m_updateRect;
    qm::Size m_textureSize{256, 256};
    uint32_t m_name = qm::kNoTexture;
    std::vector<uint32_t> m_tileNames;
    // Block rectangles of the tiles, as laid out at the last tiled upload.
    std::vector<qm::Rect> m_tileRects;
    // Their texture sizes.
    std::vector<qm::Size> m_tileTextureSizes;
    // For each tile, the box (texels of its texture) outside which it holds
    // only zeros: an upload of the same size sends only what lies in that
    // box or in the new pixels' covered box, and the texture ends up the
    // same as if all had been sent. A decorated object covers a fraction of
    // its bounds, and its texture is filled again after every edit.
    std::vector<qm::Rect> m_tileHeldBoxes;
    int m_mipmap = 1;
    bool m_storageInHeap = false;
    bool m_levels = true;
    int m_ownerContext = 0;
};
