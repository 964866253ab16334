// Windows metafiles (WMF) and enhanced metafiles (EMF), read only, drawn at
// the file's own size (at 96 dots per inch). EMF: libemf2svg turns it into
// SVG, which librsvg draws anti-aliased into a 24-bit picture with alpha.
// WMF: libwmf draws it with its raster device (its SVG device writes every
// fill half transparent) into a PNG in memory, read by the kit. The headers
// are checked here first, so that a cut or damaged file is refused before a
// library sees it.

#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <emf2svg.h>
#include <librsvg/rsvg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qm::kit {
namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kWmfHeaderSize = 18;
constexpr uint32_t kEmfHeaderRecord = 1;
constexpr uint32_t kEmfEndRecord = 14;
constexpr uint32_t kEmfSignature = 0x464D4520u; // " EMF"
constexpr size_t kEmfHeaderMinSize = 88;
// Pictures are drawn at the screen resolution Windows assumes.
constexpr double kScreenDpi = 96.0;
constexpr double kHundredthsOfMmPerInch = 2540.0;

uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t u16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int32_t s32(const uint8_t* p)
{
    return static_cast<int32_t>(u32(p));
}
int16_t s16(const uint8_t* p)
{
    return static_cast<int16_t>(u16(p));
}

enum class MetafileKind
{
    None,
    Wmf,
    Emf,
};

struct MetafileFacts
{
    MetafileKind kind = MetafileKind::None;
    int width = 0;
    int height = 0;
};

bool sizeFrom(double width, double height, MetafileFacts& facts, const char*& reason)
{
    const double w = std::round(width), h = std::round(height);
    if (!(w >= 1 && h >= 1 && w <= double(kMaxImageSide) && h <= double(kMaxImageSide)) ||
        !imageSizeAllowed(int64_t(w), int64_t(h))) {
        reason = "metafile size out of range";
        return false;
    }
    facts.width = static_cast<int>(w);
    facts.height = static_cast<int>(h);
    return true;
}

// Enhanced metafile: the header record states the file's length and its
// frame (0.01 mm); the file must hold every byte and end on the EOF record.
bool readEmf(ImageSource& source, const uint8_t* head, size_t got, MetafileFacts& facts, const char*& reason)
{
    if (got < kEmfHeaderMinSize || u32(head + 4) < kEmfHeaderMinSize || u32(head + 40) != kEmfSignature) {
        reason = "not an EMF file";
        return false;
    }
    const uint32_t headerSize = u32(head + 4);
    const uint32_t bytes = u32(head + 48);
    if (bytes > source.size() || bytes < headerSize + 20) {
        reason = "truncated EMF file";
        return false;
    }
    std::vector<uint8_t> scratch;
    size_t tail = 0;
    const uint8_t* end = source.view(bytes - 20, 20, scratch, tail);
    if (tail < 20 || u32(end) != kEmfEndRecord || u32(end + 4) != 20) {
        reason = "truncated EMF file";
        return false;
    }
    const double frameW = double(s32(head + 32)) - s32(head + 24);
    const double frameH = double(s32(head + 36)) - s32(head + 28);
    facts.kind = MetafileKind::Emf;
    return sizeFrom(frameW * kScreenDpi / kHundredthsOfMmPerInch, frameH * kScreenDpi / kHundredthsOfMmPerInch, facts,
                    reason);
}

// Windows metafile, with or without the placeable header. The header's size
// (in 16-bit words) must fit in the file; the size comes from the placeable
// bounding box, or from libwmf's scan of the records when there is none.
bool readWmf(ImageSource& source, const uint8_t* head, size_t got, MetafileFacts& facts, const char*& reason)
{
    size_t start = 0;
    bool placeable = false;
    if (got >= kPlaceableHeaderSize && u32(head) == kPlaceableKey) {
        placeable = true;
        start = kPlaceableHeaderSize;
    }
    if (got < start + kWmfHeaderSize) {
        reason = "not a WMF file";
        return false;
    }
    const uint8_t* h = head + start;
    const uint16_t type = u16(h), headerWords = u16(h + 2);
    if ((type != 1 && type != 2) || headerWords != kWmfHeaderSize / 2) {
        reason = "not a WMF file";
        return false;
    }
    // Some writers count the placeable header into the size, most do not.
    const uint64_t words = u32(h + 6);
    if (2 * words > source.size() || 2 * words < kWmfHeaderSize + 6) {
        reason = "truncated WMF file";
        return false;
    }
    // The last record is the 3-word end record: size 3, function 0.
    const uint64_t endOfRecords = std::min<uint64_t>(start + 2 * words, source.size());
    std::vector<uint8_t> scratch;
    size_t tail = 0;
    const uint8_t* end = source.view(endOfRecords - 6, 6, scratch, tail);
    if (tail < 6 || u32(end) != 3 || u16(end + 4) != 0) {
        reason = "truncated WMF file";
        return false;
    }
    facts.kind = MetafileKind::Wmf;
    if (placeable) {
        const double inch = u16(head + 14);
        if (inch <= 0) {
            reason = "WMF without units";
            return false;
        }
        const double w = std::abs(double(s16(head + 10)) - s16(head + 6));
        const double hh = std::abs(double(s16(head + 12)) - s16(head + 8));
        return sizeFrom(w * kScreenDpi / inch, hh * kScreenDpi / inch, facts, reason);
    }
    facts.width = facts.height = 0; // from the scan
    return true;
}

