#include "ui/color/favourite_list.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "platform/version_record.h"
#include "ui/color/color_ids.h"

namespace qm {

namespace {

// The smallest fill-style record: kind, colour and the three part flags.
// A count the rest of the file cannot hold at this size is damage.
constexpr uint64_t kMinMaterialRecordBytes = 20;

} // namespace

const CMaterial* FavouriteList::At(int index) const
{
    return index >= 0 && index < static_cast<int>(m_items.size()) ? &m_items[static_cast<size_t>(index)] : nullptr;
}

void FavouriteList::Add(const CMaterial& material)
{
    m_items.push_back(material);
}

int FavouriteList::IndexOfColor(uint32_t argb) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].m_color == argb)
            return static_cast<int>(i);
    return -1;
}

bool FavouriteList::Replace(int index, const CMaterial& material)
{
    if (!At(index))
        return false;
    m_items[static_cast<size_t>(index)] = material;
    return true;
}

bool FavouriteList::Remove(int index)
{
    if (m_items.size() <= 2 || !At(index))
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

void FavouriteList::SetColors(const std::vector<uint32_t>& colors)
{
    m_items.clear();
    for (uint32_t c : colors) {
        CMaterial color;
        color.m_kind = kMaterialColor;
        color.m_color = c;
        m_items.push_back(color);
    }
}

void FavouriteList::Serialize(Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(static_cast<int32_t>(m_items.size()));
        for (CMaterial& m : m_items)
            m.Serialize(ar);
        return;
    }
    const int32_t count = ar.readInt32();
    if (count < 0)
        throw ArchiveError("negative favourites count");
    ar.requireAvailable(static_cast<uint64_t>(count) * kMinMaterialRecordBytes);
    std::vector<CMaterial> items;
    items.reserve(static_cast<size_t>(count));
    try {
        for (int32_t i = 0; i < count; ++i) {
            CMaterial m;
            m.Serialize(ar);
            items.push_back(std::move(m));
        }
    } catch (const ArchiveError&) {
        // The records read whole before the damage stay.
        m_items = std::move(items);
        throw;
    }
    m_items = std::move(items);
}

int FavouriteList::Load(const std::string& name)
{
    // The list becomes what the file holds.
    m_items.clear();
    bool read = false;
    const int loaded = LoadDataObject(name, [this, &read](Archive& ar) {
        read = true;
        ScopedFormatVersion own(kFormatVersion);
        Serialize(ar);
    });
    // A file that is there but damaged: the user hears what was kept.
    if (!loaded && read)
        ReportError(GetDataDir() + name + ".dat" + kFavouritesDamagedText + std::to_string(m_items.size()) +
                    kFavouritesKeptText);
    return loaded;
}

int FavouriteList::Save(const std::string& name)
{
    return SaveDataObject(name, [this](Archive& ar) {
        ScopedFormatVersion own(kFormatVersion);
        Serialize(ar);
    });
}

} // namespace qm
