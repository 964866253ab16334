#include "render/gl/gl_texture.h"
#include "render/gl/perspective_mesh.h"

#include "geometry/matrix3.h"
#include "geometry/point_f.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/heap_policy.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/textured_quad.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Four components without a size: the driver may then store the texels in
// the order the uploads send them (B, G, R, A), and an upload is a copy. The
// sized GL_RGBA8 (or the legacy 4) had the software driver store R, G, B, A
// and swizzle every texel on the way in: a poster-sized object took two to
// three times as long to reach the screen. The texels are the same bytes
// either way.
constexpr GLint kInternalFormat = GL_RGBA;

// The largest image whose texture, when asked to (SetStorageInHeap), takes
// its storage from the heap itself; larger ones are mapped on their own, as
// any other, so that nothing of them stays resident once they go.
constexpr size_t kHeapTextureBytes = size_t(128) << 20;
// From this size, a deleted texture's storage is waited for (DeleteTextures).
constexpr size_t kWaitedTextureBytes = size_t(4) << 20;

size_t storageBytes(qm::Size size)
{
    return static_cast<size_t>(std::max(size.width, 0)) * static_cast<size_t>(std::max(size.height, 0)) *
           sizeof(uint32_t);
}

int currentContextIndex()
{
    const CGLRenderer* renderer = GetCurrentRenderer();
    return renderer ? renderer->GetCurrentContext() : 0;
}

// Probes once per process with a throw-away texture, so nothing bound is touched.
void probeNpotSupport()
{
    if (qm::npotSupport() != -1)
        return;
    while (glGetError() != GL_NO_ERROR) {
    }
    std::vector<uint32_t> data(static_cast<size_t>(qm::kNpotProbeSide) * qm::kNpotProbeSide);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, kInternalFormat, qm::kNpotProbeSide, qm::kNpotProbeSide, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, data.data());
    qm::setNpotSupport(glGetError() == GL_NO_ERROR ? 1 : 0);
    glDeleteTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void setFilters(int mipmap)
{
    const GLint filter = mipmap ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// The pixels of rect out of a block of sourceWidth pixels a row, packed into
// rows of dstWidth pixels.
void copyBlock(uint32_t* dst, int dstWidth, const uint32_t* src, int sourceWidth, const qm::Rect& rect)
{
    const size_t rowBytes = static_cast<size_t>(rect.width()) * sizeof(uint32_t);
    for (int y = rect.top; y < rect.bottom; ++y)
        std::memcpy(dst + static_cast<size_t>(y - rect.top) * dstWidth,
                    src + static_cast<size_t>(y) * sourceWidth + rect.left, rowBytes);
}

bool isPowerOfTwo(int side)
{
    return side > 0 && (side & (side - 1)) == 0;
}

// Uploads read the rows of a tile where the buffer holds them, rowLength
// pixels apart, starting at (left, top); GL's defaults are back when the
// upload is done.
class UnpackFrom
{
public:
    UnpackFrom(int rowLength, int left, int top)
    {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, left);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, top);
    }
    ~UnpackFrom()
    {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }
    UnpackFrom(const UnpackFrom&) = delete;
    UnpackFrom& operator=(const UnpackFrom&) = delete;
};

