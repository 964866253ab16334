/*
 * Copies, saves and loads sub-paths and appends them to their owning array. A sub-path may have no
 * node array, which counts as zero nodes; EnsureNodes creates it on demand. Storing and loading
 * must keep the same field order, since the record carries no field tags.
 */
#include "geometry/sub_path.h"

#include "platform/archive.h"
#include "platform/version_record.h"

#include <cmath>

namespace {

// smooth, three points, and the selected flag when present.
constexpr uint64_t kNodeBytesWithoutSelected = 4 + 3 * 8;

constexpr const char* kRecordName = "sub-path";

} // namespace

CSubPath::CSubPath(const CSubPath& other) : m_closed(other.m_closed), m_weight(other.m_weight)
{
    if (other.m_nodes) {
        m_nodes = std::make_unique<CPathNodeArray>();
        m_nodes->Copy(*other.m_nodes);
    }
}

CSubPath& CSubPath::operator=(const CSubPath& other)
{
    if (this != &other) {
        // The copy is finished before any member changes, so an allocation that throws leaves this
        // sub-path as it was.
        CSubPath copy(other);
        m_closed = copy.m_closed;
        m_weight = copy.m_weight;
        m_nodes = std::move(copy.m_nodes);
    }
    return *this;
}

CPathNodeArray& CSubPath::EnsureNodes()
{
    if (!m_nodes)
        m_nodes = std::make_unique<CPathNodeArray>();
    return *m_nodes;
}

void CSubPath::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar << m_closed << m_weight;
        const int32_t n = GetNodeCount();
        ar << n;
        for (int i = 0; i < n; ++i) {
            const CPathNode& node = (*m_nodes)[i];
            ar << node.m_smooth;
            WritePointF(ar, node.m_anchor);
            WritePointF(ar, node.m_inControl);
            WritePointF(ar, node.m_outControl);
            // Always written; older readers of the same data skip nothing.
            ar << node.m_selected;
        }
        return;
    }
    const int32_t closed = ar.readInt32();
    const float weight = ar.readFloat();
    if (!std::isfinite(weight))
        throw qm::ArchiveError("sub-path record: weight is not a finite number");
    const int32_t count = ar.readInt32();
    if (count < 0)
        throw qm::ArchiveError("sub-path record: negative node count");
    const bool hasSelected = qm::CurrentFormatVersion() >= qm::kSubPathSelectedFlagVersion;
    // Checked before SetSize so that a corrupt count cannot trigger a huge allocation. A node
    // takes 32 bytes with the selected flag and 28 without, so 10 nodes need 320 or 280; the
    // 64-bit product cannot overflow.
    ar.requireAvailable(static_cast<uint64_t>(count) * (kNodeBytesWithoutSelected + (hasSelected ? 4 : 0)));
    // Nodes go into a local array because a read below may throw; the members change only after
    // the last one.
    CPathNodeArray nodes;
    nodes.SetSize(count);
    for (CPathNode& n : nodes) {
        n.m_smooth = ar.readInt32();
        n.m_anchor = qm::readStoredPoint(ar, kRecordName);
        n.m_inControl = qm::readStoredPoint(ar, kRecordName);
        n.m_outControl = qm::readStoredPoint(ar, kRecordName);
        n.m_selected = hasSelected ? ar.readInt32() : 0;
    }
    m_closed = closed;
    m_weight = weight;
    EnsureNodes().Copy(nodes);
}

int CSubPathArray::Add(std::unique_ptr<CSubPath> path)
{
    m_items.push_back(std::move(path));
    return GetSize() - 1;
}
