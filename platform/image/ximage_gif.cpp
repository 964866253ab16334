// GIF through giflib's low-level record interface, over memory. Only the
// first frame is decoded; the encoder writes one or more frames.

#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qm::kit {
namespace {

// Decodes the first frame of a GIF into an 8-bit kit picture and encodes kit pictures as a still
// or animated GIF. giflib does its input and output through two callbacks, which find their state
// in UserData. Probing and decoding share findFirstFrame, which stops right after the first image
// descriptor, so decodeGif can read the pixel lines from there. encodeGif checks and converts its
// frames before it opens the encoder, then writes screen, loop and comment extensions and the
// frames in the order the format asks for.
constexpr int kNetscapeLoopBlockSize = 3;

// LZW codes take at least 3 bits and stand for strings of at most 4096
// pixels: one stored byte gives at most 8 / 3 x 4096 pixels.
constexpr uint64_t kLzwMaxPixelsPerByte = 10923;

// The read position giflib's input callback advances. The source is borrowed, and scratch gives
// view a buffer that lasts between calls.
struct SourceInput
{
    ImageSource* source;
    uint64_t pos;
    std::vector<uint8_t> scratch;
};

// Near the end of the source this returns fewer bytes than asked for, which giflib takes as a read
// error; pos moves by what was really delivered.
int readFromSource(GifFileType* gif, GifByteType* out, int length)
{
    auto* in = static_cast<SourceInput*>(gif->UserData);
    if (length <= 0)
        return 0;
    size_t got = 0;
    const uint8_t* p = in->source->view(in->pos, static_cast<size_t>(length), in->scratch, got);
    std::memcpy(out, p, got);
    in->pos += got;
    return static_cast<int>(got);
}

// Appends, so bytes already in the vector stay in front of the GIF.
int writeToVector(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    if (length <= 0)
        return 0;
    // An exception must not travel through giflib's C code. Returning 0 instead of length makes
    // giflib report a write error, which encodeGif sees as a failed step.
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        return 0;
    }
    return length;
}

struct DecoderCloser
{
    void operator()(GifFileType* gif) const
    {
        // The close result is dropped: by then the caller has already settled whether the decode
        // succeeded.
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Kit rows are bottom-up; GIF rows top-down, maybe interlaced.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int r = 0; r < height; ++r)
            order.push_back(r);
        return order;
    }
    // The four interlace passes. For 10 rows the file's order is 0 8, 4, 2 6, 1 3 5 7 9, so the
    // n-th line read belongs to row order[n].
    static const int start[4] = {0, 4, 2, 1};
    static const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int r = start[pass]; r < height; r += step[pass])
            order.push_back(r);
    return order;
}

// The smallest number of bits, at least 1, whose power of two reaches colors: 2 gives 1, 5 gives
// 3, 256 gives 8.
int bitsFor(int colors)
{
    int bits = 1;
    while ((1 << bits) < colors)
        ++bits;
    return bits;
}

