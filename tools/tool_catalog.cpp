// The one place where tool classes join the palette: each tool's code adds
// its line here when it lands.
#include "tools/tool_registry.h"

namespace qm {

void RegisterBuiltTools(ToolRegistry& registry)
{
    (void)registry;
}

} // namespace qm
