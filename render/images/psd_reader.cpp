#include "render/images/psd_reader.h"

#include "render/images/codec_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace qm {
namespace {

constexpr size_t kHeaderSize = 26;
constexpr uint16_t kVersion = 1;
// Photoshop's own range for the channel count.
constexpr uint16_t kMaxChannels = 56;
constexpr char kSignature[] = "8BPS";
constexpr char kResourceSignature[] = "8BIM";
constexpr size_t kSignatureSize = 4;

// Reads big-endian numbers and blocks; every read says whether the bytes
// were there.
class Cursor
{
public:
    explicit Cursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t remaining() const { return m_bytes.size() - m_pos; }
    size_t position() const { return m_pos; }
    const uint8_t* here() const { return m_bytes.data() + m_pos; }

    bool skip(uint64_t n)
    {
        if (n > remaining())
            return false;
        m_pos += static_cast<size_t>(n);
        return true;
    }
    bool u16(uint16_t& v)
    {
        if (remaining() < 2)
            return false;
        v = static_cast<uint16_t>((here()[0] << 8) | here()[1]);
        m_pos += 2;
        return true;
    }
    bool u32(uint32_t& v)
    {
        if (remaining() < 4)
            return false;
        const uint8_t* p = here();
        v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        m_pos += 4;
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

// The fewest channels a mode's conversion reads; 0 for modes not converted.
uint16_t channelsNeeded(uint16_t mode)
{
    switch (mode) {
    case kPsdModeBitmap:
    case kPsdModeGrey:
    case kPsdModeIndexed:
    case kPsdModeDuotone:
        return 1;
    case kPsdModeRgb:
    case kPsdModeLab:
    case kPsdModeMultichannel:
        return 3;
    case kPsdModeCmyk:
        return 4;
    default:
        return 0;
    }
}

// Colour channels of a mode; the channel after them may be transparency.
// Multichannel and bitmap documents have none.
uint16_t colourChannels(uint16_t mode)
{
    return mode == kPsdModeMultichannel || mode == kPsdModeBitmap ? 0 : channelsNeeded(mode);
}

bool modeKnown(uint16_t mode)
{
    return mode == kPsdModeBitmap || channelsNeeded(mode) > 0;
}

// PackBits spends at least two bytes on every 128 bytes of a row.
constexpr uint64_t kPackBitsMaxRun = 128;

// Scans the image resource blocks for the indexed colour count and the
// transparent index. False when a block runs past the section.
bool scanResources(const uint8_t* p, size_t size, int32_t& indexedColourCount, int32_t& transparentIndex)
{
    size_t pos = 0;
    while (size - pos >= kSignatureSize) {
        if (std::memcmp(p + pos, kResourceSignature, kSignatureSize) != 0) {
            pos += kSignatureSize;
            continue;
        }
        pos += kSignatureSize;
        if (size - pos < 3)
            return false;
        const uint16_t id = static_cast<uint16_t>((p[pos] << 8) | p[pos + 1]);
        pos += 2;
        // A length byte and the name, padded to an even size.
        const size_t nameField = (size_t(p[pos]) + 2) & ~size_t(1);
        if (size - pos < nameField)
            return false;
        pos += nameField;
        if (size - pos < 4)
            return false;
        const uint32_t dataSize =
            (uint32_t(p[pos]) << 24) | (uint32_t(p[pos + 1]) << 16) | (uint32_t(p[pos + 2]) << 8) | p[pos + 3];
        pos += 4;
        if (size - pos < dataSize)
            return false;
        if (id == kPsdResourceIndexedColourCount && dataSize >= 2)
            indexedColourCount = (p[pos] << 8) | p[pos + 1];
        if (id == kPsdResourceTransparentIndex && dataSize >= 2)
            transparentIndex = (p[pos] << 8) | p[pos + 1];
        // The pad byte after odd-sized data may be missing at the very end.
        pos += std::min<uint64_t>(uint64_t(dataSize) + (dataSize & 1), size - pos);
    }
    return true;
}

// PackBits into out until it is full. Runs that would overshoot are cut at
// the end; false when the data ends first.
bool unpackBits(Cursor& in, uint8_t* out, size_t outSize)
{
    size_t produced = 0;
    while (produced < outSize) {
        if (in.remaining() < 1)
            return false;
        const uint8_t n = *in.here();
        in.skip(1);
        if (n < 128) {
            const size_t length = size_t(n) + 1;
            if (in.remaining() < length)
                return false;
            const size_t take = std::min(length, outSize - produced);
            if (out)
                std::memcpy(out + produced, in.here(), take);
            in.skip(length);
            produced += take;
        } else if (n > 128) {
            if (in.remaining() < 1)
                return false;
            const size_t take = std::min(size_t(257 - n), outSize - produced);
            if (out)
                std::memset(out + produced, *in.here(), take);
            in.skip(1);
            produced += take;
        }
    }
    return true;
}

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}

uint32_t inkByte(double a, double b)
{
    return static_cast<uint32_t>(std::clamp(std::floor(255.0 * a * b + 0.5), 0.0, 255.0));
}

double labPivot(double f)
{
    const double cube = f * f * f;
    return cube > 0.008856 ? cube : (f - 16.0 / 116.0) / 7.787;
}

uint32_t srgbByte(double v)
{
    v = v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v;
    return static_cast<uint32_t>(std::clamp(std::trunc(v * 256.0), 0.0, 255.0));
}

} // namespace

void PsdReader::reset()
{
    m_rows = 0;
    m_columns = 0;
    m_channels = 0;
    m_depth = 0;
    m_colourMode = 0;
    m_indexedColourCount = -1;
    m_transparentIndex = -1;
    m_alphaChannel = -1;
    m_mergedTransparency = false;
    m_hasAlpha = false;
    m_colourModeData.clear();
    m_picture.clear();
}

uint64_t PsdReader::rowBytes() const
{
    return (uint64_t(m_columns) * m_depth + 7) / 8;
}

int PsdReader::ReadPsd(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!loadFileBytes(path, bytes)) {
        reset();
        return kPsdCannotOpen;
    }
    return readFrom(bytes);
}

