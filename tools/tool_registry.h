#pragma once
// Which tool classes this build has: each tool registers a maker under its
// class name in the palette table ("CArrowTool") when its code lands
// (RegisterBuiltTools). The palette builds a registered class for its place
// and a PendingTool for every other one.

#include "tools/named_tool.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qm {

class ToolContext;

using ToolMaker = std::function<std::unique_ptr<CTool>(ToolContext&)>;

class ToolRegistry
{
public:
    void Register(const std::string& className, ToolMaker maker);
    bool Has(const std::string& className) const { return m_makers.count(className) != 0; }
    // The registered tool, or null when the class has no maker.
    std::unique_ptr<CTool> Make(const std::string& className, ToolContext& context) const;

private:
    std::map<std::string, ToolMaker> m_makers;
};

// Every tool class of this build.
void RegisterBuiltTools(ToolRegistry& registry);

// The place of a tool this build does not have yet: found by its id, shown
// on its button and in its group's menu, never current.
class PendingTool : public CNamedTool
{
public:
    explicit PendingTool(const SubToolRow& row) : CNamedTool(row) {}
    bool IsBuilt() const override { return false; }
};

} // namespace qm
