#pragma once
// The brush library behind the "Brush Style" window: five brush sets, one
// file each in the data folder, one of them shown at a time. The set shown
// at start is always "BrushDefault.Sys". A set switch saves the shown set
// and loads the other; the Photoshop set is replaced as a whole by an
// import. A list keeps at least two brushes: Remove is refused at two.

#include "render/brushes/paint_brush.h"

#include <string>
#include <vector>

namespace qm {

struct BrushSetInfo
{
    int command;
    const char* menuText;
    const char* fileName;
};

// The set commands, in the menu's order.
constexpr int kCmdBrushSetAir = 32928;
constexpr int kCmdBrushSetDefault = 32929;
constexpr int kCmdBrushSetFX = 32930;
constexpr int kCmdBrushSetSolid = 32931;
constexpr int kCmdBrushSetPhotoshop = 32986;
inline constexpr BrushSetInfo kBrushSets[] = {
    {kCmdBrushSetAir, "Mask Brushs ", kBrushSetAir},
    {kCmdBrushSetDefault, "Default Brushs ", kBrushSetDefault},
    {kCmdBrushSetFX, "FX Brushs ", kBrushSetFX},
    {kCmdBrushSetSolid, "Texture Brushs", kBrushSetSolid},
    {kCmdBrushSetPhotoshop, "Photoshop Brushs", kBrushSetPhotoshop},
};
// The set of a command, or null.
const BrushSetInfo* FindBrushSet(int command);

// Fewer brushes than this are never left by a removal.
constexpr int kMinBrushesKept = 2;

class BrushLibrary
{
public:
    const std::string& CurrentSetName() const { return m_setName; }
    const CBrushSet& Brushes() const { return m_brushes; }
    int Count() const { return m_brushes.GetSize(); }

    // Empties the set; loads the current set's file when it exists. False
    // when the file exists but cannot be read (the set is then empty, and
    // the file is left alone until the set is changed).
    bool LoadCurrentSet();
    // Writes the current set to its file; true when written or when there
    // was nothing to write over an unreadable file.
    bool SaveCurrentSet();
    // Saves the current set, takes the name and loads that set.
    bool SwitchTo(const std::string& setName);
    // The file of a set in the data folder.
    static std::string SetPath(const std::string& setName);

    void Append(const CPaintBrush& brush);
    // The brush at index takes the given one; with keepName its own name stays.
    bool Replace(int index, const CPaintBrush& brush, bool keepName);
    bool Rename(int index, const std::string& name);
    // Only while more than kMinBrushesKept are held.
    bool CanRemove() const { return Count() > kMinBrushesKept; }
    bool Remove(int index);
    // Saves the current set and makes the named set current and empty: an
    // import then fills it, replacing what its file held.
    void StartNewSet(const std::string& setName);

private:
    void changed() { m_unreadableFile = false; }

    std::string m_setName = kBrushSetDefault;
    CBrushSet m_brushes;
    // The set's file exists but could not be read: it is not written over
    // until the user changes the set.
    bool m_unreadableFile = false;
};

} // namespace qm