bool readMetafile(ImageSource& source, MetafileFacts& facts, const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* head = source.view(0, kEmfHeaderMinSize, scratch, got);
    if (got >= 8 && u32(head) == kEmfHeaderRecord)
        return readEmf(source, head, got, facts, reason);
    return readWmf(source, head, got, facts, reason);
}

struct WmfApi
{
    wmfAPI* api = nullptr;
    ~WmfApi()
    {
        if (api)
            wmf_api_destroy(api);
    }
};

int appendToVector(void* context, char* buffer, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    if (length <= 0)
        return 0;
    try {
        out->insert(out->end(), buffer, buffer + length);
    } catch (...) {
        return 0;
    }
    return length;
}

// The smallest whole WMF (placeable header, a rectangle, the end record):
// no text, nothing a reader could find damaged.
constexpr uint8_t kPlainWmf[] = {
    0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x64, 0x00, 0xA0, 0x05, 0x00, 0x00,
    0x00, 0x00, 0x1D, 0x52, 0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
    0x0C, 0x02, 0x64, 0x00, 0xC8, 0x00, 0x07, 0x00, 0x00, 0x00, 0x1B, 0x04, 0x64, 0x00, 0xC8, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};

bool wmfScans(WmfApi& wmf, uint8_t* data, size_t size, wmfD_Rect& bbox)
{
    return wmf_mem_open(wmf.api, data, static_cast<long>(size)) == wmf_E_None &&
           wmf_scan(wmf.api, 0, &bbox) == wmf_E_None;
}

bool createWmfApi(WmfApi& wmf)
{
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    return wmf_api_create(&wmf.api, flags, &options) == wmf_E_None;
}

// libwmf loads its fonts (the PostScript base fonts of fonts-urw-base35)
// when it scans a file, whether the file holds text or not; without them
// it fails every file as unreadable. Told apart from a damaged file by a
// scan of a file that cannot be damaged.
bool wmfFontLayerStarts()
{
    WmfApi wmf;
    if (!createWmfApi(wmf))
        return false;
    std::vector<uint8_t> plain(std::begin(kPlainWmf), std::end(kPlainWmf));
    wmfD_Rect bbox{};
    return wmfScans(wmf, plain.data(), plain.size(), bbox);
}

// A WMF drawn by libwmf into a PNG, at its size at the screen resolution.
bool wmfToPng(const uint8_t* data, size_t size, std::vector<uint8_t>& png, MetafileFacts& facts, const char*& reason)
{
    WmfApi wmf;
    if (!createWmfApi(wmf)) {
        reason = "cannot start the WMF reader";
        return false;
    }
    // libwmf only reads from the buffer it is given.
    std::vector<uint8_t> copy(data, data + size);
    wmfD_Rect bbox{};
    if (!wmfScans(wmf, copy.data(), copy.size(), bbox)) {
        reason = wmfFontLayerStarts() ? "damaged WMF file" : kWmfFontsMissing;
        return false;
    }
    unsigned int width = 0, height = 0;
    if (wmf_display_size(wmf.api, &width, &height, kScreenDpi, kScreenDpi) != wmf_E_None) {
        reason = "damaged WMF file";
        return false;
    }
    if (facts.width == 0 && !sizeFrom(width, height, facts, reason))
        return false;
    if (!png.empty() || size == 0)
        return true; // the size was all that was asked for
    wmf_gd_t* device = WMF_GD_GetData(wmf.api);
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = appendToVector;
    device->bbox = bbox;
    device->width = static_cast<unsigned>(facts.width);
    device->height = static_cast<unsigned>(facts.height);
    if (wmf_play(wmf.api, 0, &bbox) != wmf_E_None || png.empty()) {
        reason = "damaged WMF file";
        return false;
    }
    return true;
}

