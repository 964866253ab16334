/*
 * Translates command numbers to wx menu ids and back, reserving an id on the first request and
 * recording it in both directions in one shared table.
 */
#include "platform/command_ids_wx.h"

#include <wx/defs.h>
#include <wx/windowid.h>

#include <unordered_map>

namespace qm {
namespace {

constexpr int kLargestMenuId = 0x7ffe;

bool usableAsIs(int command)
{
    // The largest id let through is 32766: 30000 passes unchanged, while 57600 has to be mapped.
    return command >= 0 && command <= kLargestMenuId && !(command >= wxID_LOWEST && command <= wxID_HIGHEST);
}

// Both directions of the commands that needed a wx id (UI thread only).
struct IdTable
{
    std::unordered_map<int, int> toToolkit;
    std::unordered_map<int, int> toProgram;
};

IdTable& table()
{
    static IdTable ids;
    return ids;
}

} // namespace

int toolkitMenuId(int command)
{
    if (usableAsIs(command))
        return command;
    IdTable& ids = table();
    if (auto it = ids.toToolkit.find(command); it != ids.toToolkit.end())
        return it->second;
    const int reserved = wxIdManager::ReserveId(1);
    // Both maps are filled together, or an event carrying the reserved id could not be traced back
    // to its command.
    ids.toToolkit[command] = reserved;
    ids.toProgram[reserved] = command;
    return reserved;
}

int programCommandId(int toolkitId)
{
    const IdTable& ids = table();
    auto it = ids.toProgram.find(toolkitId);
    return it == ids.toProgram.end() ? toolkitId : it->second;
}

} // namespace qm
