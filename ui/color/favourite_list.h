#pragma once
// The favourites of a fill page: a list of materials with one selected,
// kept in a data file ("Color.dat": int32 count, then the records). The
// colour page adds a colour only when no favourite has it yet (it selects
// that one instead); a list keeps at least two favourites.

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
    int Selection() const { return m_selection; }
    // -1 or an index; others are ignored.
    void Select(int index);
    const CMaterial* Selected() const;

    // Appends the material and selects it.
    void Add(const CMaterial& material);
    // The colour page's add: selects a favourite of the same colour value
    // (whatever its kind) or appends a colour favourite.
    void AddColor(uint32_t argb);
    // False without a selection.
    bool ReplaceSelected(const CMaterial& material);
    // Only while more than two are kept; the selection stays on the index
    // (the last one when the end was removed).
    bool RemoveSelected();
    // Colour favourites of the colours, nothing selected.
    void SetColors(const std::vector<uint32_t>& colors);

    // int32 count, then each material's record. A failed load leaves the
    // list as it was.
    void Serialize(Archive& ar);
    // "Data/<name>.dat", read and written under this build's record format.
    int Load(const std::string& name);
    int Save(const std::string& name);

private:
    std::vector<CMaterial> m_items;
    int m_selection = -1;
};

} // namespace qm
