#include "ui/color/favourite_list.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/version_record.h"

namespace qm {

namespace {

// A favourites file holds a count, then that many records; more than this
// is a damaged file, not a list anyone made.
constexpr int32_t kMaxFavourites = 100000;

} // namespace

void FavouriteList::Select(int index)
{
    if (index >= -1 && index < static_cast<int>(m_items.size()))
        m_selection = index;
}

const CMaterial* FavouriteList::Selected() const
{
    return m_selection >= 0 ? &m_items[static_cast<size_t>(m_selection)] : nullptr;
}

void FavouriteList::Add(const CMaterial& material)
{
    m_items.push_back(material);
    m_selection = static_cast<int>(m_items.size()) - 1;
}

void FavouriteList::AddColor(uint32_t argb)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].m_color == argb) {
            m_selection = static_cast<int>(i);
            return;
        }
    CMaterial color;
    color.m_kind = kMaterialColor;
    color.m_color = argb;
    Add(color);
}

bool FavouriteList::ReplaceSelected(const CMaterial& material)
{
    if (m_selection < 0)
        return false;
    m_items[static_cast<size_t>(m_selection)] = material;
    return true;
}

bool FavouriteList::RemoveSelected()
{
    if (m_items.size() <= 2 || m_selection < 0)
        return false;
    m_items.erase(m_items.begin() + m_selection);
    if (m_selection >= static_cast<int>(m_items.size()))
        m_selection = static_cast<int>(m_items.size()) - 1;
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
    m_selection = -1;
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
    if (count < 0 || count > kMaxFavourites)
        throw ArchiveError("bad favourites count");
    std::vector<CMaterial> items(static_cast<size_t>(count));
    for (CMaterial& m : items)
        m.Serialize(ar);
    m_items = std::move(items);
    m_selection = -1;
}

int FavouriteList::Load(const std::string& name)
{
    return LoadDataObject(name, [this](Archive& ar) {
        ScopedFormatVersion own(kFormatVersion);
        Serialize(ar);
    });
}

int FavouriteList::Save(const std::string& name)
{
    return SaveDataObject(name, [this](Archive& ar) {
        ScopedFormatVersion own(kFormatVersion);
        Serialize(ar);
    });
}

} // namespace qm
