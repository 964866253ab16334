#pragma once
// Reader of the composite image of Photoshop documents: bitmap (1 bit),
// grey, indexed, RGB, CMYK, multichannel, duotone and Lab at 8 or 16 bits per
// sample, raw or run-length (PackBits). Layers and masks are not used; the
// composite's transparency is, where the document has one (the first channel
// after the colour channels, when the layer count is negative, as writers
// mark a document whose merged picture is transparent).

#include "platform/image/image_source.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm {

// Results of PsdReader::ReadPsd.
constexpr int kPsdOk = 0;
constexpr int kPsdCannotOpen = -1;
constexpr int kPsdBadHeader = -2;
constexpr int kPsdBadColourModeData = -3;
constexpr int kPsdBadResources = -4;
constexpr int kPsdBadLayerSection = -5;
constexpr int kPsdBadImageData = -6;
constexpr int kPsdBadDepth = -9;
constexpr int kPsdZipCompression = -10;
constexpr int kPsdZipPredictionCompression = -11;
constexpr int kPsdBadCompression = -12;

constexpr uint16_t kPsdModeBitmap = 0;
constexpr uint16_t kPsdModeGrey = 1;
constexpr uint16_t kPsdModeIndexed = 2;
constexpr uint16_t kPsdModeRgb = 3;
constexpr uint16_t kPsdModeCmyk = 4;
constexpr uint16_t kPsdModeMultichannel = 7;
constexpr uint16_t kPsdModeDuotone = 8;
constexpr uint16_t kPsdModeLab = 9;

constexpr uint16_t kPsdCompressionRaw = 0;
constexpr uint16_t kPsdCompressionRle = 1;
constexpr uint16_t kPsdCompressionZip = 2;
constexpr uint16_t kPsdCompressionZipPrediction = 3;

// Image resource holding the number of colours of an indexed document.
constexpr uint16_t kPsdResourceIndexedColourCount = 1046;
// Image resource holding the transparent index of an indexed document.
constexpr uint16_t kPsdResourceTransparentIndex = 1047;
// Indexed colour tables: 256 red, 256 green, 256 blue values.
constexpr size_t kPsdColourTableBytes = 768;
// The picture starts white; pixels of modes that are not converted stay so.
constexpr uint32_t kPsdBlank = 0x00FFFFFFu;

class PsdReader
{
public:
    // Reads the whole file; kPsdOk or one of the negative results above.
    int ReadPsd(const std::string& path);
    // The same for a file held in memory.
    int readFrom(std::span<const uint8_t> file);
    // Reads the header and walks the sections without decoding the picture:
    // kPsdOk when the document is one ReadPsd takes as far as the headers
    // tell and its image data can hold the declared size (rows, columns and
    // the other header fields are then set), else the stage's result.
    int probe(ImageSource& source);
    int probe(const std::string& path);

    int32_t rows() const { return m_rows; }
    int32_t columns() const { return m_columns; }
    uint16_t channels() const { return m_channels; }
    uint16_t depth() const { return m_depth; }
    uint16_t colourMode() const { return m_colourMode; }
    // -1 when the document has no such resource.
    int32_t indexedColourCount() const { return m_indexedColourCount; }
    const std::vector<uint8_t>& colourModeData() const { return m_colourModeData; }
    // The picture carries the document's transparency in its alpha bytes.
    bool hasAlpha() const { return m_hasAlpha; }
    // columns x rows pixels 0xAARRGGBB, rows top-down: the alpha byte is the
    // transparency when hasAlpha(), else 0. Empty unless the last read
    // succeeded.
    const std::vector<uint32_t>& picture() const { return m_picture; }

private:
    void reset();
    int readHeader(const uint8_t* p, size_t size);
    int checkImageData(uint16_t compression, uint64_t available) const;
    int readImageData(std::span<const uint8_t> data);
    void convert(const uint8_t* const* planes);
    uint64_t rowBytes() const;

    int32_t m_rows = 0;
    int32_t m_columns = 0;
    uint16_t m_channels = 0;
    uint16_t m_depth = 0;
    uint16_t m_colourMode = 0;
    int32_t m_indexedColourCount = -1;
    int32_t m_transparentIndex = -1;
    // Channel holding the merged transparency, or -1.
    int32_t m_alphaChannel = -1;
    // Negative layer counts mark a transparent merged picture.
    bool m_mergedTransparency = false;
    bool m_hasAlpha = false;
    std::vector<uint8_t> m_colourModeData;
    std::vector<uint32_t> m_picture;
};

} // namespace qm
