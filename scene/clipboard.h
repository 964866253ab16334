#pragma once
// The picture's own clipboard records and the clipboard as the scene sees
// it. Objects travel in a private format: a count and each object's kind
// name and record, or, for pixels selected inside a paint object, a marker,
// the paint object's record and the selection area. Plain bitmaps go to and
// come from other programs.
//
// Whatever is on the clipboard may come from another program: a record is
// decoded whole (counts, sizes and string lengths checked against the bytes
// there are) before the picture is touched, and a damaged one is refused.
// Pure: the system clipboard is a qm::Clipboard the window side provides
// (scene/clipboard_wx.h); tests use one in memory.

#include "scene/objects/object_factory.h"
#include "scene/selection/selection_area.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGraphObject;
class CPainterObject;

namespace qm {

// The private format's name.
constexpr const char* kGraphClipboardFormat = "DODER2A_FMT";
// Stands where the object count would be when the record holds a paint
// piece; never an object count.
constexpr int32_t kPaintPieceMarker = 10000;
// Copying or cutting with nothing selected.
constexpr const char* kSelectAtLeastOneObject = "Please at least select one object!";
// Clipboard bitmaps are read within the program's image bounds
// (platform/image_limits.h).

// Width and height of what a paste would create; 0 x 0 for nothing.
struct ClipboardSize
{
    int width = 0;
    int height = 0;
    friend bool operator==(const ClipboardSize&, const ClipboardSize&) = default;
};

// A bitmap as it goes to or comes from other programs: top-down rows of
// 0xAARRGGBB pixels with straight (not premultiplied) colour.
struct ClipboardBitmap
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool isValid() const
    {
        return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
    }
};

// The system clipboard. Every access happens between Open and Close; an
// Open that fails means the clipboard is busy and nothing is read or put.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The private format's bytes; false when the clipboard holds none.
    virtual bool GetPrivateData(std::vector<uint8_t>& bytes) = 0;
    virtual bool HasPrivateData() = 0;
    // Empties the clipboard and puts the bytes under the private format.
    virtual bool SetPrivateData(const std::vector<uint8_t>& bytes) = 0;
    virtual bool HasBitmap() = 0;
    virtual bool GetBitmap(ClipboardBitmap& bitmap) = 0;
    // Empties the clipboard and puts the bitmap under the standard format.
    virtual bool SetBitmap(const ClipboardBitmap& bitmap) = 0;
};

// Opens the clipboard for a scope and closes it however the scope ends.
class ClipboardSession
{
public:
    explicit ClipboardSession(Clipboard& clipboard) : m_clipboard(clipboard), m_open(clipboard.Open()) {}
    ~ClipboardSession()
    {
        if (m_open)
            m_clipboard.Close();
    }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    bool isOpen() const { return m_open; }

private:
    Clipboard& m_clipboard;
    bool m_open;
};

// A decoded clipboard record.
struct ClipboardContent
{
    // The paint-piece layout: one "Painter" object and the selection area
    // that was around it.
    bool paintPiece = false;
    std::vector<std::unique_ptr<CGraphObject>> objects;
    PolygonArray selection;
};

// The object layout: the count, then each object's kind name and record
// (the records as written outside project files).
std::vector<uint8_t> EncodeObjectRecords(const std::vector<CGraphObject*>& objects);
// The paint-piece layout: the marker, "Painter", the paint object's record
// and the selection polygons.
std::vector<uint8_t> EncodePaintPiece(CPainterObject& painter, const PolygonArray& selection);
// Reads either layout whole. Objects are built by the factory and
// refreshed; they have no host. Throws qm::ArchiveError for a damaged or
// truncated record, a count below 1, an unknown kind or a paint piece
// that is not a paint object; nothing outside the result changes.
ClipboardContent DecodeClipboardRecord(const std::vector<uint8_t>& bytes, const ObjectFactory& factory);

} // namespace qm
