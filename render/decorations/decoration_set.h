#pragma once
// An object's look in fill mode: its decorations from back (index 0) to
// front, the fill behind them, the edge flag of every mask the set
// rasterises, and the mask and material textures. One set per styled shape;
// the process-wide current set is what new objects start with.

#include "render/decorations/decoration.h"
#include "render/material/material.h"
#include "render/material/texture_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {
class Archive;
} // namespace qm

constexpr uint32_t kDecorationSetBackgroundColor = 0x00000000;
// Edge flag 1: edges at exactly the requested softness; 0 adds a little.
constexpr int kDefaultEdgeFlag = 1;
// Data before this format version has no edge flag.
constexpr int kEdgeFlagFormatVersion = 44;
// The data file that keeps the current decoration between runs.
constexpr const char* kCurrentDecorationFile = "Current Zarez";

class CDecorationSet
{
public:
    CDecorationSet();
    ~CDecorationSet();
    CDecorationSet(const CDecorationSet& other);
    // Clones the decorations and copies the current index, background and
    // edge flag; the texture references stay the target's own.
    CDecorationSet& operator=(const CDecorationSet& other);

    void RemoveAll();
    CDecoration* GetAt(int i) const;
    int GetCount() const { return static_cast<int>(m_decorations.size()); }
    void SetCurrent(int i) { m_currentIndex = i; }
    int GetCurrent() const { return m_currentIndex; }
    // i from 0 to the count (the count appends); the set takes ownership.
    // Out of range indices leave the set as it was (and free the decoration).
    void InsertAt(int i, std::unique_ptr<CDecoration> decoration);
    void Add(std::unique_ptr<CDecoration> decoration) { InsertAt(GetCount(), std::move(decoration)); }
    // Deletes decoration i and closes the gap; returns 1 (0 for a bad index).
    int RemoveAt(int i);
    // One step back: swaps i with i - 1 when i >= 1.
    void MoveUp(int i);
    // One step to the front: swaps i with i + 1 when i < count - 1; returns i.
    int MoveDown(int i);
    // The decorations in render order, front-most (last index) first; the set
    // keeps ownership.
    void GetDecorations(std::vector<CDecoration*>& out) const;

    CMaterial& GetMaterial() { return m_background; }
    const CMaterial& GetMaterial() const { return m_background; }
    CTextureRef& GetMaskTexture() { return m_maskTexture; }
    const CTextureRef& GetMaskTexture() const { return m_maskTexture; }
    CTextureRef& GetMaterialTexture() { return m_materialTexture; }
    const CTextureRef& GetMaterialTexture() const { return m_materialTexture; }
    int GetEdgeFlag() const { return m_edgeFlag; }
    void SetEdgeFlag(int flag) { m_edgeFlag = flag; }

    // A stamp that changes whenever the list of decorations may have changed
    // (insert, remove, move, assignment, load) and that no other set in the
    // process ever has: a window holding pointers into the list compares it
    // to tell whether they still hold, also when a new set was made at the
    // address of a freed one.
    uint64_t GetChangeCount() const { return m_changeCount; }

    // 1 when the background or a decoration fills with the image at path.
    int UsesFile(const std::string& path) const;

    // count; per decoration its kind and record; background; edge flag (read
    // from format version 44 on); mask texture; material texture. Texture
    // paths are looked up beside the executable when missing. A record that
    // cannot be read throws qm::ArchiveError and leaves the set as it was.
    void Serialize(qm::Archive& ar);

private:
    std::vector<std::unique_ptr<CDecoration>> m_decorations;
    CMaterial m_background;
    int32_t m_edgeFlag = kDefaultEdgeFlag;
    CTextureRef m_maskTexture;
    CTextureRef m_materialTexture;
    int32_t m_currentIndex = -1;
    uint64_t m_changeCount;

    void noteChange();
};

// The set new objects start with.
CDecorationSet& CurrentDecoration();
// Becomes a copy of set when set holds at least one decoration.
void SetCurrentDecoration(const CDecorationSet& set);
// Program start: takes the executable's version record as the one readers
// consult, then reads the current set from the data file; when the file is
// missing, unreadable or holds no decoration the set is one Face of
// softness 0.
void LoadCurrentDecoration();
// Program exit: writes the current set to the data file. 1 when written.
int SaveCurrentDecoration();

namespace qm {
// Full path of the current decoration's data file.
std::string currentDecorationPath();
} // namespace qm
