/*
 * Keeps the filter entries in a vector whose index, added to the command base, is the command id.
 * Registering appends, rebinding swaps the callback in place, and both the menu layout and the
 * command dispatch work from that same index, so the id in a menu item leads back to its entry.
 * Lookups check the bounds and answer null, which the availability test and the dispatch rely on.
 */
#include "filters/framework/filter_registry.h"

int CFilterRegistry::Register(int level, const std::string& name, RunCallback run, bool available)
{
    m_entries.push_back(Entry{level, name, std::move(run), available});
    return GetCount() - 1;
}

void CFilterRegistry::Rebind(int index, RunCallback run, bool available)
{
    if (index < 0 || index >= GetCount())
        return;
    Entry& entry = m_entries[static_cast<size_t>(index)];
    entry.run = std::move(run);
    entry.available = available;
}

const CFilterRegistry::Entry* CFilterRegistry::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_entries[static_cast<size_t>(index)];
}

const CFilterRegistry::Entry* CFilterRegistry::EntryForCommand(int commandId) const
{
    // An id below the base gives a negative index, which GetEntry answers with null; 30005 gives
    // index 5.
    return GetEntry(commandId - GetFilterCommandBase());
}

bool CFilterRegistry::IsAvailable(int commandId) const
{
    const Entry* entry = EntryForCommand(commandId);
    // An empty callback counts as unavailable, because calling an empty std::function throws.
    return entry && entry->available && entry->run;
}

FilterMenuLayout CFilterRegistry::BuildMenu() const
{
    FilterMenuLayout layout;
    for (int i = 0; i < GetCount(); ++i) {
        const Entry& entry = m_entries[static_cast<size_t>(i)];
        // The id follows the registry index, not the place in the popup, so the ids within one
        // popup may have gaps.
        FilterMenuItem item{GetFilterCommandBase() + i, entry.name};
        if (entry.level == qm::kFilterMenuTop)
            layout.top.push_back(std::move(item));
        else if (entry.level == qm::kFilterMenuColor)
            layout.color.push_back(std::move(item));
    }
    return layout;
}

int CFilterRegistry::RunCommand(int commandId) const
{
    if (!IsAvailable(commandId))
        return 0;
    return EntryForCommand(commandId)->run();
}

CFilterRegistry& GetFilterRegistry()
{
    // Made on first use and destroyed at exit with the other statics.
    static CFilterRegistry registry;
    return registry;
}

int GetFilterCommandBase()
{
    return qm::kFilterCommandBase;
}
