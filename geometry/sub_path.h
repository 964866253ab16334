#pragma once
// One Bezier sub-path of a compound shape: a closed contour that is filled, or
// an open stroke as wide as its weight.

#include "geometry/path_node.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {
class Archive;

// Node selected flags are stored from this format version on.
constexpr int kSubPathSelectedFlagVersion = 57;
} // namespace qm

class CSubPath
{
public:
    // Closed, weight 1, no node array.
    CSubPath() = default;
    // Deep copy: flags, weight and every node.
    CSubPath(const CSubPath& other);
    CSubPath& operator=(const CSubPath& other);

    // The node array, created empty when missing.
    CPathNodeArray& EnsureNodes();
    int GetNodeCount() const { return m_nodes ? m_nodes->GetSize() : 0; }

    // closed, weight, node count, then each node as smooth, anchor, in- and
    // out-control, selected (read from format version 57 on). Non-finite
    // numbers, coordinates out of range (qm::kMaxStoredCoordinate) and
    // impossible counts make the record unreadable (qm::ArchiveError) and
    // leave the sub-path as it was.
    void Serialize(qm::Archive& ar);

    int32_t m_closed = 1;
    float m_weight = 1.0f;
    std::unique_ptr<CPathNodeArray> m_nodes;
};

// The owned sub-paths of a shape, in drawing order.
class CSubPathArray
{
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CSubPath* operator[](int i) const { return m_items[static_cast<size_t>(i)].get(); }
    CSubPath* GetAt(int i) const { return (*this)[i]; }
    // Takes ownership; returns the new index.
    int Add(std::unique_ptr<CSubPath> path);
    void RemoveAll() { m_items.clear(); }
    void Swap(CSubPathArray& other) { m_items.swap(other.m_items); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<CSubPath>> m_items;
};