struct MapDeleter
{
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapDeleter>;

// GIF colour tables have a power of two entries, and giflib refuses other counts. 5 colours become
// 8 entries, the last three black; a frame with no or one colour still gets 2. giflib copies the
// entries, so the vector may go. The result is null when giflib cannot allocate it.
MapPtr makeMap(const CxImage& frame)
{
    const int colors = std::max(2, frame.GetNumColors());
    const int bits = bitsFor(colors);
    std::vector<GifColorType> entries(size_t(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < frame.GetNumColors(); ++i) {
        const RgbQuad c = frame.GetPaletteColor(i);
        entries[static_cast<size_t>(i)] = GifColorType{c.rgbRed, c.rgbGreen, c.rgbBlue};
    }
    return MapPtr(GifMakeMapObject(1 << bits, entries.data()));
}

// The first frame of an open GIF: its graphic control values and where it
// lies on the picture.
struct FirstFrame
{
    // -1 means no transparent colour, as in giflib.
    int transparent = -1;
    int delay = 0;
    int disposal = 0;
    // Size of the resulting picture, which may be larger than the frame; left and top place the
    // frame on it.
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    // Borrowed from the open GIF, so it must not be used once that is closed.
    const ColorMapObject* map = nullptr;
};

// Reads records up to the first image descriptor and checks the sizes
// against the file's: the frame's coded data must be able to hold it, and the
// picture is the logical screen only when the file could describe one that
// large, else the frame.
bool findFirstFrame(GifFileType* gif, uint64_t fileSize, FirstFrame& f, const char*& reason)
{
    for (;;) {
        GifRecordType record;
        // Reaching the trailer before an image is treated like a read error.
        if (DGifGetRecordType(gif, &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE) {
            reason = "GIF without a picture";
            return false;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                reason = "corrupt GIF extension";
                return false;
            }
            // block[0] is the length and the data starts at block + 1. A control block that cannot
            // be read leaves the defaults; of several before the image, the last readable one
            // counts.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
                    f.transparent = gcb.TransparentColor;
                    f.delay = gcb.DelayTime;
                    f.disposal = gcb.DisposalMode;
                }
            }
            // The remaining sub-blocks have to be read up to the terminator, where giflib sets
            // block to null. Otherwise the next record type would be taken from the middle of the
            // extension.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    reason = "corrupt GIF extension";
                    return false;
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            reason = "corrupt GIF image descriptor";
            return false;
        }
        const GifImageDesc& desc = gif->Image;
        // The frame's own table goes before the global one. The limit of 256 below also protects
        // decodeGif, which copies the table into 256 palette entries.
        f.map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!f.map || f.map->ColorCount < 1 || f.map->ColorCount > 256) {
            reason = "GIF without a colour table";
            return false;
        }
        if (!imageSizeAllowed(desc.Width, desc.Height)) {
            reason = "GIF frame size out of range";
            return false;
        }
        // Runs before decodeGif allocates the picture, so a tiny file cannot claim a huge one. The
        // whole file's size is used, a generous bound: a million pixels call for about 92 bytes.
        if (!imageDataCanHold(fileSize, uint64_t(desc.Width) * uint64_t(desc.Height), kLzwMaxPixelsPerByte)) {
            reason = "GIF data too short for its size";
            return false;
        }
        f.width = gif->SWidth;
        f.height = gif->SHeight;
        f.left = desc.Left;
        f.top = desc.Top;
        if (!imageSizeAllowed(f.width, f.height) ||
            !imageDataCanHold(fileSize, uint64_t(f.width) * uint64_t(f.height), kLzwMaxPixelsPerByte)) {
            f.width = desc.Width;
            f.height = desc.Height;
            // The picture is now the frame itself; keeping the old offset would push the frame
            // partly or wholly out of it.
            f.left = f.top = 0;
        }
        return true;
    }
}

bool hasGifSignature(ImageSource& source)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(0, 6, scratch, got);
    // The length is tested first, so a shorter source is not compared past its end.
    return got == 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0);
}

} // namespace

bool probeGif(ImageSource& source, ImageHeader& header, const char*& reason)
{
    if (!hasGifSignature(source)) {
        reason = "not a GIF file";
        return false;
    }
    // Must be declared before gif: locals are destroyed in reverse order, and giflib holds a
    // pointer to input until it is closed.
    SourceInput input{&source, 0, {}};
    int error = 0;
    std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpen(&input, readFromSource, &error));
    FirstFrame frame;
    if (!gif) {
        reason = "corrupt GIF header";
        return false;
    }
    if (!findFirstFrame(gif.get(), source.size(), frame, reason))
        return false;
    header.width = frame.width;
    header.height = frame.height;
    return true;
}

