#pragma once
// The complete, ordered list of the paint filters. The position in the list
// is the registry index and fixes the menu command (30000 + index), so a
// filter is added at the end and never moved.

#include "filters/framework/filter_registry.h"
#include "filters/framework/filter_run.h"

#include <memory>
#include <span>

namespace qm {

struct FilterListEntry
{
    const char* name;
    int level;
    // A new filter with its defaults; null while the filter is not built.
    std::unique_ptr<CPaintFilter> (*make)();
};

std::span<const FilterListEntry> paintFilterList();

// Makes the parameter dialogs. A filter with parameters can run only when
// its dialog exists; until then its menu item stays disabled.
class FilterDialogFactory
{
public:
    virtual ~FilterDialogFactory() = default;
    virtual bool HasDialog(const CPaintFilter& filter) const = 0;
    virtual std::unique_ptr<FilterDialog> MakeDialog(CPaintFilter& filter) = 0;
};

// Registers every filter of the list, in order. Each entry's callback
// builds its filter afresh, makes its dialog when it has parameters and runs
// the protocol in the context. The context and the factory (which may be
// null: no dialogs) must outlive the registry's use.
void RegisterPaintFilters(CFilterRegistry& registry, FilterRunContext& context, FilterDialogFactory* dialogs);

} // namespace qm
