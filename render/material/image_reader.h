#pragma once
// Where fills and textures get the pixels of the image files they name. The
// program's source reads them through the image-file class and its codecs
// (qm::ImageFileReader, render/images); fills, textures, brushes and the
// styled shape see only pixels, so they link no image codec. The source is
// a process-wide service installed once at start-up with the program's other
// hooks; a read without one is an error, not a quiet miss.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm {

// Pixels 0xAARRGGBB, rows top-down.
struct LoadedImage
{
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

// Pixels to read at once, owned elsewhere (a cached picture or a
// LoadedImage): valid until the next read of any image.
struct ImageView
{
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

class ImageReader
{
public:
    enum class Result
    {
        Loaded,
        // No file by that path or name, or a name no reader handles.
        NotFound,
        // A file that could not be read (the source reports it).
        Failed,
    };

    virtual ~ImageReader() = default;

    // A grey texture's file: the stored path when it exists, else the file of
    // that name in the first of the folders beside the executable that has it.
    virtual Result readTexture(const std::string& path, const std::vector<std::string>& folders, LoadedImage& out) = 0;
    // The file of an image fill, found as stored or in the image folders.
    virtual Result readFillImage(const std::string& path, LoadedImage& out) = 0;
    // The same picture, read only: a source that keeps decoded pictures may
    // show its own copy instead of copying it; otherwise it is read into
    // scratch and the view shows that.
    virtual Result viewFillImage(const std::string& path, LoadedImage& scratch, ImageView& view);
};

class MissingImageReader : public std::logic_error
{
public:
    MissingImageReader();
};

// Installs the source (null removes it); the caller keeps it alive.
void setImageReader(ImageReader* source);
// The installed source, or MissingImageReader.
ImageReader& imageReader();

} // namespace qm
