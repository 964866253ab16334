/*
 * Moves private records and plain bitmaps between the program and the system clipboard through
 * wxWidgets. GraphDataObject carries a record's bytes unchanged, while bitmaps are converted
 * between wxImage's separate colour and alpha arrays and packed 0xAARRGGBB pixels. The WxClipboard
 * methods all act on the global wxTheClipboard, so a caller opens it before reading or writing and
 * closes it afterwards.
 */
#include "scene/clipboard_wx.h"

#include "platform/image_limits.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <cstring>

namespace {

// GTK carries clipboard bitmaps as PNG: wx needs the handler to convert.
void ensurePngHandler()
{
    // The lookup keeps repeated calls from adding a second handler. wxImage owns the one it is
    // given and deletes it at cleanup.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

} // namespace

void RegisterGraphClipboardFormat()
{
    // Called for its effect: the first use constructs the static format, which registers the name.
    qm::GraphClipboardFormat();
    ensurePngHandler();
}

namespace qm {

const wxDataFormat& GraphClipboardFormat()
{
    static const wxDataFormat format(kGraphClipboardFormat);
    return format;
}

GraphDataObject::GraphDataObject() : wxDataObjectSimple(GraphClipboardFormat()) {}

GraphDataObject::GraphDataObject(std::vector<uint8_t> bytes)
    : wxDataObjectSimple(GraphClipboardFormat()), m_bytes(std::move(bytes))
{}

bool GraphDataObject::GetDataHere(void* buffer) const
{
    // The buffer must have room for GetDataSize() bytes. An empty vector may have a null data
    // pointer, so the copy is skipped.
    if (!m_bytes.empty())
        std::memcpy(buffer, m_bytes.data(), m_bytes.size());
    return true;
}

bool GraphDataObject::SetData(size_t length, const void* buffer)
{
    // Checked before anything is allocated. A null buffer is accepted only with length 0, which
    // leaves an empty record.
    if (length > kMaxClipboardRecordBytes || (length && !buffer))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    m_bytes.assign(bytes, bytes + length);
    return true;
}

bool WxClipboard::Open()
{
    return wxTheClipboard->Open();
}

void WxClipboard::Close()
{
    wxTheClipboard->Close();
}

bool WxClipboard::HasPrivateData()
{
    return wxTheClipboard->IsSupported(GraphClipboardFormat());
}

bool WxClipboard::GetPrivateData(std::vector<uint8_t>& bytes)
{
    if (!HasPrivateData())
        return false;
    GraphDataObject data;
    if (!wxTheClipboard->GetData(data))
        return false;
    // Reached only after a successful read, so on failure the caller's vector keeps its contents.
    bytes = data.bytes();
    return true;
}

bool WxClipboard::SetPrivateData(const std::vector<uint8_t>& bytes)
{
    // The clipboard takes the data object and frees it when it is replaced.
    return wxTheClipboard->SetData(new GraphDataObject(bytes));
}

bool WxClipboard::HasBitmap()
{
    return wxTheClipboard->IsSupported(wxDF_BITMAP);
}

bool WxClipboard::GetBitmap(ClipboardBitmap& bitmap)
{
    ensurePngHandler();
    if (!HasBitmap())
        return false;
    wxBitmapDataObject data;
    if (!wxTheClipboard->GetData(data) || !data.GetBitmap().IsOk())
        return false;
    const wxImage image = data.GetBitmap().ConvertToImage();
    // The size is checked before the pixel vector is allocated, and the caller's bitmap is still
    // unchanged if it is refused.
    if (!image.IsOk() || !imageSizeAllowed(image.GetWidth(), image.GetHeight()))
        return false;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    bitmap.width = w;
    bitmap.height = h;
    bitmap.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
        // An image without an alpha array counts as fully opaque.
        const uint32_t a = alpha ? alpha[i] : 0xFFu;
        // wxImage stores three bytes per pixel: 0x12, 0x34, 0x56 with alpha 0xFF become
        // 0xFF123456.
        bitmap.pixels[i] = a << 24 | uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    }
    return true;
}

bool WxClipboard::SetBitmap(const ClipboardBitmap& bitmap)
{
    if (!bitmap.isValid())
        return false;
    ensurePngHandler();
    // false leaves the new image uncleared, which is fine because the loop writes each pixel's
    // colour and alpha.
    wxImage image(bitmap.width, bitmap.height, false);
    // Allocates the alpha array; without it GetAlpha returns null and the loop would write through
    // that.
    image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const uint32_t p = bitmap.pixels[i];
        rgb[3 * i] = static_cast<unsigned char>(p >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(p >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(p);
        alpha[i] = static_cast<unsigned char>(p >> 24);
    }
    return wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
}

Clipboard& SystemClipboard()
{
    // Built on the first call and shared by later ones; it holds no state of its own.
    static WxClipboard clipboard;
    return clipboard;
}

void FlushClipboard()
{
    wxTheClipboard->Flush();
}

} // namespace qm
