/*
 * Keeps an owned, ordered list of decorations with the fill, edge flag and textures that go with
 * it, and one process-wide set saved to a data file between runs. Every change to the list draws a
 * new stamp through noteChange, which is how holders of raw pointers learn that they may dangle.
 * Serialize writes and reads the same sequence, and on load it commits to the members only after
 * the whole record has been read. LoadCurrentDecoration has to set the version record before it
 * reads, because Serialize asks for the format version.
 */
#include "render/decorations/decoration_set.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/exe_version.h"
#include "platform/image_path.h"
#include "platform/version_record.h"

#include <atomic>
#include <utility>

namespace {

// A kind, its record: at least the kind and the base fields of the smallest.
constexpr size_t kMinDecorationBytes = 4;

void resolveTexturePath(CTextureRef& ref, const char* folder)
{
    if (!ref.m_path.empty())
        ref.m_path = ResolvePathInFolder(ref.m_path, folder);
}

// Stamps are unique in the process: a set never shares one with another.
uint64_t nextChangeStamp()
{
    static std::atomic<uint64_t> next{0};
    // The first stamp is 1, so 0 is free to mean that no set has been seen yet. The atomic
    // increment keeps stamps distinct when sets change on several threads.
    return ++next;
}

} // namespace

void CDecorationSet::noteChange()
{
    m_changeCount = nextChangeStamp();
}

CDecorationSet::CDecorationSet() : m_changeCount(nextChangeStamp())
{
    m_background.m_kind = kMaterialColor;
    m_background.m_color = kDecorationSetBackgroundColor;
}

CDecorationSet::~CDecorationSet() = default;

// operator= leaves the textures alone, so a copy has to take them here. The new set gets its own
// stamp, not the one of other.
CDecorationSet::CDecorationSet(const CDecorationSet& other) : CDecorationSet()
{
    *this = other;
    m_maskTexture = other.m_maskTexture;
    m_materialTexture = other.m_materialTexture;
}

CDecorationSet& CDecorationSet::operator=(const CDecorationSet& other)
{
    // Without this test a self-assignment would swap every decoration for a clone and free the
    // objects that callers still point to.
    if (this == &other)
        return *this;
    // Cloned before anything here changes, so a Clone that throws leaves this set intact.
    std::vector<std::unique_ptr<CDecoration>> copies;
    copies.reserve(other.m_decorations.size());
    for (const auto& d : other.m_decorations)
        copies.push_back(d->Clone());
    RemoveAll();
    m_decorations = std::move(copies);
    m_currentIndex = other.m_currentIndex;
    m_background = other.m_background;
    m_edgeFlag = other.m_edgeFlag;
    noteChange();
    return *this;
}

void CDecorationSet::RemoveAll()
{
    m_decorations.clear();
    noteChange();
}

// The pointer is borrowed and lasts until the decoration is removed or the list is replaced; edits
// made through it draw no new stamp.
CDecoration* CDecorationSet::GetAt(int i) const
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return m_decorations[static_cast<size_t>(i)].get();
}

void CDecorationSet::InsertAt(int i, std::unique_ptr<CDecoration> decoration)
{
    if (!decoration || i < 0 || i > GetCount())
        return;
    m_decorations.insert(m_decorations.begin() + i, std::move(decoration));
    noteChange();
}

int CDecorationSet::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount())
        return 0;
    m_decorations.erase(m_decorations.begin() + i);
    noteChange();
    return 1;
}

void CDecorationSet::MoveUp(int i)
{
    if (i >= 1 && i < GetCount()) {
        std::swap(m_decorations[static_cast<size_t>(i)], m_decorations[static_cast<size_t>(i - 1)]);
        noteChange();
    }
}

int CDecorationSet::MoveDown(int i)
{
    if (i >= 0 && i < GetCount() - 1) {
        std::swap(m_decorations[static_cast<size_t>(i)], m_decorations[static_cast<size_t>(i + 1)]);
        noteChange();
    }
    return i;
}

void CDecorationSet::GetDecorations(std::vector<CDecoration*>& out) const
{
    out.clear();
    out.reserve(m_decorations.size());
    for (auto it = m_decorations.rbegin(); it != m_decorations.rend(); ++it)
        out.push_back(it->get());
}

int CDecorationSet::UsesFile(const std::string& path) const
{
    if (m_background.GetImagePathIfImage(path))
        return 1;
    for (const auto& d : m_decorations)
        if (d->m_material.GetImagePathIfImage(path))
            return 1;
    return 0;
}

