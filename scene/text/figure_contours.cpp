/*
 * Reads and writes a figure's contours through one archive function, so both directions sit side
 * by side, and builds the outline shape from such a list.
 */
#include "scene/text/figure_contours.h"

#include "platform/archive.h"

namespace qm {

namespace {
// The smallest contour record: its point count.
constexpr uint64_t kMinContourRecordBytes = 4;
} // namespace

void SerializeFigureContours(Archive& ar, CContourList& list)
{
    if (ar.isStoring()) {
        ar.writeInt32(list.GetSize());
        for (CContour& c : list.m_contours)
            c.Serialize(ar);
        return;
    }
    const int32_t count = ar.readInt32();
    if (count < 0)
        throw ArchiveError("figure text record: negative contour count");
    // Checked before SetSize, so a damaged count cannot ask for a huge list: 1000 contours need at
    // least 4000 bytes.
    ar.requireAvailable(static_cast<uint64_t>(count) * kMinContourRecordBytes);
    CContourList read;
    read.SetSize(count);
    for (CContour& c : read.m_contours)
        c.Serialize(ar);
    list = std::move(read);
}

std::unique_ptr<CCompoundShape> BuildFigureOutline(const CContourList& list)
{
    auto shape = std::make_unique<CCompoundShape>();
    shape->BuildFromContours(list);
    return shape;
}

} // namespace qm
