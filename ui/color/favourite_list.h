#pragma once
// The favourites of a fill page: a list of fill styles kept in a data file
// ("Color.dat", "VaryColor.dat", "ImageTexture.dat": int32 count, then the
// records). The page's thumbnail grid shows them in the same order and
// holds the selection; a list keeps at least two favourites.

#include "render/material/material.h"

#include <string>
#include <vector>

namespace qm {

class Archive;

class FavouriteList
{
public:
    const std::vector<CMaterial>& Items() const { return m_items; }
    size_t Size() const { return m_items.size(); }
    // Null for an index outside the list.
    const CMaterial* At(int index) const;

    void Add(const CMaterial& material);
    // The first favourite whose colour value is argb (whatever its kind),
    // or -1: the colour page selects it rather than adding a copy.
    int IndexOfColor(uint32_t argb) const;
    // False for an index outside the list.
    bool Replace(int index, const CMaterial& material);
    // A list keeps at least two favourites: false while it holds two or
    // fewer, or for an index outside it.
    bool Remove(int index);
    // Colour favourites of the colours.
    void SetColors(const std::vector<uint32_t>& colors);

    // int32 count, then each material's record. A negative count, or one
    // the rest of the data cannot hold, leaves the list as it was; a record
    // cut short keeps the records read whole before it. Both throw.
    void Serialize(Archive& ar);
    // "Data/<name>.dat", read and written under this build's record format.
    // Load: the list becomes the file's favourites; 1 when read whole, 0
    // when the file is missing (no favourites) or damaged (the records read
    // whole before the damage, said to the user).
    int Load(const std::string& name);
    int Save(const std::string& name);

private:
    std::vector<CMaterial> m_items;
};

} // namespace qm
