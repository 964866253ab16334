#pragma once
// The registry of the paint filters: one entry per filter in a fixed order,
// each with its menu level, its menu text and its run callback. The order
// fixes the command ids (base + index), so entries are never removed or
// reordered. The menu is laid out from the entries: level 0 into the
// "&Paint Filter" popup (behind "Color"), level 1 into "Color", any other
// level nowhere (the entry keeps its index and id).

#include "filters/framework/filter_ids.h"

#include <functional>
#include <string>
#include <vector>

// One menu item of the filter menu.
struct FilterMenuItem
{
    int commandId = 0;
    std::string name;
};

// What BuildMenu puts where: the "Color" submenu's items (its placeholder
// removed) and the items behind "Color" in the "&Paint Filter" popup.
struct FilterMenuLayout
{
    std::vector<FilterMenuItem> color;
    std::vector<FilterMenuItem> top;
};

class CFilterRegistry
{
public:
    // Runs the filter once on the selected paint object; the result is not used.
    using RunCallback = std::function<int()>;

    struct Entry
    {
        int level = 0;
        std::string name;
        RunCallback run;
        // False while the filter cannot run yet (its parameter dialog is
        // missing): its menu item stays disabled.
        bool available = true;
    };

    // Appends an entry; returns its index (the count before the call).
    int Register(int level, const std::string& name, RunCallback run, bool available = true);
    // Gives the entry at index a new callback (a new owner of the filters
    // takes over the entries); nothing for an index without an entry.
    void Rebind(int index, RunCallback run, bool available);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Null for an index without an entry.
    const Entry* GetEntry(int index) const;
    // The entry of a command id, or null.
    const Entry* EntryForCommand(int commandId) const;
    // Whether the id belongs to a registered filter that can run now.
    bool IsAvailable(int commandId) const;

    // The items of both popups in index order.
    FilterMenuLayout BuildMenu() const;

    // The callback of the entry of the id, its result returned; 0 without
    // running anything for an id of the bound range without an entry (no
    // menu item carries one) or an entry that cannot run.
    int RunCommand(int commandId) const;

private:
    std::vector<Entry> m_entries;
};

// The process's registry, made on the first call.
CFilterRegistry& GetFilterRegistry();

// The command id of the first filter.
int GetFilterCommandBase();
