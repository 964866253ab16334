#pragma once
// The system clipboard through wxWidgets: the picture's private format
// (its bytes carried whole by a data object of that format) and plain
// bitmaps for other programs.

#include "scene/clipboard.h"

#include <wx/dataobj.h>

#include <cstdint>
#include <vector>

// Registers the private format once; the identifier is kept for the
// process (qm::GraphClipboardFormat).
void RegisterGraphClipboardFormat();

namespace qm {

// Larger private data is refused unread: no record of a picture within the
// program's image bounds comes near it.
constexpr size_t kMaxClipboardRecordBytes = size_t(1) << 32;

const wxDataFormat& GraphClipboardFormat();

// The private format's bytes, as they are put on and taken off the clipboard.
class GraphDataObject : public wxDataObjectSimple
{
public:
    GraphDataObject();
    explicit GraphDataObject(std::vector<uint8_t> bytes);

    size_t GetDataSize() const override { return m_bytes.size(); }
    bool GetDataHere(void* buffer) const override;
    bool SetData(size_t length, const void* buffer) override;

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class WxClipboard : public Clipboard
{
public:
    bool Open() override;
    void Close() override;
    bool HasPrivateData() override;
    bool GetPrivateData(std::vector<uint8_t>& bytes) override;
    bool SetPrivateData(const std::vector<uint8_t>& bytes) override;
    bool HasBitmap() override;
    bool GetBitmap(ClipboardBitmap& bitmap) override;
    bool SetBitmap(const ClipboardBitmap& bitmap) override;
};

// The process's clipboard.
Clipboard& SystemClipboard();
// Hands what the program put on the clipboard to the desktop's clipboard
// keeper, so that it outlives the program (nothing happens without one).
void FlushClipboard();

} // namespace qm