bool emfToSvg(const uint8_t* data, size_t size, std::string& svg, const char*& reason)
{
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = 0;
    options.imgHeight = 0;
    std::vector<char> copy(data, data + size);
    char* out = nullptr;
    size_t length = 0;
    const int ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    if (!ok || !out) {
        free(out);
        reason = "damaged EMF file";
        return false;
    }
    svg.assign(out, length);
    free(out);
    return true;
}

struct CairoSurface
{
    cairo_surface_t* surface = nullptr;
    ~CairoSurface()
    {
        if (surface)
            cairo_surface_destroy(surface);
    }
};

// Draws the SVG over transparency into width x height pixels of the image.
bool renderSvg(const std::string& svg, int width, int height, CxImage& image, const char*& reason)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        if (error)
            g_error_free(error);
        reason = "metafile drawing failed";
        return false;
    }
    CairoSurface target;
    target.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    bool ok = cairo_surface_status(target.surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(target.surface);
        const RsvgRectangle viewport{0, 0, double(width), double(height)};
        ok = rsvg_handle_render_document(handle, cr, &viewport, &error) && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
    }
    if (error)
        g_error_free(error);
    g_object_unref(handle);
    if (!ok) {
        reason = "metafile drawing failed";
        return false;
    }
    cairo_surface_flush(target.surface);
    if (!image.Create(width, height, 24) || !image.AlphaCreate()) {
        reason = "out of memory";
        return false;
    }
    const uint8_t* pixels = cairo_image_surface_get_data(target.surface);
    const int stride = cairo_image_surface_get_stride(target.surface);
    for (int r = 0; r < height; ++r) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(r) * stride);
        const int y = height - 1 - r;
        uint8_t* dst = image.GetBits(y);
        uint8_t* alpha = image.AlphaGetPointer(y);
        for (int x = 0; x < width; ++x) {
            // Cairo's pixels are premultiplied; the kit's are not.
            const uint32_t p = src[x];
            const uint32_t a = p >> 24;
            auto channel = [&](int shift) -> uint8_t {
                const uint32_t c = (p >> shift) & 0xFF;
                return static_cast<uint8_t>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
            };
            dst[3 * x] = channel(0);
            dst[3 * x + 1] = channel(8);
            dst[3 * x + 2] = channel(16);
            alpha[x] = static_cast<uint8_t>(a);
        }
    }
    return true;
}

} // namespace

bool probeMetafile(ImageSource& source, ImageHeader& header, const char*& reason)
{
    MetafileFacts facts;
    if (!readMetafile(source, facts, reason))
        return false;
    if (facts.kind == MetafileKind::Wmf) {
        // The records are scanned even when the placeable header gives the
        // size: a file that libwmf cannot read (or a reader that cannot
        // start) is refused here, with its reason, not after the picture
        // was made for it. Without that header the size is the records'
        // extent.
        std::vector<uint8_t> scratch;
        size_t got = 0;
        const uint8_t* data = source.view(0, static_cast<size_t>(source.size()), scratch, got);
        std::vector<uint8_t> sizeOnly{0};
        if (!wmfToPng(data, got, sizeOnly, facts, reason))
            return false;
    }
    header.width = facts.width;
    header.height = facts.height;
    return true;
}

bool decodeMetafile(CxImage& image, const uint8_t* data, size_t size)
{
    MemoryImageSource source(data, size);
    MetafileFacts facts;
    const char* reason = nullptr;
    if (!readMetafile(source, facts, reason))
        return fail(image, reason);
    if (facts.kind == MetafileKind::Wmf) {
        std::vector<uint8_t> png;
        if (!wmfToPng(data, size, png, facts, reason))
            return fail(image, reason);
        if (!decodePng(image, png.data(), png.size()) || image.GetWidth() != facts.width ||
            image.GetHeight() != facts.height)
            return fail(image, "damaged WMF file");
        return true;
    }
    std::string svg;
    if (!emfToSvg(data, size, svg, reason) || !renderSvg(svg, facts.width, facts.height, image, reason))
        return fail(image, reason);
    return true;
}

} // namespace qm::kit
