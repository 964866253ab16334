/*
 * Gives tools their base behaviour around an owned option panel: leaving a tool hides its panel,
 * and setting another replaces it.
 */
#include "scene/tool.h"

#include "platform/mouse_session.h"

CTool::~CTool() = default;

void CTool::Deactivate()
{
    if (m_optionPanel)
        m_optionPanel->Show(false);
}

int CTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Arrow);
    return 1;
}

qm::ToolPanel* CTool::SetOptionPanel(std::unique_ptr<qm::ToolPanel> panel)
{
    m_optionPanel = std::move(panel);
    return m_optionPanel.get();
}