bool decodeGif(CxImage& image, const uint8_t* data, size_t size)
{
    MemoryImageSource source(data, size);
    if (!hasGifSignature(source))
        return fail(image, "not a GIF file");
    SourceInput input{&source, 0, {}};
    int error = 0;
    std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpen(&input, readFromSource, &error));
    if (!gif)
        return fail(image, "corrupt GIF header");
    FirstFrame frame;
    const char* reason = nullptr;
    if (!findFirstFrame(gif.get(), size, frame, reason))
        return fail(image, reason);
    {
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* map = frame.map;
        const int width = frame.width, height = frame.height;
        const int left = frame.left, top = frame.top;
        const int transparent = frame.transparent;
        if (!image.Create(width, height, 8))
            return fail(image, "out of memory");
        // Always 256 entries, so a pixel index beyond the file's own table still has a palette
        // entry.
        std::vector<RgbQuad> palette(256);
        for (int i = 0; i < map->ColorCount; ++i)
            palette[static_cast<size_t>(i)] = RgbQuad{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
        image.SetPalette(palette.data(), 256);
        // Fills the area the frame leaves uncovered: transparent if the frame has such an index,
        // else the screen's background. A background index outside the table, say 200 with 16
        // colours, falls back to 0.
        const int background =
            transparent >= 0 ? transparent : (gif->SBackGroundColor < map->ColorCount ? gif->SBackGroundColor : 0);
        for (int y = 0; y < height; ++y)
            std::memset(image.GetBits(y), background, static_cast<size_t>(width));
        std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
        for (int r : rowOrder(desc.Height, desc.Interlace)) {
            // Lines come from one continuous LZW stream, so those outside the picture must be read
            // too and are skipped afterwards.
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR)
                return fail(image, "truncated GIF data");
            const int row = top + r;
            if (row < 0 || row >= height)
                continue;
            // Flips to the kit's bottom-up order: in a picture 80 high, row 0 goes to kit row 79.
            uint8_t* dst = image.GetBits(height - 1 - row);
            // Clip the frame's columns to the picture.
            const int x0 = std::max(0, left);
            // A frame 20 wide at left 90 in a picture 100 wide fills x 90 to 99 from line[0] to
            // line[9].
            const int x1 = std::min(width, left + desc.Width);
            for (int x = x0; x < x1; ++x)
                dst[x] = line[static_cast<size_t>(x - left)];
        }
        image.SetTransIndex(transparent);
        image.SetFrameDelay(frame.delay);
        image.SetDisposalMethod(frame.disposal);
        // The frame's position is already part of the pixels; storing it as well would make
        // encodeGif shift the picture again.
        image.SetOffset(0, 0);
        return true;
    }
}

