#pragma once
// What a shape tool reads back from its option panel and shows in it: the
// panel's wx side implements ToolPanelValues for the tool's own record of
// values, and the tool finds it behind its ToolPanel.
//
//     if (auto* panel = qm::PanelValuesOf<qm::StarValues>(*this))
//         take(panel->ReadValues());

#include "scene/tool.h"

namespace qm {

template <class Values> class ToolPanelValues
{
public:
    virtual ~ToolPanelValues() = default;
    // The controls moved into the panel's fields; those fields.
    virtual Values ReadValues() = 0;
    // The values moved into the fields and shown.
    virtual void ShowValues(const Values& values) = 0;
};

// The tool's panel as a reader of Values; null without one.
template <class Values> ToolPanelValues<Values>* PanelValuesOf(const CTool& tool)
{
    return dynamic_cast<ToolPanelValues<Values>*>(tool.GetOptionPanel());
}

} // namespace qm