// Fills the bound texture as CreateGLTexture describes.
void specifyTexture(const uint32_t* pixels, qm::Size size, int mipmap, bool levels)
{
    if (mipmap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Not a mipmap filter: the levels are built but not sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        if (!levels) {
            glTexImage2D(GL_TEXTURE_2D, 0, kInternalFormat, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         pixels);
        } else if (isPowerOfTwo(size.width) && isPowerOfTwo(size.height)) {
            gluBuild2DMipmaps(GL_TEXTURE_2D, kInternalFormat, size.width, size.height, GL_BGRA, GL_UNSIGNED_BYTE,
                              pixels);
        } else {
            // The GLU builder would rescale level 0 to a power of two and
            // blur the picture: the driver derives the levels from the
            // exact image instead. Generation is switched off again so that
            // partial updates of a tile do not rebuild the whole chain.
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
            glTexImage2D(GL_TEXTURE_2D, 0, kInternalFormat, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         pixels);
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
        }
    } else {
        setFilters(0);
        glTexImage2D(GL_TEXTURE_2D, 0, kInternalFormat, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }
}

// The filters specifyTexture gives a texture without levels to build.
void setRefillFilters(int mipmap)
{
    if (mipmap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        setFilters(0);
    }
}

// Fills the bound texture, which holds an image of the same size already, as
// specifyTexture would. Without levels to build, the new pixels go into the
// storage it has: specifying the image afresh had the driver free and
// allocate (and clear) that storage again, tens of megabytes for a large
// object drawn again after an edit.
void refillTexture(const uint32_t* pixels, qm::Size size, int mipmap, bool levels)
{
    if (mipmap && levels) {
        specifyTexture(pixels, size, mipmap, levels);
        return;
    }
    setRefillFilters(mipmap);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, size.height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

// Fills box (texels of the tile's texture, which is the tile's size and
// holds no levels) of the bound texture from where the buffer (bufferWidth
// pixels a row) holds the tile, with the filters refillTexture sets.
void refillBox(const uint32_t* pixels, int bufferWidth, const qm::Rect& tile, const qm::Rect& box, int mipmap)
{
    setRefillFilters(mipmap);
    if (box.isEmpty())
        return;
    const UnpackFrom unpack(bufferWidth, tile.left + box.left, tile.top + box.top);
    glTexSubImage2D(GL_TEXTURE_2D, 0, box.left, box.top, box.width(), box.height(), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

// The box (buffer pixels, relative to tile) of the tile's pixels that are
// not 0, out of a buffer of bufferWidth pixels a row.
qm::Rect coveredPixels(const uint32_t* pixels, int bufferWidth, const qm::Rect& tile)
{
    const auto* first =
        reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(tile.top) * bufferWidth + tile.left);
    constexpr int kBytes = static_cast<int>(sizeof(uint32_t));
    const qm::Rect bytes = qm::coverageBox(first, tile.width() * kBytes, tile.height(),
                                           static_cast<size_t>(bufferWidth) * sizeof(uint32_t));
    if (bytes.isEmpty())
        return qm::Rect{};
    return qm::Rect{bytes.left / kBytes, bytes.top, (bytes.right + kBytes - 1) / kBytes, bytes.bottom};
}

} // namespace

uint32_t CreateGLTexture(const uint32_t* pixels, qm::Size size, int mipmap, bool levels)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    specifyTexture(pixels, size, mipmap, levels);
    return name;
}

CGLTexture::~CGLTexture()
{
    DeleteTextures();
}

int CGLTexture::Upload(const uint32_t* pixels, int left, int top, int right, int bottom, int padded)
{
    m_ownerContext = currentContextIndex();
    probeNpotSupport();
    const int w = right - left;
    const int h = bottom - top;
    const int maxSide = qm::maxTextureSize();
    const int npot = qm::npotSupport() == 1;
    // A partial update needs the single texture of an image of the same size.
    const bool sameTexture =
        m_name != qm::kNoTexture && m_tileNames.empty() && m_imageRect.width() == w && m_imageRect.height() == h;
    m_imageRect = qm::Rect{left, top, right, bottom};
    if (!padded || w > maxSide || h > maxSide || !sameTexture)
        m_updateRect = qm::Rect{};
    if (m_updateRect.isEmpty())
        DeleteTextures();
    if (!pixels || w <= 0 || h <= 0) {
        m_updateRect = qm::Rect{};
        return 1;
    }

    if (padded) {
        if (w > maxSide || h > maxSide) {
            qm::Size scaled = PowerOfTwoSize(qm::Size{w, h}, npot);
            scaled.width = std::min(scaled.width, maxSide);
            scaled.height = std::min(scaled.height, maxSide);
            std::vector<uint32_t> temp(static_cast<size_t>(scaled.width) * scaled.height);
            gluScaleImage(GL_BGRA, w, h, GL_UNSIGNED_BYTE, pixels, scaled.width, scaled.height, GL_UNSIGNED_BYTE,
                          temp.data());
            // The scaled texture shows exactly the image: coordinates span 0..1.
            m_textureSize = qm::Size{w, h};
            m_name = CreateGLTexture(temp.data(), scaled, m_mipmap);
        } else if (m_updateRect.isEmpty()) {
            qm::Size size;
            const std::unique_ptr<uint32_t[]> block = PadToTexture(pixels, w, h, npot && !m_mipmap, size);
            m_textureSize = size;
            m_name = CreateGLTexture(block.get(), size, m_mipmap);
        } else {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, m_name);
            qm::Rect rect = m_updateRect;
            const std::unique_ptr<uint32_t[]> block = CopyRectForTexture(pixels, w, h, npot && !m_mipmap, rect);
            if (block)
                glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.width(), rect.height(), GL_BGRA,
                                GL_UNSIGNED_BYTE, block.get());
        }
        if (m_textureSize.width > qm::kMipmapSideLimit || m_textureSize.height > qm::kMipmapSideLimit)
            m_mipmap = 0;
    } else {
        m_textureSize = qm::Size{w, h};
        m_name = CreateGLTexture(pixels, m_textureSize, m_mipmap);
    }
    m_updateRect = qm::Rect{};
    return 1;
}

