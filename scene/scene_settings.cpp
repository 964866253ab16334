/*
 * Turns the two settings records into byte blobs and back, and the project record into and out of
 * an archive. One blobFields list per class serves both directions, because Archive::io stores or
 * loads by the archive's mode, so ToBlob and FromBlob keep the same order. FromBlob checks the
 * exact length first; project settings are then read into a temporary that replaces the object
 * only when its sizes are in range.
 */
#include "scene/scene_settings.h"

#include "platform/archive.h"
#include "platform/image_limits.h"
#include "scene/scene_ids.h"

#include <string>

namespace {

// The blobs are little-endian int32 fields in a row: the archive's own
// encoding, with no prefix.
template <class Fields> std::vector<uint8_t> storeFields(Fields fields)
{
    qm::MemoryStream stream;
    {
        // The archive must be flushed and gone before takeBytes empties the stream it writes to.
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        fields(ar);
        ar.flush();
    }
    return stream.takeBytes();
}

template <class Fields> void loadFields(const std::vector<uint8_t>& bytes, Fields fields)
{
    qm::MemoryStream stream(bytes);
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    fields(ar);
}

} // namespace

void CSystemSet::blobFields(qm::Archive& ar)
{
    ar.io(m_gridSize);
    ar.io(m_featherWidth);
    ar.io(m_showGrid);
    ar.io(m_independentRenderDevice);
    ar.io(m_reserved);
    ar.io(m_pathLineColor);
    ar.io(m_pathSelectedColor);
    ar.io(m_undoSteps);
}

std::vector<uint8_t> CSystemSet::ToBlob() const
{
    // blobFields also loads and so is not const; storing through a copy keeps ToBlob const.
    CSystemSet copy = *this;
    return storeFields([&copy](qm::Archive& ar) { copy.blobFields(ar); });
}

int CSystemSet::FromBlob(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != static_cast<size_t>(qm::kSystemSetBytes))
        return 0;
    // The length is right, so the eight reads cannot run short and leave this object half changed.
    loadFields(bytes, [this](qm::Archive& ar) { blobFields(ar); });
    return 1;
}

void CProjectSet::blobFields(qm::Archive& ar)
{
    ar.io(m_canvasWidth);
    ar.io(m_canvasHeight);
    ar.io(m_outputWidth);
    ar.io(m_outputHeight);
    ar.io(m_backgroundColor);
    ar.io(m_reserved);
    ar.io(m_smoothTextures);
}

std::vector<uint8_t> CProjectSet::ToBlob() const
{
    CProjectSet copy = *this;
    return storeFields([&copy](qm::Archive& ar) { copy.blobFields(ar); });
}

int CProjectSet::FromBlob(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != static_cast<size_t>(qm::kProjectSetBytes))
        return 0;
    CProjectSet read;
    loadFields(bytes, [&read](qm::Archive& ar) { read.blobFields(ar); });
    if (!read.IsInRange())
        return 0;
    *this = read;
    return 1;
}

bool CProjectSet::IsInRange() const
{
    return qm::imageSizeAllowed(m_canvasWidth, m_canvasHeight) && qm::imageSizeAllowed(m_outputWidth, m_outputHeight);
}

// The output size comes last here but third and fourth in blobFields, so the two layouts are not
// interchangeable although both are seven 4-byte values.
void CProjectSet::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_canvasWidth);
        ar.writeInt32(m_canvasHeight);
        ar.writeUInt32(m_backgroundColor);
        ar.writeInt32(m_reserved);
        ar.writeInt32(m_smoothTextures);
        ar.writeInt32(m_outputWidth);
        ar.writeInt32(m_outputHeight);
        return;
    }
    CProjectSet s;
    s.m_canvasWidth = ar.readInt32();
    s.m_canvasHeight = ar.readInt32();
    s.m_backgroundColor = ar.readUInt32();
    s.m_reserved = ar.readInt32();
    s.m_smoothTextures = ar.readInt32();
    s.m_outputWidth = ar.readInt32();
    s.m_outputHeight = ar.readInt32();
    if (!s.IsInRange())
        throw qm::ArchiveError("its canvas or output size (" + std::to_string(s.m_canvasWidth) + " x " +
                               std::to_string(s.m_canvasHeight) + ", " + std::to_string(s.m_outputWidth) + " x " +
                               std::to_string(s.m_outputHeight) + ") is out of range");
    *this = s;
}
