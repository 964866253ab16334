#pragma once
// Reader of the composite image of Photoshop documents: grey, indexed, RGB,
// CMYK, multichannel, duotone and Lab at 8 or 16 bits per sample, raw or
// run-length (PackBits). Layers, masks and alpha channels are not used.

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

    int32_t rows() const { return m_rows; }
    int32_t columns() const { return m_columns; }
    uint16_t channels() const { return m_channels; }
    uint16_t depth() const { return m_depth; }
    uint16_t colourMode() const { return m_colourMode; }
    // -1 when the document has no such resource.
    int32_t indexedColourCount() const { return m_indexedColourCount; }
    const std::vector<uint8_t>& colourModeData() const { return m_colourModeData; }
    // columns x rows pixels 0x00RRGGBB (the alpha byte is 0), rows top-down;
    // empty unless the last read succeeded.
    const std::vector<uint32_t>& picture() const { return m_picture; }

private:
    void reset();
    int readImageData(std::span<const uint8_t> data);
    void convert(const uint8_t* const* planes);

    int32_t m_rows = 0;
    int32_t m_columns = 0;
    uint16_t m_channels = 0;
    uint16_t m_depth = 0;
    uint16_t m_colourMode = 0;
    int32_t m_indexedColourCount = -1;
    std::vector<uint8_t> m_colourModeData;
    std::vector<uint32_t> m_picture;
};

} // namespace qm