int CGLTexture::UploadPixelBuffer(const CPixelBuffer& buffer)
{
    const int previousOwner = m_ownerContext;
    m_ownerContext = currentContextIndex();
    probeNpotSupport();
    const int w = buffer.Width();
    const int h = buffer.Height();
    const int maxSide = qm::maxTextureSize();
    const int npot = qm::npotSupport() == 1;
    const bool sameTiles = !m_tileNames.empty() && m_imageRect.width() == w && m_imageRect.height() == h;
    m_imageRect = buffer.m_rect;
    if (!m_updateRect.isEmpty() && sameTiles) {
        if (buffer.Data())
            updateTiles(buffer.Data(), w, qm::Point{0, 0}, m_updateRect);
        m_updateRect = qm::Rect{};
        return 1;
    }
    m_updateRect = qm::Rect{};
    // Same tiles again (a canvas re-sent whole): the names are re-specified
    // in place, which spares the driver freeing and allocating their storage.
    std::vector<uint32_t> reusable;
    std::vector<qm::Rect> held;
    if (m_ownerContext == previousOwner && sameTiles && m_tileRects == qm::textureTiles(w, h, maxSide)) {
        reusable.swap(m_tileNames);
        held.swap(m_tileHeldBoxes);
    }
    DeleteTextures();
    if (w > maxSide || h > maxSide)
        m_mipmap = 0;
    const uint32_t* pixels = buffer.Data();
    if (!pixels || w <= 0 || h <= 0)
        return 1;

    // Tiles keep their mipmaps and linear filtering at any size up to the
    // maximum: only a buffer larger than one texture drops them (above).
    m_tileRects = qm::textureTiles(w, h, maxSide);
    std::optional<qm::HeapServesEveryBlock> storageInHeap;
    if (m_storageInHeap && storageBytes(qm::Size{w, h}) <= kHeapTextureBytes)
        storageInHeap.emplace();
    m_tileNames.reserve(m_tileRects.size());
    m_tileTextureSizes.reserve(m_tileRects.size());
    // Every texel is written below (pixels or zero border): no clearing first.
    size_t blockSize = 0;
    for (const qm::Rect& tile : m_tileRects) {
        const qm::Size ts = TextureSizeFor(qm::Size{tile.width(), tile.height()}, npot);
        blockSize = std::max(blockSize, static_cast<size_t>(ts.width) * ts.height);
    }
    std::unique_ptr<uint32_t[]> block;
    for (const qm::Rect& tile : m_tileRects) {
        const qm::Size tileSize{tile.width(), tile.height()};
        const qm::Size ts = TextureSizeFor(tileSize, npot);
        const uint32_t* texels = pixels + static_cast<size_t>(tile.top) * w;
        // A tile that fills its texture is read where the buffer holds it (a
        // picture of a gigabyte needs no second copy on its way to the
        // driver): as it lies when it is as wide as the buffer, else through
        // GL's row length, which the GLU mipmap builder does not take. Others
        // go through a packed copy.
        const bool packedRows = tile.left == 0 && tile.right == w;
        const bool gluLevels = m_mipmap && m_levels && isPowerOfTwo(ts.width) && isPowerOfTwo(ts.height);
        const bool inPlace = ts == tileSize && (packedRows || !gluLevels);
        std::optional<UnpackFrom> unpack;
        if (inPlace && !packedRows) {
            unpack.emplace(w, tile.left, tile.top);
            texels = pixels;
        }
        if (!inPlace) {
            if (!block)
                block = std::make_unique_for_overwrite<uint32_t[]>(blockSize);
            uint32_t* packed = block.get();
            copyBlock(packed, ts.width, pixels, w, tile);
            if (ts.width > tileSize.width)
                for (int y = 0; y < tileSize.height; ++y)
                    std::fill_n(packed + static_cast<size_t>(y) * ts.width + tileSize.width, ts.width - tileSize.width,
                                0u);
            std::fill(packed + static_cast<size_t>(tileSize.height) * ts.width,
                      packed + static_cast<size_t>(ts.height) * ts.width, 0u);
            texels = packed;
        }
        glEnable(GL_TEXTURE_2D);
        const size_t index = m_tileNames.size();
        // What the texture holds from now on, as far as is known: all of
        // it unless only a box of it was sent.
        qm::Rect nowHeld{0, 0, ts.width, ts.height};
        if (index < reusable.size()) {
            glBindTexture(GL_TEXTURE_2D, reusable[index]);
            if (ts == tileSize && !(m_mipmap && m_levels) && index < held.size()) {
                // The rest of the texture is 0 before and after.
                nowHeld = coveredPixels(pixels, w, tile);
                unpack.reset();
                refillBox(pixels, w, tile, qm::unionRect(held[index], nowHeld), m_mipmap);
            } else {
                refillTexture(texels, ts, m_mipmap, m_levels);
            }
            m_tileNames.push_back(reusable[index]);
        } else {
            m_tileNames.push_back(CreateGLTexture(texels, ts, m_mipmap, m_levels));
        }
        m_tileHeldBoxes.push_back(nowHeld);
        m_tileTextureSizes.push_back(ts);
    }
    m_textureSize = m_tileTextureSizes.front();
    return 1;
}