int PsdReader::readHeader(const uint8_t* p, size_t size)
{
    Cursor in({p, size});
    if (in.remaining() < kHeaderSize || std::memcmp(in.here(), kSignature, kSignatureSize) != 0)
        return kPsdBadHeader;
    in.skip(kSignatureSize);
    uint16_t version = 0;
    in.u16(version);
    const uint8_t* reserved = in.here();
    in.skip(6);
    if (version != kVersion || std::any_of(reserved, reserved + 6, [](uint8_t b) { return b != 0; }))
        return kPsdBadHeader;
    uint32_t rows = 0;
    uint32_t columns = 0;
    in.u16(m_channels);
    in.u32(rows);
    in.u32(columns);
    in.u16(m_depth);
    in.u16(m_colourMode);
    // A document without the channels its mode converts from, or of a mode
    // that does not exist, cannot be read.
    if (m_channels == 0 || m_channels > kMaxChannels || !modeKnown(m_colourMode) ||
        m_channels < channelsNeeded(m_colourMode))
        return kPsdBadHeader;
    m_rows = static_cast<int32_t>(std::min<uint32_t>(rows, INT32_MAX));
    m_columns = static_cast<int32_t>(std::min<uint32_t>(columns, INT32_MAX));
    return kPsdOk;
}

// The transparency channel, and whether the image data can hold the picture
// (raw: every channel; run-length: the row counts and two bytes for every
// 128 bytes of each row), checked before anything is allocated.
int PsdReader::checkImageData(uint16_t compression, uint64_t available) const
{
    if (compression == kPsdCompressionZip)
        return kPsdZipCompression;
    if (compression == kPsdCompressionZipPrediction)
        return kPsdZipPredictionCompression;
    if (compression != kPsdCompressionRaw && compression != kPsdCompressionRle)
        return kPsdBadCompression;
    // Bitmap documents have 1-bit samples, the others 8 or 16; indexed
    // samples above 8 bits would index past the 256-entry table.
    const bool bitmap = m_colourMode == kPsdModeBitmap;
    if ((bitmap && m_depth != 1) || (!bitmap && m_depth != 8 && m_depth != 16) ||
        (m_depth == 16 && m_colourMode == kPsdModeIndexed))
        return kPsdBadDepth;
    if (!imageSizeAllowed(m_columns, m_rows))
        return kPsdBadDepth;
    const uint64_t planeBytes = rowBytes() * uint64_t(m_rows);
    const uint64_t rowRecords = uint64_t(m_rows) * m_channels;
    const uint64_t needed =
        compression == kPsdCompressionRaw
            ? planeBytes * m_channels
            : rowRecords * 2 + rowRecords * 2 * ((rowBytes() + kPackBitsMaxRun - 1) / kPackBitsMaxRun);
    return imageDataCanHold(available, needed) ? kPsdOk : kPsdBadImageData;
}

