/*
 * Copies a palette row into a tool; the inherited edit flag needs the body.
 */
#include "tools/named_tool.h"

#include "tools/palette_table.h"

CNamedTool::CNamedTool(const qm::SubToolRow& row)
    : CTool(row.id), m_internalName(row.internalName), m_displayName(row.displayName), m_hint(row.hint),
      m_frameOverlay(row.overlay)
{
    m_editFlag = row.editFlag;
}