int CGLTexture::UploadPart(const CPixelBuffer& part)
{
    if (m_tileNames.empty() || !part.Data() || part.m_rect.isEmpty() ||
        qm::intersectRect(part.m_rect, m_imageRect) != part.m_rect)
        return 0;
    const qm::Rect local = qm::offsetRect(part.m_rect, -m_imageRect.left, -m_imageRect.top);
    updateTiles(part.Data(), part.Width(), qm::Point{local.left, local.top}, local);
    return 1;
}

void CGLTexture::updateTiles(const uint32_t* source, int sourceWidth, qm::Point sourceOrigin, const qm::Rect& update)
{
    std::vector<uint32_t> block;
    for (size_t i = 0; i < m_tileNames.size(); ++i) {
        const qm::Rect& tile = m_tileRects[i];
        const qm::Rect part = qm::intersectRect(tile, update);
        if (part.isEmpty())
            continue;
        block.resize(static_cast<size_t>(part.width()) * part.height());
        copyBlock(block.data(), part.width(), source, sourceWidth,
                  qm::offsetRect(part, -sourceOrigin.x, -sourceOrigin.y));
        glBindTexture(GL_TEXTURE_2D, m_tileNames[i]);
        setFilters(m_mipmap);
        glTexSubImage2D(GL_TEXTURE_2D, 0, part.left - tile.left, part.top - tile.top, part.width(), part.height(),
                        GL_BGRA, GL_UNSIGNED_BYTE, block.data());
        if (i < m_tileHeldBoxes.size())
            m_tileHeldBoxes[i] = qm::unionRect(m_tileHeldBoxes[i], qm::offsetRect(part, -tile.left, -tile.top));
    }
}

