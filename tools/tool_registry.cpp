/*
 * Maps a class name to the maker that builds its tool; a second registration under one name
 * replaces the first.
 */
#include "tools/tool_registry.h"

#include "tools/palette_table.h"

namespace qm {

void ToolRegistry::Register(const std::string& className, ToolMaker maker)
{
    m_makers[className] = std::move(maker);
}

std::unique_ptr<CTool> ToolRegistry::Make(const std::string& className, ToolContext& context) const
{
    auto it = m_makers.find(className);
    return it == m_makers.end() ? nullptr : it->second(context);
}

} // namespace qm
