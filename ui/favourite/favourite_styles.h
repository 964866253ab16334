#pragma once
// The favourite-style library's data: an ordered list of whole decoration
// sets, read from and written to "Favorate.Sys" (a count, then one set
// record each), and the rules of Add, Replace, Remove and Apply. Pure; the
// window (favorate_style_dlg_wx.h) shows one thumbnail per set in this
// order.

#include "render/decorations/decoration_set.h"

#include <memory>
#include <string>
#include <vector>

class CGraphObject;
class CScene;

namespace qm {

// Kinds that take no style: "Movie", "Image", "Painter", "Compound",
// "Simulate Control".
bool KindTakesStyle(const std::string& kind);

// What a read of the library found.
enum class FavouriteRead
{
    Missing,  // no file: the library is empty
    Complete, // every set the count announced
    Damaged,  // the file ends or breaks early: the sets read whole are kept
};

class FavouriteStyles
{
public:
    int Count() const { return static_cast<int>(m_styles.size()); }
    const CDecorationSet& At(int i) const { return *m_styles[static_cast<size_t>(i)]; }

    // Replaces the list by the file's sets. A count the remaining bytes
    // cannot hold is not trusted: sets are read one at a time until the
    // count or the damage, whichever comes first.
    FavouriteRead Load(const std::string& path);
    // Writes the count and every set in order through a temporary file
    // renamed over the old one; false (the old file kept) when it fails.
    bool Save(const std::string& path) const;

    void Add(const CDecorationSet& set);
    // false for an index outside the list.
    bool Replace(int index, const CDecorationSet& set);
    // Refused (false) while the list holds kFavouriteKeepAtLeast or fewer,
    // and for an index outside it; later sets move down one place.
    bool Remove(int index);
    bool CanRemove() const;

private:
    std::vector<std::unique_ptr<CDecorationSet>> m_styles;
};

// The selected object when its kind takes a style, else null.
CGraphObject* StyleTarget(CScene& scene);

// Gives the scene's selected object a copy of the set as one undo step and
// announces objects changed (4); nothing (and no step) without a selected
// object whose kind takes styles. True when applied.
bool ApplyFavouriteStyle(CScene& scene, const CDecorationSet& set);

} // namespace qm
