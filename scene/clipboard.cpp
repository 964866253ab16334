/*
 * Writes scene objects, or one paint object with its selection area, into a byte vector and reads
 * either back. Both layouts open with a 32-bit integer, and the decoder branches on it: the marker
 * means a paint piece, another value is taken as an object count. Decoding fills a local result,
 * so an exception part way through frees the objects already built.
 */
#include "scene/clipboard.h"

#include "platform/archive.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"

namespace qm {
namespace {

// A kind name takes at least its length byte, a record at least its kind
// name: a count that the bytes left cannot hold is refused before a single
// object is made.
constexpr uint64_t kMinObjectBytes = 2;

// Reads in the order the encoders write: kind name first, since it decides which object is built,
// then the record that object reads itself. An empty factory falls back on CreateObjectByKind.
std::unique_ptr<CGraphObject> readObject(Archive& ar, const ObjectFactory& factory)
{
    const std::string kind = ar.readString();
    std::unique_ptr<CGraphObject> object = factory ? factory(kind) : CreateObjectByKind(kind);
    if (!object)
        throw ArchiveError("clipboard: unknown object kind \"" + kind + "\"");
    object->Serialize(ar);
    object->Refresh();
    return object;
}

} // namespace

std::vector<uint8_t> EncodeObjectRecords(const std::vector<CGraphObject*>& objects)
{
    MemoryStream stream;
    {
        // Outside a project file: paint objects carry their pixels raw.
        Archive ar(stream, Archive::Mode::Store);
        ar.writeInt32(static_cast<int32_t>(objects.size()));
        for (CGraphObject* object : objects) {
            ar.writeString(object->m_kind);
            object->Serialize(ar);
        }
        // Flushed while the archive still exists; the bytes are taken from the stream only after
        // its scope has ended.
        ar.flush();
    }
    return stream.takeBytes();
}

std::vector<uint8_t> EncodePaintPiece(CPainterObject& painter, const PolygonArray& selection)
{
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Mode::Store);
        ar.writeInt32(kPaintPieceMarker);
        ar.writeString(kKindPainter);
        painter.Serialize(ar);
        writeAreaPolygons(ar, selection);
        ar.flush();
    }
    return stream.takeBytes();
}

ClipboardContent DecodeClipboardRecord(const std::vector<uint8_t>& bytes, const ObjectFactory& factory)
{
    MemoryStream stream(bytes.data(), bytes.size());
    Archive ar(stream, Archive::Mode::Load);
    ClipboardContent content;
    const int32_t first = ar.readInt32();
    if (first == kPaintPieceMarker) {
        std::unique_ptr<CGraphObject> object = readObject(ar, factory);
        // The name alone does not prove the class, because the factory comes from the caller, so
        // the built object's type is tested as well.
        if (object->m_kind != kKindPainter || !dynamic_cast<CPainterObject*>(object.get()))
            throw ArchiveError("clipboard: a paint piece that is not a paint object");
        content.selection = readAreaPolygons(ar);
        content.paintPiece = true;
        content.objects.push_back(std::move(object));
        return content;
    }
    if (first < 1)
        throw ArchiveError("clipboard: no objects");
    // The count is known to be positive here, so widening it is exact and the product cannot
    // overflow: 1000 objects need at least 2000 bytes left.
    if (static_cast<uint64_t>(first) * kMinObjectBytes > ar.remaining())
        throw ArchiveError("clipboard: more objects than the record holds");
    for (int32_t i = 0; i < first; ++i)
        content.objects.push_back(readObject(ar, factory));
    return content;
}

} // namespace qm