int PsdReader::probe(const std::string& path)
{
    FileImageSource source;
    if (!source.open(path)) {
        reset();
        return kPsdCannotOpen;
    }
    return probe(source);
}

int PsdReader::probe(ImageSource& source)
{
    reset();
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* head = source.view(0, kHeaderSize, scratch, got);
    int result = readHeader(head, got);
    if (result != kPsdOk)
        return result;
    // The three sections by their lengths; only the layer count is read.
    uint64_t pos = kHeaderSize;
    const int stageCodes[3] = {kPsdBadColourModeData, kPsdBadResources, kPsdBadLayerSection};
    for (int stage = 0; stage < 3; ++stage) {
        const uint8_t* p = source.view(pos, 8, scratch, got);
        if (got < 4)
            return stageCodes[stage];
        const uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        if (source.size() - pos - 4 < length)
            return stageCodes[stage];
        if (stage == 0 && m_colourMode == kPsdModeIndexed && length != kPsdColourTableBytes)
            return kPsdBadColourModeData;
        if (stage == 2 && length >= 6) {
            const uint8_t* layers = source.view(pos + 4, 6, scratch, got);
            m_mergedTransparency = got == 6 && (layers[4] & 0x80) != 0;
        }
        pos += 4 + uint64_t(length);
    }
    const uint8_t* p = source.view(pos, 2, scratch, got);
    if (got < 2)
        return kPsdBadImageData;
    const uint16_t compression = static_cast<uint16_t>((p[0] << 8) | p[1]);
    result = checkImageData(compression, source.size() - pos - 2);
    if (result == kPsdOk && m_mergedTransparency && m_channels > colourChannels(m_colourMode) &&
        colourChannels(m_colourMode) > 0)
        m_alphaChannel = colourChannels(m_colourMode);
    return result;
}

int PsdReader::readFrom(std::span<const uint8_t> file)
{
    reset();
    int result = readHeader(file.data(), file.size());
    if (result != kPsdOk)
        return result;
    Cursor in(file);
    in.skip(kHeaderSize);

    uint32_t length = 0;
    if (!in.u32(length) || in.remaining() < length)
        return kPsdBadColourModeData;
    // An indexed document without its colour table has no colours to show.
    if (m_colourMode == kPsdModeIndexed && length != kPsdColourTableBytes)
        return kPsdBadColourModeData;
    m_colourModeData.assign(in.here(), in.here() + length);
    in.skip(length);

    if (!in.u32(length) || in.remaining() < length)
        return kPsdBadResources;
    if (!scanResources(in.here(), length, m_indexedColourCount, m_transparentIndex))
        return kPsdBadResources;
    in.skip(length);

    if (!in.u32(length) || in.remaining() < length)
        return kPsdBadLayerSection;
    // Layer info: its length, then the layer count.
    m_mergedTransparency = length >= 6 && (in.here()[4] & 0x80) != 0;
    in.skip(length);

    result = readImageData(file.subspan(in.position()));
    if (result != kPsdOk)
        m_picture.clear();
    return result;
}

int PsdReader::readImageData(std::span<const uint8_t> data)
{
    Cursor in(data);
    uint16_t compression = 0;
    if (!in.u16(compression))
        return kPsdBadImageData;
    const int checked = checkImageData(compression, in.remaining());
    if (checked != kPsdOk)
        return checked;
    const uint16_t colour = colourChannels(m_colourMode);
    if (m_mergedTransparency && colour > 0 && m_channels > colour)
        m_alphaChannel = colour;

    const size_t pixels = size_t(m_columns) * size_t(m_rows);
    const size_t planeBytes = size_t(rowBytes()) * size_t(m_rows);
    const uint16_t used = m_colourMode == kPsdModeMultichannel ? std::min<uint16_t>(m_channels, 4)
                          : m_alphaChannel >= 0                ? static_cast<uint16_t>(m_alphaChannel + 1)
                          : m_colourMode == kPsdModeCmyk       ? 4
                                                               : channelsNeeded(m_colourMode);
    const uint8_t* planes[5] = {};
    std::vector<uint8_t> unpacked;

    if (compression == kPsdCompressionRaw) {
        for (uint16_t c = 0; c < used; ++c)
            planes[c] = in.here() + c * planeBytes;
    } else {
        in.skip(uint64_t(m_rows) * m_channels * 2);
        try {
            unpacked.resize(planeBytes * used);
        } catch (const std::bad_alloc&) {
            return kPsdBadImageData;
        }
        for (uint16_t c = 0; c < m_channels; ++c) {
            uint8_t* plane = c < used ? unpacked.data() + c * planeBytes : nullptr;
            if (!unpackBits(in, plane, planeBytes))
                return kPsdBadImageData;
            if (plane)
                planes[c] = plane;
        }
    }

    try {
        m_picture.assign(pixels, kPsdBlank);
    } catch (const std::bad_alloc&) {
        return kPsdBadDepth;
    }
    convert(planes);
    return kPsdOk;
}

