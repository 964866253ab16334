#pragma once
// The process-wide list of texture-effect kinds: each name with the function
// that creates a new effect of that kind, in registration order.

#include "render/effects/texture_effect.h"

#include <memory>
#include <string>
#include <vector>

class wxItemContainer;

class CTextureEffectRegistry
{
public:
    using Creator = std::unique_ptr<CTextureEffect> (*)();

    // Appends the pair; duplicates are not checked.
    void Register(const std::string& name, Creator creator);
    // Index of the first entry with exactly this name, else -1.
    int IndexOf(const std::string& name) const;
    // A new effect from the first entry with that name, or null.
    std::unique_ptr<CTextureEffect> CreateByName(const std::string& name) const;
    // A new effect from entry i, or null for an index outside the list.
    std::unique_ptr<CTextureEffect> CreateByIndex(int i) const;
    // The name of entry i (empty outside the list).
    std::string GetName(int i) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // Empties the combo box and adds every name in registry order (GUI
    // library only).
    void FillComboBox(wxItemContainer* combo) const;

private:
    friend CTextureEffectRegistry& GetTextureEffectRegistry();
    CTextureEffectRegistry();

    struct Entry
    {
        std::string name;
        Creator creator;
    };
    std::vector<Entry> m_entries;
};

// The registry, built on first use with every kind of the program:
// "NoEffect", "Cellular", "Marble", "Metal", "Scaratch", "Stone", "Wood".
CTextureEffectRegistry& GetTextureEffectRegistry();