bool encodeGif(CxImage* const* frames, int count, const GifWriteOptions& options, std::vector<uint8_t>& out,
               std::string& error)
{
    if (!frames || count < 1) {
        error = "no frames";
        return false;
    }
    // Indexed copies of frames that are not indexed yet.
    std::vector<CxImage> converted(static_cast<size_t>(count));
    // Points at the caller's frames or into converted, which has its full size from the start, so
    // the pointers stay valid.
    std::vector<const CxImage*> indexed(static_cast<size_t>(count));
    int screenWidth = 0, screenHeight = 0;
    for (int i = 0; i < count; ++i) {
        const CxImage* f = frames[i];
        if (!f || !f->IsValid()) {
            error = "empty frame";
            return false;
        }
        if (f->GetBpp() > 8) {
            // Works on a copy, so the caller's frame keeps its depth.
            converted[static_cast<size_t>(i)] = *f;
            if (!converted[static_cast<size_t>(i)].DecreaseBpp(8)) {
                error = "cannot reduce a frame to a palette";
                return false;
            }
            f = &converted[static_cast<size_t>(i)];
        }
        indexed[static_cast<size_t>(i)] = f;
        // The screen grows to hold every frame at its offset: offset 10 and width 50 need 60.
        // Negative offsets count as 0, as they do in the image descriptor below.
        screenWidth = std::max(screenWidth, std::max(0, f->GetOffsetX()) + f->GetWidth());
        screenHeight = std::max(screenHeight, std::max(0, f->GetOffsetY()) + f->GetHeight());
    }
    if (screenWidth > 65535 || screenHeight > 65535) {
        error = "GIF pictures are at most 65535 pixels wide and high";
        return false;
    }
    int gifError = 0;
    GifFileType* gif = EGifOpen(&out, writeToVector, &gifError);
    if (!gif) {
        error = "cannot start the GIF encoder";
        return false;
    }
    // From here a failed step clears ok instead of returning, so that control still reaches
    // EGifCloseFile, which frees the encoder.
    bool ok = true;
    MapPtr global = makeMap(*indexed[0]);
    ok = ok && global != nullptr;
    // Selects GIF89a, which the extensions below need. It has to come before the screen
    // descriptor, because that call writes the signature.
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global.get()) == GIF_OK;
    // Playing once is expressed by leaving the loop block out; a count of 0 in it means endless.
    // The count is stored low byte first: 300 becomes 0x2C, 0x01.
    if (ok && options.loops != 1) {
        static const char kNetscape[] = "NETSCAPE2.0";
        const GifByteType loop[kNetscapeLoopBlockSize] = {1, static_cast<GifByteType>(options.loops & 0xFF),
                                                          static_cast<GifByteType>((options.loops >> 8) & 0xFF)};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_OK &&
             EGifPutExtensionBlock(gif, kNetscapeLoopBlockSize, loop) == GIF_OK &&
             EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    if (ok && options.comment) {
        // An empty comment still gets its extension, with no sub-blocks; a null one writes
        // nothing.
        if (options.comment[0] == '\0')
            ok = EGifPutExtensionLeader(gif, COMMENT_EXT_FUNC_CODE) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
        else
            ok = EGifPutComment(gif, options.comment) == GIF_OK;
    }
    std::vector<GifPixelType> line;
    for (int i = 0; ok && i < count; ++i) {
        const CxImage& f = *indexed[static_cast<size_t>(i)];
        GraphicsControlBlock gcb;
        gcb.DisposalMode = f.GetDisposalMethod();
        gcb.UserInputFlag = false;
        gcb.DelayTime = f.GetFrameDelay();
        // An index outside the palette is written as none: 255 in a frame of 16 colours becomes
        // -1.
        gcb.TransparentColor = f.GetTransIndex() < f.GetNumColors() ? f.GetTransIndex() : -1;
        GifByteType block[4];
        const size_t n = EGifGCBToExtension(&gcb, block);
        // A graphic control extension applies to the image that follows it, so it is written right
        // before the descriptor.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), block) == GIF_OK;
        MapPtr local;
        // Without a local table the frame is shown with the first frame's colours. Its indices are
        // written unchanged, so its palette should then match that of frame 0.
        if (ok && options.localColorTables) {
            local = makeMap(f);
            ok = local != nullptr;
        }
        const int w = f.GetWidth(), h = f.GetHeight();
        ok = ok && EGifPutImageDesc(gif, std::max(0, f.GetOffsetX()), std::max(0, f.GetOffsetY()), w, h, false,
                                    local.get()) == GIF_OK;
        line.resize(static_cast<size_t>(w));
        for (int r = 0; ok && r < h; ++r) {
            // GIF lines run from the top down, kit rows from the bottom up.
            const int y = h - 1 - r;
            for (int x = 0; x < w; ++x)
                line[static_cast<size_t>(x)] = f.GetPixelIndex(x, y);
            ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
        }
    }
    // The close stands first in the expression so that it also runs when ok is already false; its
    // own failure makes the result false too.
    ok = (EGifCloseFile(gif, &gifError) == GIF_OK) && ok;
    if (!ok)
        error = "GIF encoder failed";
    return ok;
}

} // namespace qm::kit