void CDecorationSet::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(GetCount());
        for (const auto& d : m_decorations) {
            // The kind goes ahead of the record because loading needs it to choose what to read.
            ar.writeInt32(d->m_kind);
            d->Serialize(ar);
        }
        m_background.Serialize(ar);
        ar.writeInt32(m_edgeFlag);
        m_maskTexture.Serialize(ar);
        m_materialTexture.Serialize(ar);
        return;
    }

    // Everything is read into locals first: a record that breaks off or names
    // an unknown kind has no length to skip it by, so it is refused whole.
    const int32_t count = ar.readInt32();
    // Checked before reserve so that a damaged count cannot ask for a huge allocation: 10
    // decorations need at least 40 bytes, so 39 remaining throws. The 64-bit product cannot
    // overflow.
    if (count < 0 || static_cast<uint64_t>(count) * kMinDecorationBytes > ar.remaining())
        throw qm::ArchiveError("decoration count runs past the data");
    std::vector<std::unique_ptr<CDecoration>> decorations;
    decorations.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = ar.readInt32();
        decorations.push_back(qm::readDecoration(ar, kind));
    }
    CMaterial background;
    background.m_kind = kMaterialColor;
    background.m_color = kDecorationSetBackgroundColor;
    background.Serialize(ar);
    int32_t edgeFlag = kDefaultEdgeFlag;
    // Version 43 data goes straight from the background to the mask texture; reading a flag there
    // would shift everything after it.
    if (qm::CurrentFormatVersion() >= kEdgeFlagFormatVersion)
        edgeFlag = ar.readInt32();
    CTextureRef maskTexture;
    maskTexture.Serialize(ar);
    CTextureRef materialTexture;
    materialTexture.Serialize(ar);

    resolveTexturePath(maskTexture, qm::kMaskFolder);
    resolveTexturePath(materialTexture, qm::kMaterialFolder);

    m_decorations = std::move(decorations);
    m_background = background;
    m_edgeFlag = edgeFlag;
    m_maskTexture = maskTexture;
    m_materialTexture = materialTexture;
    noteChange();
}

// ---------------------------------------------------------------------------

namespace {

CDecorationSet& currentSet()
{
    static CDecorationSet set;
    return set;
}

} // namespace

CDecorationSet& CurrentDecoration()
{
    return currentSet();
}

// The copy goes through operator=, so the current set keeps its own mask and material textures.
void SetCurrentDecoration(const CDecorationSet& set)
{
    if (set.GetCount() >= 1 && &set != &currentSet())
        currentSet() = set;
}

namespace qm {

std::string currentDecorationPath()
{
    return GetDataDir() + kCurrentDecorationFile;
}

} // namespace qm

void LoadCurrentDecoration()
{
    qm::FixedVersionInfo exe{};
    GetExeVersionInfo(exe);
    qm::SetCurrentVersionRecord(exe);

    // The set written at the last exit comes back when it reads whole and
    // holds something to draw; anything else starts from a plain face.
    CDecorationSet loaded;
    bool ok = false;
    if (auto file = qm::FileStream::open(qm::currentDecorationPath(), qm::FileStream::Mode::Read)) {
        try {
            qm::Archive ar(*file, qm::Archive::Mode::Load);
            loaded.Serialize(ar);
            ok = loaded.GetCount() >= 1;
        } catch (const qm::ArchiveError&) {
            ok = false;
        }
    }
    CDecorationSet& current = currentSet();
    if (ok) {
        // operator= skips the textures, so they are carried over one by one.
        current = loaded;
        current.GetMaskTexture() = loaded.GetMaskTexture();
        current.GetMaterialTexture() = loaded.GetMaterialTexture();
        return;
    }
    // Clears only the list; background, edge flag and textures stay as they are.
    current.RemoveAll();
    auto face = std::make_unique<CFaceDecoration>();
    face->m_softness = 0;
    current.Add(std::move(face));
}

int SaveCurrentDecoration()
{
    auto file = qm::FileStream::open(qm::currentDecorationPath(), qm::FileStream::Mode::Write);
    if (!file)
        return 0;
    try {
        qm::Archive ar(*file, qm::Archive::Mode::Store);
        currentSet().Serialize(ar);
        // Flushed inside the try block, archive before file, so that an ArchiveError raised this
        // late still gives 0.
        ar.flush();
        file->flush();
    } catch (const qm::ArchiveError&) {
        return 0;
    }
    return 1;
}