void CGLTexture::DrawTiled(int alpha, const CMatrix3* transform, bool repeatWrap)
{
    // B, G, R, A: white with the given alpha.
    const uint8_t color[4] = {255, 255, 255, static_cast<uint8_t>(alpha)};
    glEnable(GL_TEXTURE_2D);
    for (size_t i = 0; i < m_tileNames.size(); ++i) {
        const qm::Rect& tile = m_tileRects[i];
        const qm::Size ts = m_tileTextureSizes[i];
        glBindTexture(GL_TEXTURE_2D, m_tileNames[i]);
        if (repeatWrap) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        setFilters(m_mipmap);
        CTexturedQuad quad;
        quad.m_rect = qm::Rect{tile.left + m_imageRect.left, tile.top + m_imageRect.top, tile.right + m_imageRect.left,
                               tile.bottom + m_imageRect.top};
        quad.m_texRect[0] = 0.0f;
        quad.m_texRect[1] = static_cast<float>(tile.width()) / static_cast<float>(ts.width);
        quad.m_texRect[2] = 0.0f;
        quad.m_texRect[3] = static_cast<float>(tile.height()) / static_cast<float>(ts.height);
        quad.BuildQuad();
        if (transform)
            quad.Transform(*transform);
        quad.Draw(color);
    }
}

void CGLTexture::DrawTiledPerspective(const CVector3& projection)
{
    const qm::PerspectiveMesh mesh(m_tileRects, m_tileTextureSizes, m_imageRect, qm::maxTextureSize(), projection);
    DrawPerspectiveMesh(mesh, nullptr);
}

qm::Rect CGLTexture::DrawPerspectiveMesh(const qm::PerspectiveMesh& mesh, const qm::Rect* target)
{
    qm::Rect reach;
    glEnable(GL_TEXTURE_2D);
    glColor4ub(255, 255, 255, 255);
    // Vertex arrays, not glBegin: the driver splits a long glBegin stream
    // where its buffer happens to run full, which depends on what was drawn
    // before, and rounds the corners of some batches differently; one array
    // per texture tile draws the same cells to the same bytes every time.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    std::vector<qm::PerspectiveVertex> quads;
    for (size_t i = 0; i < m_tileNames.size() && i < mesh.TileCount(); ++i) {
        const std::vector<qm::PerspectiveVertex>& vertices = mesh.Vertices(i);
        quads.clear();
        mesh.ForEachMeeting(i, target, [&](const qm::PerspectiveMesh::Cell& cell) {
            reach = qm::unionRect(reach, qm::PerspectiveMesh::Reach(cell));
            for (const uint32_t k : cell.corner)
                quads.push_back(vertices[k]);
            return true;
        });
        if (quads.empty())
            continue;
        glBindTexture(GL_TEXTURE_2D, m_tileNames[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        setFilters(m_mipmap);
        glVertexPointer(2, GL_FLOAT, sizeof(qm::PerspectiveVertex), &quads[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(qm::PerspectiveVertex), &quads[0].u);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    return reach;
}

void CGLTexture::DeleteTextures()
{
    if (m_name != qm::kNoTexture || !m_tileNames.empty()) {
        size_t largest = m_name != qm::kNoTexture ? storageBytes(m_textureSize) : 0;
        for (const qm::Size& size : m_tileTextureSizes)
            largest = std::max(largest, storageBytes(size));
        CGLRenderer* renderer = GetCurrentRenderer();
        const int remembered = renderer ? renderer->GetCurrentContext() : 0;
        if (renderer)
            renderer->MakeCurrent(m_ownerContext);
        if (m_name != qm::kNoTexture) {
            const GLuint name = m_name;
            glDeleteTextures(1, &name);
            m_name = qm::kNoTexture;
        }
        if (!m_tileNames.empty())
            glDeleteTextures(static_cast<GLsizei>(m_tileNames.size()), m_tileNames.data());
        // The driver holds a deleted texture's storage until the frames
        // that drew it are done with it, so the texture made next (the
        // object's after an edit) found it still in use and took fresh
        // memory. Waiting for those frames hands the storage back now.
        if (largest >= kWaitedTextureBytes)
            glFinish();
        if (renderer)
            renderer->MakeCurrent(remembered);
    }
    m_tileNames.clear();
    m_tileRects.clear();
    m_tileTextureSizes.clear();
    m_tileHeldBoxes.clear();
}