void PsdReader::convert(const uint8_t* const* planes)
{
    const size_t count = m_picture.size();
    const size_t step = m_depth / 8u;
    // Lab counts in steps of 2^depth; ink values run to 2^depth - 1.
    const double range = m_depth == 16 ? 65536.0 : 256.0;
    const double inkRange = m_depth == 16 ? 65535.0 : 255.0;
    uint32_t* out = m_picture.data();
    // Sample k of channel c: the high byte, or the whole big-endian value.
    auto high = [&](int c, size_t k) -> uint32_t { return planes[c][k * step]; };
    auto value = [&](int c, size_t k) -> uint32_t {
        const uint8_t* s = planes[c] + k * step;
        return step == 2 ? (uint32_t(s[0]) << 8) | s[1] : s[0];
    };

    switch (m_colourMode) {
    case kPsdModeBitmap: {
        // One bit a pixel, rows padded to whole bytes, 1 = black.
        const size_t row = size_t(rowBytes());
        for (size_t k = 0; k < count; ++k) {
            const size_t x = k % size_t(m_columns), y = k / size_t(m_columns);
            out[k] = (planes[0][y * row + x / 8] & (0x80 >> (x % 8))) ? 0x000000u : 0xFFFFFFu;
        }
        break;
    }
    case kPsdModeGrey:
    case kPsdModeDuotone:
        for (size_t k = 0; k < count; ++k)
            out[k] = high(0, k) * 0x010101u;
        break;
    case kPsdModeIndexed: {
        // The table is all an indexed document needs; the colour count,
        // which many writers leave out, only says how much of it is used.
        const uint8_t* table = m_colourModeData.data();
        for (size_t k = 0; k < count; ++k) {
            const uint32_t v = planes[0][k];
            out[k] = rgb(table[v], table[256 + v], table[512 + v]);
        }
        break;
    }
    case kPsdModeRgb:
        for (size_t k = 0; k < count; ++k)
            out[k] = rgb(high(0, k), high(1, k), high(2, k));
        break;
    case kPsdModeCmyk:
    case kPsdModeMultichannel: {
        const bool hasBlack = m_colourMode == kPsdModeCmyk || m_channels > 3;
        for (size_t k = 0; k < count; ++k) {
            const double black = hasBlack ? value(3, k) / inkRange : 1.0;
            out[k] = rgb(inkByte(value(0, k) / inkRange, black), inkByte(value(1, k) / inkRange, black),
                         inkByte(value(2, k) / inkRange, black));
        }
        break;
    }
    case kPsdModeLab:
        for (size_t k = 0; k < count; ++k) {
            const double l = value(0, k) * 100.0 / range;
            const double a = value(1, k) * 256.0 / range - 128.0;
            const double b = value(2, k) * 256.0 / range - 128.0;
            const double fy = (l + 16.0) / 116.0;
            const double x = 95.047 * labPivot(fy + a / 500.0) / 100.0;
            const double y = 100.0 * labPivot(fy) / 100.0;
            const double z = 108.883 * labPivot(fy - b / 200.0) / 100.0;
            const double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
            const double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
            const double bl = 0.0557 * x - 0.2040 * y + 1.0570 * z;
            out[k] = rgb(srgbByte(r), srgbByte(g), srgbByte(bl));
        }
        break;
    default:
        break;
    }

    // Transparency: the merged alpha channel, or an indexed document's
    // transparent index.
    if (m_alphaChannel >= 0) {
        for (size_t k = 0; k < count; ++k)
            out[k] |= high(m_alphaChannel, k) << 24;
        m_hasAlpha = true;
    } else if (m_colourMode == kPsdModeIndexed && m_transparentIndex >= 0 && m_transparentIndex < 256) {
        for (size_t k = 0; k < count; ++k)
            out[k] |= planes[0][k] == m_transparentIndex ? 0u : 0xFF000000u;
        m_hasAlpha = true;
    }
}

} // namespace qm
